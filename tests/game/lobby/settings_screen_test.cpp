// The settings screen: what it shows of the store, what its controls write, when the store is
// flushed, Back (inner popup first, never under the name editor), the wallet row under pause,
// the build label on Android and the touch layout.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "engine/render/screen.h"
#include "engine/text/current_culture.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "game/common/runtime_platform.h"
#include "game/input/input_presentation_service.h"
#include "game/lobby/lobby_player_profile.h"
#include "game/lobby/settings_controller.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/localization/game_localization.h"
#include "game/localization/language_popup_controller.h"
#include "game/settings/game_settings.h"
#include "game/settings/quality_levels.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::lobby {
namespace {

using engine::core::GameObject;
using engine::platform::Preferences;
using input::PlayerInputMode;
using localization::GameLanguage;
using localization::GameLocalization;
using settings::GameSettings;
using settings::SettingsReturnContext;
namespace controls = engine::ui::controls;
namespace ui = engine::ui;

// One frame at 60 steps a second, the time handed to the frame driver by Frames.
constexpr double kFrame = 1.0 / 60.0;
// The colour given to the choice buttons before the controller handles them. Lit tells a dimmed
// button by its red being below this 0.2, so an unlit tint has to lower red.
constexpr ui::Color kAuthored{0.2f, 0.4f, 0.8f, 1};

// Builds the page hidden and hands the tests raw pointers to its parts. A test fills GameSettings,
// calls Show, works the controls and then reads labels, the store or the preferences file.
// Preferences, language, platform, separators and quality levels are shared by the whole process,
// so both SetUp and TearDown put them into a known state.
class SettingsScreenTest : public ::testing::Test {
 protected:
  // The order matters: preferences are emptied before the fresh game starts, and levels, platform
  // and language are fixed before Build creates the controls.
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    Preferences::DeleteAll();
    // OnDisk reads the file, so the emptied store is written out as well. A key left there by an
    // earlier test would spoil the check that a slider move stays in memory.
    Preferences::Save();
    testing::StartFreshGame();
    settings::QualityLevels::Configure({"Low", "Medium", "High"}, 2);
    common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::Desktop);
    GameLocalization::UseForThisRun(GameLanguage::English);
    Build();
  }
  // GoogleTest runs this even after a failed ASSERT, so a test that stops halfway in French or as
  // Android does not pass that on to the next one.
  void TearDown() override {
    GameLocalization::UseForThisRun(GameLanguage::English);
    common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::Desktop);
    engine::text::CurrentCulture::SetSeparatorsForTests("", "");
    Preferences::DeleteAll();
    Preferences::Save();
    engine::core::Runtime::Reset();
    settings::QualityLevels::ResetForTests();
  }

  // The name serves as both object name and caption. The tint goes on the target graphic, the same
  // one Lit reads back.
  ui::Button* Choice(GameObject* parent, const char* name) {
    ui::Button* b = controls::CreateButton(name, parent, name);
    b->targetGraphic()->SetColor(kAuthored);
    return b;
  }
  ui::Text* Label(GameObject* parent, const char* name) {
    return controls::CreateText(name, parent, "", 20);
  }

  // The screen as a scene builds it: the popup with its two columns, every row, the language
  // popup, a badge with its editor and the wallet row.
  void Build() {
    // Stays open until Build returns, so the references below are assigned and the page is
    // switched off before the scope ends.
    engine::core::ConstructionScope scope;
    controls::CreateEventSystem();
    canvas_ = controls::CreateCanvas("Canvas")->gameObject();
    lobbyButton_ = controls::CreateButton("LobbyButton", canvas_, "PLAY");
    GameObject* page = ui::CreateUiObject("Settings", canvas_);
    GameObject* frame = ui::CreateUiObject("GUIPro_Settings", page);
    GameObject* popup = ui::CreateUiObject("Popup", frame);
    // This size, the two column positions and the spacing of 12 are the authored layout. The touch
    // test expects exactly these numbers back, so change them in both places.
    popup->GetComponent<ui::RectTransform>()->SetSizeDelta({1000, 700});
    GameObject* left = ui::CreateUiObject("Group_Left", popup);
    left->GetComponent<ui::RectTransform>()->SetAnchoredPosition({-250, 100});
    left->AddComponent<ui::VerticalLayoutGroup>()->SetSpacing(12);
    GameObject* right = ui::CreateUiObject("Group_Right", popup);
    right->GetComponent<ui::RectTransform>()->SetAnchoredPosition({250, 80});

    s_ = page->AddComponent<SettingsController>();
    s_->backButton = controls::CreateButton("Back", page, "BACK");
    s_->masterSlider = controls::CreateSlider("Master", left);
    s_->musicSlider = controls::CreateSlider("Music", left);
    s_->sfxSlider = controls::CreateSlider("Sfx", left);
    s_->sensitivitySlider = controls::CreateSlider("Sensitivity", left);
    s_->masterValueLabel = Label(left, "MasterValue");
    s_->musicValueLabel = Label(left, "MusicValue");
    s_->sfxValueLabel = Label(left, "SfxValue");
    s_->sensitivityValueLabel = Label(left, "SensitivityValue");
    s_->lowQualityButton = Choice(right, "Low");
    s_->mediumQualityButton = Choice(right, "Medium");
    s_->highQualityButton = Choice(right, "High");
    s_->qualityStatusLabel = Label(right, "Quality");
    // The button and its label both sit under this root, so switching the one object off removes
    // the complete row.
    s_->fullscreenRoot = ui::CreateUiObject("FullscreenRow", right);
    s_->fullscreenButton = controls::CreateButton("Fullscreen", s_->fullscreenRoot.get(), "");
    s_->fullscreenLabel = Label(s_->fullscreenRoot.get(), "FullscreenLabel");
    s_->controlsAutoButton = Choice(right, "Auto");
    s_->controlsPcButton = Choice(right, "Pc");
    s_->controlsTouchButton = Choice(right, "Touch");
    s_->controlsStatusLabel = Label(right, "Controls");
    s_->playerNameButton = controls::CreateButton("Name", right, "NAME");
    s_->languageButton = controls::CreateButton("Language", right, "LANGUAGE");
    s_->languageStatusLabel = Label(right, "LanguageLabel");
    s_->nativeBuildVersionLabel = Label(page, "Build");

    // The entry receives no references by hand. The button is on the same object and the label is
    // its child, and the wallet test reads both through the entry's own accessors.
    GameObject* wallet = ui::CreateUiObject("Wallet", right);
    wallet->AddComponent<ui::Button>();
    controls::CreateText("WalletLabel", wallet, "", 20);
    wallet_ = wallet->AddComponent<WalletSettingsEntry>();

    // A child of the page that starts closed. French is the one language button wired here.
    GameObject* languages = ui::CreateUiObject("LanguagePopup", page);
    auto* popupController = languages->AddComponent<localization::LanguagePopupController>();
    popupController->frenchButton = controls::CreateButton("French", languages, "FRENCH");
    s_->languagePopup = popupController;
    languages->SetActive(false);

    // The badge hangs from the canvas, not from the settings page, and starts inactive. The name
    // button therefore has to switch it on to edit, and the editor's end has to switch it off
    // again.
    GameObject* badge = ui::CreateUiObject("Badge", canvas_);
    profile_ = badge->AddComponent<LobbyPlayerProfile>();
    profile_->profileButton = controls::CreateButton("Profile", badge, "");
    profile_->dialog = ui::CreateUiObject("NameEditor", badge);
    profile_->nameInput = controls::CreateInputField("Input", profile_->dialog.get(), "");
    profile_->cancelButton = controls::CreateButton("Cancel", profile_->dialog.get(), "CANCEL");
    profile_->dialog->SetActive(false);
    badge->SetActive(false);
    s_->lobbyProfile = profile_;
    // The page starts hidden, so a test sees it only after Show.
    page->SetActive(false);
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::core::FrameDriver::Step(kFrame);
  }
  // Lit needs the exact authored colour, so the controller must restore it and not just come
  // close. Red of 0.1 gives "unlit", while red of 0.5 gives "?", which fails either expectation.
  std::string Lit(ui::Button* b) const {
    const ui::Color c = b->targetGraphic()->color();
    return c == kAuthored ? "lit" : (c.r < kAuthored.r ? "unlit" : "?");
  }
  // Whether a restart would read the key: the file on disk holds it.
  static bool OnDisk(std::string_view key) {
    // Opened anew on each call, so it sees the latest flush. A file that cannot be opened yields
    // empty text, and the key counts as absent.
    std::ifstream file(Preferences::FilePath());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // A plain substring search: it proves that the key was written, not which value it has, and a
    // longer key containing this one would match too.
    return text.find(key) != std::string::npos;
  }

  GameObject* canvas_ = nullptr;
  ui::Button* lobbyButton_ = nullptr;
  SettingsController* s_ = nullptr;
  LobbyPlayerProfile* profile_ = nullptr;
  WalletSettingsEntry* wallet_ = nullptr;
};

