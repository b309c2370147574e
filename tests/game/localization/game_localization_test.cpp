// The localization service: the lookup order (downloaded texts, the English rule, the wallet's
// exact keys, the tables that share keys), the language read at first use and kept across
// restarts, Changed, hero and rarity texts, and the queries for tools.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/characters/hero_definition.h"
#include "game/game.h"
#include "game/localization/game_localization.h"
#include "game/updates/remote_content.h"

namespace {

namespace fs = std::filesystem;
using brasswold::characters::HeroDefinition;
using brasswold::characters::HeroRarity;
using brasswold::localization::GameLanguage;
using brasswold::localization::GameLocalization;
using brasswold::localization::HeroTextKind;
using brasswold::updates::RemoteContent;
using engine::platform::Preferences;

constexpr GameLanguage kEnglish = GameLanguage::English;
constexpr GameLanguage kFrench = GameLanguage::French;
constexpr GameLanguage kSpanish = GameLanguage::Spanish;
constexpr GameLanguage kPortuguese = GameLanguage::Portuguese;
constexpr GameLanguage kItalian = GameLanguage::Italian;

// Gives each test its own preferences file and a desktop without a language, so that every test
// starts in English with nothing stored, whatever the machine running it is set to.
class Localization : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs that happen side by side from sharing a
    // preferences file.
    dir_ = fs::temp_directory_path() /
           ("bw-l10n-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left this directory behind, and its preferences would
    // count as a stored choice.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Preferences::SetFilePath(PreferenceFile());
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
    // The C locale names no language, so detection ends at English.
    Desktop("C.UTF-8");
    // Comes last, so that nothing read before the new file path and locale were set is still
    // remembered.
    Restart();
  }
  void TearDown() override {
    // The language and the loaded preferences are static and would reach the next test. Both are
    // dropped before the directory under them is removed.
    GameLocalization::ForgetLanguage();
    Preferences::Unload();
    engine::core::Runtime::Reset();
    fs::remove_all(dir_);
  }
  std::string PreferenceFile() const { return (dir_ / "preferences.json").string(); }
  // The desktop's locale as its environment says it.
  static void Desktop(const char* lang) {
    // These three are consulted before LANG, so one left over from the real desktop, or from an
    // earlier step of a test, would hide the value set here.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
    ::setenv("LANG", lang, 1);
  }
  // A new process: the store reads its file again and the language is read again.
  static void Restart() {
    Preferences::Unload();
    GameLocalization::ForgetLanguage();
  }
  // Writes the code straight into the preferences, not through SetLanguage, so that codes the game
  // does not know can be stored too. The restart makes the next Current() read it from the file.
  static void Store(const char* code) {
    Preferences::SetString(GameLocalization::kPreferenceKey, code);
    Preferences::Save();
    Restart();
  }

  fs::path dir_;
};

// A view that shows one translated label while it is active.
class LabelView : public engine::core::Component {
 public:
  std::string label;
  // Counts the draw made on enabling as well, so tests compare it with an earlier value instead of
  // with zero.
  int redraws = 0;
  // Draws at once besides subscribing, because changes made while the view was inactive never
  // reached it. Without that draw it would come back with the old language's label.
  void OnEnable() override {
    subscription_ = GameLocalization::Changed().Subscribe([this] { Redraw(); });
    Redraw();
  }
  // The callback holds this view's pointer, so the subscription must end when the view is switched
  // off.
  void OnDisable() override { subscription_.Reset(); }

 private:
  void Redraw() {
    label = GameLocalization::T("SETTINGS");
    ++redraws;
  }
  engine::core::Subscription subscription_;
};

// English has no table lookup to speak of: a key is its own text. "DAY SHORT" is the one exception
// tested, and only in that exact case, as "day short" comes back unchanged.
TEST_F(Localization, EnglishAnswersWithItsKeysSaveTheDayAbbreviation) {
  EXPECT_EQ(GameLocalization::Current(), kEnglish);
  for (const char* key : {"PLAY", "Settings", "HP {0:0} / {1:0}", "", "day short", "NEXT"}) {
    EXPECT_EQ(GameLocalization::T(key), key);
  }
  EXPECT_EQ(GameLocalization::T("DAY SHORT"), "d");
}

