#pragma once
// An attack area on a scene object of its own: the Area delivery of a hero attack, or the
// burst of a hero projectile. Every kTickInterval seconds for the pattern's duration it damages,
// slows or displaces the hostile targets inside its radius and heals the friendly ones (the
// caster included), each only with a clear line to its centre. The pattern's damage and
// healing are per second: each tick applies them times its own length, so a 2 s area deals
// twice its damage in all. An area of duration 0 or less ticks once with the full values.
//
// The executor that made the area keeps it for reuse: an idle area is inactive and has no
// owner; Begin runs it until its time is over or its owner is gone.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast_hit.h"
#include "game/characters/attack_pattern.h"
#include "game/combat/character_combat_query.h"

namespace brasswold::vfx {
class PooledCombatVfx;
}

namespace brasswold::hero_attacks {

class CharacterAttackArea : public engine::core::Component {
 public:
  static constexpr float kTickInterval = 0.25f;
  static constexpr int kOverlapCapacity = 128;
  static constexpr int kSurfaceCapacity = 16;
  // Targets are searched this far above the area's position.
  static constexpr float kSearchHeight = 0.7f;
  // A zero-damage slowing area renews a slow this long on every tick.
  static constexpr float kRenewedSlowSeconds = 0.35f;

  CharacterAttackArea() { visited_.reserve(kOverlapCapacity); }
  CharacterAttackArea(const CharacterAttackArea& other);

  // Starts the area at `position` for `source`, applying `action` (damage and healing per
  // second); `chargesUlt` when its damage charges the owner's ultimate meter.
  void Begin(engine::core::GameObject* source, const characters::AttackPattern& action,
             engine::Vector3 position, bool chargesUlt);

  bool IsRunning() const { return owner_ && pattern_.has_value(); }
  engine::core::GameObject* Owner() const { return owner_.get(); }
  const characters::AttackPattern* Pattern() const { return pattern_ ? &*pattern_ : nullptr; }
  bool ChargesUltimate() const { return charge_; }
  float Elapsed() const { return elapsed_; }
  float NextTick() const { return nextTick_; }
  engine::Vector3 PresentationPosition() const { return presentationPosition_; }

  // Advances the area by `deltaTime` seconds of game time (Update does it every frame).
  void Advance(float deltaTime);

  void Update() override;
  void OnDisable() override;

 private:
  void Tick(float scale);
  void Finish();
  engine::Vector3 GroundBelow(engine::Vector3 position);

  std::array<engine::physics::Collider*, kOverlapCapacity> overlaps_{};
  std::array<engine::physics::RaycastHit, kSurfaceCapacity> presentationSurfaces_{};
  // The targets handled in the current tick (a flat list: a tick reaches few targets, and it
  // never allocates once reserved).
  std::vector<const combat::Health*> visited_;
  engine::core::Ref<engine::core::GameObject> owner_;
  std::optional<characters::AttackPattern> pattern_;
  bool charge_ = false;
  float elapsed_ = 0;
  float nextTick_ = 0;
  engine::core::Ref<vfx::PooledCombatVfx> presentation_;
  uint32_t presentationGeneration_ = 0;
  engine::Vector3 presentationPosition_{0, 0, 0};
};

}  // namespace brasswold::hero_attacks
