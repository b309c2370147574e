// The arena scenes: their layouts, what a loaded scene holds, the Solo FFA launcher's gate,
// the scene routes, and whole headless matches with their results.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/anim/animator.h"
#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/math/rounding.h"
#include "engine/math/vector_math.h"
#include "engine/platform/preferences.h"
#include "game/bots/bot_tank_command_source.h"
#include "game/bots/character_roster_rotation.h"
#include "game/camera/top_down_camera_follow.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/characters/tank_definition.h"
#include "game/characters/tank_loadout_definition.h"
#include "game/combat/health.h"
#include "game/combat/health_regeneration.h"
#include "game/frontend/frontend_session_state.h"
#include "game/frontend/match_scene_routing.h"
#include "game/game.h"
#include "game/headless/headless_match.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/maps/map_marker.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/match/spawn_system.h"
#include "game/match/team_system.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/local_player_name.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/arena_scenes.h"
#include "game/scenes/solo_ffa_map_launcher.h"

namespace brasswold::scenes {
namespace {

using common::GameModeKind;
using common::TeamId;
using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::SceneManager;

// Gives each case a fresh engine runtime, an empty profile and no pending match. The runtime, the
// preferences and the session are process-wide, so anything left over would leak into the next
// case.
class ArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::core::Runtime::Reset();
    // A function-local static runs this once per process. The headless switch and the registered
    // scenes have to outlast the Runtime::Reset around each case, because later cases do not set
    // them again.
    static const bool registered = [] {
      engine::core::Runtime::SetHeadless(true);
      brasswold::RegisterGame();
      return true;
    }();
    (void)registered;
    // Each case starts from an empty profile.
    engine::platform::Preferences::DeleteAll();
    // A launch request left by an earlier case would otherwise decide the mode and hero of the
    // next scene.
    frontend::FrontendSessionState::Clear();
    // A fixed seed keeps the bots' hero choice the same from run to run.
    bots::CharacterRosterRotation::ResetSession(11);
  }
  void TearDown() override { engine::core::Runtime::Reset(); }

  // Enters a gameplay scene as the lobby would, and runs its first frame.
  match::MatchController* Enter(GameModeKind mode, std::string_view scene) {
    // The request has to be in place before the scene loads, because the scene takes its mode and
    // the player's hero from it. The same arena plays Solo FFA or Battle Royale depending on this
    // call.
    frontend::FrontendSessionState::BeginMatch(mode, "recruit");
    EXPECT_TRUE(SceneManager::LoadImmediate(scene));
    FrameDriver::Step(0.02);
    // Null when the scene built no match, so callers assert on the result before they use it.
    return engine::core::FindFirstObjectByType<match::MatchController>();
  }

  // Gives an empty string when no loadout is set. In the sets that count different heroes, several
  // such combatants would collapse into one entry and the count would fall short. The combatant
  // must have a loadout controller, as the pointer is used unchecked.
  static std::string HeroOf(const match::MatchCombatant* c) {
    const auto& loadout = c->GetComponent<loadout::TankLoadoutController>()->Current();
    return loadout ? loadout->CharacterId() : std::string();
  }
};

// The cells a tank cannot drive through. All other characters count as open ground, among them the
// spawn letters and the bushes '*'.
bool Solid(char c) {
  return c == '#' || c == '=' || c == 'c' || c == 'o' || c == 'H';
}

TEST(ArenaLayoutTest, RefusesMalformedLayouts) {
  using Rows = std::vector<std::string_view>;
  // In order: no rows at all, only two rows, a width of four, rows of unequal length, and a
  // character the layout does not know.
  for (const Rows& rows : {Rows{}, Rows{"###", "#.#"}, Rows{"####", "#..#", "####"},
                           Rows{"###", "#..#", "###"}, Rows{"###", "#x#", "###"}}) {
    EXPECT_THROW(ArenaLayout{rows}, std::invalid_argument);
  }
}