TEST_F(Localization, BuiltInTextsFollowTheLookupOrder) {
  struct Case {
    GameLanguage language;
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      // Interface keys ignore case; the table's own text comes back.
      {kFrench, "Settings", "RÉGLAGES"},
      {kSpanish, "restart", "REINICIAR"},
      {kItalian, "HP {0:0} / {1:0}", "PV {0:0} / {1:0}"},
      {kFrench, "COMING\nSOON", "BIENTÔT"},
      // The season table's abbreviation.
      {kFrench, "DAY SHORT", "j"},
      {kItalian, "DAY SHORT", "g"},
      // Wallet keys are exact: the same words in another case are no key at all.
      {kFrench, "CONNECTING...", "CONNEXION..."},
      {kFrench, "Connecting...", "Connecting..."},
      {kPortuguese, "Approve or cancel in your wallet.", "Aprove ou cancele na sua wallet."},
      // Keys two tables hold are answered by the earlier one.
      {kPortuguese, "NEXT", "PRÓXIMO"},
      {kItalian, "NEXT", "PROSSIMO"},
      {kFrench, "SEASON PASS", "PASS DE SAISON"},
      {kFrench, "gems", "GEMMES"},
      {kFrench, "HEROES", "HÉROS"},
      // Rarities compose their keys at run time.
      {kSpanish, "SUPER RARE", "SUPERRARO"},
      {kPortuguese, "SUPER RARE", "SUPER RARO"},
  };
  // Translate takes the language as an argument, so the cases can mix languages without changing
  // the current one.
  for (const Case& c : cases) {
    EXPECT_EQ(GameLocalization::Translate(c.key, c.language), c.text)
        << GameLocalization::Code(c.language) << " " << c.key;
  }
  // A key nobody knows comes back as it was given, in every supported language, so a gap in the
  // tables shows English instead of an empty label.
  for (GameLanguage language : GameLocalization::kSupportedLanguages) {
    EXPECT_EQ(GameLocalization::Translate("Held by no table", language), "Held by no table");
    EXPECT_EQ(GameLocalization::Translate("", language), "");
  }
}

TEST_F(Localization, DownloadedTextsComeFirstForTheirOwnLanguageAndExactKey) {
  // Downloads are filed under the language's code and the exact key, while the built-in interface
  // tables ignore case. The checks below play these two rules against each other.
  RemoteContent::SetText("fr", "PLAY", "JOUER MAINTENANT");
  RemoteContent::SetText("fr", "SETTINGS", "OPTIONS");
  RemoteContent::SetText("en", "VICTORY", "WIN");
  EXPECT_EQ(GameLocalization::Translate("PLAY", kFrench), "JOUER MAINTENANT");
  // "Play" misses the download because of its case, and no built-in table has the word, so the key
  // itself is the answer.
  EXPECT_EQ(GameLocalization::Translate("Play", kFrench), "Play");
  EXPECT_EQ(GameLocalization::Translate("PLAY", kSpanish), "PLAY");        // no other language's
  EXPECT_EQ(GameLocalization::Translate("SETTINGS", kFrench), "OPTIONS");  // over the table
  // "Settings" also misses the download, but the built-in table ignores case and answers with its
  // own text instead of "OPTIONS".
  EXPECT_EQ(GameLocalization::Translate("Settings", kFrench), "RÉGLAGES");
  EXPECT_EQ(GameLocalization::Translate("VICTORY", kEnglish), "WIN");
  // A download that would break its callers' formatting is not applied.
  EXPECT_FALSE(RemoteContent::SetText("fr", "TARGET {0}", "OBJECTIF {1}"));
  // The download asked for argument {1} where the key offers only {0}, so it was refused and the
  // built-in text still answers.
  EXPECT_EQ(GameLocalization::Translate("TARGET {0}", kFrench), "OBJECTIF {0}");
}

TEST_F(Localization, CodesAndNativeNames) {
  struct Case {
    GameLanguage language;
    const char* code;
    const char* native;
  };
  // The last two values lie outside the enum. They fall back to English instead of reading past a
  // table.
  const Case cases[] = {{kEnglish, "en", "ENGLISH"},        {kFrench, "fr", "FRANÇAIS"},
                        {kSpanish, "es", "ESPAÑOL"},        {kPortuguese, "pt", "PORTUGUÊS"},
                        {kItalian, "it", "ITALIANO"},       {GameLanguage(7), "en", "ENGLISH"},
                        {GameLanguage(-1), "en", "ENGLISH"}};
  for (const Case& c : cases) {
    EXPECT_EQ(GameLocalization::Code(c.language), c.code);
    EXPECT_EQ(GameLocalization::NativeName(c.language), c.native);
  }
}

