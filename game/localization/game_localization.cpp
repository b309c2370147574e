/*
 * Turns English interface texts and hero texts into the current language. The language is one
 * process-wide state, filled on first use from the stored choice or the system language;
 * SetLanguage and UseForThisRun replace it and notify views through Changed. A text lookup asks
 * the downloaded texts first, then, for a translated language, the built-in tables, and ends with
 * the key itself. Hero texts take a separate path through the hero rows and the hero's definition.
 */
#include "game/localization/game_localization.h"

#include <unordered_set>

#include "engine/platform/preferences.h"
#include "engine/platform/system_language.h"
#include "engine/text/case_mapping.h"
#include "game/characters/hero_definition.h"
#include "game/localization/text_tables.h"
#include "game/updates/remote_content.h"

namespace brasswold::localization {

namespace {

// The default value means not read yet: `initialized` is false, and `current` is a placeholder
// until Initialize runs.
struct LanguageState {
  bool initialized = false;
  GameLanguage current = GameLanguage::English;
};

// Never destroyed: texts may be looked up while statics are torn down.
LanguageState& State() {
  static LanguageState* state = new LanguageState();
  return *state;
}

bool IsDefined(GameLanguage language) {
  const auto value = static_cast<int32_t>(language);
  return value >= 0 && value < static_cast<int32_t>(kAllLanguages);
}

// The column of a translated language in a table's row; none for English or an undefined value.
std::optional<size_t> ColumnOf(GameLanguage language) {
  if (!IsDefined(language) || language == GameLanguage::English) return std::nullopt;
  // Translated rows hold no English column, so French (1) is column 0 and Italian (4) is column 3.
  return static_cast<size_t>(language) - 1;
}

struct LanguageNames {
  std::string_view code;
  std::string_view native;  // never translated
};

// By GameLanguage value.
constexpr std::array<LanguageNames, kAllLanguages> kLanguageNames = {{{"en", "ENGLISH"},
                                                                      {"fr", "FRANÇAIS"},
                                                                      {"es", "ESPAÑOL"},
                                                                      {"pt", "PORTUGUÊS"},
                                                                      {"it", "ITALIANO"}}};

const LanguageNames& NamesOf(GameLanguage language) {
  // An undefined value takes row 0, so Code and NativeName answer "en" and "ENGLISH" instead of
  // reading past the array.
  return kLanguageNames[IsDefined(language) ? static_cast<size_t>(language) : 0];
}

// Makes a language current (English for a value outside the five); gives the previous one.
GameLanguage MakeCurrent(GameLanguage language) {
  LanguageState& state = State();
  const GameLanguage previous = state.current;
  state.current = IsDefined(language) ? language : GameLanguage::English;
  return previous;
}

size_t KindIndex(HeroTextKind kind) {
  const auto value = static_cast<int32_t>(kind);
  // Any other kind reads as the last text, the ultimate's description.
  return value >= 0 && value < static_cast<int32_t>(kHeroTextKinds) ? static_cast<size_t>(value)
                                                                    : kHeroTextKinds - 1;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

void AppendRow(std::vector<std::string>& out, const TranslatedRow& row) {
  out.push_back(row.key);
  out.insert(out.end(), row.texts.begin(), row.texts.end());
}

}  // namespace

// ---- the language

GameLanguage GameLocalization::Current() {
  Initialize();
  return State().current;
}

void GameLocalization::Initialize() {
  LanguageState& state = State();
  if (state.initialized) return;
  // Set first: whatever the read below touches may ask for the language again.
  state.initialized = true;
  const std::string saved = engine::platform::Preferences::GetString(kPreferenceKey, "");
  // With no browser code given, a stored text that names no supported language leaves the choice
  // to the system language.
  state.current =
      DetectInitialLanguage(saved, engine::platform::SystemLanguage::Code(), std::nullopt);
}

void GameLocalization::SetLanguage(GameLanguage language) {
  // Must come before MakeCurrent: without it `previous` would be the default English, and a player
  // whose stored language is French would seem to switch when choosing French again.
  Initialize();
  const GameLanguage previous = MakeCurrent(language);
  // Writes the code of the language that took effect, so an undefined value is stored as "en".
  engine::platform::Preferences::SetString(kPreferenceKey, Code(State().current));
  // The player's choice is durable at once; the settings store saves only on its own Save.
  engine::platform::Preferences::Save();
  if (language != previous) Changed().Raise();
}

void GameLocalization::UseForThisRun(GameLanguage language) {
  // Without this read first, the next Current() would initialize and replace this run's language
  // with the stored or system one.
  Initialize();
  if (MakeCurrent(language) != State().current) Changed().Raise();
}

engine::core::Event<>& GameLocalization::Changed() {
  // Allocated and never freed, so the event stays valid for subscribers that outlive other
  // statics.
  static engine::core::Event<>* changed = new engine::core::Event<>();
  return *changed;
}

void GameLocalization::ForgetLanguage() {
  // Clears `initialized` too, so the next Current() reads the store again. Changed is not raised.
  State() = LanguageState{};
}

// ---- lookups

std::string GameLocalization::T(std::string_view english) {
  return Translate(english, Current());
}

std::string GameLocalization::Translate(std::string_view key, GameLanguage language) {
  std::string downloaded;
  // Downloaded texts win in English too. An undefined language asks under "en", because Code maps
  // it there, and on a miss gets the key back below, as it has no column.
  if (!key.empty() && updates::RemoteContent::TryText(Code(language), key, downloaded)) {
    return downloaded;
  }
  // English consults no built-in table, apart from the one abbreviation whose key is not
  // itself the English text.
  if (language == GameLanguage::English) return key == "DAY SHORT" ? "d" : std::string(key);
  const std::optional<size_t> column = ColumnOf(language);
  if (key.empty() || !column) return std::string(key);
  const TranslatedRow* row = BuiltInTexts::Get().Lookup(key);
  return row ? row->texts[*column] : std::string(key);
}

std::string_view GameLocalization::HeroEnglishName(std::string_view heroId) {
  const HeroTextRow* row = BuiltInTexts::Get().FindHero(heroId);
  if (!row) return {};
  // The view points into tables that are never destroyed, so callers may keep it.
  return row->texts[0][static_cast<size_t>(HeroTextKind::Name)];
}

std::string GameLocalization::Hero(const characters::HeroDefinition* hero, HeroTextKind kind) {
  if (!hero) return {};
  const GameLanguage language = Current();
  if (ColumnOf(language)) {
    if (const HeroTextRow* row = BuiltInTexts::Get().FindHero(hero->Id())) {
      // Hero rows do hold English, at index 0, so the language value is the index itself: French
      // is 1 here but column 0 in a TranslatedRow.
      return row->texts[static_cast<size_t>(language)][KindIndex(kind)];
    }
  }
  switch (kind) {
    case HeroTextKind::Name: {
      // Reached in English or when the tables lack the hero. The table's English name takes
      // precedence over the definition's display name.
      const std::string_view name = HeroEnglishName(hero->Id());
      return name.empty() ? hero->DisplayName() : std::string(name);
    }
    case HeroTextKind::AttackName:
      return hero->AttackDisplayName();
    case HeroTextKind::AttackDescription:
      return hero->AttackDescription();
    case HeroTextKind::UltimateName:
      return hero->UltimateDisplayName();
    // Also takes undefined kinds, which matches KindIndex.
    default:
      return hero->UltimateDescription();
  }
}

std::string GameLocalization::Rarity(characters::HeroRarity rarity) {
  return T(characters::RarityLabelOf(rarity));
}

// ---- languages

std::string GameLocalization::Code(GameLanguage language) {
  return std::string(NamesOf(language).code);
}

std::string GameLocalization::NativeName(GameLanguage language) {
  return std::string(NamesOf(language).native);
}

bool GameLocalization::TryLanguage(std::string_view code, GameLanguage& language) {
  language = GameLanguage::English;
  if (IsBlank(code)) return false;
  // "pt_BR" is cut to "pt" and matches; "-fr" is cut to nothing and " fr" keeps its space, so both
  // fail.
  const std::string cut = engine::text::SimpleLower(code.substr(0, code.find_first_of("-_")));
  for (GameLanguage candidate : kSupportedLanguages) {
    if (cut == Code(candidate)) {
      language = candidate;
      return true;
    }
  }
  return false;
}

GameLanguage GameLocalization::DetectInitialLanguage(std::string_view saved,
                                                     std::string_view system,
                                                     std::optional<std::string_view> browserCode) {
  GameLanguage language = GameLanguage::English;
  if (TryLanguage(saved, language)) return language;
  // A browser code settles the matter: "de" gives English even when the system language is French.
  if (browserCode) return TryLanguage(*browserCode, language) ? language : GameLanguage::English;
  // English or any language the game does not speak starts in English alike.
  TryLanguage(system, language);
  return language;
}

// ---- for tools

std::vector<std::string> GameLocalization::ProductKeys() {
  const BuiltInTexts& texts = BuiltInTexts::Get();
  std::vector<std::string> keys;
  std::unordered_set<std::string> seen;
  for (const TextTable* table :
       {&texts.interface(), &texts.unlock(), &texts.season(), &texts.shop(), &texts.wallet()}) {
    for (const TranslatedRow& row : table->rows()) {
      // `seen` holds the upper-cased form while the list keeps the first spelling met, so "Play"
      // after "PLAY" adds nothing.
      if (seen.insert(engine::text::SimpleUpper(row.key)).second) keys.push_back(row.key);
    }
  }
  return keys;
}

bool GameLocalization::HasTranslation(std::string_view key, GameLanguage language) {
  const BuiltInTexts& texts = BuiltInTexts::Get();
  for (const TextTable* table :
       {&texts.wallet(), &texts.shop(), &texts.season(), &texts.unlock()}) {
    if (table->Find(key)) return true;
  }
  // English and French ask the French interface texts, the others their own: the same keys.
  return IsDefined(language) && texts.interface().Find(key) != nullptr;
}

bool GameLocalization::HasHeroTranslation(std::string_view heroId, GameLanguage language) {
  return IsDefined(language) && BuiltInTexts::Get().FindHero(heroId) != nullptr;
}

std::vector<std::string> GameLocalization::AuthoredTexts() {
  const BuiltInTexts& texts = BuiltInTexts::Get();
  std::vector<std::string> out;
  for (const TextTable* table : {&texts.shop(), &texts.season(), &texts.unlock()}) {
    for (const TranslatedRow& row : table->rows()) AppendRow(out, row);
  }
  for (const TranslatedRow& row : texts.interface().rows()) {
    out.push_back(row.key);
    out.push_back(row.texts[0]);
  }
  for (const TranslatedRow& row : texts.interface().rows()) {
    // texts[0] is French and went out beside its key above, so this starts at Spanish.
    out.insert(out.end(), row.texts.begin() + 1, row.texts.end());
  }
  for (const HeroTextRow& hero : texts.heroes()) {
    const auto& french = hero.texts[static_cast<size_t>(GameLanguage::French)];
    out.insert(out.end(), french.begin(), french.end());
  }
  for (const HeroTextRow& hero : texts.heroes()) {
    for (GameLanguage language :
         {GameLanguage::Spanish, GameLanguage::Portuguese, GameLanguage::Italian}) {
      const auto& row = hero.texts[static_cast<size_t>(language)];
      out.insert(out.end(), row.begin(), row.end());
    }
  }
  for (GameLanguage language : kSupportedLanguages) out.push_back(NativeName(language));
  return out;
}

void GameLocalization::CheckTables() {
  // The first call builds the tables and may throw; once they are built, later calls do nothing.
  BuiltInTexts::Get();
}

}  // namespace brasswold::localization
