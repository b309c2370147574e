// The Solo FFA map launcher: the gate, the pick that never repeats the last map, the hand-over to
// a running loading screen, and the launches that cannot pick a map, which go back to the lobby.

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "engine/ui/default_controls.h"
#include "game/bots/character_roster_rotation.h"
#include "game/frontend/frontend_session_state.h"
#include "game/match/match_controller.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/match_loading_screen.h"
#include "game/scenes/arena_scenes.h"
#include "game/scenes/solo_ffa_map_launcher.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::scenes {
namespace {

using common::GameModeKind;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::SceneManager;
using frontend::FrontendSessionState;
using match_ui::MatchLoadingController;

// Drives the map launcher from both of its entrances, a plain match request and a running loading
// screen, and checks which scene ends up active. The helpers first record a match request, then
// load a launcher scene and step a few frames, because the launcher hands over during those frames
// and not during the load. A successful launch leaves an arena active and its id in LastMapId. A
// failed one leaves the lobby active, the request cleared and LastMapId empty. Each test starts
// with the preferences and the launcher's session state cleared.
constexpr const char* kLobby = "BW_MainMenu";

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brasswold::testing::StartFreshGame();
    // The static initializer runs once per process, while Runtime is reset after each test. The
    // tests therefore count on the registration outlasting that reset.
    static const bool lobby = [] {
      // A stand-in lobby keeps the way back quick to build.
      SceneManager::Register(MatchLoadingController::kMainMenuScenePath,
                             [](engine::core::Scene&) { GameObject::Create("Lobby"); });
      return true;
    }();
    (void)lobby;
    engine::platform::Preferences::DeleteAll();
    bots::CharacterRosterRotation::ResetSession(5);
    // Forgets the last map, so that the first pick of a test is unrestricted and a failed launch
    // can be recognised by an empty id.
    SoloFfaMapLauncher::ResetSessionForTests();
  }
  void TearDown() override {
    SoloFfaMapLauncher::ResetSessionForTests();
    engine::core::Runtime::Reset();
  }

  // Gives an empty string when no scene is active, so callers can compare names without a null
  // check.
  static std::string ActiveScene() {
    const engine::core::Scene* scene = SceneManager::activeScene();
    return scene ? scene->name() : "";
  }

  // The lobby's side: a match request, then the Solo FFA route's launcher scene and a few
  // frames for it to hand over.
  static std::string LaunchFromTheLobby() {
    // The request has to be there before the launcher scene runs. Without one the launcher goes
    // back to the lobby, as a test below shows.
    FrontendSessionState::BeginMatch(GameModeKind::SoloFFA, "recruit");
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(SceneManager::LoadImmediate(kSoloFfaLauncherScene));
    FrameDriver::StepFrames(3, 0.02);
    return ActiveScene();
  }

  // A launcher scene of our own with the pool and forced id given, entered on request.
  static std::string LaunchWith(std::shared_ptr<maps::GameModeMapPool> pool,
                                const std::string& forced) {
    static int scene = 0;
    // The counter gives each call its own path, Scene1, then Scene2 and so on, so a launch cannot
    // reuse a builder registered with another pool.
    const std::string path = "Tests/Launcher/Scene" + std::to_string(++scene);
    // The builder runs later, when the scene loads, so it captures copies. The shared pointer
    // keeps the pool alive until then.
    SceneManager::Register(path, [pool, forced](engine::core::Scene&) {
      GameObject::Create("Launcher")
          ->AddComponent<SoloFfaMapLauncher>()
          ->Configure(pool, true, forced);
    });
    FrontendSessionState::BeginMatch(GameModeKind::SoloFFA, "recruit");
    EXPECT_TRUE(SceneManager::LoadImmediate(path));
    FrameDriver::StepFrames(3, 0.02);
    return ActiveScene();
  }

  // Entries are optional so that a test can put an empty slot into a pool.
  static std::shared_ptr<maps::GameModeMapPool> Pool(
      std::vector<std::optional<maps::GameModeMapEntry>> entries) {
    auto pool = std::make_shared<maps::GameModeMapPool>();
    pool->Configure(GameModeKind::SoloFFA, std::move(entries));
    return pool;
  }
};

TEST_F(LauncherTest, SoloFfaGoesThroughTheLauncherNeverToTheSameMapTwiceInARow) {
  std::vector<std::string> played;
  // With two maps in the pool, not repeating the last one means strict alternation. Six launches
  // make a lucky random order unlikely to pass.
  for (int i = 0; i < 6; ++i) {
    played.push_back(LaunchFromTheLobby());
    ASSERT_TRUE(played.back() == "BW_Quarry" || played.back() == "BW_Driftwood_Docks")
        << played.back();
    EXPECT_EQ(engine::core::FindFirstObjectByType<match::MatchController>()->ActiveModeKind(),
              GameModeKind::SoloFFA);
    // The id is not the scene's name: BW_Quarry belongs to "quarry" and BW_Driftwood_Docks to
    // "driftwood-docks".
    EXPECT_EQ(SoloFfaMapLauncher::LastMapId(),
              played.back() == "BW_Quarry" ? "quarry" : "driftwood-docks");
    if (i > 0) {
      EXPECT_NE(played[static_cast<size_t>(i)], played[static_cast<size_t>(i) - 1]);
    }
  }
}

