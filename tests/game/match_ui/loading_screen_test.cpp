// The loading screen: what it shows, the overlay that carries it across scene loads, the
// hand-over to a second scene, the way back to the lobby, and the loads that cannot run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/frontend/frontend_session_state.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/match_loading_screen.h"

namespace brasswold::match_ui {
namespace {

using common::GameModeKind;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::SceneManager;
using localization::GameLanguage;
using localization::GameLocalization;
using State = frontend::FrontendSessionState;

constexpr double kFrame = 1.0 / 60.0;
// Scenes are registered and loaded by these paths, but the active scene's name is only the last
// part: Test/BW_Lobby reports BW_Lobby.
constexpr const char* kLobby = "Test/BW_Lobby";
constexpr const char* kArena = "Test/BW_Arena";
constexpr const char* kLauncher = "Test/BW_Launcher";
constexpr const char* kForest = "Test/Maps/BW_Forest_Ruins";

// A minimal hero: the id serves for the loadout too, and the loadout's other arguments stay null
// because these tests look only at selection and labels.
std::shared_ptr<characters::HeroDefinition> Hero(const std::string& id) {
  auto hero = std::make_shared<characters::HeroDefinition>();
  auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
  loadout->Configure(id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  hero->Configure(id, id, characters::HeroRarity::Rare, loadout);
  return hero;
}

// Hands its scene over to the map, as a map launcher does at its first frame.
class HandOver : public engine::core::Component {
 public:
  void Start() override { handedOver = MatchLoadingController::ContinueActiveTransition(kForest); }
  // Static because the launcher scene creates the component itself and no test holds a pointer to
  // it. SetUp clears it so that one test's result cannot leak into the next.
  static inline bool handedOver = false;
};

// What the screen showed, frame after frame.
struct Frame {
  // The map and progress texts stay empty for frames after the screen has been destroyed; scene
  // and overlay are recorded regardless.
  std::string scene;
  std::string map;
  std::string progress;
  bool overlay = false;
};

class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    State::Clear();
    engine::platform::Preferences::DeleteAll();
    auto catalog = std::make_shared<characters::CharacterCatalog>();
    catalog->Configure({Hero("recruit"), Hero("vexa")});
    // The catalog holds recruit and vexa alone, which is what makes "nobody" an unknown hero.
    characters::CharacterCatalog::InjectForTests(catalog);
    engine::platform::Preferences::SetInt("Brasswold.Progression.v1.SchemaVersion", 4);
    // The preferences were wiped above, so vexa's unlock is written explicitly; recruit is
    // selected in these tests without such an entry.
    engine::platform::Preferences::SetInt("Brasswold.Progression.v1.Hero.vexa.Unlocked", 1);

    routing_ = std::make_shared<frontend::MatchSceneRouting>();
    // Two modes are set up to fail: ReactorRush has no route at all, and BattleRoyale leads to a
    // scene that is never registered.
    routing_->SetRoutes({
        frontend::MatchSceneRouting::Route(GameModeKind::SoloFFA, "Solo FFA", "Random Arena",
                                           kLauncher),
        frontend::MatchSceneRouting::Route(GameModeKind::Annihilation, "Annihilation", "Foundry",
                                           kArena),
        frontend::MatchSceneRouting::Route(GameModeKind::BattleRoyale, "Battle Royale", "Nowhere",
                                           "Test/NotBuilt"),
    });
    // The builder runs at each load of the scene, so screen_ changes whenever the lobby is loaded
    // again. The arena has its own pointer, which lets a test tell the screen that started a load
    // from the one in the scene it reached.
    SceneManager::Register(kLobby, [this](engine::core::Scene&) { screen_ = BuildScreen(); });
    SceneManager::Register(kArena, [this](engine::core::Scene&) { arenaScreen_ = BuildScreen(); });
    SceneManager::Register(kLauncher, [](engine::core::Scene&) {
      GameObject::Create("Launcher")->AddComponent<HandOver>();
    });
    SceneManager::Register(kForest, [](engine::core::Scene&) { GameObject::Create("Forest"); });
    SceneManager::Register(MatchLoadingController::kMainMenuScenePath,
                           [](engine::core::Scene&) { GameObject::Create("Menu"); });
    HandOver::handedOver = false;
  }
  void TearDown() override {
    // Some tests switch to French; English is restored here even if an assertion ended the test
    // early.
    GameLocalization::UseForThisRun(GameLanguage::English);
    characters::CharacterCatalog::ResetCache();
    State::Clear();
    engine::core::Runtime::Reset();
  }