TEST(ArenaLayoutTest, ArenasFollowTheMapSizesAndAreWalledAndConnected) {
  // Width and height are odd in each allowed size, which gives every arena a true middle cell to
  // sit on the world origin.
  const std::set<std::pair<int, int>> sizes{{19, 15}, {27, 21}, {33, 27}};
  for (const ArenaLayout* layout :
       {&FoundryLayout(), &QuarryLayout(), &ReactorLayout(), &DocksLayout()}) {
    SCOPED_TRACE(layout->Width());
    EXPECT_TRUE(sizes.count({layout->Width(), layout->Height()}));
    EXPECT_GT(layout->Count('*'), 0) << "room for bushes";
    EXPECT_GT(layout->Count('c') + layout->Count('o'), 0) << "props";
    EXPECT_GT(layout->Count('='), 0) << "cover";
    // Walled all round.
    for (int x = 0; x < layout->Width(); ++x) {
      EXPECT_EQ(layout->At(x, 0), '#');
      EXPECT_EQ(layout->At(x, layout->Height() - 1), '#');
    }
    for (int y = 0; y < layout->Height(); ++y) {
      EXPECT_EQ(layout->At(0, y), '#');
      EXPECT_EQ(layout->At(layout->Width() - 1, y), '#');
    }
    // Every open cell can be walked to from every other.
    std::set<std::pair<int, int>> open, seen;
    for (int y = 0; y < layout->Height(); ++y) {
      for (int x = 0; x < layout->Width(); ++x) {
        // Cells are collected by coordinates, so the search below needs no bounds checks: a
        // neighbour outside the grid is simply not in the set.
        if (!Solid(layout->At(x, y))) open.insert({x, y});
      }
    }
    // A flood fill from the first open cell. It needs at least one open cell, since it reads the
    // first element of the set.
    std::vector<std::pair<int, int>> stack{*open.begin()};
    seen.insert(*open.begin());
    while (!stack.empty()) {
      auto [x, y] = stack.back();
      stack.pop_back();
      // Only the four straight neighbours count. Two areas that touch at a corner are not
      // connected, because a tank could not pass between them.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        std::pair<int, int> n{x + dx, y + dy};
        // The insert succeeds only the first time a cell is met, so each cell is pushed once at
        // most and the loop ends.
        if (open.count(n) && seen.insert(n).second) stack.push_back(n);
      }
    }
    // Only open cells ever enter the seen set, so equal sizes mean equal sets; a walled-off pocket
    // would leave it smaller.
    EXPECT_EQ(seen.size(), open.size());
  }
  // The team arenas need a spawn for each member of both sides.
  for (const ArenaLayout* layout : {&FoundryLayout(), &ReactorLayout()}) {
    EXPECT_GE(layout->Count('B'), kTeamSize);
    EXPECT_GE(layout->Count('R'), kTeamSize);
  }
  for (const ArenaLayout* layout : {&QuarryLayout(), &DocksLayout()}) {
    // The free-for-all arenas need a marker for each of the roster, and carry neither team spawns
    // nor a reactor.
    EXPECT_GE(layout->Count('F'), kQuarryRosterSize);
    EXPECT_GT(layout->Count('H'), 0) << "chests for Battle Royale";
    EXPECT_EQ(layout->Count('B') + layout->Count('R') + layout->Count('X'), 0);
  }
  EXPECT_EQ(ReactorLayout().Count('X'), 1);
  EXPECT_EQ(ReactorLayout().Count('b'), 1);
  EXPECT_EQ(ReactorLayout().Count('r'), 1);
}

TEST(ArenaLayoutTest, CellCentresFollowTheMapGrid) {
  // cell = (nearest(X / 2) + W div 2, nearest(Z / 2) + H div 2); the first text row is north.
  const ArenaLayout layout({"#####", "#.B.#", "#...#", "#.R.#", "#####"});
  // In a 5 by 5 layout the middle cell is 5 div 2 = 2 on both axes, and it lies on the world
  // origin.
  EXPECT_EQ(layout.CellCentre(2, 2), Vector3(0, 0, 0));
  for (int y = 0; y < layout.Height(); ++y) {
    for (int x = 0; x < layout.Width(); ++x) {
      const Vector3 c = layout.CellCentre(x, y);
      // Turns the centre back into its cell. Cells are 2 units wide, so cell x = 4 has its centre
      // at 4, and 4 / 2 + 2 gives 4 again.
      EXPECT_EQ(engine::math::RoundToInt(c.x / 2) + 2, x);
      EXPECT_EQ(engine::math::RoundToInt(c.z / 2) + 2, y);
    }
  }
  // y counts from the south while the text starts in the north: y = 3 of 5 rows is text row 5 - 1
  // - 3 = 1, the one with the B. Its z is (3 - 2) * 2 = 2, north of the middle.
  EXPECT_EQ(layout.At(2, 3), 'B');
  EXPECT_GT(layout.CellCentre(2, 3).z, 0.0f);
}

