/*
 * Turns an object into a 64-bit identity for the set of displaced targets, and ties each authored
 * attack field to its member and default. The defaults repeat the member initialisers in the
 * struct, so a change to one belongs in both.
 */
#include "game/characters/attack_pattern.h"

#include <algorithm>

#include "engine/core/object.h"

namespace brasswold::characters {

namespace {
uint64_t IdentityOf(const engine::core::Object& target) {
  // Widened before the shift so the id keeps the upper half: id 3 with generation 2 gives
  // 0x0000000300000002.
  return (static_cast<uint64_t>(target.instanceId()) << 32) | target.generation();
}
}  // namespace

bool DisplacedTargetSet::Contains(const engine::core::Object& target) const {
  return std::find(ids_.begin(), ids_.end(), IdentityOf(target)) != ids_.end();
}

bool DisplacedTargetSet::Add(const engine::core::Object& target) {
  // A repeat leaves the list as it was, so size() counts distinct targets.
  if (Contains(target)) return false;
  ids_.push_back(IdentityOf(target));
  return true;
}

void AttackPattern::DescribeFields(engine::assets::FieldList<AttackPattern>& f) {
  using P = AttackPattern;
  f.Enum("delivery", &P::delivery, AttackDelivery::Projectile);
  f.Enum("special", &P::special, SpecialAction::Attack);
  f.Float("damage", &P::damage, 10.0f);
  f.Float("range", &P::range, 10.0f);
  f.Float("speed", &P::speed, 24.0f);
  // The one field bounded here: 100 loads, 101 is refused, 0 still passes.
  f.Int("count", &P::count, 1).RefuseAbove(kMostEmissions);
  f.Float("interval", &P::interval, 0.0f);
  f.Float("spread", &P::spread, 0.0f);
  f.Float("radius", &P::radius, 0.0f);
  f.Int("penetration", &P::penetration, 1);
  f.Float("duration", &P::duration, 0.0f);
  f.Float("warmup", &P::warmup, 0.0f);
  f.Float("slow", &P::slow, 0.0f);
  f.Float("slowDuration", &P::slowDuration, 0.0f);
  f.Float("healing", &P::healing, 0.0f);
  f.Float("displacement", &P::displacement, 0.0f);
  f.Float("bonusDamage", &P::bonusDamage, 0.0f);
  f.Float("protection", &P::protection, 0.0f);
  f.Float("fireRateMultiplier", &P::fireRateMultiplier, 1.0f);
  f.Bool("directional", &P::directional, true);
  f.Bool("atCaster", &P::atCaster, false);
  f.Ref("projectileVisual", &P::projectileVisual);
}

}  // namespace brasswold::characters
