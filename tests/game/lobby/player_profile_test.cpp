// The profile badge and its name editor (modal, Escape, saving and its failures, literal
// names), the hero-unlock widget and the progression help popup.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/preferences.h"
#include "engine/render/screen.h"
#include "engine/text/current_culture.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/event_system.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/input/escape_press.h"
#include "game/input/input_presentation_service.h"
#include "game/lobby/lobby_hero_unlocks.h"
#include "game/lobby/lobby_player_profile.h"
#include "game/lobby/progression_info_popup.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/safe_area_service.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/local_player_name.h"
#include "game/settings/game_settings.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::lobby {
namespace {

using engine::core::GameObject;
using engine::input::Key;
using engine::input::ScriptedInput;
using engine::platform::Preferences;
using localization::GameLanguage;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::LocalPlayerName;
namespace controls = engine::ui::controls;
namespace ui = engine::ui;

// One simulated frame at 60 frames per second, about 16.7 ms. Frames(n) advances the driver by n
// of these.
constexpr double kFrame = 1.0 / 60.0;
// Prefix of the preference keys the tests write behind the progression code's back, so "Coins"
// becomes "Brasswold.Progression.v1.Coins". It has to match the keys the game reads. Such a write
// tells no listener, so a test that changes a value after the widget is built raises
// LocalHeroProgression::Changed() itself.
constexpr const char* kProfile = "Brasswold.Progression.v1.";

// An account whose name saves wait until the test answers them.
class SlowNameAccount : public testing::ScriptedAccountClient {
 public:
  // Null until the first save and replaced by each later one, so a test has to start a save before
  // it answers through this pointer, and reaches just the latest save.
  std::shared_ptr<engine::core::TaskCompletionSource<bool>> pending;
  // Records the arguments before handing out an unfinished task, so presentations.size() counts
  // the requests made, answered or not. The caller stays in its saving state until the test
  // completes the source.
  engine::core::Task<bool> SavePresentationAsync(std::string name, std::string locale,
                                                 std::string heroId) override {
    presentations.emplace_back(name, locale, heroId);
    pending = std::make_shared<engine::core::TaskCompletionSource<bool>>();
    return pending->task();
  }
};

// A screen under the editor that asks for Escape later in the frame.
class ScreenBeneath : public engine::core::Component {
 public:
  int escapes = 0;

