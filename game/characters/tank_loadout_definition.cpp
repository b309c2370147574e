/*
 * Assembles a combatant from shared parts and its own body numbers, either from code in two calls
 * or from an authored asset through the field list. Configure sets the identity and the
 * references, ConfigureBody the collider and physics values. Neither touches the other's fields,
 * so they can run in either order, but a new loadout given only Configure keeps a zero-sized
 * collider and zero mass.
 */
#include "game/characters/tank_loadout_definition.h"

#include <utility>

#include "game/characters/ability_definition.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/weapon_definition.h"

namespace brasswold::characters {

// Replaces all seven members, so a null argument clears an earlier reference, and a null hero
// makes IsHero false. The parts are shared, not copied: two loadouts given the same weapon both
// see a later change to it.
void TankLoadoutDefinition::Configure(std::string tankId,
                                      std::shared_ptr<characters::HeroDefinition> hero,
                                      std::shared_ptr<TankDefinition> tank,
                                      std::shared_ptr<WeaponDefinition> weapon,
                                      std::shared_ptr<AbilityDefinition> tactical,
                                      std::shared_ptr<AbilityDefinition> ultimate,
                                      TemplatePtr visual) {
  tankId_ = std::move(tankId);
  hero_ = std::move(hero);
  tank_ = std::move(tank);
  weapon_ = std::move(weapon);
  tactical_ = std::move(tactical);
  ultimate_ = std::move(ultimate);
  visual_ = std::move(visual);
}

void TankLoadoutDefinition::ConfigureBody(engine::Vector3 colliderCenter,
                                          engine::Vector3 colliderSize, float mass,
                                          float linearDamping, float angularDamping,
                                          std::string abilityIndicatorMaterial) {
  colliderCenter_ = colliderCenter;
  colliderSize_ = colliderSize;
  mass_ = mass;
  linearDamping_ = linearDamping;
  angularDamping_ = angularDamping;
  // Leaving the last argument out clears a path set earlier, since its default is the empty
  // string.
  abilityIndicatorMaterial_ = std::move(abilityIndicatorMaterial);
}

void TankLoadoutDefinition::DescribeFields(engine::assets::FieldList<TankLoadoutDefinition>& f) {
  using L = TankLoadoutDefinition;
  f.String("tankId", &L::tankId_);
  f.Ref("hero", &L::hero_);
  f.Ref("tank", &L::tank_);
  f.Ref("weapon", &L::weapon_);
  f.Ref("tactical", &L::tactical_);
  f.Ref("ultimate", &L::ultimate_);
  f.Ref("visual", &L::visual_);
  f.Vector3("colliderCenter", &L::colliderCenter_);
  f.Vector3("colliderSize", &L::colliderSize_);
  f.Float("mass", &L::mass_);
  f.Float("linearDamping", &L::linearDamping_);
  f.Float("angularDamping", &L::angularDamping_);
  f.String("abilityIndicatorMaterial", &L::abilityIndicatorMaterial_);
}

}  // namespace brasswold::characters
