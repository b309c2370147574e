#include "game/localization/game_localization.h"

#include <array>
#include <utility>

#include "game/characters/hero_definition.h"
#include "game/updates/remote_content.h"

namespace brasswold::localization {

namespace {

// Built-in English names by hero id, compared case-sensitively: the id with a capital first
// letter, except "hoodie" and "spaceman".
constexpr std::array<std::pair<std::string_view, std::string_view>, 21> kHeroEnglishNames{{
    {"recruit", "Recruit"},    {"scout", "Scout"},   {"alien", "Alien"},
    {"fighter", "Fighter"},    {"bear", "Bear"},     {"chemist", "Chemist"},
    {"chicken", "Chicken"},    {"cowboy", "Cowboy"}, {"ranger", "Ranger"},
    {"hoodie", "Guard"},       {"jester", "Jester"}, {"knight", "Knight"},
    {"ninja", "Ninja"},        {"robot", "Robot"},   {"salaryman", "Salaryman"},
    {"samurai", "Samurai"},    {"sniper", "Sniper"}, {"soldier", "Soldier"},
    {"spaceman", "Astronaut"}, {"raider", "Raider"}, {"veteran", "Veteran"},
}};

}  // namespace

std::string GameLocalization::Code(GameLanguage language) {
  switch (language) {
    case GameLanguage::French:
      return "fr";
    case GameLanguage::Spanish:
      return "es";
    case GameLanguage::Portuguese:
      return "pt";
    case GameLanguage::Italian:
      return "it";
    default:
      return "en";
  }
}

std::string GameLocalization::T(std::string_view english) {
  return Translate(english, Current());
}

std::string GameLocalization::Translate(std::string_view key, GameLanguage language) {
  std::string downloaded;
  if (!key.empty() && updates::RemoteContent::TryText(Code(language), key, downloaded)) {
    return downloaded;
  }
  // English consults no built-in table, apart from the one abbreviation whose key is not
  // itself the English text. The other languages' tables are not built yet: they show the
  // English key, as any miss does.
  if (language == GameLanguage::English && key == "DAY SHORT") return "d";
  return std::string(key);
}

std::string_view GameLocalization::HeroEnglishName(std::string_view heroId) {
  for (const auto& [id, name] : kHeroEnglishNames) {
    if (id == heroId) return name;
  }
  return {};
}

std::string GameLocalization::Hero(const characters::HeroDefinition* hero, HeroTextKind kind) {
  if (!hero) return {};
  switch (kind) {
    case HeroTextKind::Name: {
      std::string_view name = HeroEnglishName(hero->Id());
      return name.empty() ? hero->DisplayName() : std::string(name);
    }
    case HeroTextKind::AttackName:
      return hero->AttackDisplayName();
    case HeroTextKind::AttackDescription:
      return hero->AttackDescription();
    case HeroTextKind::UltimateName:
      return hero->UltimateDisplayName();
    default:
      return hero->UltimateDescription();
  }
}

std::string GameLocalization::Rarity(characters::HeroRarity rarity) {
  return T(characters::RarityLabelOf(rarity));
}

engine::core::Event<>& GameLocalization::Changed() {
  static engine::core::Event<>* changed = new engine::core::Event<>();
  return *changed;
}

}  // namespace brasswold::localization