 protected:
  // Take() yields true here only if the press is still there when this late step runs. An editor
  // that spent the press earlier in the frame therefore leaves the count at 0.
  void LateUpdate() override {
    if (input::EscapePress::Take()) ++escapes;
  }
};

// Builds the badge and its editor by hand instead of loading the lobby scene. Tests first set
// whatever the badge reads as it starts (saved name, coins, separators, account, screen), then
// call Build, then drive the badge through its buttons or its own methods and read the labels
// back. Frames is needed just where input, an awaited answer, destruction or per-frame layout is
// involved; the other reactions are checked at once.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::SetHeadless(true);
    Preferences::DeleteAll();
    testing::StartFreshGame();
    // English is forced because many expectations compare labels with literal English text.
    GameLocalization::UseForThisRun(GameLanguage::English);
    ScriptedInput::AddKeyboardAndMouse();
  }
  // Language, number separators and preferences are shared by the whole test process, so a value
  // left here would leak into the next test. GoogleTest makes a new fixture object for each test,
  // so the raw pointers below start from null again.
  void TearDown() override {
    GameLocalization::UseForThisRun(GameLanguage::English);
    engine::text::CurrentCulture::SetSeparatorsForTests("", "");
    Preferences::DeleteAll();
    engine::core::Runtime::Reset();
  }

  // The lobby's badge with its editor, two other controls of the scene (one already off).
  void Build() {
    // Held over the whole assembly because AddComponent comes before the badge's fields are
    // assigned. By the time Build returns and the scope has ended, the labels are filled in
    // without a frame having been stepped.
    engine::core::ConstructionScope scope;
    controls::CreateEventSystem();
    GameObject* canvas = controls::CreateCanvas("Canvas")->gameObject();
    other_ = controls::CreateButton("Play", canvas, "PLAY");
    alreadyOff_ = controls::CreateButton("Locked", canvas, "LOCKED");
    // Switched off before the editor ever opens, so a test can tell controls being restored to
    // their earlier state from controls simply being enabled.
    alreadyOff_->SetInteractable(false);
    GameObject* root = ui::CreateUiObject("Badge", canvas);
    p_ = root->AddComponent<LobbyPlayerProfile>();
    p_->profileButton = controls::CreateButton("Profile", root, "");
    p_->nameLabel = controls::CreateText("Name", root, "", 20);
    // Turned on deliberately: the badge has to switch it off, so the later check proves a change
    // and not a default.
    p_->nameLabel->SetSupportRichText(true);
    p_->levelLabel = controls::CreateText("Level", root, "", 20);
    p_->xpLabel = controls::CreateText("Xp", root, "", 20);
    p_->xpBar = controls::CreateProgressBar("XpBar", root);
    p_->heroCreditsLabel = controls::CreateText("Credits", root, "", 20);
    p_->coinsLabel = controls::CreateText("Coins", root, "", 20);
    p_->gemsLabel = controls::CreateText("Gems", root, "", 20);
    // The dialog is a sibling of the badge under the canvas, not its child. Switching the badge's
    // object off does not hide the dialog through the hierarchy, so the badge has to close it.
    GameObject* dialog = ui::CreateUiObject("NameEditor", canvas);
    p_->dialog = dialog;
    GameObject* popup = ui::CreateUiObject(LobbyPlayerProfile::kPopupName, dialog);
    p_->nameInput = controls::CreateInputField("Input", popup, "");
    p_->messageLabel = controls::CreateText("Message", popup, "", 20);
    p_->saveButton = controls::CreateButton("Save", popup, "SAVE");
    p_->cancelButton = controls::CreateButton("Cancel", popup, "CANCEL");
    p_->closeButton = controls::CreateButton("Close", popup, "X");
    dialog->SetActive(false);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::core::FrameDriver::Step(kFrame);
  }
  // Sets the field's text directly, without key events. Call it after Open, which fills the field
  // with the current name and would overwrite anything entered earlier.
  void Type(const std::string& name) { p_->nameInput->SetText(name); }

  // These three point into the scene that Build assembles and own nothing. They are null before
  // Build and must not be used once their objects are destroyed.
  ui::Button* other_ = nullptr;
  ui::Button* alreadyOff_ = nullptr;
  LobbyPlayerProfile* p_ = nullptr;
};

TEST_F(ProfileTest, TheBadgeShowsTheProfileInTheDevicesNumbers) {
  EXPECT_FALSE(LocalPlayerName::TrySave("<b>Ada</b>")) << "markup is no name of ours";
  ASSERT_TRUE(LocalPlayerName::TrySave("Ada"));
  Preferences::SetInt(std::string(kProfile) + "Coins", 12345);
  // The second argument is the group separator, so 12345 reads "12.345" here. The later value 7
  // has too few digits to be grouped and reads "7".
  engine::text::CurrentCulture::SetSeparatorsForTests(",", ".");
  Build();
  EXPECT_EQ(p_->nameLabel->text(), "Ada");
  EXPECT_FALSE(p_->nameLabel->supportRichText()) << "names are literal text";
  EXPECT_EQ(p_->levelLabel->text(), std::to_string(LocalHeroProgression::AccountLevel()));
  EXPECT_EQ(p_->xpLabel->text(), "0 / " + std::to_string(LocalHeroProgression::AccountXpToNext()));
  EXPECT_FLOAT_EQ(p_->xpBar->value(), 0);
  EXPECT_EQ(p_->coinsLabel->text(), "12.345");

  Preferences::SetInt(std::string(kProfile) + "Coins", 7);
  // The preference was written directly, so the badge learns of the new amount through this event.
  // The label is checked with no frame in between.
  LocalHeroProgression::Changed().Raise();
  EXPECT_EQ(p_->coinsLabel->text(), "7") << "follows the profile";
}