TEST_F(ArenaTest, FoundryHoldsTwoTeamsOfThreeOnTheirSpawnsWithVariedHeroes) {
  match::MatchController* match = Enter(GameModeKind::Annihilation, kFoundryScene);
  ASSERT_TRUE(match);
  // A single frame has run, so the match is set up but still counting down, and the combatants
  // have not yet left their spawns.
  EXPECT_EQ(match->State(), common::MatchState::Countdown);
  EXPECT_EQ(match->ActiveModeKind(), GameModeKind::Annihilation);
  ASSERT_EQ(match->Combatants().size(), 6u);
  ASSERT_TRUE(match->PlayerCombatant());
  // The player is the first combatant in the list, ahead of the bots.
  EXPECT_EQ(match->Combatants()[0].get(), match->PlayerCombatant());

  std::map<TeamId, int> perTeam;
  std::set<std::string> heroes;
  std::vector<Vector3> spawns;
  for (auto* p : engine::core::FindObjectsByType<match::TeamSpawnPoint>()) {
    spawns.push_back(p->transform().position());
  }
  for (const auto& ref : match->Combatants()) {
    const match::MatchCombatant* c = ref.get();
    ++perTeam[c->Team()];
    heroes.insert(HeroOf(c));
    // Headless, the player's slot is played by a bot too.
    EXPECT_TRUE(c->GetComponent<bots::BotTankCommandSource>()) << c->DisplayName();
    bool onSpawn = false;
    for (const Vector3& s : spawns) {
      // Compares with a small tolerance instead of exact equality, as positions are floats.
      onSpawn = onSpawn || engine::math::Distance(s, c->transform().position()) < 0.01f;
    }
    EXPECT_TRUE(onSpawn) << c->DisplayName();
  }
  EXPECT_EQ(perTeam[TeamId::Blue], 3);
  EXPECT_EQ(perTeam[TeamId::Red], 3);
  EXPECT_EQ(HeroOf(match->PlayerCombatant()), "recruit");
  // The set includes the player's hero, so six different ids for six combatants rule out both a
  // repeated bot hero and a bot playing recruit.
  EXPECT_EQ(heroes.size(), 6u) << "every bot a hero of its own, none the player's";

  auto* camera = engine::core::FindFirstObjectByType<camera::TopDownCameraFollow>();
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->target.get(), match->PlayerCombatant()->gameObject());
}

TEST_F(ArenaTest, ThePlayerEntersWithAnOwnedHeroAndTheStoredName) {
  ASSERT_TRUE(progression::LocalPlayerName::TrySave("Ada Quill"));
  // A locked hero handed to the match is played as recruit.
  frontend::FrontendSessionState::BeginMatch(GameModeKind::Annihilation, "bear");
  ASSERT_TRUE(SceneManager::LoadImmediate(kFoundryScene));
  FrameDriver::Step(0.02);
  auto* match = engine::core::FindFirstObjectByType<match::MatchController>();
  ASSERT_TRUE(match && match->PlayerCombatant());
  EXPECT_EQ(HeroOf(match->PlayerCombatant()), "recruit");
  EXPECT_EQ(match->PlayerCombatant()->DisplayName(), "Ada Quill");

  // Once owned, the same hero is played.
  engine::platform::Preferences::SetInt("Brasswold.Progression.v1.Hero.bear.Unlocked", 1);
  // The id is given with a capital and must still resolve to the hero stored as bear.
  frontend::FrontendSessionState::BeginMatch(GameModeKind::Annihilation, "Bear");
  ASSERT_TRUE(SceneManager::LoadImmediate(kFoundryScene));
  FrameDriver::Step(0.02);
  // Loading the scene again replaces the match, so the earlier pointer must not be used and the
  // controller is looked up afresh.
  match = engine::core::FindFirstObjectByType<match::MatchController>();
  ASSERT_TRUE(match && match->PlayerCombatant());
  EXPECT_EQ(HeroOf(match->PlayerCombatant()), "bear");
  // The test never selects a hero itself; playing an owned hero is what leaves it selected in the
  // profile.
  EXPECT_EQ(progression::LocalHeroProgression::SelectedHeroId(), "bear");
}

TEST_F(ArenaTest, AHeroUpgradedToPowerElevenFightsWithHalfAgainItsHealth) {
  using progression::LocalHeroProgression;
  // The schema step runs before the raw keys are written, so they land in a profile that is
  // already set up.
  LocalHeroProgression::EnsureUnlockSchema();
  engine::platform::Preferences::SetInt("Brasswold.Progression.v1.Hero.bear.Unlocked", 1);
  engine::platform::Preferences::SetInt("Brasswold.Progression.v1.Coins", 1000000);
  // Upgrades until the call refuses. The balance must be large enough that the top level stops the
  // loop and not a lack of coins, which the next assertion confirms.
  while (LocalHeroProgression::TryUpgrade("bear")) {
  }
  ASSERT_EQ(LocalHeroProgression::PowerLevel("bear"), 11);
  frontend::FrontendSessionState::BeginMatch(GameModeKind::Annihilation, "bear");
  ASSERT_TRUE(SceneManager::LoadImmediate(kFoundryScene));
  FrameDriver::Step(0.02);
  auto* match = engine::core::FindFirstObjectByType<match::MatchController>();
  ASSERT_TRUE(match && match->PlayerCombatant());
  const auto& loadout =
      match->PlayerCombatant()->GetComponent<loadout::TankLoadoutController>()->Current();
  ASSERT_EQ(loadout->TankId(), "bear");
  const auto* health = match->PlayerCombatant()->GetComponent<combat::Health>();
  const auto* regeneration = match->PlayerCombatant()->GetComponent<combat::HealthRegeneration>();
  // The tank definition keeps its authored values and only the component on the combatant is
  // scaled, so the definition serves as the base for comparison.
  EXPECT_FLOAT_EQ(health->MaxHealth(), 1.5f * loadout->Tank()->MaxHealth());
  EXPECT_FLOAT_EQ(regeneration->RegenerationPerSecond(),
                  1.5f * loadout->Tank()->RegenerationPerSecond());
  // A bot playing the same hero is not scaled.
  for (const auto& ref : match->Combatants()) {
    const auto* c = ref.get();
    if (c == match->PlayerCombatant() || HeroOf(c) != "bear") continue;
    EXPECT_FLOAT_EQ(c->GetComponent<combat::Health>()->MaxHealth(), loadout->Tank()->MaxHealth());
  }
}

