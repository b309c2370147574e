/*
 * Gives rarities and roles their text, and fills the three hero assets by two routes: Configure
 * from code and DescribeFields from authored fields. Both routes write the same private members,
 * so a new authored field needs its own line in DescribeFields. A HeroDefinition points to its
 * presentation and bot profile through shared pointers, and either may be null.
 */
#include "game/characters/hero_definition.h"

#include <cctype>
#include <utility>

#include "engine/render/sprite.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/updates/remote_content.h"

namespace brasswold::characters {

std::string RarityLabelOf(HeroRarity rarity) {
  // Handled apart because the enumeration name has no space: upper-casing it would give
  // "SUPERRARE".
  if (rarity == HeroRarity::SuperRare) return "SUPER RARE";
  for (const auto& [name, value] : engine::assets::EnumNamesOf<HeroRarity>()) {
    if (value != rarity) continue;
    std::string label = name;
    // The step through unsigned char is needed because toupper is undefined for negative values
    // other than EOF, and plain char may be signed.
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return label;
  }
  // Reached only by a value without a listed name, so a rarity cast from 7 gives "7".
  return std::to_string(static_cast<int32_t>(rarity));
}

std::string RoleName(HeroRole role) {
  // Unlike the rarity label, the name keeps the spelling of the enumeration table.
  for (const auto& [name, value] : engine::assets::EnumNamesOf<HeroRole>()) {
    if (value == role) return name;
  }
  return std::to_string(static_cast<int32_t>(role));
}

// ---- CharacterVisualDefinition

std::shared_ptr<engine::render::Sprite> CharacterVisualDefinition::Portrait() const {
  // Resolved on every call and never stored back, so portrait_ keeps the authored sprite.
  return updates::RemoteContent::Resolve(portrait_);
}

void CharacterVisualDefinition::Configure(std::string stance,
                                          std::shared_ptr<engine::render::Sprite> portrait,
                                          engine::Vector3 previewPosition, float previewScale) {
  stance_ = std::move(stance);
  portrait_ = std::move(portrait);
  previewPosition_ = previewPosition;
  previewScale_ = previewScale;
}

void CharacterVisualDefinition::DescribeFields(
    engine::assets::FieldList<CharacterVisualDefinition>& f) {
  using V = CharacterVisualDefinition;
  f.String("stance", &V::stance_);
  f.Ref("portrait", &V::portrait_);
  f.Vector3("previewPosition", &V::previewPosition_);
  f.Float("previewScale", &V::previewScale_, 1.0f);
}

// ---- BotCombatProfile

void BotCombatProfile::Configure(HeroRole role, float preferredDistance, float minimumDistance,
                                 float reactionDelay, float aimSampleInterval,
                                 float aimErrorDegrees) {
  // The five floats share one type, so the compiler cannot catch swapped arguments: preferred
  // distance comes before minimum distance.
  role_ = role;
  preferredDistance_ = preferredDistance;
  minimumDistance_ = minimumDistance;
  reactionDelay_ = reactionDelay;
  aimSampleInterval_ = aimSampleInterval;
  aimErrorDegrees_ = aimErrorDegrees;
}

void BotCombatProfile::DescribeFields(engine::assets::FieldList<BotCombatProfile>& f) {
  using B = BotCombatProfile;
  // These defaults repeat the member initialisers in the header; keep them equal, or a profile
  // built in code starts from other values than an authored one.
  f.Enum("role", &B::role_, HeroRole::Assault);
  f.Float("preferredDistance", &B::preferredDistance_, 7.0f);
  f.Float("minimumDistance", &B::minimumDistance_, 4.0f);
  f.Float("reactionDelay", &B::reactionDelay_, 0.25f);
  f.Float("aimSampleInterval", &B::aimSampleInterval_, 0.15f);
  f.Float("aimErrorDegrees", &B::aimErrorDegrees_, 2.0f);
}

// ---- HeroDefinition

void HeroDefinition::Configure(std::string id, std::string displayName, HeroRarity rarity,
                               std::shared_ptr<TankLoadoutDefinition> loadout,
                               std::shared_ptr<CharacterVisualDefinition> presentation,
                               std::shared_ptr<BotCombatProfile> botProfile) {
  // Leaves the weapon, attack and ultimate texts alone, so ConfigureTexts may be called before or
  // after it.
  id_ = std::move(id);
  displayName_ = std::move(displayName);
  rarity_ = rarity;
  loadout_ = std::move(loadout);
  presentation_ = std::move(presentation);
  // Both this and the presentation default to null in the declaration, so a second call that omits
  // them drops those set earlier.
  botProfile_ = std::move(botProfile);
}

void HeroDefinition::ConfigureTexts(std::string weaponName, std::string attackName,
                                    std::string attackDescription, std::string ultimateName,
                                    std::string ultimateDescription) {
  weaponName_ = std::move(weaponName);
  attackDisplayName_ = std::move(attackName);
  attackDescription_ = std::move(attackDescription);
  ultimateDisplayName_ = std::move(ultimateName);
  ultimateDescription_ = std::move(ultimateDescription);
}

void HeroDefinition::DescribeFields(engine::assets::FieldList<HeroDefinition>& f) {
  using H = HeroDefinition;
  f.String("id", &H::id_);
  f.String("displayName", &H::displayName_);
  f.String("weaponName", &H::weaponName_);
  f.String("attackDisplayName", &H::attackDisplayName_);
  f.String("attackDescription", &H::attackDescription_);
  f.String("ultimateDisplayName", &H::ultimateDisplayName_);
  f.String("ultimateDescription", &H::ultimateDescription_);
  f.Ref("loadout", &H::loadout_);
  f.Ref("presentation", &H::presentation_);
  f.Ref("botProfile", &H::botProfile_);
  f.Enum("rarity", &H::rarity_, HeroRarity::Rare);
}

}  // namespace brasswold::characters
