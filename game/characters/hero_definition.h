#pragma once
// A hero: its id, English texts and rarity, the loadout it plays with, how it is presented in
// the lobby and how a bot plays it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/field_list.h"
#include "engine/math/types.h"

namespace engine::render {
class Sprite;
}
namespace brasswold::characters {
class TankLoadoutDefinition;

// The numeric order is the order of rarity.
enum class HeroRarity : int32_t { Rare = 0, SuperRare = 1, Epic = 2, Mythic = 3, Legendary = 4 };

enum class HeroRole : int32_t {
  Assault = 0,
  Skirmisher = 1,
  Frontline = 2,
  Precision = 3,
  Controller = 4,
  Support = 5,
};

inline engine::assets::EnumNames<HeroRarity> DescribeEnum(HeroRarity) {
  return {{"Rare", HeroRarity::Rare},
          {"SuperRare", HeroRarity::SuperRare},
          {"Epic", HeroRarity::Epic},
          {"Mythic", HeroRarity::Mythic},
          {"Legendary", HeroRarity::Legendary}};
}
inline engine::assets::EnumNames<HeroRole> DescribeEnum(HeroRole) {
  return {{"Assault", HeroRole::Assault},       {"Skirmisher", HeroRole::Skirmisher},
          {"Frontline", HeroRole::Frontline},   {"Precision", HeroRole::Precision},
          {"Controller", HeroRole::Controller}, {"Support", HeroRole::Support}};
}

// "SUPER RARE" for SuperRare, else the name in upper case ("RARE", "EPIC", "MYTHIC",
// "LEGENDARY"); a value outside the enumeration gives its decimal digits. An English key.
std::string RarityLabelOf(HeroRarity rarity);
// The enumeration name ("Frontline").
std::string RoleName(HeroRole role);

// Portrait and lobby preview placement.
class CharacterVisualDefinition : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "CharacterVisualDefinition";

  const std::string& Stance() const { return stance_; }
  // The authored portrait, replaced by a downloaded sprite of the same name when one is
  // active; none stays none.
  std::shared_ptr<engine::render::Sprite> Portrait() const;
  engine::Vector3 PreviewPosition() const { return previewPosition_; }
  float PreviewScale() const { return previewScale_; }

  void Configure(std::string stance, std::shared_ptr<engine::render::Sprite> portrait,
                 engine::Vector3 previewPosition, float previewScale);

  static void DescribeFields(engine::assets::FieldList<CharacterVisualDefinition>& f);

 private:
  std::string stance_;
  std::shared_ptr<engine::render::Sprite> portrait_;
  engine::Vector3 previewPosition_{0.0f};
  float previewScale_ = 1.0f;
};

// How a bot plays the hero; stored here, read by the bot command source and hero rotation.
class BotCombatProfile : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "BotCombatProfile";

  HeroRole Role() const { return role_; }
  float PreferredDistance() const { return preferredDistance_; }
  float MinimumDistance() const { return minimumDistance_; }
  float ReactionDelay() const { return reactionDelay_; }
  float AimSampleInterval() const { return aimSampleInterval_; }
  float AimErrorDegrees() const { return aimErrorDegrees_; }

  void Configure(HeroRole role, float preferredDistance, float minimumDistance, float reactionDelay,
                 float aimSampleInterval, float aimErrorDegrees);

  static void DescribeFields(engine::assets::FieldList<BotCombatProfile>& f);

 private:
  HeroRole role_ = HeroRole::Assault;
  float preferredDistance_ = 7.0f;
  float minimumDistance_ = 4.0f;
  float reactionDelay_ = 0.25f;
  float aimSampleInterval_ = 0.15f;
  float aimErrorDegrees_ = 2.0f;
};

class HeroDefinition : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "HeroDefinition";

  // The lower-case key, matched ignoring case; the key of progression and hero texts.
  const std::string& Id() const { return id_; }
  // English; screens show it translated.
  const std::string& DisplayName() const { return displayName_; }
  const std::string& WeaponName() const { return weaponName_; }
  const std::string& AttackDisplayName() const { return attackDisplayName_; }
  const std::string& AttackDescription() const { return attackDescription_; }
  const std::string& UltimateDisplayName() const { return ultimateDisplayName_; }
  const std::string& UltimateDescription() const { return ultimateDescription_; }
  const std::shared_ptr<TankLoadoutDefinition>& Loadout() const { return loadout_; }
  const std::shared_ptr<CharacterVisualDefinition>& Presentation() const { return presentation_; }
  const std::shared_ptr<BotCombatProfile>& BotProfile() const { return botProfile_; }
  HeroRarity Rarity() const { return rarity_; }
  std::string RarityLabel() const { return RarityLabelOf(rarity_); }

  // Code-built heroes (tests, tools); the game's come from the authored assets.
  void Configure(std::string id, std::string displayName, HeroRarity rarity,
                 std::shared_ptr<TankLoadoutDefinition> loadout,
                 std::shared_ptr<CharacterVisualDefinition> presentation = nullptr,
                 std::shared_ptr<BotCombatProfile> botProfile = nullptr);
  void ConfigureTexts(std::string weaponName, std::string attackName, std::string attackDescription,
                      std::string ultimateName, std::string ultimateDescription);

  static void DescribeFields(engine::assets::FieldList<HeroDefinition>& f);

 private:
  std::string id_;
  std::string displayName_;
  std::string weaponName_;
  std::string attackDisplayName_;
  std::string attackDescription_;
  std::string ultimateDisplayName_;
  std::string ultimateDescription_;
  std::shared_ptr<TankLoadoutDefinition> loadout_;
  std::shared_ptr<CharacterVisualDefinition> presentation_;
  std::shared_ptr<BotCombatProfile> botProfile_;
  HeroRarity rarity_ = HeroRarity::Rare;
};

}  // namespace brasswold::characters