// The free-for-all arenas, each with its layout.
const std::vector<std::pair<std::string_view, const ArenaLayout& (*)()>> kFreeForAllArenas = {
    {kQuarryScene, &QuarryLayout}, {kDocksScene, &DocksLayout}};

TEST_F(ArenaTest, FreeForAllArenasHoldTenOnTheirFreeForAllMarkers) {
  for (const auto& [scene, layout] : kFreeForAllArenas) {
    SCOPED_TRACE(scene);
    match::MatchController* match = Enter(GameModeKind::SoloFFA, scene);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->State(), common::MatchState::Countdown);
    EXPECT_EQ(match->ActiveModeKind(), GameModeKind::SoloFFA);
    ASSERT_EQ(match->Combatants().size(), size_t(kQuarryRosterSize));
    std::vector<Vector3> markers;
    for (auto* m : engine::core::FindObjectsByType<maps::MapMarker>()) {
      // The arenas hold markers of other kinds too, so only the free-for-all spawns are gathered.
      if (m->Kind() == maps::MapMarkerKind::FFASpawn) markers.push_back(m->transform().position());
    }
    std::set<std::string> heroes;
    std::set<std::pair<int, int>> places;
    for (const auto& ref : match->Combatants()) {
      const match::MatchCombatant* c = ref.get();
      // With no team set, no combatant counts as another's ally.
      EXPECT_EQ(c->Team(), TeamId::None);
      heroes.insert(HeroOf(c));
      const Vector3 p = c->transform().position();
      // Rounding to whole units turns the float positions into keys for the set. Cell centres are
      // 2 units apart, so different markers never round to the same place.
      places.insert({engine::math::RoundToInt(p.x), engine::math::RoundToInt(p.z)});
      bool onMarker = false;
      for (const Vector3& m : markers) onMarker = onMarker || engine::math::Distance(m, p) < 0.01f;
      EXPECT_TRUE(onMarker) << c->DisplayName();
    }
    EXPECT_EQ(places.size(), size_t(kQuarryRosterSize)) << "one marker each";
    EXPECT_EQ(heroes.size(), size_t(kQuarryRosterSize));
    // Clears the runtime before the next arena, so that its lookups cannot find objects of this
    // one.
    engine::core::Runtime::Reset();
  }
}

TEST_F(ArenaTest, ReactorYardPlaysReactorRushAroundItsReactor) {
  match::MatchController* match = Enter(GameModeKind::ReactorRush, kReactorScene);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->ActiveModeKind(), GameModeKind::ReactorRush);
  ASSERT_EQ(match->Combatants().size(), 6u);
  // The cast gives null when the match runs other rules, which the assertion then catches.
  auto* rules = dynamic_cast<match::modes::ReactorRushGameMode*>(match->ActiveMode());
  ASSERT_TRUE(rules);
  match::modes::EnergyCellSpawner* cells = rules->CellSpawner();
  ASSERT_TRUE(cells);
  EXPECT_LT(engine::math::Distance(cells->transform().position(), Vector3(0, 0, 0)), 0.01f)
      << "the reactor stands in the middle";
  // The deposit zones stand by the team sides, switched off: cells count while carried.
  const auto zones = engine::core::FindObjectsByType<match::modes::EnergyDepositZone>(true);
  ASSERT_EQ(zones.size(), 2u);
  for (const auto* zone : zones) EXPECT_FALSE(zone->gameObject()->activeSelf());
  // Every bot knows the reactor; cells appear once play begins.
  for (const auto& ref : match->Combatants()) {
    EXPECT_TRUE(ref->GetComponent<bots::BotTankCommandSource>()) << ref->DisplayName();
  }
  // Four seconds in steps of 0.02 are 200 frames, enough to get through the countdown and to the
  // first cell.
  FrameDriver::StepSeconds(4.0, 0.02);
  ASSERT_EQ(match->State(), common::MatchState::Playing);
  EXPECT_GE(cells->CentralCellsSpawned(), 1);
}