TEST_F(LauncherTest, TheLauncherOpenedWithoutARequestReturnsToTheLobby) {
  ASSERT_TRUE(SceneManager::LoadImmediate(kSoloFfaLauncherScene));
  FrameDriver::StepFrames(3, 0.02);
  EXPECT_EQ(ActiveScene(), kLobby);
  // No map was picked, so the memory of the last map stays empty.
  EXPECT_EQ(SoloFfaMapLauncher::LastMapId(), "");
  EXPECT_FALSE(FrontendSessionState::HasMatchLaunchRequest());
}

TEST_F(LauncherTest, ALaunchThatCannotPickAMapSaysWhyAndReturnsToTheLobby) {
  // The id doubles as the title. The weight comes second here but last in the entry's constructor.
  const auto entry = [](const char* id, float weight, const char* path) {
    return maps::GameModeMapEntry(id, id, path, weight);
  };
  struct Case {
    const char* what;
    std::shared_ptr<maps::GameModeMapPool> pool;
    std::string forced;
    const char* logged;
  };
  // Each case fails at a later point than the one before: no pool, then only a zero weight and an
  // empty slot, then an unknown id, and last an entry that is found but whose path is just spaces.
  const std::vector<Case> cases = {
      {"no pool", nullptr, "", "Solo FFA map launch requires a GameModeMapPool."},
      {"nothing selectable", Pool({entry("a", 0, "Scenes/BW_Quarry"), std::nullopt}), "",
       "Solo FFA map selection failed. Forced map id: ''."},
      {"a forced id that matches nothing",
       Pool({entry("quarry", 1, std::string(kQuarryScene).c_str())}), "atlantis",
       "Solo FFA map selection failed. Forced map id: 'atlantis'."},
      {"a forced entry without a scene", Pool({entry("blank", 1, "  ")}), "blank",
       "Solo FFA map 'blank' has no scene to load."},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a message logged by an earlier one cannot satisfy this
    // check.
    engine::core::LogCapture log;
    EXPECT_EQ(LaunchWith(c.pool, c.forced), kLobby) << c.what;
    EXPECT_TRUE(log.Contains(engine::core::LogLevel::Error, c.logged)) << c.what;
    EXPECT_FALSE(FrontendSessionState::HasMatchLaunchRequest()) << c.what;
    EXPECT_EQ(SoloFfaMapLauncher::LastMapId(), "") << c.what;
  }
}

TEST_F(LauncherTest, AForcedIdPicksItsMapEveryTime) {
  const auto pool =
      engine::assets::Resources::Load<maps::GameModeMapPool>(SoloFfaMapLauncher::kMapPoolResource);
  ASSERT_TRUE(pool);
  // Three launches in a row give the same map, so a forced id overrides the rule against
  // repeating.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LaunchWith(pool, "driftwood-docks"), "BW_Driftwood_Docks");
}

TEST_F(LauncherTest, ARunningLoadingScreenTakesThePickedMapWithItsTitle) {
  // The lobby's loading screen, shown for Solo FFA: its route leads to the launcher.
  auto* canvas = engine::ui::controls::CreateCanvas("Lobby Canvas");
  // The reference is tested before each use below, since the screen can go away when the scene
  // changes.
  engine::core::Ref<MatchLoadingController> screen =
      match_ui::BuildMatchLoadingScreen(canvas->gameObject());
  screen->Show(GameModeKind::SoloFFA, "recruit");
  std::string title;
  // Ends as soon as an arena is active, after 10 steps at most. The title keeps the last text read
  // while the screen still existed.
  for (int i = 0; i < 10 && ActiveScene() != "BW_Quarry" && ActiveScene() != "BW_Driftwood_Docks";
       ++i) {
    FrameDriver::Step(0.02);
    if (screen) title = screen->mapLabel->text();
  }
  const std::string map = ActiveScene();
  ASSERT_TRUE(map == "BW_Quarry" || map == "BW_Driftwood_Docks") << map;
  EXPECT_EQ(title, map == "BW_Quarry" ? "MAP\nQUARRY" : "MAP\nDRIFTWOOD DOCKS")
      << "the screen carried the picked map's title into it";

  // With no load running there is nothing to hand over to.
  FrameDriver::StepFrames(2, 0.02);
  EXPECT_FALSE(MatchLoadingController::ContinueActiveTransition(std::string(kQuarryScene)));
}

TEST_F(LauncherTest, ThePoolListsTheFreeForAllArenas) {
  // The vectors are compared in order, so a change in the order of the pool's maps fails here too.
  EXPECT_EQ(FreeForAllMapIds(), (std::vector<std::string>{"quarry", "driftwood-docks"}));
  for (const std::string& id : FreeForAllMapIds()) {
    const auto entry = FindFreeForAllMap(id);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(SceneManager::IsRegistered(entry->ScenePath())) << id;
  }
  EXPECT_FALSE(FindFreeForAllMap("atlantis"));
}

}  // namespace
}  // namespace brasswold::scenes