// The store is filled before Show, so the labels can only be right if opening the screen reads it.
TEST_F(SettingsScreenTest, ShowsEveryValueOfTheStore) {
  // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 becomes 12 and 37.5
  // becomes 38. Rounding halves up would show 13, and rounding them down would show 37, so the
  // pair pins the rule.
  GameSettings::SetMasterVolume(0.125f);
  GameSettings::SetMusicVolume(0.375f);
  GameSettings::SetAimSensitivity(1.25f);
  GameSettings::SetQuality(settings::GameQualityTier::Medium);
  GameSettings::SetControls(PlayerInputMode::PC);
  int backs = 0;
  s_->Show(SettingsReturnContext::Lobby, [&backs] { ++backs; });

  EXPECT_TRUE(s_->IsVisible());
  EXPECT_EQ(s_->masterValueLabel->text(), "12%") << "halves to even";
  EXPECT_EQ(s_->musicValueLabel->text(), "38%");
  // Nothing set this volume, so the label shows the default of a fresh store.
  EXPECT_EQ(s_->sfxValueLabel->text(), "100%");
  EXPECT_EQ(s_->sensitivityValueLabel->text(), "1.25x");
  EXPECT_FLOAT_EQ(s_->musicSlider->value(), 0.375f);
  // Build gives the slider no range, so the limits of 0.5 and 1.5 are not something the scene
  // supplied.
  EXPECT_FLOAT_EQ(s_->sensitivitySlider->minValue(), 0.5f);
  EXPECT_FLOAT_EQ(s_->sensitivitySlider->maxValue(), 1.5f);
  EXPECT_EQ(s_->qualityStatusLabel->text(), "QUALITY MEDIUM");
  EXPECT_EQ(Lit(s_->lowQualityButton.get()), "unlit");
  EXPECT_EQ(Lit(s_->mediumQualityButton.get()), "lit");
  EXPECT_EQ(Lit(s_->highQualityButton.get()), "unlit");
  EXPECT_EQ(s_->controlsStatusLabel->text(), "CONTROLS  KEYBOARD & MOUSE");
  EXPECT_EQ(Lit(s_->controlsPcButton.get()), "lit");
  EXPECT_EQ(Lit(s_->controlsAutoButton.get()), "unlit");
  EXPECT_EQ(s_->languageStatusLabel->text(), "LANGUAGE  ·  ENGLISH");
  EXPECT_TRUE(s_->fullscreenRoot->activeSelf()) << "a desktop has fullscreen";
  EXPECT_EQ(s_->fullscreenLabel->text(), "FULLSCREEN OFF");
  EXPECT_FALSE(s_->nativeBuildVersionLabel->gameObject()->activeSelf()) << "Android only";
  EXPECT_EQ(ui::EventSystem::current()->currentSelectedGameObject(), s_->backButton->gameObject());
  // Opening must only keep the action, not run it.
  EXPECT_EQ(backs, 0);

  // Set before the language, because it is the language change that is expected to redraw the
  // labels. The decimal comma in 1,25x shows up with that redraw.
  engine::text::CurrentCulture::SetSeparatorsForTests(",", ".");
  GameLocalization::SetLanguage(GameLanguage::French);
  EXPECT_EQ(s_->languageStatusLabel->text(), "LANGUE  ·  FRANÇAIS") << "redrawn on the change";
  EXPECT_EQ(s_->sensitivityValueLabel->text(), "1,25x");
  // The expected text is built from the same lookups, so a reworded translation does not break the
  // test. The two halves are translated separately and joined by two spaces.
  EXPECT_EQ(s_->controlsStatusLabel->text(),
            GameLocalization::T("CONTROLS") + "  " + GameLocalization::T("KEYBOARD & MOUSE"));
}

