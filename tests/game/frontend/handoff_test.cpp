// The lobby-to-match hand-off, the scene routes, map titles and the way back to the lobby.

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/frontend/frontend_session_state.h"
#include "game/frontend/match_scene_routing.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/match_result_controller.h"
#include "game/match_ui/registration.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::match_ui {
namespace {

using common::GameModeKind;
using State = frontend::FrontendSessionState;

// Builds the smallest hero these tests need: the same id goes to the hero and to its loadout, and
// the other loadout parts are null. That suffices for lookups by id; nothing here can spawn or
// fight.
std::shared_ptr<characters::HeroDefinition> Hero(const std::string& id) {
  auto hero = std::make_shared<characters::HeroDefinition>();
  auto loadout = std::make_shared<characters::TankLoadoutDefinition>();
  // The loadout does not point back at its hero: the test owns no reference cycle.
  loadout->Configure(id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  hero->Configure(id, id, characters::HeroRarity::Rare, loadout);
  return hero;
}

// The hand-off state, the preferences, the catalog and the runtime are all reached through static
// calls, so their contents would leak from one test to the next. The fixture therefore resets them
// around each test and starts from a known catalog and profile.
class HandOffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    State::Clear();
    auto catalog = std::make_shared<characters::CharacterCatalog>();
    // The null entry between the heroes is deliberate: finding "vexa" or "orin" means stepping
    // over a hole in the list.
    catalog->Configure({Hero("recruit"), nullptr, Hero("vexa"), Hero("orin")});
    characters::CharacterCatalog::InjectForTests(catalog);
    // A profile that owns "vexa" but not "orin".
    engine::platform::Preferences::DeleteAll();
    // The profile is written as raw keys. "recruit" gets no unlock key and is still expected to be
    // playable, while "orin" has none either and is expected to be replaced.
    engine::platform::Preferences::SetInt("Brasswold.Progression.v1.SchemaVersion", 4);
    engine::platform::Preferences::SetInt("Brasswold.Progression.v1.Hero.vexa.Unlocked", 1);
  }
  void TearDown() override {
    // Drops the injected catalog, so that a later test does not look heroes up among these three.
    characters::CharacterCatalog::ResetCache();
    State::Clear();
    engine::core::Runtime::Reset();
  }
};

TEST_F(HandOffTest, StartsClearAndTheStartupHookClearsIt) {
  EXPECT_EQ(State::SelectedMode(), GameModeKind::BattleRoyale);
  EXPECT_EQ(State::SelectedTankId(), "recruit");
  EXPECT_FALSE(State::HasSelection());
  EXPECT_FALSE(State::HasMatchLaunchRequest());
  EXPECT_FALSE(State::SelectionError().has_value());

  // Fills the state first; otherwise the checks after the hook would pass on a state that was
  // already clear.
  State::BeginMatch(GameModeKind::SoloFFA, "vexa");
  ASSERT_TRUE(State::HasMatchLaunchRequest());
  // Registration has to come before the Reset stage is run, since the test expects that stage to
  // do the clearing.
  RegisterMatchUi();
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  EXPECT_FALSE(State::HasSelection());
  EXPECT_FALSE(State::HasMatchLaunchRequest());
  EXPECT_EQ(State::SelectedTankId(), "recruit");
}

