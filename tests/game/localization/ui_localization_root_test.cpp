// The screen relabeller (whole texts, lines, counter words, what code writes, names players
// chose, the periodic pass on unscaled time) and the language popup's check marks.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "engine/ui/default_controls.h"
#include "game/localization/game_localization.h"
#include "game/localization/language_popup_controller.h"
#include "game/localization/ui_localization_root.h"
#include "game/updates/remote_content.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::localization {
namespace {

using engine::core::GameObject;
namespace controls = engine::ui::controls;

// Ten of these frames, the usual wait below, come to about 0.17 s, and the tests count on at least
// one periodic pass falling within that time.
constexpr double kFrame = 1.0 / 60.0;

// Each test starts from wiped preferences and English, because both are reached through statics
// and would otherwise carry over from the test before. Time moves only when a test calls Frames,
// so a text that changes without it was relabelled by the call itself and not by the periodic
// pass.
class Relabeller : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    // Wiped before the fresh game starts, so that no language saved by an earlier test is there to
    // be read.
    engine::platform::Preferences::DeleteAll();
    testing::StartFreshGame();
    GameLocalization::UseForThisRun(GameLanguage::English);
  }
  void TearDown() override {
    GameLocalization::UseForThisRun(GameLanguage::English);
    engine::platform::Preferences::DeleteAll();
    engine::core::Runtime::Reset();
  }

  // A screen with a relabeller over it, built the way a scene builds it.
  UiLocalizationRoot* Screen(std::initializer_list<const char*> texts) {
    // The scope closes only on return, after the relabeller is added, so every label passed in is
    // already on the canvas when it collects them. A label created afterwards is not picked up.
    engine::core::ConstructionScope scope;
    canvas_ = controls::CreateCanvas("Canvas")->gameObject();
    int i = 0;
    for (const char* text : texts)
      labels_.push_back(controls::CreateText("Label " + std::to_string(i++), canvas_, text, 20));
    return canvas_->AddComponent<UiLocalizationRoot>();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::core::FrameDriver::Step(kFrame);
  }
  // The index follows the order of the texts given to Screen and is not checked.
  std::string Shown(size_t i) const { return labels_[i]->text(); }

  GameObject* canvas_ = nullptr;
  std::vector<engine::ui::Text*> labels_;
};