TEST_F(ProfileTest, TheEditorIsModalAndGivesBackExactlyWhatItTook) {
  Build();
  int closed = 0;
  auto listening = p_->Closed().Subscribe([&closed] { ++closed; });
  p_->profileButton->Press();
  ASSERT_TRUE(p_->IsEditing());
  EXPECT_FALSE(other_->interactable());
  EXPECT_FALSE(p_->profileButton->interactable());
  EXPECT_TRUE(p_->saveButton->interactable()) << "the editor's own controls stay";
  EXPECT_EQ(p_->nameInput->characterLimit(), 16);
  EXPECT_EQ(p_->nameInput->text(), LocalPlayerName::Value());
  EXPECT_EQ(p_->messageLabel->text(), LobbyPlayerProfile::kLocalHint);
  p_->Open();
  // The two are the Play button and the badge's own profile button. The Locked button was already
  // off, so it is not recorded, and the editor's controls are left alone. If the second Open
  // started a fresh list, it would find those two already off and closing could not give them
  // back.
  EXPECT_EQ(p_->DisabledControls().size(), 2u) << "a second Open takes nothing more";

  p_->cancelButton->Press();
  EXPECT_FALSE(p_->IsEditing());
  EXPECT_TRUE(other_->interactable());
  EXPECT_FALSE(alreadyOff_->interactable()) << "it was off before";
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ui::EventSystem::current()->currentSelectedGameObject(),
            p_->profileButton->gameObject());

  // Switched off with the editor open: closed, controls back, no focus moved.
  p_->Open();
  // Selection is moved away from the profile button first, so a close that wrongly returned the
  // focus there, as Cancel does, would show up in the last check.
  ui::EventSystem::current()->SetSelectedGameObject(other_->gameObject());
  p_->gameObject()->SetActive(false);
  EXPECT_FALSE(p_->IsEditing());
  EXPECT_TRUE(other_->interactable());
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(ui::EventSystem::current()->currentSelectedGameObject(), other_->gameObject());
}

TEST_F(ProfileTest, EscapeClosesTheEditorAndSpendsThePress) {
  Build();
  p_->Open();
  // Added once the editor is open, and given one frame before the first tap. The first Escape must
  // close the editor and leave this count at 0; with the editor closed, the second reaches this
  // component and makes it 1.
  auto* beneath = p_->gameObject()->AddComponent<ScreenBeneath>();
  Frames(1);
  ScriptedInput::Tap(Key::Escape);
  Frames(1);
  EXPECT_FALSE(p_->IsEditing());
  EXPECT_EQ(beneath->escapes, 0) << "the screen beneath does not close too";
  ScriptedInput::Tap(Key::Escape);
  Frames(1);
  EXPECT_EQ(beneath->escapes, 1) << "the next press is its own";
}

TEST_F(ProfileTest, SavingValidatesKeepsTheOldNameAndSurvivesARestart) {
  ASSERT_TRUE(LocalPlayerName::TrySave("Ada"));
  Build();
  // Blank, empty and "x.y!" are refused. "  Wing Lee " is accepted and loses its outer spaces but
  // keeps the inner one. The accepted case must stay last, because the refused ones check that the
  // badge still shows "Ada".
  struct Case {
    const char* typed;
    bool saved;
  } cases[] = {{"   ", false}, {"", false}, {"x.y!", false}, {"  Wing Lee ", true}};
  for (const Case& c : cases) {
    p_->Open();
    Type(c.typed);
    p_->saveButton->Press();
    EXPECT_EQ(p_->IsEditing(), !c.saved) << c.typed;
    if (!c.saved) {
      EXPECT_EQ(p_->messageLabel->text(), LobbyPlayerProfile::kInvalidName) << c.typed;
      EXPECT_EQ(p_->nameLabel->text(), "Ada");
      // A refused save leaves the editor open, so it is cancelled here to let the next case start
      // from a real Open.
      p_->Cancel();
    }
  }
  EXPECT_EQ(p_->nameLabel->text(), "Wing Lee");
  ASSERT_TRUE(Preferences::Save());
  // Saving first and then unloading drops the values held in memory, so the name read next has to
  // come from what was stored. Unloading without the save would not test a restart.
  Preferences::Unload();
  EXPECT_EQ(LocalPlayerName::Value(), "Wing Lee");
}

