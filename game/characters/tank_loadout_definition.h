#pragma once
// One complete combatant: id, hero (none for a plain tank), body, weapon, abilities, visual
// template, collider and rigid-body settings. Nothing has a default and nothing is clamped:
// every field is empty or zero until authored.

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/field_list.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"
#include "game/characters/character_interfaces.h"

namespace brasswold::characters {
class HeroDefinition;
}

namespace brasswold::characters {

class TankLoadoutDefinition : public engine::assets::DataAsset,
                              public characters::ICharacterLoadout {
 public:
  static constexpr std::string_view kAssetType = "TankLoadoutDefinition";

  using TemplatePtr = std::shared_ptr<engine::core::ObjectTemplate>;

  const std::shared_ptr<characters::HeroDefinition>& Hero() const { return hero_; }
  // The hand-off, the result screen and the bot rotation use it as the hero id, so a hero
  // loadout's id equals its hero's id; the visual child is named "Visual_" + this id.
  const std::string& CharacterId() const override { return tankId_; }
  const std::string& TankId() const { return tankId_; }
  const std::shared_ptr<TankDefinition>& Tank() const override { return tank_; }
  const std::shared_ptr<WeaponDefinition>& Weapon() const override { return weapon_; }
  const std::shared_ptr<AbilityDefinition>& Tactical() const { return tactical_; }
  const std::shared_ptr<AbilityDefinition>& Ultimate() const override { return ultimate_; }
  const TemplatePtr& Visual() const override { return visual_; }
  engine::Vector3 ColliderCenter() const { return colliderCenter_; }
  engine::Vector3 ColliderSize() const { return colliderSize_; }
  float Mass() const { return mass_; }
  float LinearDamping() const { return linearDamping_; }
  float AngularDamping() const { return angularDamping_; }
  // The resource path of the ability-range indicator's material ("" for none). Materials are
  // not resources yet; the path is kept so the data stays as authored.
  const std::string& AbilityIndicatorMaterial() const { return abilityIndicatorMaterial_; }

  // The body kind everywhere: a hero faces its aim and uses a capsule, the hero animation and
  // the player's power scaling; a plain tank turns its hull and uses the box collider.
  bool IsHero() const { return hero_ != nullptr; }

  // Code-built loadouts (tests, tools); the game's come from the authored assets.
  void Configure(std::string tankId, std::shared_ptr<characters::HeroDefinition> hero,
                 std::shared_ptr<TankDefinition> tank, std::shared_ptr<WeaponDefinition> weapon,
                 std::shared_ptr<AbilityDefinition> tactical,
                 std::shared_ptr<AbilityDefinition> ultimate, TemplatePtr visual);
  void ConfigureBody(engine::Vector3 colliderCenter, engine::Vector3 colliderSize, float mass,
                     float linearDamping, float angularDamping,
                     std::string abilityIndicatorMaterial = {});

  static void DescribeFields(engine::assets::FieldList<TankLoadoutDefinition>& f);

 private:
  std::string tankId_;
  std::shared_ptr<characters::HeroDefinition> hero_;
  std::shared_ptr<TankDefinition> tank_;
  std::shared_ptr<WeaponDefinition> weapon_;
  std::shared_ptr<AbilityDefinition> tactical_;
  std::shared_ptr<AbilityDefinition> ultimate_;
  TemplatePtr visual_;
  engine::Vector3 colliderCenter_{0.0f};
  engine::Vector3 colliderSize_{0.0f};
  float mass_ = 0.0f;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.0f;
  std::string abilityIndicatorMaterial_;
};

}  // namespace brasswold::characters