TEST_F(Relabeller, TranslatesWholeTextsThenLinesThenCounterWords) {
  GameLocalization::UseForThisRun(GameLanguage::Spanish);
  // "MASTER\nVOLUME" changes its word order across the line break, which only a match on the whole
  // text can give. "SETTINGS\n\nLANGUAGE" goes line by line and keeps its empty line. "KILLS 12"
  // matches neither way, so the counter word alone is replaced and the number stays. SETTINGS is
  // no counter word, so inside a longer line it is left as it is.
  struct Case {
    const char* source;
    const char* spanish;
  } cases[] = {
      {"SETTINGS", "AJUSTES"},
      {"POWER LEVEL", "NIVEL DE PODER"},  // whole before word: not "PODER LEVEL"
      {"MASTER\nVOLUME", "VOLUMEN\nGENERAL"},
      {"SETTINGS\n\nLANGUAGE", "AJUSTES\n\nIDIOMA"},
      {"KILLS 12", "BAJAS 12"},
      {"kills: 3, POWER 2", "BAJAS: 3, PODER 2"},
      {"SKILLS_POWER", "SKILLS_POWER"},  // no word boundary inside
      {"HERO-12AB", "HERO-12AB"},
      {"hero-settings", "hero-settings"},
      {"The Quellmark SETTINGS", "The Quellmark SETTINGS"},
      {"", ""},
      {"NO SUCH TEXT", "NO SUCH TEXT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UiLocalizationRoot::Localize(c.source), c.spanish) << c.source;
  GameLocalization::UseForThisRun(GameLanguage::English);
  EXPECT_EQ(UiLocalizationRoot::Localize("KILLS 12"), "KILLS 12");
}

TEST_F(Relabeller, FollowsTheLanguageBothWaysAndCodeWrittenTexts) {
  Screen({"SETTINGS", "PAUSE", "KILLS 3"});
  EXPECT_EQ(Shown(0), "SETTINGS");

  // No frame runs before the next checks, so the change itself must reach the labels.
  GameLocalization::SetLanguage(GameLanguage::French);
  EXPECT_EQ(Shown(0), "RÉGLAGES") << "relabelled on the change itself";
  EXPECT_EQ(Shown(2), "ÉLIMS 3");
  GameLocalization::SetLanguage(GameLanguage::English);
  EXPECT_EQ(Shown(0), "SETTINGS") << "the authored English comes back";
  EXPECT_EQ(Shown(2), "KILLS 3");

  GameLocalization::SetLanguage(GameLanguage::Italian);
  Frames(1);
  // Label 0 was built as "SETTINGS". Once the pass finds a text it did not write, that text
  // becomes the label's source, so the return to English below gives "PLAY AGAIN" and not
  // "SETTINGS".
  labels_[0]->SetText("PLAY AGAIN");  // English from code
  labels_[1]->SetText("RIGIOCA");     // already in the language, no table holds it
  Frames(10);                         // 0.17 s
  EXPECT_EQ(Shown(0), "GIOCA ANCORA");
  EXPECT_EQ(Shown(1), "RIGIOCA");
  GameLocalization::SetLanguage(GameLanguage::English);
  EXPECT_EQ(Shown(0), "PLAY AGAIN") << "what code wrote is the new source";
}

TEST_F(Relabeller, DownloadedTextsShowWithinOnePeriodAndLeaveWithTheirContent) {
  Screen({"SETTINGS", "PAUSE"});
  GameLocalization::SetLanguage(GameLanguage::French);
  Frames(10);
  ASSERT_EQ(Shown(0), "RÉGLAGES");
  // The language stays French throughout, so only the periodic pass can bring in the new text and
  // later take it away. Both lookups have to start from the English source, since the label itself
  // shows "RÉGLAGES" by now.
  ASSERT_TRUE(updates::RemoteContent::SetText("fr", "SETTINGS", "PARAMÈTRES"));
  Frames(10);
  EXPECT_EQ(Shown(0), "PARAMÈTRES");
  updates::RemoteContent::Reset();
  Frames(10);
  EXPECT_EQ(Shown(0), "RÉGLAGES");
}

TEST_F(Relabeller, KeepsRunningWhileTheGameIsPausedAndSkipsLateOrDestroyedLabels) {
  Screen({"SETTINGS", "PAUSE"});
  GameLocalization::UseForThisRun(GameLanguage::Portuguese);
  GameObject* late = controls::CreateText("Late", canvas_, "SETTINGS", 20)->gameObject();
  // The relabeller collected this label, so its pass must step over the destroyed one. Nothing is
  // read from it afterwards; getting through the ten frames is the check.
  GameObject::Destroy(labels_[1]->gameObject());
  engine::core::Time::SetTimeScale(0);
  Frames(10);
  EXPECT_EQ(Shown(0), "DEFINIÇÕES") << "unscaled time drives the pass";
  EXPECT_EQ(late->GetComponent<engine::ui::Text>()->text(), "SETTINGS") << "created later";
  engine::core::Time::SetTimeScale(1);
}

TEST_F(Relabeller, LeavesNamesPlayersChoseAlone) {
  // Built by hand instead of through Screen, because the mark has to be on the label before the
  // relabeller collects it.
  engine::ui::Text* name = nullptr;
  {
    engine::core::ConstructionScope scope;
    canvas_ = controls::CreateCanvas("Canvas")->gameObject();
    name = UiLocalizationRoot::Exempt(controls::CreateText("Name", canvas_, "Settings", 20));
    labels_.push_back(controls::CreateText("Title", canvas_, "SETTINGS", 20));
    canvas_->AddComponent<UiLocalizationRoot>();
  }
  engine::ui::Text* laterMarked = labels_[0];
  GameLocalization::SetLanguage(GameLanguage::French);
  EXPECT_EQ(name->text(), "Settings") << "a player named Settings stays so";
  EXPECT_EQ(laterMarked->text(), "RÉGLAGES");
  // The text and the mark are set with no frame between them, so no pass can translate "PAUSE"
  // before the exemption holds.
  laterMarked->SetText("PAUSE");
  UiLocalizationRoot::Exempt(laterMarked);
  Frames(10);
  EXPECT_EQ(laterMarked->text(), "PAUSE") << "a mark set after collection holds too";
}

// The inner relabeller is added first and the outer one sits above both labels, yet each ends up
// with one entry. A label held by both would have two sources and two writers.
TEST_F(Relabeller, ANestedRelabellerOwnsTheLabelsBelowIt) {
  UiLocalizationRoot* outer = nullptr;
  UiLocalizationRoot* inner = nullptr;
  {
    engine::core::ConstructionScope scope;
    canvas_ = controls::CreateCanvas("Canvas")->gameObject();
    controls::CreateText("Outer", canvas_, "SETTINGS", 20);
    GameObject* panel = engine::ui::CreateUiObject("Panel", canvas_);
    controls::CreateText("Inner", panel, "PAUSE", 20);
    inner = panel->AddComponent<UiLocalizationRoot>();
    outer = canvas_->AddComponent<UiLocalizationRoot>();
  }
  ASSERT_EQ(outer->Entries().size(), 1u);
  EXPECT_EQ(outer->Entries()[0].Source, "SETTINGS");
  ASSERT_EQ(inner->Entries().size(), 1u);
  EXPECT_EQ(inner->Entries()[0].Source, "PAUSE");
}

TEST_F(Relabeller, ThePopupMarksTheCurrentLanguageAndChoosesAtOnce) {
  LanguagePopupController* popup = nullptr;
  {
    engine::core::ConstructionScope scope;
    canvas_ = controls::CreateCanvas("Canvas")->gameObject();
    controls::CreateText("Title", canvas_, "SETTINGS", 20);
    canvas_->AddComponent<UiLocalizationRoot>();
    GameObject* root = engine::ui::CreateUiObject("LanguagePopup", canvas_);
    popup = root->AddComponent<LanguagePopupController>();
    popup->closeButton = controls::CreateButton("Close", root, "CLOSE");
    popup->englishButton = controls::CreateButton("English", root, "ENGLISH");
    popup->englishCheck = engine::ui::CreateUiObject("EnglishCheck", root);
    popup->frenchButton = controls::CreateButton("French", root, "FRENCH");
    popup->frenchCheck = engine::ui::CreateUiObject("FrenchCheck", root);
    // Spanish without a check, Italian without a button: skipped.
    popup->spanishButton = controls::CreateButton("Spanish", root, "SPANISH");
    popup->italianCheck = engine::ui::CreateUiObject("ItalianCheck", root);
    // Created after the popup, so the popup is not the last child until Open moves it there.
    engine::ui::CreateUiObject("Sibling", canvas_);
    // Starts closed, so that Open has to show it.
    root->SetActive(false);
  }
  popup->Open();
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->transform().GetSiblingIndex(), popup->transform().parent()->childCount() - 1)
      << "drawn above its siblings";
  EXPECT_TRUE(popup->englishCheck->activeSelf());
  EXPECT_FALSE(popup->frenchCheck->activeSelf());
  EXPECT_FALSE(popup->italianCheck->activeSelf());

  int changes = 0;
  // The callback holds a reference to the counter, so the counter is declared first and outlives
  // the subscription.
  auto listening = GameLocalization::Changed().Subscribe([&changes] { ++changes; });
  popup->englishButton->Press();
  EXPECT_EQ(changes, 0) << "the language already in force";
  popup->frenchButton->Press();
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(popup->englishCheck->activeSelf());
  EXPECT_TRUE(popup->frenchCheck->activeSelf());
  // Again no frame has run: one press moves the check mark, relabels the screen and stores the
  // choice.
  EXPECT_EQ(
      canvas_->transform().Find("Title")->gameObject()->GetComponent<engine::ui::Text>()->text(),
      "RÉGLAGES");
  EXPECT_EQ(engine::platform::Preferences::GetString(GameLocalization::kPreferenceKey, ""), "fr");
  EXPECT_TRUE(popup->IsOpen()) << "the popup stays open";
  // Spanish has no check mark to show, but the language still changes and the French mark still
  // goes out.
  popup->spanishButton->Press();
  EXPECT_EQ(GameLocalization::Current(), GameLanguage::Spanish);
  EXPECT_FALSE(popup->frenchCheck->activeSelf());

  popup->closeButton->Press();
  EXPECT_FALSE(popup->IsOpen());
  // Spanish is in force, so a French button still wired would change the language and fail the
  // check.
  popup->frenchButton->Press();
  EXPECT_EQ(GameLocalization::Current(), GameLanguage::Spanish) << "unwired while closed";
}

}  // namespace
}  // namespace brasswold::localization