TEST_F(ProfileTest, AnAccountSaveIsSingleWhilePendingAndARefusalSaysSo) {
  // A local name that differs from the account's, so the badge showing "Guest" would reveal that
  // it ignored the account. The service is bootstrapped, given its client and handed the snapshot
  // before Build, so the badge starts out with the account's name.
  ASSERT_TRUE(LocalPlayerName::TrySave("Guest"));
  cloud::CloudAccountService::Bootstrap();
  auto client = std::make_shared<SlowNameAccount>();
  cloud::CloudAccountService::Current()->SetClient(client);
  auto snapshot = testing::AcceptableSnapshot();
  snapshot->profile->displayName = "<b>Ada</b>";  // the server's, shown as sent
  cloud::CloudAccountService::Current()->Apply(snapshot);
  Build();
  EXPECT_EQ(p_->nameLabel->text(), "<b>Ada</b>");
  EXPECT_FALSE(p_->nameLabel->supportRichText());
  p_->Open();
  EXPECT_EQ(p_->messageLabel->text(), LobbyPlayerProfile::kAccountHint)
      << "the hint says where the name goes";
  Type("Nova");
  p_->saveButton->Press();
  ASSERT_TRUE(p_->IsSaving());
  EXPECT_FALSE(p_->saveButton->interactable());
  // Calls Save directly because the button is disabled by now. The guard against a second request
  // therefore has to be in Save itself, not just in the button's state.
  p_->Save();
  EXPECT_EQ(client->presentations.size(), 1u) << "one save at a time";

  // "Nova" passes the local rules, so the message must be kNotCompleted and not kInvalidName. The
  // frame after it lets the waiting save resume before the state is checked.
  client->pending->TrySetResult(false);  // the server did not take a valid name
  Frames(1);
  EXPECT_FALSE(p_->IsSaving());
  EXPECT_TRUE(p_->saveButton->interactable());
  EXPECT_TRUE(p_->IsEditing());
  EXPECT_EQ(p_->messageLabel->text(), LobbyPlayerProfile::kNotCompleted);
}

TEST_F(ProfileTest, AnAnswerAfterTheBadgeIsGoneTouchesNothing) {
  cloud::CloudAccountService::Bootstrap();
  auto client = std::make_shared<SlowNameAccount>();
  cloud::CloudAccountService::Current()->SetClient(client);
  cloud::CloudAccountService::Current()->Apply(testing::AcceptableSnapshot());
  Build();
  p_->Open();
  Type("Nova");
  p_->Save();
  // The frame after this removes the badge while its save is still waiting, so p_ is not used
  // again. The test's own shared_ptr keeps the client, and with it the pending source, alive for
  // the late answer. Reaching the end without a crash is the whole check.
  GameObject::Destroy(p_->gameObject());
  Frames(1);
  client->pending->TrySetResult(true);
  Frames(1);
  SUCCEED() << "no crash on a late answer";
}