TEST_F(ArenaTest, FreeForAllArenasPlayBattleRoyaleWithTheirChestsWhenTheLobbyAsksForIt) {
  for (const auto& [scene, layout] : kFreeForAllArenas) {
    SCOPED_TRACE(scene);
    match::MatchController* match = Enter(GameModeKind::BattleRoyale, scene);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->ActiveModeKind(), GameModeKind::BattleRoyale);
    auto* rules = dynamic_cast<match::modes::BattleRoyaleGameMode*>(match->ActiveMode());
    ASSERT_TRUE(rules);
    // The expected number is taken from the layout text, one crate for each 'H', so an arena can
    // gain or lose chests without a change here.
    EXPECT_EQ(rules->Crates().size(), size_t(layout().Count('H')));
    for (const auto& ref : match->Combatants()) {
      EXPECT_TRUE(ref->GetComponent<match::modes::BattleRoyalePowerState>()) << ref->DisplayName();
      EXPECT_EQ(ref->Team(), TeamId::None);
    }
    // A fallen combatant stays out in this mode, which is what lets the match end with a single
    // survivor.
    EXPECT_FALSE(match->CanRespawn());
    engine::core::Runtime::Reset();
  }
}

TEST_F(ArenaTest, LauncherHandsOverToItsMapOnlyForARequestedMatch) {
  engine::core::LogCapture quiet;
  ASSERT_TRUE(SceneManager::LoadImmediate(kSoloFfaLauncherScene));
  // The launcher needs frames of its own to act and to load its map, so a few are run before the
  // result is looked at.
  FrameDriver::StepFrames(3, 0.02);
  // Without a request the launcher must stay idle, and the next check shows that it does not make
  // up a request of its own.
  EXPECT_FALSE(engine::core::FindFirstObjectByType<match::MatchController>());
  EXPECT_FALSE(frontend::FrontendSessionState::HasMatchLaunchRequest());

  frontend::FrontendSessionState::BeginMatch(GameModeKind::SoloFFA, "recruit");
  ASSERT_TRUE(SceneManager::LoadImmediate(kSoloFfaLauncherScene));
  FrameDriver::StepFrames(3, 0.02);
  auto* match = engine::core::FindFirstObjectByType<match::MatchController>();
  ASSERT_TRUE(match);
  EXPECT_EQ(match->ActiveModeKind(), GameModeKind::SoloFFA);
}

TEST_F(ArenaTest, SceneRoutesLeadToBuiltScenes) {
  auto routing = engine::assets::Resources::Load<frontend::MatchSceneRouting>(
      std::string(frontend::MatchSceneRouting::ResourceName));
  ASSERT_TRUE(routing);
  // Solo FFA is the one mode here that does not lead straight to an arena: it goes to the
  // launcher, which then picks the map.
  const std::map<GameModeKind, std::string_view> expected{
      {GameModeKind::Annihilation, kFoundryScene},
      {GameModeKind::ReactorRush, kReactorScene},
      {GameModeKind::SoloFFA, kSoloFfaLauncherScene},
      {GameModeKind::BattleRoyale, kQuarryScene}};
  for (const auto& [mode, scene] : expected) {
    const frontend::MatchSceneRouting::Route* route = nullptr;
    // Route stays null unless the lookup succeeds, so the case must stop here before the pointer
    // is used.
    ASSERT_TRUE(routing->TryGetRoute(mode, route)) << common::ToString(mode);
    EXPECT_EQ(route->ScenePath(), scene);
    // A route is only a path in an asset. Checking it against the registered scenes catches a path
    // that nothing was built for.
    EXPECT_TRUE(SceneManager::IsRegistered(route->ScenePath()));
  }
}

// ---- headless matches