TEST_F(HandOffTest, UnknownHeroesAreRefusedAndKeepTheEarlierSelection) {
  // The id is matched without regard to case, and the catalog's own spelling is what gets stored.
  State::SetSelection(GameModeKind::Annihilation, "VEXA");
  EXPECT_TRUE(State::HasSelection());
  EXPECT_EQ(State::SelectedTankId(), "vexa") << "the catalog's form of the id";
  EXPECT_EQ(State::SelectedMode(), GameModeKind::Annihilation);

  // A refusal is all or nothing. SoloFFA is passed each time, yet the mode stays Annihilation
  // along with the hero; only the error changes. An empty or blank id is refused like an unknown
  // one.
  for (const std::string id : {"nobody", "", "   "}) {
    State::SetSelection(GameModeKind::SoloFFA, id);
    EXPECT_EQ(State::SelectionError(), std::optional<std::string>(State::kUnknownHeroError)) << id;
    EXPECT_TRUE(State::HasSelection());
    EXPECT_EQ(State::SelectedMode(), GameModeKind::Annihilation);
    EXPECT_EQ(State::SelectedTankId(), "vexa");
  }
  State::BeginMatch(GameModeKind::SoloFFA, "nobody");
  EXPECT_FALSE(State::HasMatchLaunchRequest()) << "a refused hero leaves no request";

  // An accepted hero wipes the error left by the refusals above and replaces the mode as well.
  State::BeginMatch(GameModeKind::ReactorRush, "Recruit");
  EXPECT_FALSE(State::SelectionError().has_value());
  EXPECT_TRUE(State::HasMatchLaunchRequest());
  EXPECT_EQ(State::SelectedMode(), GameModeKind::ReactorRush);
  // A refused Play Again clears the standing request too.
  State::BeginMatch(GameModeKind::ReactorRush, "nobody");
  EXPECT_FALSE(State::HasMatchLaunchRequest());
}

TEST_F(HandOffTest, WithoutACatalogEveryHeroIsUnknown) {
  // A catalog could come from the injection, the resource or the cache, so all three are emptied
  // before the lookup. Even "recruit", the usual fallback, must then be refused.
  characters::CharacterCatalog::InjectForTests(nullptr);
  engine::assets::Resources::Remove(std::string(characters::CharacterCatalog::ResourceName));
  characters::CharacterCatalog::ResetCache();
  EXPECT_FALSE(State::NormalizeTankId("recruit").has_value());
  State::BeginMatch(GameModeKind::Annihilation, "recruit");
  EXPECT_FALSE(State::HasMatchLaunchRequest());
  EXPECT_TRUE(State::SelectionError().has_value());
  engine::assets::Resources::UnloadAll();
}

// The flag passed to the gate says whether the scene was opened directly. With false, entry
// depends on a standing launch request; returning to the lobby withdraws that request but not the
// selected hero and mode.
TEST_F(HandOffTest, EntryGateAndLobbyReturn) {
  EXPECT_TRUE(State::CanEnterMatch(true)) << "a scene opened directly is admitted";
  EXPECT_FALSE(State::CanEnterMatch(false));
  State::BeginMatch(GameModeKind::Annihilation, "recruit");
  EXPECT_TRUE(State::CanEnterMatch(false));
  State::EnterLobby();
  EXPECT_FALSE(State::CanEnterMatch(false));
  EXPECT_TRUE(State::HasSelection()) << "the selection stays";
  EXPECT_EQ(State::SelectedMode(), GameModeKind::Annihilation);
}

TEST_F(HandOffTest, SelectedTankWithAndWithoutSelection) {
  std::string id = "unchanged";
  // A false result still writes the output: it means that no selection was made, not that no hero
  // is available. Callers can use the id either way.
  EXPECT_FALSE(State::TryGetSelectedTank(id));
  EXPECT_EQ(id, "recruit") << "the profile's hero, made playable";
  EXPECT_EQ(State::SelectedTankId(), "recruit");
  State::SetSelection(GameModeKind::SoloFFA, "vexa");
  EXPECT_TRUE(State::TryGetSelectedTank(id));
  EXPECT_EQ(id, "vexa");
  EXPECT_EQ(progression::LocalHeroProgression::SelectedHeroId(), "vexa")
      << "the profile keeps the selection";
}

// Locked and unknown are different cases. An unknown id is refused and changes nothing, whereas a
// locked one is accepted, counts as a selection and is swapped for "recruit".
TEST_F(HandOffTest, ALockedHeroIsPlayedAsRecruit) {
  State::SetSelection(GameModeKind::Annihilation, "Orin");
  EXPECT_TRUE(State::HasSelection());
  EXPECT_FALSE(State::SelectionError().has_value()) << "a locked hero is known, not refused";
  EXPECT_EQ(State::SelectedTankId(), "recruit");
  // Without a selection the profile's stored hero is made playable the same way.
  State::Clear();
  engine::platform::Preferences::SetString("Brasswold.Progression.v1.SelectedHero", "orin");
  std::string id;
  EXPECT_FALSE(State::TryGetSelectedTank(id));
  EXPECT_EQ(id, "recruit");
}

