#pragma once
// Every text the player reads is authored in English and turned into the player's language
// when it is shown. Only English is built so far: lookups answer downloaded English texts
// first and otherwise give the English text itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/field_list.h"
#include "engine/core/event.h"

namespace brasswold::characters {
class HeroDefinition;
enum class HeroRarity : int32_t;
}  // namespace brasswold::characters

namespace brasswold::localization {

enum class GameLanguage : int32_t {
  English = 0,
  French = 1,
  Spanish = 2,
  Portuguese = 3,
  Italian = 4,
};

// Selects one of a hero's five texts.
enum class HeroTextKind : int32_t {
  Name = 0,
  AttackName = 1,
  AttackDescription = 2,
  UltimateName = 3,
  UltimateDescription = 4,
};

inline engine::assets::EnumNames<GameLanguage> DescribeEnum(GameLanguage) {
  return {{"English", GameLanguage::English},
          {"French", GameLanguage::French},
          {"Spanish", GameLanguage::Spanish},
          {"Portuguese", GameLanguage::Portuguese},
          {"Italian", GameLanguage::Italian}};
}

class GameLocalization {
 public:
  static GameLanguage Current() { return GameLanguage::English; }
  // "en", "fr", "es", "pt", "it"; any other value gives "en".
  static std::string Code(GameLanguage language);

  // The English text in the current language; a miss gives the text unchanged. Texts with
  // "{0}" placeholders are translated before they are filled.
  static std::string T(std::string_view english);
  static std::string Translate(std::string_view key, GameLanguage language);

  // A hero's text of the given kind; empty for no hero. English names come from the built-in
  // table by id ("hoodie" is "Guard"), else the definition's own name; the other kinds are the
  // definition's English texts. Callers upper-case names themselves.
  static std::string Hero(const characters::HeroDefinition* hero, HeroTextKind kind);
  // The English name of a hero id, or empty when the table has no such id.
  static std::string_view HeroEnglishName(std::string_view heroId);

  // The rarity's label, translated.
  static std::string Rarity(characters::HeroRarity rarity);

  // Raised after the language changed.
  static engine::core::Event<>& Changed();
};

}  // namespace brasswold::localization