  MatchLoadingController* BuildScreen() {
    auto* canvas = engine::ui::controls::CreateCanvas("Canvas", {1280, 720}, 0.5f);
    MatchLoadingController* screen = BuildMatchLoadingScreen(canvas->gameObject());
    // The test routes have to be in place before Show, which reads the map title and destination
    // from them.
    screen->routing = routing_;
    return screen;
  }

  static std::string ActiveScene() { return SceneManager::activeScene()->name(); }
  // Looked up afresh on each call, giving null when no transition overlay exists.
  static GameObject* Overlay() {
    return engine::core::FindObjectByName(MatchLoadingController::kTransitionName);
  }
  // Steps frames, noting what the running screen showed in each.
  std::vector<Frame> Run(MatchLoadingController* screen, int frames) {
    std::vector<Frame> seen;
    // The screen can be destroyed during the run, when its overlay goes. The Ref then yields null
    // where a raw pointer would dangle. Passing a null screen simply steps the frames.
    engine::core::Ref<MatchLoadingController> watched = screen;
    for (int i = 0; i < frames; ++i) {
      // The step comes before the sampling, so seen[0] holds the state after the first frame, not
      // the state Show left behind.
      FrameDriver::Step(kFrame);
      Frame f{ActiveScene(), "", "", Overlay() != nullptr};
      if (MatchLoadingController* s = watched.get()) {
        f.map = s->mapLabel->text();
        f.progress = s->progressLabel->text();
      }
      seen.push_back(f);
    }
    return seen;
  }

