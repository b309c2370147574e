#pragma once
// Every text the player reads is authored in English, mostly in upper case, and is turned into
// the player's language when it is shown. GameLocalization holds the current language, keeps
// the player's choice in the preference store, answers lookups of English interface texts and
// of hero texts, and tells the views when the language changes.
//
// There is no fallback between languages: a text the current language's table lacks is shown
// as its English key, never in a third language. Texts downloaded with the remote content are
// asked first and override the built-in ones. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/enum_names.h"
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
  GameLocalization() = delete;

  // Holds the chosen language's code.
  static constexpr const char* kPreferenceKey = "Quellmark.Language.v1";

  static constexpr std::array<GameLanguage, 5> kSupportedLanguages = {
      GameLanguage::English, GameLanguage::French, GameLanguage::Spanish, GameLanguage::Portuguese,
      GameLanguage::Italian};

  // ---- the language
  // The current language; the first use reads the stored choice, else the desktop's language.
  static GameLanguage Current();
  // That first read; later calls do nothing. Nothing is written back.
  static void Initialize();
  // Makes the language current (a value outside the five gives English), stores its code and
  // saves the preference store at once, then raises Changed when the language differs from
  // the previous one. Choosing the current language again still stores and saves.
  static void SetLanguage(GameLanguage language);
  // The language of this run only (--language): current until the player chooses, never
  // stored. Raises Changed when it differs.
  static void UseForThisRun(GameLanguage language);
  // Raised after the language changed, synchronously, on the caller's thread; current language
  // and preference are already updated. Views subscribe while they are active.
  static engine::core::Event<>& Changed();

  // ---- lookups
  // The English text in the current language; a miss gives the text unchanged. Texts with
  // "{0}" placeholders are translated before they are filled: every translation keeps only
  // placeholders its key has.
  static std::string T(std::string_view english);
  static std::string Translate(std::string_view key, GameLanguage language);

  // A hero's text of the given kind in the current language; empty for no hero. A hero the
  // tables lack, and every English text but the name, come from the definition. Callers
  // upper-case names themselves.
  static std::string Hero(const characters::HeroDefinition* hero, HeroTextKind kind);
  // The built-in English name of a hero id ("hoodie" is "Guard"); empty for an unknown id.
  static std::string_view HeroEnglishName(std::string_view heroId);
  // The rarity's label, translated: "SUPER RARE", else the upper-cased name.
  static std::string Rarity(characters::HeroRarity rarity);

  // ---- languages
  // "en", "fr", "es", "pt", "it"; any other value gives "en".
  static std::string Code(GameLanguage language);
  // The language's own name in capitals ("FRANÇAIS"), never translated; "ENGLISH" for any
  // other value.
  static std::string NativeName(GameLanguage language);
  // Reads a code cut at its first '-' or '_' and lower-cased ("pt_BR", "EN-us"); nothing is
  // trimmed. False, with English, for any other text.
  static bool TryLanguage(std::string_view code, GameLanguage& language);
  // The language to start with: the stored code when it is one; else a browser's code when
  // one is given (English when it is not a language); else the system's language when it is
  // French, Spanish, Portuguese or Italian; else English.
  static GameLanguage DetectInitialLanguage(std::string_view saved, std::string_view system,
                                            std::optional<std::string_view> browserCode);

  // ---- for tools (nothing in the running game asks)
  // The keys of the interface, unlock, season, shop and wallet tables in that order, each
  // once (ignoring case).
  static std::vector<std::string> ProductKeys();
  static bool HasTranslation(std::string_view key, GameLanguage language);
  static bool HasHeroTranslation(std::string_view heroId, GameLanguage language);
  // Every built-in text a player may read: each shop, season and unlock row's key and texts,
  // each interface key with its French text, the other interface texts, the heroes' texts in
  // the four translated languages, then the native names.
  static std::vector<std::string> AuthoredTexts();

  // Builds the built-in tables now, so that a defect of their files stops the start with a
  // TextTableError rather than the first screen.
  static void CheckTables();

  // Forgets the language read, as a new process would; tests only (the game never forgets).
  static void ForgetLanguage();
};

}  // namespace brasswold::localization