// First the pure rule, then a live popup. In the first call the visible height is 400 and 64 is
// kept free, so the factor is 336 / 600 = 0.56. With 720 visible, 656 would exceed the popup's 600
// and the factor is capped at 1. With 30 visible the result would be negative, so the lower limit
// of 0.1 applies.
TEST_F(ProfileTest, OnTouchTheEditorShrinksIntoWhatTheKeyboardLeavesVisible) {
  EXPECT_FLOAT_EQ(LobbyPlayerProfile::KeyboardFitFactor({0, 320, 1280, 400}, {500, 600}, 2),
                  (400.0f - 64) / 600);
  EXPECT_FLOAT_EQ(LobbyPlayerProfile::KeyboardFitFactor({0, 0, 1280, 720}, {500, 600}, 2), 1);
  EXPECT_FLOAT_EQ(LobbyPlayerProfile::KeyboardFitFactor({0, 0, 100, 30}, {500, 600}, 2), 0.1f);

  engine::render::Screen::SetSize(1280, 720);
  engine::render::Screen::SetDpi(320);  // two pixels per logical unit
  settings::GameSettings::SetControls(input::PlayerInputMode::Mobile);
  input::InputPresentationService::EnsureInitialized();
  Build();
  auto* popup = p_->dialog->transform()
                    .Find(LobbyPlayerProfile::kPopupName)
                    ->gameObject()
                    ->GetComponent<ui::RectTransform>();
  popup->SetSizeDelta({500, 600});
  Frames(2);
  ASSERT_TRUE(input::InputPresentationService::IsTouch());
  p_->Open();
  // Taken with the editor open but the keyboard not yet up, so these are the values the popup must
  // return to.
  const engine::Vector3 authoredScale = popup->transform().localScale();
  const engine::Vector3 authoredPlace = popup->transform().position();
  // The rectangle is the part left visible, not the keyboard. It runs from y 320 to 720, which
  // puts its centre at 320 + 400 / 2 = 520, and its height of 400 gives the factor 0.56 from the
  // rule above.
  match_ui::SafeAreaService::SimulationKeyboardRect() = engine::render::Rect(0, 320, 1280, 400);
  Frames(1);
  EXPECT_NEAR(popup->transform().localScale().y, authoredScale.y * 0.56f, 1e-4f);
  EXPECT_NEAR(popup->transform().position().y, 520, 0.5f) << "centred in the visible part";
  match_ui::SafeAreaService::SimulationKeyboardRect().reset();
  Frames(1);
  // Compared exactly, so the authored scale has to be put back as it was. Dividing the shrunken
  // scale by 0.56 could leave a rounding error.
  EXPECT_EQ(popup->transform().localScale(), authoredScale);
  EXPECT_NEAR(popup->transform().position().y, authoredPlace.y, 0.5f);
  // TearDown does not put the screen's size and density back, so the test that changed them does.
  engine::render::Screen::ResetForTests();
}

// Takes over the clean start and the cleanup of ProfileTest but builds its own widget, so Build is
// not called and p_ stays null.
class UnlocksTest : public ProfileTest {
 protected:
  LobbyHeroUnlocks* Widget(bool placeholder, bool compact) {
    // As in Build, the scope stays open until the fields and both display flags are set, so the
    // widget starts with its final mode.
    engine::core::ConstructionScope scope;
    GameObject* canvas = controls::CreateCanvas("Canvas")->gameObject();
    GameObject* root = ui::CreateUiObject("HeroUnlocks", canvas);
    auto* w = root->AddComponent<LobbyHeroUnlocks>();
    w->button = root->AddComponent<ui::Button>();
    w->title = controls::CreateText("Title", root, "", 20);
    w->balance = controls::CreateText("Balance", root, "", 20);
    w->next = controls::CreateText("Next", root, "", 20);
    w->progress = controls::CreateProgressBar("Progress", root);
    w->readyBadge = ui::CreateUiObject("Ready", root);
    w->readyLabel = controls::CreateText("ReadyLabel", w->readyBadge.get(), "", 20);
    w->collectionLabel = controls::CreateText("Collection", root, "", 20);
    w->placeholderLock = ui::CreateUiObject("Lock", root);
    w->placeholderLock->SetActive(false);
    w->placeholderDisplay = placeholder;
    w->compactDisplay = compact;
    return w;
  }
  // Writes the balance and raises the event, so the widget has redrawn by the time this returns
  // and callers step no frame.
  static void Credits(int32_t amount) {
    Preferences::SetInt(std::string(kProfile) + "HeroCredits", amount);
    LocalHeroProgression::Changed().Raise();
  }
};