TEST_F(ArenaTest, HeadlessAnnihilationPlaysToTheScoreTarget) {
  headless::HeadlessMatchOptions options;
  options.mode = GameModeKind::Annihilation;
  // The seed fixes the whole match. The checks on kills for both sides and on stuck time hold for
  // this run, so a change in bot or combat behaviour may call for another seed.
  options.seed = 4;
  headless::HeadlessMatchResult result;
  std::string message;
  ASSERT_EQ(headless::RunHeadlessMatch(options, result, message),
            headless::HeadlessMatchStatus::Finished)
      << message;
  // Posing is a process-wide switch, so a headless run that turns it off has to turn it back on,
  // or later cases would see rigs that do not move.
  EXPECT_TRUE(engine::anim::Animator::posing()) << "the match left rigs unposed after it";
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.seed, 4);
  EXPECT_EQ(result.scenePath, kFoundryScene);
  ASSERT_TRUE(result.winner == "Blue" || result.winner == "Red") << result.winner;
  // The match stops at the target of 10, so the winning side has exactly that many and not more.
  EXPECT_EQ(std::max(result.blueScore, result.redScore), 10);
  EXPECT_GT(std::min(result.blueScore, result.redScore), 0) << "kills on both sides";
  ASSERT_EQ(result.combatants.size(), 6u);
  std::map<TeamId, int> kills;
  for (const auto& c : result.combatants) {
    kills[c.team] += c.kills;
    EXPECT_FALSE(c.hero.empty());
    // Placement is shared by a team: every member of the winning side gets 1 and the others get 2.
    EXPECT_EQ(c.placement, common::ToString(c.team) == result.winner ? 1 : 2);
    EXPECT_LT(c.play.longestStuckSeconds, 6.0) << c.name;
  }
  // The team score must equal the kills of its members added up, which ties the two separately
  // reported figures together.
  EXPECT_EQ(kills[TeamId::Blue], result.blueScore);
  EXPECT_EQ(kills[TeamId::Red], result.redScore);
  // The list is ordered with the best placement first, and later cases rely on the front being a
  // winner.
  EXPECT_EQ(result.combatants.front().placement, 1);

  // The printed forms carry the same result.
  const auto json = nlohmann::json::parse(headless::FormatHeadlessResultJson(result));
  EXPECT_EQ(json["mode"], "Annihilation");
  EXPECT_EQ(json["seed"], 4);
  EXPECT_EQ(json["winner"], result.winner);
  ASSERT_EQ(json["combatants"].size(), 6u);
  for (const auto& c : json["combatants"]) {
    for (const char* key : {"name", "hero", "kills", "deaths", "placement"}) {
      EXPECT_TRUE(c.contains(key)) << key;
    }
  }
  const std::string text = headless::FormatHeadlessResultText(result);
  EXPECT_NE(text.find("winner: " + result.winner), std::string::npos);
  EXPECT_NE(text.find(result.combatants.front().hero), std::string::npos);
}

TEST_F(ArenaTest, HeadlessReactorRushIsDecidedByHeldCells) {
  // Seeds whose matches end by the control countdown and by the clock.
  bool byCountdown = false;
  for (int32_t seed : {1, 3}) {
    SCOPED_TRACE(seed);
    // Each seed starts from a clean runtime, so the second match does not depend on the first.
    engine::core::Runtime::Reset();
    headless::HeadlessMatchOptions options;
    options.mode = GameModeKind::ReactorRush;
    options.seed = seed;
    headless::HeadlessMatchResult result;
    std::string message;
    ASSERT_EQ(headless::RunHeadlessMatch(options, result, message),
              headless::HeadlessMatchStatus::Finished)
        << message;
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.scenePath, kReactorScene);
    // The figures come as name and value pairs. Looking up a missing name in the map gives 0, so a
    // figure that was dropped or renamed fails the checks below.
    std::map<std::string, double> figures(result.objective.begin(), result.objective.end());
    EXPECT_GT(figures["cellsProduced"], 0);
    EXPECT_GT(figures["pickups"], 0);
    EXPECT_GE(figures["countdownStarts"], 1);
    const int32_t lead = std::max(result.blueScore, result.redScore);
    // A match that runs out its clock lasts about 180 seconds. The small margin keeps such a match
    // from being taken for one that ended early.
    if (result.duration < 179.9) {
      // Ended by the countdown: the holder kept the target and the lead.
      byCountdown = true;
      EXPECT_GE(lead, 10);
      EXPECT_GT(lead, std::min(result.blueScore, result.redScore));
    }
    // A draw is only possible when the clock ran out, because a finished countdown needs a strict
    // lead.
    if (result.blueScore == result.redScore) {
      EXPECT_EQ(result.winner, "draw");
    } else {
      EXPECT_EQ(result.winner, result.blueScore > result.redScore ? "Blue" : "Red");
    }
  }
  // The stricter checks above sit behind a condition. Without this line they could be skipped for
  // both seeds and the case would still pass.
  EXPECT_TRUE(byCountdown);
}

TEST_F(ArenaTest, HeadlessBattleRoyaleLeavesOneSurvivorAndPlacesEveryone) {
  headless::HeadlessMatchOptions options;
  options.mode = GameModeKind::BattleRoyale;
  options.seed = 6;
  headless::HeadlessMatchResult result;
  std::string message;
  ASSERT_EQ(headless::RunHeadlessMatch(options, result, message),
            headless::HeadlessMatchStatus::Finished)
      << message;
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.scenePath, kQuarryScene);
  ASSERT_EQ(result.combatants.size(), size_t(kQuarryRosterSize));
  for (size_t i = 0; i < result.combatants.size(); ++i) {
    const auto& c = result.combatants[i];
    // Placements run from 1 to the roster size without gaps or ties, and the list is in that
    // order.
    EXPECT_EQ(c.placement, int32_t(i) + 1);
    // The survivor has no death and everyone else exactly one.
    EXPECT_EQ(c.deaths, i == 0 ? 0 : 1) << c.name << ": no respawns";
  }
  // There are no teams here, so the winner is given by the combatant's name and not by a side.
  EXPECT_EQ(result.winner, result.combatants.front().name);
  std::map<std::string, double> figures(result.objective.begin(), result.objective.end());
  EXPECT_GT(figures["cratesBroken"], 0);
  EXPECT_GT(figures["gasProgress"], 0) << "the gas closed in";
  int held = 0;
  // The best count of any combatant is enough, since which of them picks up cubes depends on the
  // seed.
  for (const auto& c : result.combatants) held = std::max(held, c.mostHeld);
  EXPECT_GT(held, 0) << "someone took a cube";
}