// A code is cut at the first '-' or '_' and then lower-cased: "Fr-CA_x" becomes "Fr", then "fr".
// "fra" has nothing to cut and stays unknown, and a space before or after the code is enough to
// make it unknown too.
TEST_F(Localization, LanguageCodesAreCutAndLowerCasedButNotTrimmed) {
  struct Case {
    const char* code;
    bool known;
    GameLanguage language;
  };
  const Case cases[] = {
      {"pt_BR", true, kPortuguese}, {"EN-us", true, kEnglish}, {"it", true, kItalian},
      {"Fr-CA_x", true, kFrench},   {"es", true, kSpanish},    {" fr", false, kEnglish},
      {"fr ", false, kEnglish},     {"de", false, kEnglish},   {"", false, kEnglish},
      {" \t", false, kEnglish},     {"fra", false, kEnglish}};
  for (const Case& c : cases) {
    // Starts as Italian so that the unknown codes prove something: TryLanguage must overwrite it
    // with English even when it returns false.
    GameLanguage language = kItalian;
    EXPECT_EQ(GameLocalization::TryLanguage(c.code, language), c.known) << c.code;
    EXPECT_EQ(language, c.language) << c.code;
  }
}

TEST_F(Localization, TheStartingLanguageIsTheStoredOneElseTheBrowsersElseTheSystems) {
  struct Case {
    const char* saved;
    const char* system;
    // No value means there is no browser to ask, so the system's language counts. An empty text
    // means a browser that names no language, and that gives English even when the system says
    // "fr".
    std::optional<std::string_view> browser;
    GameLanguage language;
  };
  const Case cases[] = {
      {"de", "fr", std::nullopt, kFrench},
      {"es", "fr", std::nullopt, kSpanish},
      {"", "de", std::nullopt, kEnglish},
      {"", "pt", std::nullopt, kPortuguese},
      {"", "fr", "", kEnglish},
      {"", "fr", "it-IT", kItalian},
      {"pt", "fr", "it", kPortuguese},
      {"xx", "en", std::nullopt, kEnglish},
  };
  // A stored code wins only if it is known: "es" beats the system's "fr", while "de" is passed
  // over and "fr" is taken.
  for (const Case& c : cases) {
    EXPECT_EQ(GameLocalization::DetectInitialLanguage(c.saved, c.system, c.browser), c.language)
        << c.saved << " / " << c.system;
  }
}

TEST_F(Localization, FirstUseReadsTheStoredChoiceElseTheDesktopAndWritesNothing) {
  Desktop("fr_FR.UTF-8");
  Store("de");
  EXPECT_EQ(GameLocalization::Current(), kFrench);  // an unknown stored code is ignored ...
  EXPECT_EQ(Preferences::GetString(GameLocalization::kPreferenceKey), "de");  // ... not mended

  Store("es");
  EXPECT_EQ(GameLocalization::Current(), kSpanish);

  // Deleting alone changes only the loaded store. It is saved before Restart, which would
  // otherwise read the old choice back from the file.
  Preferences::DeleteAll();
  Preferences::Save();
  Restart();
  // May follow Restart, because the language is read only when Current() is first asked for.
  Desktop("de_DE.UTF-8");
  EXPECT_EQ(GameLocalization::Current(), kEnglish);
  // Detecting a language must not store it, or a later change of the desktop's language would be
  // ignored.
  EXPECT_FALSE(Preferences::HasKey(GameLocalization::kPreferenceKey));

  Restart();
  ::setenv("LANGUAGE", "it:en", 1);  // the desktop's first choice beats LANG
  EXPECT_EQ(GameLocalization::Current(), kItalian);
}

