#pragma once
// One hero attack's numbers: how it reaches its targets, what it does beyond hitting, and the
// values that shape it. Authored inline in weapon and ability definitions and never changed
// there: every execution works on its own copy.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/field_list.h"
#include "engine/core/scene.h"

namespace brasswold::characters {
struct UltimateVfxProfile;
}  // namespace brasswold::characters

namespace engine::core {
class Object;
}  // namespace engine::core

namespace brasswold::characters {

enum class AttackDelivery : int32_t {
  Projectile = 0,  // a pooled projectile along the shot direction
  Hitscan = 1,     // an instant trace, piercing up to `penetration` targets
  Lob = 2,         // a pooled projectile in an arc to the ground target point
  Melee = 3,       // an instant cone sweep of `spread` degrees within `range`
  Cone = 4,        // the same sweep; drawn as a plain cone streak when it has no effects
  Area = 5,        // an attack area ticking every 0.25 s for `duration`
};

enum class SpecialAction : int32_t {
  Attack = 0,       // a plain attack by its delivery
  DashStrike = 1,   // dash `displacement` metres, then deliver from there
  DashEmpower = 2,  // dash, then the next primary attack within `duration` deals `bonusDamage`
  Protection = 3,   // for `duration`, take 1 - `protection` of incoming damage
  Overdrive = 4,    // for `duration`, wait `fireRateMultiplier` x the fire interval
  Chain = 5,        // hitscan hits chain on to up to two further targets
  Pull = 6,         // attack areas pull their targets toward their centre
};

inline engine::assets::EnumNames<AttackDelivery> DescribeEnum(AttackDelivery) {
  return {{"Projectile", AttackDelivery::Projectile},
          {"Hitscan", AttackDelivery::Hitscan},
          {"Lob", AttackDelivery::Lob},
          {"Melee", AttackDelivery::Melee},
          {"Cone", AttackDelivery::Cone},
          {"Area", AttackDelivery::Area}};
}
inline engine::assets::EnumNames<SpecialAction> DescribeEnum(SpecialAction) {
  return {{"Attack", SpecialAction::Attack},
          {"DashStrike", SpecialAction::DashStrike},
          {"DashEmpower", SpecialAction::DashEmpower},
          {"Protection", SpecialAction::Protection},
          {"Overdrive", SpecialAction::Overdrive},
          {"Chain", SpecialAction::Chain},
          {"Pull", SpecialAction::Pull}};
}

// The targets one execution has already displaced, so that each is displaced at most once
// however many shots, ticks or bursts reach it. Held by generation-checked identity, so a
// destroyed target is never mistaken for a new one.
class DisplacedTargetSet {
 public:
  DisplacedTargetSet() { ids_.reserve(kRoom); }
  // The target is the displaced combatant's health (any object serves as its identity).
  bool Contains(const engine::core::Object& target) const;
  // True when the target was not in the set yet.
  bool Add(const engine::core::Object& target);
  size_t size() const { return ids_.size(); }
  void Clear() { ids_.clear(); }

 private:
  static constexpr size_t kRoom = 16;
  std::vector<uint64_t> ids_;  // a handful: a flat list, kept for the next execution
};

// Plain record; no field is clamped when authored (the using code clamps where it reads).
struct AttackPattern {
  // A hundred emissions fanned at once already slow a match several times over; a thousand
  // make it unplayable, and a million hang it.
  static constexpr int32_t kMostEmissions = 100;

  AttackDelivery delivery = AttackDelivery::Projectile;
  SpecialAction special = SpecialAction::Attack;
  // Damage of one hit; for an attack area, damage per second.
  float damage = 10.0f;
  // Metres: projectile travel, trace length, cone radius, greatest aimed distance.
  float range = 10.0f;
  float speed = 24.0f;
  // Emissions per attack; below 1 counts as 1. Not used by Area. Kept as authored up to
  // kMostEmissions; a file with more is refused.
  int32_t count = 1;
  // Seconds between emissions; 0 or less with count >= 2 fans them across `spread` at once.
  float interval = 0.0f;
  float spread = 0.0f;
  // Area radius; for Projectile and Lob, above 0 makes the shot burst into an area.
  float radius = 0.0f;
  int32_t penetration = 1;
  float duration = 0.0f;
  float warmup = 0.0f;
  // Fraction 0..1 of movement speed cut from a target the attack damages.
  float slow = 0.0f;
  float slowDuration = 0.0f;
  // Hit points per second an area restores to non-hostile targets inside it.
  float healing = 0.0f;
  // Metres a damaged target is pushed away (negative: toward); for dashes, the dash length.
  float displacement = 0.0f;
  float bonusDamage = 0.0f;
  float protection = 0.0f;
  float fireRateMultiplier = 1.0f;
  bool directional = true;
  bool atCaster = false;
  // Model shown on the projectile instead of its default one.
  std::shared_ptr<engine::core::ObjectTemplate> projectileVisual;

  // Per execution, never authored.
  std::shared_ptr<DisplacedTargetSet> DisplacedTargets;
  std::shared_ptr<UltimateVfxProfile> Presentation;

  // Every field copied; the displaced set, the profile and the projectile model are shared
  // with the source, not copied.
  AttackPattern Copy() const { return *this; }

  static void DescribeFields(engine::assets::FieldList<AttackPattern>& f);
};

}  // namespace brasswold::characters