// Two promises are kept apart here: a control changes the running game immediately, and the file
// changes only on leaving.
TEST_F(SettingsScreenTest, ControlsWriteTheStoreAndOnlyLeavingFlushesIt) {
  s_->Show(SettingsReturnContext::Lobby, nullptr);
  s_->masterSlider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(GameSettings::MasterVolume(), 0.3f) << "in force at once";
  EXPECT_EQ(s_->masterValueLabel->text(), "30%");
  s_->sfxSlider->SetValue(0.5f);
  s_->sensitivitySlider->SetValue(0.75f);
  EXPECT_EQ(s_->sensitivityValueLabel->text(), "0.75x");
  // The button called touch stores the mode named Mobile, while the label reads TOUCH.
  s_->controlsTouchButton->Press();
  EXPECT_EQ(GameSettings::Controls(), PlayerInputMode::Mobile);
  EXPECT_EQ(s_->controlsStatusLabel->text(), "CONTROLS  TOUCH");
  EXPECT_EQ(Lit(s_->controlsTouchButton.get()), "lit");
  s_->lowQualityButton->Press();
  // Levels count from zero in the order given to QualityLevels, so Low is 0.
  EXPECT_EQ(GameSettings::QualityLevel(), 0);
  EXPECT_EQ(s_->qualityStatusLabel->text(), "QUALITY LOW");
  EXPECT_EQ(Lit(s_->lowQualityButton.get()), "lit");
  // One press flips the value from the initial off. The store, the label and the real screen state
  // must all follow.
  s_->fullscreenButton->Press();
  EXPECT_TRUE(GameSettings::Fullscreen());
  EXPECT_EQ(s_->fullscreenLabel->text(), "FULLSCREEN ON");
  EXPECT_TRUE(engine::render::Screen::fullScreen());
  EXPECT_FALSE(OnDisk("Brasswold.Settings.MasterVolume")) << "a move writes memory only";

  s_->Back();
  EXPECT_FALSE(s_->IsVisible());
  // The keys of the settings changed above. Music and language were left alone and are not
  // expected here.
  for (const char* key : {"Brasswold.Settings.MasterVolume", "Brasswold.Settings.SfxVolume",
                          "Brasswold.Settings.AimSensitivity", "Brasswold.Settings.Controls",
                          "Brasswold.Settings.QualityLevel", "Brasswold.Settings.Fullscreen"})
    EXPECT_TRUE(OnDisk(key)) << key;
}