TEST_F(Localization, ChoosingALanguageStoresItAtOnceAndRaisesChangedOnlyOnAChange) {
  int changes = 0;
  GameLanguage seen = kEnglish;
  // The subscription is held in a variable so that it lasts for the whole test.
  auto subscription = GameLocalization::Changed().Subscribe([&] {
    ++changes;
    seen = GameLocalization::Current();  // already the new one
  });
  GameLocalization::SetLanguage(kFrench);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seen, kFrench);
  EXPECT_EQ(GameLocalization::T("SETTINGS"), "RÉGLAGES");

  // The same language again is written to disk again, and nobody is told.
  fs::remove(PreferenceFile());
  GameLocalization::SetLanguage(kFrench);
  // The count stays at 1 because the language did not change, yet the file removed above is back,
  // which proves that the choice was saved all the same.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(fs::exists(PreferenceFile()));

  Restart();
  EXPECT_EQ(GameLocalization::Current(), kFrench);

  // A value outside the enum is turned into English before it is stored, so the file receives "en"
  // and not a code that no later run could read.
  GameLocalization::SetLanguage(GameLanguage(9));
  EXPECT_EQ(GameLocalization::Current(), kEnglish);
  EXPECT_EQ(Preferences::GetString(GameLocalization::kPreferenceKey), "en");
}

TEST_F(Localization, ASubscribedViewRedrawsOnAChangeWhileItIsActive) {
  auto* object = engine::core::GameObject::Create("Label");
  auto* view = object->AddComponent<LabelView>();
  ASSERT_EQ(view->label, "SETTINGS");
  // The baseline after the first draw, so that the check below means exactly one redraw for one
  // change.
  const int drawn = view->redraws;

  GameLocalization::SetLanguage(kSpanish);
  EXPECT_EQ(view->label, "AJUSTES");
  EXPECT_EQ(view->redraws, drawn + 1);

  object->SetActive(false);
  GameLocalization::SetLanguage(kItalian);
  // The inactive view missed the change to Italian and still holds the Spanish text. Waking it
  // draws again and catches up.
  EXPECT_EQ(view->label, "AJUSTES");
  object->SetActive(true);
  EXPECT_EQ(view->label, "IMPOSTAZIONI");
}

TEST_F(Localization, ALanguageForThisRunIsNeverStored) {
  int changes = 0;
  auto subscription = GameLocalization::Changed().Subscribe([&] { ++changes; });
  // Listeners are told as with SetLanguage, but no preference is written, so the restart below
  // falls back to the desktop's language.
  GameLocalization::UseForThisRun(kItalian);
  EXPECT_EQ(GameLocalization::Current(), kItalian);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(Preferences::HasKey(GameLocalization::kPreferenceKey));
  Restart();
  EXPECT_EQ(GameLocalization::Current(), kEnglish);
}

// Each text is looked up by the hero's id in the tables and otherwise taken from the definition.
// The three heroes cover an id the tables know, one they do not, and one that differs only in
// case.
TEST_F(Localization, HeroTextsComeFromTheHeroTablesOrTheDefinition) {
  HeroDefinition guard;
  // The display name "Hoodie" differs from the table's "Guard" on purpose, so that the name check
  // shows which source answered.
  guard.Configure("hoodie", "Hoodie", HeroRarity::Epic, nullptr);
  guard.ConfigureTexts("Spray", "Pepper Spray", "Sprays.", "Safe Zone", "Heals.");
  HeroDefinition stranger;
  stranger.Configure("zombie", "Zombie", HeroRarity::Rare, nullptr);
  stranger.ConfigureTexts("Bite", "Bite", "Bites.", "Horde", "Calls.");
  HeroDefinition shouting;  // ids compare exactly
  shouting.Configure("SPACEMAN", "Cosmonaut", HeroRarity::Rare, nullptr);

  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::Name), "Guard");
  // For English the tables hold only names, so the attack and ultimate texts come from the
  // definition. In French the same hero's ultimate name comes from the table.
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::AttackName), "Pepper Spray");
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::UltimateDescription), "Heals.");
  // No hero gives an empty text, so callers need no check of their own.
  EXPECT_EQ(GameLocalization::Hero(nullptr, HeroTextKind::Name), "");
  EXPECT_EQ(GameLocalization::Hero(&shouting, HeroTextKind::Name), "Cosmonaut");

  GameLocalization::SetLanguage(kFrench);
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::Name), "Garde");
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::UltimateName), "Zone sûre");
  // An id unknown to the tables keeps the definition's texts in every language, untranslated.
  EXPECT_EQ(GameLocalization::Hero(&stranger, HeroTextKind::Name), "Zombie");
  EXPECT_EQ(GameLocalization::Hero(&stranger, HeroTextKind::AttackDescription), "Bites.");
  EXPECT_EQ(GameLocalization::Hero(&shouting, HeroTextKind::Name), "Cosmonaut");

  HeroDefinition chicken;
  chicken.Configure("chicken", "Chicken", HeroRarity::Rare, nullptr);
  const char* const smoke[][2] = {
      {"pt",
       "Cria uma zona de fumo durante 4 segundos que abranda os inimigos em 30 %. Não "
       "causa dano."},
      {"it",
       "Crea una zona di fumo per 4 secondi che rallenta i nemici del 30 %. Non infligge "
       "danni."}};
  for (const auto& [code, text] : smoke) {
    GameLanguage language = kEnglish;
    GameLocalization::TryLanguage(code, language);
    GameLocalization::SetLanguage(language);
    EXPECT_EQ(GameLocalization::Hero(&chicken, HeroTextKind::UltimateDescription), text);
  }
  // The loop ended with Italian, and this check relies on that language still being set.
  EXPECT_EQ(GameLocalization::Hero(&chicken, HeroTextKind::Name), "Pollo");
}