TEST_F(ArenaTest, HeadlessFreeForAllMatchesPlayOnEveryFreeForAllMapWithKills) {
  for (GameModeKind mode : {GameModeKind::SoloFFA, GameModeKind::BattleRoyale}) {
    for (const char* map : {"quarry", "driftwood-docks"}) {
      SCOPED_TRACE(std::string(common::ToString(mode)) + " on " + map);
      headless::HeadlessMatchOptions options;
      options.mode = mode;
      options.seed = 21;
      // Naming the map settles the arena, so the seed affects only how the match plays out.
      options.mapId = map;
      headless::HeadlessMatchResult result;
      std::string message;
      ASSERT_EQ(headless::RunHeadlessMatch(options, result, message),
                headless::HeadlessMatchStatus::Finished)
          << message;
      EXPECT_TRUE(result.finished);
      // The expected scene is looked up by the same map id, so the case holds no second list of
      // paths.
      EXPECT_EQ(result.scenePath, FindFreeForAllMap(map)->ScenePath());
      int kills = 0;
      for (const auto& c : result.combatants) kills += c.kills;
      EXPECT_GT(kills, 0);
      engine::core::Runtime::Reset();
    }
  }
  // The Solo FFA route goes through the launcher; the headless match picks its map by the seed.
  std::set<std::string> played;
  for (int32_t seed : {1, 2}) {
    headless::HeadlessMatchOptions options;
    options.mode = GameModeKind::SoloFFA;
    options.seed = seed;
    // Only the choice of map matters here, so five seconds of play are enough.
    options.timeLimit = 5;
    headless::HeadlessMatchResult result;
    std::string message;
    ASSERT_EQ(headless::RunHeadlessMatch(options, result, message),
              headless::HeadlessMatchStatus::Finished)
        << message;
    played.insert(result.scenePath);
    engine::core::Runtime::Reset();
  }
  // The two seeds must give both maps. A choice that ignored the seed would leave a single entry
  // in the set.
  EXPECT_EQ(played, (std::set<std::string>{std::string(kQuarryScene), std::string(kDocksScene)}));
}

TEST_F(ArenaTest, HeadlessMatchesReplayFromTheirSeed) {
  headless::HeadlessMatchOptions options;
  options.mode = GameModeKind::SoloFFA;
  options.seed = 9;
  options.timeLimit = 12;
  headless::HeadlessMatchResult first, second;
  std::string message;
  // The status says that the run went through as asked, not that the match was decided. A match
  // stopped by its time limit is Finished here, while result.finished is false.
  ASSERT_EQ(headless::RunHeadlessMatch(options, first, message),
            headless::HeadlessMatchStatus::Finished)
      << message;
  // Whatever the first run left in the runtime must be gone, or the second would not start from
  // the same state.
  engine::core::Runtime::Reset();
  ASSERT_EQ(headless::RunHeadlessMatch(options, second, message),
            headless::HeadlessMatchStatus::Finished)
      << message;
  EXPECT_FALSE(first.finished) << "cut short by the time limit";
  EXPECT_EQ(first.winner, "none (cut short)");
  // The loop indexes both lists by the first one's size, so unequal sizes have to stop the case
  // here.
  ASSERT_EQ(first.combatants.size(), second.combatants.size());
  for (size_t i = 0; i < first.combatants.size(); ++i) {
    EXPECT_EQ(first.combatants[i].name, second.combatants[i].name);
    EXPECT_EQ(first.combatants[i].hero, second.combatants[i].hero);
    EXPECT_EQ(first.combatants[i].kills, second.combatants[i].kills);
    // Placements are handed out even when the match is cut short, so the list is still ranked from
    // 1 without gaps.
    EXPECT_EQ(first.combatants[i].placement, int32_t(i) + 1);
  }
}