// Saving has to hang on deactivation rather than on Back, since other code can hide the page
// without calling Back.
TEST_F(SettingsScreenTest, DeactivatingTheScreenAnyWayFlushesAndClosesTheLanguagePopup) {
  s_->Show(SettingsReturnContext::Pause, nullptr);
  s_->languageButton->Press();
  ASSERT_TRUE(s_->languagePopup->IsOpen());
  s_->musicSlider->SetValue(0.4f);
  s_->gameObject()->SetActive(false);  // as the pause menu does on resume
  EXPECT_FALSE(s_->languagePopup->IsOpen());
  EXPECT_TRUE(OnDisk("Brasswold.Settings.MusicVolume"));
  // The hidden slider still accepts a value. Its listener must be gone by then, or the store would
  // move from 0.4 to 0.9 after the flush.
  s_->musicSlider->SetValue(0.9f);
  EXPECT_FLOAT_EQ(GameSettings::MusicVolume(), 0.4f) << "unwired while hidden";
}

// Back is tried against three layers in turn: the language popup, the name editor and the screen
// itself. The counter shows when the caller's action runs.
TEST_F(SettingsScreenTest, BackClosesTheInnermostThingAndRunsTheBackActionOnce) {
  int backs = 0;
  s_->Show(SettingsReturnContext::Lobby, [&backs] { ++backs; });
  s_->languageButton->Press();
  s_->Back();
  EXPECT_FALSE(s_->languagePopup->IsOpen());
  EXPECT_TRUE(s_->IsVisible()) << "only the popup closed";
  EXPECT_EQ(backs, 0);

  // Editing borrows the badge that Build left inactive.
  s_->playerNameButton->Press();
  ASSERT_TRUE(profile_->IsEditing());
  EXPECT_TRUE(profile_->gameObject()->activeSelf());
  // With the editor open this call changes nothing. Closing the screen here would leave the editor
  // without its page.
  s_->Back();
  EXPECT_TRUE(s_->IsVisible()) << "the name editor handles Escape itself";
  profile_->Cancel();
  EXPECT_FALSE(profile_->gameObject()->activeSelf()) << "the borrowed badge is put away again";

  // The second call meets a hidden screen and must do nothing, so the count stays at 1.
  s_->Back();
  s_->Back();
  EXPECT_FALSE(s_->IsVisible());
  EXPECT_EQ(backs, 1);
  // Reopening without an action shows that the earlier one was dropped. Had it been kept, the
  // count would reach 2.
  s_->Show(SettingsReturnContext::Lobby, nullptr);
  s_->Back();
  EXPECT_EQ(backs, 1) << "the action is consumed by its Back";
}

