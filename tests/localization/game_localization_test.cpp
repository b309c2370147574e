// The localization service as built so far: English texts, downloaded English overrides, and
// hero texts by kind.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "game/characters/hero_definition.h"
#include "game/game.h"
#include "game/localization/game_localization.h"
#include "game/updates/remote_content.h"

namespace {

using brasswold::characters::HeroDefinition;
using brasswold::characters::HeroRarity;
using brasswold::localization::GameLanguage;
using brasswold::localization::GameLocalization;
using brasswold::localization::HeroTextKind;
using brasswold::updates::RemoteContent;

// Checks how game texts are looked up: a downloaded English text wins, then a built-in one, and a
// key with neither comes back as its own text. Hero texts and rarity labels go through the same
// service, with heroes built on the spot. Downloaded texts outlive a single test, so the fixture
// resets the runtime before registering the game and again after each test, which keeps one test's
// overrides out of the next.
class Localization : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    brasswold::RegisterGame();
  }
  void TearDown() override { engine::core::Runtime::Reset(); }
};

TEST_F(Localization, EnglishTextsComeBackUnchanged) {
  EXPECT_EQ(GameLocalization::Current(), GameLanguage::English);
  EXPECT_EQ(GameLocalization::T("PLAY"), "PLAY");
  EXPECT_EQ(GameLocalization::T("HP {0:0} / {1:0}"), "HP {0:0} / {1:0}");
  EXPECT_EQ(GameLocalization::T(""), "");
  // Unlike PLAY, this key stands for a different text. Keys match by case, so the lower-case
  // spelling below finds nothing and comes back as it is.
  EXPECT_EQ(GameLocalization::T("DAY SHORT"), "d");
  EXPECT_EQ(GameLocalization::T("day short"), "day short");
}

TEST_F(Localization, DownloadedEnglishTextsWinAndAreCaseSensitive) {
  RemoteContent::SetText("en", "PLAY", "PLAY NOW");
  RemoteContent::SetText("fr", "QUIT", "QUITTER");
  EXPECT_EQ(GameLocalization::T("PLAY"), "PLAY NOW");
  EXPECT_EQ(GameLocalization::T("Play"), "Play");
  EXPECT_EQ(GameLocalization::T("QUIT"), "QUIT");  // another language's text
  // Reset between tests (and at program start) drops them.
  engine::core::Runtime::Reset();
  EXPECT_EQ(GameLocalization::T("PLAY"), "PLAY");
}

TEST_F(Localization, CodesOfTheFiveLanguages) {
  EXPECT_EQ(GameLocalization::Code(GameLanguage::English), "en");
  EXPECT_EQ(GameLocalization::Code(GameLanguage::French), "fr");
  EXPECT_EQ(GameLocalization::Code(GameLanguage::Spanish), "es");
  EXPECT_EQ(GameLocalization::Code(GameLanguage::Portuguese), "pt");
  EXPECT_EQ(GameLocalization::Code(GameLanguage::Italian), "it");
  // A value outside the five languages falls back to the English code.
  EXPECT_EQ(GameLocalization::Code(static_cast<GameLanguage>(7)), "en");
}

TEST_F(Localization, HeroTextsByKind) {
  HeroDefinition guard;
  guard.Configure("hoodie", "Hoodie", HeroRarity::Epic, nullptr);
  guard.ConfigureTexts("Spray", "Pepper Spray", "Sprays.", "Safe Zone", "Heals.");
  // The built-in name for the id "hoodie" wins over the configured "Hoodie"; the other kinds
  // return what ConfigureTexts was given.
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::Name), "Guard");
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::AttackName), "Pepper Spray");
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::AttackDescription), "Sprays.");
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::UltimateName), "Safe Zone");
  EXPECT_EQ(GameLocalization::Hero(&guard, HeroTextKind::UltimateDescription), "Heals.");
  EXPECT_EQ(GameLocalization::Hero(nullptr, HeroTextKind::Name), "");
  // An id the built-in names lack (ids compare case-sensitively) shows its own name.
  HeroDefinition upper;
  upper.Configure("SPACEMAN", "Cosmonaut", HeroRarity::Rare, nullptr);
  EXPECT_EQ(GameLocalization::Hero(&upper, HeroTextKind::Name), "Cosmonaut");
  // Looks up by id alone, without a definition; the lower-case id is found where "SPACEMAN" was
  // not.
  EXPECT_EQ(GameLocalization::HeroEnglishName("spaceman"), "Astronaut");
}

TEST_F(Localization, RarityLabelsPassThroughTheTexts) {
  EXPECT_EQ(GameLocalization::Rarity(HeroRarity::SuperRare), "SUPER RARE");
  RemoteContent::SetText("en", "MYTHIC", "MYTHICAL");
  // The English label serves as the lookup key, so overriding "MYTHIC" changes what the rarity
  // shows.
  EXPECT_EQ(GameLocalization::Rarity(HeroRarity::Mythic), "MYTHICAL");
}

}  // namespace