// A loadout without an id gets past no start check; a match played with it anyway has every
// combatant without a hero, and must not pass for the one asked for nor earn anything.
TEST_F(ArenaTest, AMatchPlayedWithoutHeroesIsNotTakenForTheOneAskedFor) {
  const auto authored = engine::assets::Resources::Load<characters::TankLoadoutDefinition>(
      "Brasswold/Heroes/Loadouts/Recruit");
  ASSERT_TRUE(authored);
  auto recruit = std::make_shared<characters::HeroDefinition>();
  // Works on a copy, because the loaded definition is shared and must keep its values for other
  // cases.
  auto loadout = std::make_shared<characters::TankLoadoutDefinition>(*authored);
  loadout->Configure("", recruit, authored->Tank(), authored->Weapon(), authored->Tactical(),
                     authored->Ultimate(), authored->Visual());
  // Hero and loadout refer to each other, so both objects are created first and then configured
  // one after the other.
  recruit->Configure("recruit", "Recruit", characters::HeroRarity::Rare, loadout);
  auto catalog = std::make_shared<characters::CharacterCatalog>();
  // A catalog with this one hero leaves the bots nothing else to pick, so all six combatants get
  // the faulty loadout.
  catalog->Configure({recruit});
  // Replaces the catalog for the whole process. It must be reset before the case ends, which is
  // why the run below is not wrapped in an assertion that could leave the function early.
  characters::CharacterCatalog::InjectForTests(catalog);
  engine::core::LogCapture quiet;
  headless::HeadlessMatchOptions options;
  options.mode = GameModeKind::Annihilation;
  options.timeLimit = 5.0;
  headless::HeadlessMatchResult result;
  std::string message;
  // The status is kept and checked only after the catalog and the hero have been put back, so a
  // failed check leaves nothing behind.
  const headless::HeadlessMatchStatus status = headless::RunHeadlessMatch(options, result, message);
  characters::CharacterCatalog::ResetCache();
  // The hero and its loadout hold each other; let go of the cycle built here.
  recruit->Configure("recruit", "Recruit", characters::HeroRarity::Rare, nullptr);
  EXPECT_EQ(status, headless::HeadlessMatchStatus::NotAsAsked);
  EXPECT_NE(message.find("played without a hero for "), std::string::npos) << message;
  // The leading comma shows that the last bot follows other names, so the message lists the
  // combatants and does not stop at the first.
  EXPECT_NE(message.find(", Bot 5"), std::string::npos) << message;
  EXPECT_EQ(result.combatants.size(), 6u);
  // The result still lists the combatants, but no reward may be attached to a match that was not
  // the one asked for.
  EXPECT_FALSE(result.reward);
}

TEST_F(ArenaTest, HeadlessMatchRefusesWhatCannotBePlayed) {
  engine::core::LogCapture quiet;
  headless::HeadlessMatchResult result;
  std::string message;
  headless::HeadlessMatchOptions unknownHero;
  // The remaining options keep their defaults, so the unknown hero is the only reason to refuse.
  unknownHero.heroId = "nobody";
  EXPECT_EQ(headless::RunHeadlessMatch(unknownHero, result, message),
            headless::HeadlessMatchStatus::Failed);
  EXPECT_NE(message.find("nobody"), std::string::npos);

  // A scene whose match has no rules for the mode: the mode is not built yet.
  SceneManager::Register("Tests/Arena/NoRules", [](engine::core::Scene&) {
    // Builds the smallest scene that still contains a match: a team system and a controller set to
    // Reactor Rush, with no mode component to supply the rules.
    auto* g = engine::core::GameObject::Create("Match");
    auto* teams = g->AddComponent<match::TeamSystem>();
    g->AddComponent<match::MatchController>()->Configure(
        nullptr, nullptr, nullptr, nullptr, teams, nullptr, {}, GameModeKind::ReactorRush, true);
  });
  headless::HeadlessMatchOptions noRules;
  noRules.mode = GameModeKind::ReactorRush;
  noRules.scenePath = "Tests/Arena/NoRules";
  EXPECT_EQ(headless::RunHeadlessMatch(noRules, result, message),
            headless::HeadlessMatchStatus::ModeUnavailable);
  EXPECT_NE(message.find("not built yet"), std::string::npos);

  // No scene is registered under this path. It gets the same status as a mode without rules,
  // whereas a bad hero or map counts as Failed.
  headless::HeadlessMatchOptions noScene;
  noScene.scenePath = "Tests/Arena/Nowhere";
  EXPECT_EQ(headless::RunHeadlessMatch(noScene, result, message),
            headless::HeadlessMatchStatus::ModeUnavailable);

  // A named map must be a free-for-all map, for a free-for-all mode.
  headless::HeadlessMatchOptions unknownMap;
  unknownMap.mode = GameModeKind::SoloFFA;
  unknownMap.mapId = "atlantis";
  EXPECT_EQ(headless::RunHeadlessMatch(unknownMap, result, message),
            headless::HeadlessMatchStatus::Failed);
  // The message has to list the valid map ids, so the caller can correct the request from the text
  // alone.
  EXPECT_NE(message.find("the maps: quarry, driftwood-docks"), std::string::npos) << message;
  headless::HeadlessMatchOptions teamMap;
  teamMap.mode = GameModeKind::Annihilation;
  // This map does exist, so the refusal comes from pairing it with a team mode.
  teamMap.mapId = "quarry";
  EXPECT_EQ(headless::RunHeadlessMatch(teamMap, result, message),
            headless::HeadlessMatchStatus::Failed);
}

}  // namespace
}  // namespace brasswold::scenes