TEST_F(SettingsScreenTest, TheWalletRowOpensThePanelFromTheLobbyOnly) {
  std::vector<GameObject*> callers;
  // The opener is shared by the process and this one holds a reference to a local vector, so it
  // must be replaced before the test returns. The checks in between are EXPECTs, which carry on
  // after a failure and so still reach that line.
  WalletSettingsEntry::SetPanelOpener(
      [&callers](GameObject* caller) { callers.push_back(caller); });
  s_->Show(SettingsReturnContext::Lobby, nullptr);
  EXPECT_EQ(wallet_->Label()->text(), "WALLET & CLOUD ACCOUNT");
  EXPECT_TRUE(wallet_->Button()->interactable());
  wallet_->Button()->Press();
  // The opener receives the wallet row's own object as the caller.
  EXPECT_EQ(callers, std::vector<GameObject*>{wallet_->gameObject()});
  s_->Back();
  s_->Show(SettingsReturnContext::Pause, nullptr);
  EXPECT_EQ(s_->ReturnContext(), SettingsReturnContext::Pause);
  EXPECT_FALSE(wallet_->Button()->interactable());
  wallet_->Button()->SetInteractable(true);  // even if something switched it back on
  // The press handler has to check the return context itself, because here the disabled state no
  // longer stops it.
  wallet_->Button()->Press();
  EXPECT_EQ(callers.size(), 1u) << "no account work under a paused match";
  // Puts the panel's own opener back while the captured vector still exists.
  WalletSettingsEntry::SetPanelOpener(&WalletAccountPanel::Open);
  GameLocalization::SetLanguage(GameLanguage::Spanish);
  EXPECT_EQ(wallet_->Label()->text(), GameLocalization::T("WALLET & CLOUD ACCOUNT"));
}