  std::shared_ptr<frontend::MatchSceneRouting> routing_;
  MatchLoadingController* screen_ = nullptr;
  MatchLoadingController* arenaScreen_ = nullptr;
};

TEST(LoadingProgressTest, PercentagesRoundHalvesToEven) {
  struct Case {
    float progress;
    const char* text;
  };
  // 0.125 and 0.375 are exact in binary, so they give true halves: 12.5 goes down to the even 12
  // and 37.5 up to the even 38. Values outside 0 to 1 are clamped, so 1.5 reads 100% and -0.2
  // reads 0%.
  for (const Case& c :
       {Case{0, "LOADING...0%"}, Case{0.125f, "LOADING...12%"}, Case{0.375f, "LOADING...38%"},
        Case{0.45f / 0.9f, "LOADING...50%"}, Case{1, "LOADING...100%"},
        Case{1.5f, "LOADING...100%"}, Case{-0.2f, "LOADING...0%"}}) {
    EXPECT_EQ(MatchLoadingController::ProgressText(c.progress), c.text) << c.progress;
  }
  GameLocalization::UseForThisRun(GameLanguage::French);
  EXPECT_EQ(MatchLoadingController::ProgressText(0.45f), "CHARGEMENT...45%");
  // This test has no fixture whose TearDown would restore the language, so it does so itself.
  GameLocalization::UseForThisRun(GameLanguage::English);
}

TEST_F(LoadingScreenTest, ShowCarriesThePlayerIntoTheMatchInAnOverlayOfItsOwn) {
  ASSERT_TRUE(SceneManager::LoadImmediate(kLobby));
  MatchLoadingController* screen = screen_;
  ASSERT_FALSE(screen->IsVisible()) << "hidden until shown";

  screen->Show(GameModeKind::Annihilation, "VEXA");
  EXPECT_TRUE(screen->IsVisible());
  EXPECT_TRUE(screen->IsLoading());
  EXPECT_TRUE(State::HasMatchLaunchRequest());
  // Show was given "VEXA"; the stored id is in lower case, as in the catalog.
  EXPECT_EQ(State::SelectedTankId(), "vexa");
  EXPECT_EQ(screen->modeLabel->text(), "MODE\nANNIHILATION");
  EXPECT_EQ(screen->mapLabel->text(), "MAP\nFOUNDRY");
  EXPECT_EQ(screen->tankLabel->text(), "HERO\nVEXA");
  EXPECT_EQ(screen->progressLabel->text(), "LOADING...0%");
  // The blocker takes no input of its own but still catches the pointer, so nothing beneath the
  // screen can be clicked during the load.
  EXPECT_FALSE(screen->interactionBlocker->interactable());
  EXPECT_TRUE(screen->interactionBlocker->blocksRaycasts());

  // A second Show while loading changes nothing.
  screen->Show(GameModeKind::SoloFFA, "recruit");
  // Had the second Show been accepted, the mode would now be SoloFFA.
  EXPECT_EQ(State::SelectedMode(), GameModeKind::Annihilation);

  const std::vector<Frame> seen = Run(screen, 4);
  // First frame: the overlay is made and the load starts, held until it is ready.
  EXPECT_EQ(seen[0].scene, "BW_Lobby");
  EXPECT_TRUE(seen[0].overlay);
  EXPECT_EQ(seen[0].progress, "PREPARING ARENA…");
  // Then the arena activates under the overlay, which goes one frame later.
  EXPECT_EQ(seen[1].scene, "BW_Arena");
  EXPECT_TRUE(seen[1].overlay);
  EXPECT_FALSE(seen[2].overlay);
  EXPECT_FALSE(seen[3].overlay);
  // The pointer is set only by the arena's builder, so this shows that the scene was really built
  // and not just named.
  EXPECT_NE(arenaScreen_, nullptr);
  EXPECT_FALSE(arenaScreen_->IsVisible()) << "the arena's own screen stays hidden";
}

TEST_F(LoadingScreenTest, TheOverlayCopiesTheScreensScalerAndStretchesItsBackground) {
  ASSERT_TRUE(SceneManager::LoadImmediate(kLobby));
  screen_->Show(GameModeKind::Annihilation, "recruit");
  // Show alone does not make the overlay; it appears during the first frame after it.
  FrameDriver::Step(kFrame);
  GameObject* overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  // The persistent scene is not unloaded with the lobby, which is how the overlay outlives the
  // scene change.
  EXPECT_EQ(overlay->scene(), SceneManager::persistentScene());
  EXPECT_EQ(overlay->GetComponent<engine::ui::Canvas>()->sortingOrder(), 1000);
  auto* scaler = overlay->GetComponent<engine::ui::CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode(), engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // The 1280 by 720 comes from the canvas in BuildScreen and differs from the default of 2560 by
  // 1440 checked further down, so a match here means it was copied.
  EXPECT_EQ(scaler->referenceResolution(), engine::Vector2(1280, 720));
  ASSERT_EQ(overlay->transform().childCount(), 2u);
  EXPECT_EQ(overlay->transform().GetChild(0)->gameObject()->name(), "Full bleed");
  EXPECT_EQ(overlay->transform().GetChild(1)->gameObject()->name(), "Safe Area");
  // The screen itself is moved under the overlay's safe area, so it lives and dies with the
  // overlay from now on.
  EXPECT_TRUE(screen_->gameObject()->IsUnder(overlay->transform().GetChild(1)->gameObject()));

  // A screen outside any scaled canvas and without background art gets the defaults, and no
  // full-bleed picture.
  engine::core::Runtime::Reset();
  GameObject* bare = engine::ui::CreateUiObject("Bare");
  // A canvas without a scaler, so there are no scaling settings to copy.
  bare->AddComponent<engine::ui::Canvas>();
  auto* plain = GameObject::Create("Plain", bare)->AddComponent<MatchLoadingController>();
  plain->routing = routing_;
  plain->Show(GameModeKind::Annihilation, "recruit");
  FrameDriver::Step(kFrame);
  overlay = Overlay();
  ASSERT_NE(overlay, nullptr);
  // The earlier scaler belonged to the overlay from before the reset, so it must be fetched again.
  scaler = overlay->GetComponent<engine::ui::CanvasScaler>();
  EXPECT_EQ(scaler->referenceResolution(), engine::Vector2(2560, 1440));
  EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 0.5f);
  EXPECT_EQ(overlay->transform().Find("Full bleed"), nullptr);
}