TEST_F(Localization, RaritiesAreTranslatedLabels) {
  EXPECT_EQ(GameLocalization::Rarity(HeroRarity::SuperRare), "SUPER RARE");
  GameLocalization::SetLanguage(kSpanish);
  EXPECT_EQ(GameLocalization::Rarity(HeroRarity::SuperRare), "SUPERRARO");
  EXPECT_EQ(GameLocalization::Rarity(HeroRarity::Legendary), "LEGENDARIO");
  // A rarity outside the enum has no label, so its number is shown.
  EXPECT_EQ(GameLocalization::Rarity(HeroRarity(12)), "12");
  // Rarities go through the same lookup as other labels, with the English label as the key. A
  // download for "MYTHIC" therefore reaches them too.
  RemoteContent::SetText("es", "MYTHIC", "MITOLÓGICO");
  EXPECT_EQ(GameLocalization::Rarity(HeroRarity::Mythic), "MITOLÓGICO");
}

TEST_F(Localization, ToolQueriesSeeTheBuiltInTables) {
  const std::vector<std::string> keys = GameLocalization::ProductKeys();
  // The keys come in the order of their tables, so the first and last show that the first and last
  // tables are both included.
  EXPECT_EQ(keys.front(), "PLAYER NAME");
  EXPECT_EQ(keys.back(),
            "Permanently delete this cloud profile? Your wallet and public blockchain records "
            "are not deleted. A fresh wallet signature is required.");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "SEASON PASS"), 1);
  // The five tables hold 168 + 35 + 29 + 54 + 55 = 341 entries, and 8 of them repeat a key of
  // another table, which leaves 333. A key added to a table changes this sum, and one that another
  // table already holds changes the 8 as well.
  EXPECT_EQ(keys.size(), 168u + 35 + 29 + 54 + 55 - 8);  // the shared keys once

  // In English the question is whether a table knows the key at all, since the key is its own
  // text. The case is ignored here, unlike for the wallet's keys below.
  EXPECT_TRUE(GameLocalization::HasTranslation("season pass", kEnglish));
  EXPECT_TRUE(GameLocalization::HasTranslation("PLAYER NAME", kItalian));
  EXPECT_TRUE(GameLocalization::HasTranslation("CONNECTING...", kFrench));
  EXPECT_FALSE(GameLocalization::HasTranslation("Connecting...", kFrench));
  // A key that would merely come back as itself does not count as translated.
  EXPECT_FALSE(GameLocalization::HasTranslation("PLAY", kSpanish));
  EXPECT_TRUE(GameLocalization::HasHeroTranslation("hoodie", kItalian));
  EXPECT_FALSE(GameLocalization::HasHeroTranslation("HOODIE", kFrench));

  const std::vector<std::string> texts = GameLocalization::AuthoredTexts();
  // Has to hold before the slices below, which would otherwise run outside the vector.
  ASSERT_GE(texts.size(), 5u);
  // Each entry adds its five texts in a row, in the order English, French, Spanish, Portuguese,
  // Italian. Equal texts are kept, so "COMPRAR" stands twice.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
            (std::vector<std::string>{"BUY", "ACHETER", "COMPRAR", "COMPRAR", "ACQUISTA"}));
  EXPECT_EQ(std::vector<std::string>(texts.end() - 5, texts.end()),
            (std::vector<std::string>{"ENGLISH", "FRANÇAIS", "ESPAÑOL", "PORTUGUÊS", "ITALIANO"}));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Garde"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "CONNEXION..."), texts.end());  // no wallet
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Guard"), texts.end());  // no English names
}

}  // namespace