TEST_F(SettingsScreenTest, AndroidHidesFullscreenAndQualityWithoutLevelsIsUnknown) {
  common::RuntimePlatform::SetForTests(common::RuntimePlatformKind::Android);
  // No levels at all. The reload comes after this, so the settings are read again with the empty
  // list in place.
  settings::QualityLevels::Configure({}, 0);
  GameSettings::ReloadFromPreferences();
  // French is chosen to show the fallback: a text without a translation comes out unchanged, in
  // English.
  GameLocalization::UseForThisRun(GameLanguage::French);
  s_->Show(SettingsReturnContext::Lobby, nullptr);
  EXPECT_FALSE(s_->fullscreenRoot->activeSelf());
  EXPECT_EQ(s_->qualityStatusLabel->text(), "QUALITY UNKNOWN") << "no table holds it";
  EXPECT_FALSE(s_->nativeBuildVersionLabel->gameObject()->activeSelf())
      << "no updater, no native code";
  EXPECT_EQ(SettingsController::Percentage(0.8f), "80%");
}

// Switches to touch and back within one opening, so the screen has to remember the authored
// numbers and not derive them from the stretched ones.
TEST_F(SettingsScreenTest, TouchSpreadsTheRowsAndGivesTheAuthoredLayoutBack) {
  s_->Show(SettingsReturnContext::Lobby, nullptr);
  // Found by the object names used in Build. Renaming one there makes this lookup fail.
  auto* popup = s_->transform()
                    .Find("GUIPro_Settings/Popup")
                    ->gameObject()
                    ->GetComponent<ui::RectTransform>();
  auto* left =
      popup->transform().Find("Group_Left")->gameObject()->GetComponent<ui::RectTransform>();
  auto* right =
      popup->transform().Find("Group_Right")->gameObject()->GetComponent<ui::RectTransform>();
  auto* layout = left->gameObject()->GetComponent<ui::VerticalLayoutGroup>();

  // The mode is stored before the input service starts, and two frames then pass for the layout to
  // follow.
  GameSettings::SetControls(PlayerInputMode::Mobile);
  input::InputPresentationService::EnsureInitialized();
  Frames(2);
  ASSERT_TRUE(input::InputPresentationService::IsTouch());
  // The popup gains 600 in height, the left column rises by 350 and the right one by 320. Widths
  // and horizontal positions stay.
  EXPECT_EQ(popup->sizeDelta(), engine::Vector2(1000, 1300));
  EXPECT_EQ(left->anchoredPosition(), engine::Vector2(-250, 450));
  EXPECT_EQ(right->anchoredPosition(), engine::Vector2(250, 400));
  const float unit = input::WebInputEnvironment::PixelsPerLogicalUnit();
  const float scale = std::abs(left->transform().lossyScale().y);
  // Spacing never drops below the authored 12. With a unit of 1 and a scale of 1 the formula gives
  // 56 - 180 = -124, so 12 is used; with a unit of 2 and a scale of 0.5 it gives 224 - 180 = 44.
  EXPECT_FLOAT_EQ(layout->spacing(), std::max(12.0f, unit * 56 / scale - 180));

  GameSettings::SetControls(PlayerInputMode::PC);
  Frames(2);
  ASSERT_FALSE(input::InputPresentationService::IsTouch());
  // Exact equality here rules out any drift from adding and subtracting offsets.
  EXPECT_EQ(popup->sizeDelta(), engine::Vector2(1000, 700));
  EXPECT_EQ(left->anchoredPosition(), engine::Vector2(-250, 100));
  EXPECT_EQ(right->anchoredPosition(), engine::Vector2(250, 80));
  EXPECT_FLOAT_EQ(layout->spacing(), 12);
}

}  // namespace
}  // namespace brasswold::lobby