TEST_F(LoadingScreenTest, ALauncherHandsOverToItsMapUnderTheSameScreen) {
  EXPECT_FALSE(MatchLoadingController::ContinueActiveTransition(kForest))
      << "no load runs: the caller loads the scene itself";
  ASSERT_TRUE(SceneManager::LoadImmediate(kLobby));
  MatchLoadingController* screen = screen_;
  screen->Show(GameModeKind::SoloFFA, "recruit");
  EXPECT_EQ(screen->mapLabel->text(), "MAP\nRANDOM ARENA");

  const std::vector<Frame> seen = Run(screen, 6);
  EXPECT_EQ(seen[1].scene, "BW_Launcher");
  EXPECT_TRUE(HandOver::handedOver);
  // The label changes from the route's RANDOM ARENA within the frame that brings in the launcher,
  // because the hand-over happens in that frame. The new title matches the scene path:
  // BW_Forest_Ruins becomes FOREST RUINS.
  EXPECT_EQ(seen[1].map, "MAP\nFOREST RUINS") << "the picked map's title";
  // The same overlay stays up until the map is in, and goes one frame after.
  std::vector<std::string> scenes;
  // Scene and overlay are joined into one string per frame, so a single comparison checks the
  // whole sequence, including that the overlay never drops out between the two loads.
  for (const Frame& f : seen) scenes.push_back(f.scene + (f.overlay ? "+overlay" : ""));
  EXPECT_EQ(scenes, (std::vector<std::string>{"BW_Lobby+overlay", "BW_Launcher+overlay",
                                              "BW_Launcher+overlay", "BW_Forest_Ruins+overlay",
                                              "BW_Forest_Ruins", "BW_Forest_Ruins"}));
}

TEST_F(LoadingScreenTest, ShowLobbyReturnsToTheMainMenu) {
  ASSERT_TRUE(SceneManager::LoadImmediate(kArena));
  // A request must exist first, or the check that ShowLobby clears it would prove nothing.
  State::BeginMatch(GameModeKind::Annihilation, "vexa");
  arenaScreen_->ShowLobby();
  EXPECT_FALSE(State::HasMatchLaunchRequest());
  EXPECT_EQ(arenaScreen_->modeLabel->text(), "RETURNING TO\nLOBBY");
  EXPECT_EQ(arenaScreen_->mapLabel->text(), "QUELLMARK");
  // The hero is still shown although the request has been cleared.
  EXPECT_EQ(arenaScreen_->tankLabel->text(), "HERO\nVEXA");
  const std::vector<Frame> seen = Run(arenaScreen_, 3);
  EXPECT_EQ(seen[1].scene, "BW_MainMenu");
  EXPECT_FALSE(seen[2].overlay);
}

TEST_F(LoadingScreenTest, AnUnknownHeroIsRejectedWithoutALaunch) {
  ASSERT_TRUE(SceneManager::LoadImmediate(kLobby));
  std::vector<std::string> messages;
  auto subscription = screen_->SelectionRejected().Subscribe(
      [&messages](const std::string& m) { messages.push_back(m); });
  // Set before Show, because the message reaches the listener already translated.
  GameLocalization::UseForThisRun(GameLanguage::French);
  screen_->Show(GameModeKind::Annihilation, "nobody");
  // Comparing the whole list also proves that the rejection is announced exactly once.
  EXPECT_EQ(messages, std::vector<std::string>{"HÉROS INCONNU — CHOISISSEZ À NOUVEAU"});
  EXPECT_FALSE(screen_->IsVisible());
  EXPECT_FALSE(screen_->IsLoading());
  EXPECT_FALSE(State::HasMatchLaunchRequest());
  EXPECT_EQ(State::SelectionError(), std::optional<std::string>(State::kUnknownHeroError));
}