TEST_F(UnlocksTest, ThePlaceholderShowsComingSoonOnly) {
  LobbyHeroUnlocks* w = Widget(true, false);
  // The placeholder reuses the balance label for its text, so that label stays while title,
  // progress bar and ready badge are hidden.
  EXPECT_EQ(w->balance->text(), "COMING SOON");
  EXPECT_FALSE(w->button->interactable());
  EXPECT_TRUE(w->placeholderLock->activeSelf());
  EXPECT_FALSE(w->progress->gameObject()->activeSelf());
  EXPECT_FALSE(w->title->gameObject()->activeSelf());
  EXPECT_FALSE(w->readyBadge->activeSelf());
}

TEST_F(UnlocksTest, CreditsTowardTheCheapestLockedHero) {
  LobbyHeroUnlocks* w = Widget(false, true);
  auto hero = LocalHeroProgression::NextLockedHero();
  ASSERT_NE(hero, nullptr);
  Credits(0);
  // Reads the price from the widget instead of fixing it in the test. For a text such as "0 / 300"
  // the slash is at index 2, and two further on, past the space, starts "300". This relies on the
  // price being printed without a group separator, because stoi would stop there.
  const std::string cost = w->balance->text().substr(w->balance->text().find('/') + 2);
  const int32_t price = std::stoi(cost);
  ASSERT_GT(price, 0);
  // Multiplying before dividing keeps the integer result close to 30 percent: a price of 300 gives
  // 90. Other prices may round down, hence the tolerance of 0.01 on the bar.
  Credits(price * 3 / 10);
  EXPECT_EQ(w->balance->text(), std::to_string(price * 3 / 10) + " / " + cost);
  EXPECT_NEAR(w->progress->value(), 0.3f, 0.01f);
  EXPECT_FALSE(w->readyBadge->activeSelf());
  EXPECT_EQ(w->title->text(), "HERO CREDITS");
  EXPECT_EQ(w->next->text(), "NEXT UNLOCK · " + hero->RarityLabel() + " " + cost);
  // Exactly the price is enough. The badge then counts one affordable hero, while the collection
  // still reads 1 / 21, because having the credits does not unlock anything yet.
  Credits(price);
  EXPECT_TRUE(w->readyBadge->activeSelf());
  EXPECT_EQ(w->readyLabel->text(), "1");
  EXPECT_FLOAT_EQ(w->progress->value(), 1);
  EXPECT_EQ(w->collectionLabel->text(), "NEXT " + cost + "\n1 / 21 UNLOCKED");
}

TEST_F(ProfileTest, TheHelpPopupOpensTranslatedAbove) {
  ProgressionInfoPopup* info = nullptr;
  {
    // The inner block ends this scope before the first check, so the popup has already started and
    // hidden its panel by then.
    engine::core::ConstructionScope scope;
    GameObject* canvas = controls::CreateCanvas("Canvas")->gameObject();
    GameObject* root = ui::CreateUiObject("Info", canvas);
    info = root->AddComponent<ProgressionInfoPopup>();
    info->openButton = controls::CreateButton("Open", root, "?");
    info->panel = ui::CreateUiObject("Panel", root);
    info->closeButton = controls::CreateButton("Close", info->panel.get(), "CLOSE");
    info->title = controls::CreateText("Title", info->panel.get(), "", 20);
    info->body = controls::CreateText("Body", info->panel.get(), "", 20);
    ui::CreateUiObject("After", root);
  }
  EXPECT_FALSE(info->panel->activeSelf()) << "hidden when enabled";
  // Changed after the popup is built and before it opens, so texts fixed at construction would
  // still be English.
  GameLocalization::UseForThisRun(GameLanguage::French);
  info->openButton->Press();
  EXPECT_TRUE(info->panel->activeSelf());
  EXPECT_EQ(info->title->text(), GameLocalization::T("PROGRESSION INFO"));
  EXPECT_EQ(info->body->text(), GameLocalization::T(ProgressionInfoPopup::Explanation));
  // The check above would also pass if T simply gave back its key, so this one proves that the
  // French text differs from the English.
  EXPECT_NE(info->body->text(), ProgressionInfoPopup::Explanation) << "the tables hold it";
  info->closeButton->Press();
  EXPECT_FALSE(info->panel->activeSelf());
}

}  // namespace
}  // namespace brasswold::lobby