TEST(MapLabelTest, ResolveMapLabel) {
  struct Case {
    const char* path;
    const char* label;
  };
  for (const Case& c : {
           // The folder, extension and "BW_" are dropped, underscores become spaces and the rest
           // is upper-cased, accented letters included. The prefix is case-sensitive, so "bw_x"
           // keeps it, and it goes wherever it occurs, as in "BW_Dune_BW_Sea". Known map names are
           // found inside the file name in any case, with the Last Stand name winning over
           // "CrystalRush". A blank name falls back to "ARENA".
           Case{"Assets/Scenes/BW_Forest_Ruins.scene", "FOREST RUINS"},
           Case{"C:\\maps\\BW_Forest_Ruins", "FOREST RUINS"},
           Case{"Scenes/arena_reactorrush_2", "CRYSTAL RUSH"},
           Case{"Scenes/CrystalRush_LastStandDesert", "LAST STAND DESERT"},
           Case{"laststandnight", "LAST STAND NIGHT"},
           Case{"", "ARENA"},
           Case{"Scenes/ .scene", "ARENA"},
           Case{"Scenes/", "ARENA"},
           Case{"bw_x", "BW X"},
           Case{"Maps/BW_Dune_BW_Sea", "DUNE SEA"},
           Case{"Scenes/BW_Forêt_Noire.scene", "FORÊT NOIRE"},
           Case{"Scenes/BW_Ciudad_Señorial", "CIUDAD SEÑORIAL"},
       }) {
    EXPECT_EQ(MatchResultController::ResolveMapLabel(c.path), c.label) << c.path;
  }
}

TEST(SceneRoutingTest, FirstPresentRouteOfAModeWins) {
  frontend::MatchSceneRouting routing;
  engine::assets::ReadFields(routing, engine::assets::Json::parse(R"({"routes": [
      null,
      {"mode": "SoloFFA", "modeLabel": "Solo FFA", "mapLabel": "Launcher",
       "scenePath": "Scenes/BW_SoloLauncher"},
      {"mode": "Annihilation", "modeLabel": "Annihilation", "mapLabel": "Ruins",
       "scenePath": "Scenes/BW_Ruins"},
      {"mode": "SoloFFA", "scenePath": "Scenes/Second"}]})"),
                             "test");
  // The null entry is counted here but must be passed over by the lookup below.
  EXPECT_EQ(routing.Count(), 4);
  const frontend::MatchSceneRouting::Route* route = nullptr;
  // Two routes carry SoloFFA; the one listed first is returned, so the order in the data decides.
  ASSERT_TRUE(routing.TryGetRoute(GameModeKind::SoloFFA, route));
  EXPECT_EQ(route->ScenePath(), "Scenes/BW_SoloLauncher");
  EXPECT_EQ(route->ModeLabel(), "Solo FFA");
  EXPECT_EQ(route->MapLabel(), "Launcher");
  // A miss also sets the pointer to null, so the route found before cannot be used by mistake.
  EXPECT_FALSE(routing.TryGetRoute(GameModeKind::BattleRoyale, route));
  EXPECT_EQ(route, nullptr);
  EXPECT_EQ(frontend::MatchSceneRouting().Count(), 0);
}

TEST_F(HandOffTest, RefusedEntryClearsTheRequestAndLoadsTheMainMenu) {
  engine::core::SceneManager::Register(
      MatchLoadingController::kMainMenuScenePath,
      [](engine::core::Scene&) { engine::core::GameObject::Create("Lobby"); });
  State::BeginMatch(GameModeKind::Annihilation, "recruit");
  MatchLoadingController::RejectUnrequestedMatchEntry();
  EXPECT_FALSE(State::HasMatchLaunchRequest());
  // The request is gone as soon as the entry is rejected, but the scene is checked only after a
  // frame has run.
  engine::core::FrameDriver::Step();
  ASSERT_NE(engine::core::SceneManager::activeScene(), nullptr);
  EXPECT_EQ(engine::core::SceneManager::activeScene()->name(), "BW_MainMenu");
}

}  // namespace
}  // namespace brasswold::match_ui