// A load that cannot run is logged and shown for a moment; then the screen goes, the request
// is cleared and the lobby comes back: the player is never left under a blocking screen.
TEST_F(LoadingScreenTest, ALoadThatCannotRunBringsTheLobbyBack) {
  struct Case {
    GameModeKind mode;
    const char* error;
  };
  // The two cases fail at different points: the first finds no route for the mode, the second has
  // a route but cannot start loading its scene.
  for (const Case& c : {
           Case{GameModeKind::ReactorRush,
                "Brasswold loading: no gameplay scene route is configured for ReactorRush."},
           Case{GameModeKind::BattleRoyale, "Brasswold loading: failed to start 'Test/NotBuilt'."},
       }) {
    SCOPED_TRACE(c.error);
    // A new capture for each case, so an error logged by the first cannot satisfy the second.
    engine::core::LogCapture log;
    // The previous case ended in the main menu, so the lobby is loaded again, which also gives
    // screen_ a new screen.
    ASSERT_TRUE(SceneManager::LoadImmediate(kLobby));
    MatchLoadingController* screen = screen_;
    screen->Show(c.mode, "recruit");
    FrameDriver::Step(kFrame);
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, c.error));
    EXPECT_EQ(screen->progressLabel->text(), "LOADING FAILED");
    EXPECT_TRUE(screen->IsVisible()) << "the failure stays readable for a moment";

    // The cast drops any fraction of a frame; the 3 extra frames make up for that and leave time
    // for the menu to load. A display time of 2 seconds, for example, would mean about 123 frames.
    const int frames =
        static_cast<int>(MatchLoadingController::kFailureDisplaySeconds / kFrame) + 3;
    const std::vector<Frame> seen = Run(screen, frames);
    EXPECT_EQ(seen.back().scene, "BW_MainMenu");
    EXPECT_FALSE(seen.back().overlay);
    EXPECT_FALSE(State::HasMatchLaunchRequest());
  }
}

TEST_F(LoadingScreenTest, AnUnrequestedEntryGoesBackThroughAScreenThatSurvivesIt) {
  // An idle screen of the refused scene shows the way back.
  ASSERT_TRUE(SceneManager::LoadImmediate(kArena));
  // The call is static and takes no screen: it finds the arena's idle one by itself, without a
  // Show beforehand.
  MatchLoadingController::RejectUnrequestedMatchEntry();
  EXPECT_TRUE(arenaScreen_->IsLoading());
  EXPECT_EQ(arenaScreen_->modeLabel->text(), "RETURNING TO\nLOBBY");
  Run(arenaScreen_, 3);
  EXPECT_EQ(ActiveScene(), "BW_MainMenu");

  // The only screen carries a transition in its own overlay, which hiding it destroys: the
  // menu loads directly.
  ASSERT_TRUE(SceneManager::LoadImmediate(kLobby));
  State::BeginMatch(GameModeKind::Annihilation, "recruit");
  screen_->Show(GameModeKind::Annihilation, "recruit");
  // This frame creates the overlay and moves the screen into it; before it, the case under test
  // would not exist yet.
  FrameDriver::Step(kFrame);
  ASSERT_NE(Overlay(), nullptr);
  MatchLoadingController::RejectUnrequestedMatchEntry();
  EXPECT_FALSE(State::HasMatchLaunchRequest());
  // The screen went with its overlay, so screen_ must not be used any more; null makes Run only
  // step the frames.
  Run(nullptr, 3);
  EXPECT_EQ(ActiveScene(), "BW_MainMenu");
  EXPECT_EQ(Overlay(), nullptr);
}

}  // namespace
}  // namespace brasswold::match_ui
