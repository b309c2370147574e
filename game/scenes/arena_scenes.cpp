/*
 * Builds the arena scenes in code: a text grid becomes geometry, combatants are placed on its
 * spawn points, a match controller gets its rules, and light, camera and screens follow.
 * RegisterArenaScenes gives the builders to the scene manager under their scene names. The arena
 * builders keep a fixed order because later parts take pointers to earlier ones: the team system
 * goes into the combatants, the roster into the controller and the player's object into the
 * camera. The layouts are shared static objects, and one bots-only flag is read while a roster is
 * built.
 */
#include "game/scenes/arena_scenes.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/ui/default_controls.h"
#include "game/camera/top_down_camera_follow.h"
#include "game/loadout/tank_loadout_controller.h"
#include "game/lobby/settings_screen.h"
#include "game/localization/ui_localization_root.h"
#include "game/maps/map_marker.h"
#include "game/match/game_mode_definition.h"
#include "game/match/match_combatant.h"
#include "game/match/match_controller.h"
#include "game/match/modes/annihilation_game_mode.h"
#include "game/match/modes/battle_royale_game_mode.h"
#include "game/match/modes/energy_cells.h"
#include "game/match/modes/mode_builders.h"
#include "game/match/modes/reactor_rush_game_mode.h"
#include "game/match/modes/solo_ffa_game_mode.h"
#include "game/match/safe_spawn_settings.h"
#include "game/match/spawn_system.h"
#include "game/match/team_system.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/match_screens.h"
#include "game/match_ui/pause_menu_controller.h"
#include "game/scenes/arena_combatant.h"
#include "game/scenes/arena_layout.h"
#include "game/scenes/solo_ffa_map_launcher.h"
#include "game/tanks/tank_aim.h"
#include "game/vfx/effect_library.h"

namespace brasswold::scenes {

namespace {

using common::GameModeKind;
using common::TeamId;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::core::GameObject;
using engine::core::Ref;
namespace math = engine::math;
namespace render = engine::render;

// The one storage behind SetBotsOnly and BotsOnly. It starts false and lasts for the whole
// process, so it carries over from one scene to the next.
bool& BotsOnlyFlag() {
  static bool botsOnly = false;
  return botsOnly;
}

// Blue holds the west, Red the east; three lanes run between them around walls, cover and
// crates, with bush beds on the flanks.
const std::vector<std::string_view> kFoundryRows = {
    "###########################",  //
    "#......**.......o......**.#",  //
    "#..c.......##c.........**.#",  //
    "#..c...o...#......=====...#",  //
    "#.......####..............#",  //
    "#B.=.................c..o.#",  //
    "#..=....**....###....c....#",  //
    "#B......**......#.........#",  //
    "#..=..c.........#...==...R#",  //
    "#......c...====.........oR#",  //
    "#B.==.o..**c....**..o.==.R#",  //
    "#Bo.........====...c......#",  //
    "#B...==...#.........c..=..#",  //
    "#.........#......**......R#",  //
    "#....c....###....**....=..#",  //
    "#.o..c.................=.R#",  //
    "#..............####.......#",  //
    "#...=====......#...o...c..#",  //
    "#.**.........c##.......c..#",  //
    "#.**......o.......**......#",  //
    "###########################",  //
};

// Four mirrored quarters around a central block; eighteen free-for-all points and twelve
// chests for Battle Royale.
const std::vector<std::string_view> kQuarryRows = {
    "#################################",  //
    "#..**......c.........c......**..#",  //
    "#..**..F.....H.....H.....F..**..#",  //
    "#.......===...........===.......#",  //
    "#..c..H.....o..F.F..o.....H..c..#",  //
    "#..c..##.................##..c..#",  //
    "#.....#....**...*...**....#.....#",  //
    "#.F...#....**..=*=..**....#...F.#",  //
    "#.........c....=.=....c.........#",  //
    "#..===...H.............H...===..#",  //
    "#.........o...........o.........#",  //
    "#.**....F...............F....**.#",  //
    "#.**......##..c...c..##......**.#",  //
    "#....F....#....###....#....F....#",  //
    "#.**......##..c...c..##......**.#",  //
    "#.**....F...............F....**.#",  //
    "#.........o...........o.........#",  //
    "#..===...H.............H...===..#",  //
    "#.........c....=.=....c.........#",  //
    "#.F...#....**..=*=..**....#...F.#",  //
    "#.....#....**...*...**....#.....#",  //
    "#..c..##.................##..c..#",  //
    "#..c..H.....o..F.F..o.....H..c..#",  //
    "#.......===...........===.......#",  //
    "#..**..F.....H.....H.....F..**..#",  //
    "#..**......c.........c......**..#",  //
    "#################################",  //
};

// Four warehouses around a central crane, piers of low cover and bush beds between them; twelve
// free-for-all points (three a quarter) and ten chests for Battle Royale.
const std::vector<std::string_view> kDocksRows = {
    "###########################",  //
    "#.........................#",  //
    "#.**..F..c.......c..F..**.#",  //
    "#.**........=.=........**.#",  //
    "#..H...###.......###...H..#",  //
    "#.....#..**o...o**..#.....#",  //
    "#.F......**.....**......F.#",  //
    "#........H...H...H........#",  //
    "#.==...**...F.....**...==.#",  //
    "#......**..==#==..**......#",  //
    "#.....o.....###.....o.F...#",  //
    "#...F..**..==#==..**......#",  //
    "#.==...**.....F...**...==.#",  //
    "#........H...H...H........#",  //
    "#.F......**.....**......F.#",  //
    "#.....#..**o...o**..#.....#",  //
    "#..H...###.......###...H..#",  //
    "#.**........=.=........**.#",  //
    "#.**..F..c.......c..F..**.#",  //
    "#.........................#",  //
    "###########################",  //
};

// The reactor in the middle, the two teams' halves mirrored around it; cover shelters the
// approaches north and south of the reactor.
const std::vector<std::string_view> kReactorRows = {
    "###########################",  //
    "#..**......o...o......**..#",  //
    "#..**..===.......===..**..#",  //
    "#......#....c.c....#......#",  //
    "#B.....#...........#.....R#",  //
    "#..c.......**.**.......c..#",  //
    "#B..==.....**.**.....==..R#",  //
    "#.......o....=....o.......#",  //
    "#.B....##.........##....R.#",  //
    "#.......c.........c.......#",  //
    "#bB..=.......X.......=..Rr#",  //
    "#.......c.........c.......#",  //
    "#.B....##.........##....R.#",  //
    "#.......o....=....o.......#",  //
    "#B..==.....**.**.....==..R#",  //
    "#..c.......**.**.......c..#",  //
    "#B.....#...........#.....R#",  //
    "#......#....c.c....#......#",  //
    "#..**..===.......===..**..#",  //
    "#..**......o...o......**..#",  //
    "###########################",  //
};

// A missing asset is logged with its path and null is returned. The builders pass the result
// straight on to the controller, so the log entry is the only sign given here.
std::shared_ptr<match::GameModeDefinition> Definition(common::GameModeKind kind) {
  const std::string path = match::GameModeDefinition::ResourcePathFor(kind);
  auto definition = engine::assets::Resources::Load<match::GameModeDefinition>(path);
  if (!definition) engine::core::Log::Error("Arena", "missing mode asset " + path);
  return definition;
}

// Runs after the roster is built, since the camera needs the player's object. The followed object
// may be null, and then only the aim hookup is skipped.
void BuildLightAndCamera(GameObject* root, GameObject* followed) {
  GameObject* sun = GameObject::Create("Sun", root);
  sun->transform().SetRotation(math::Euler(55, -30, 0));
  sun->AddComponent<render::Light>()->SetIntensity(1.0f);
  // The ambient light is a global render setting and not part of the root object, so it does not
  // go away with the root.
  render::RenderSettings::SetAmbientLight(Vector4(0.32f, 0.33f, 0.37f, 1));

  GameObject* cameraObject = GameObject::Create("Main Camera", root);
  auto* camera = cameraObject->AddComponent<render::Camera>();
  cameraObject->AddComponent<engine::audio::AudioListener>();
  camera->SetMain(true);
  camera->SetFieldOfView(55);
  camera->SetFarClipPlane(200);
  camera->SetBackgroundColor(Vector4(0.12f, 0.14f, 0.2f, 1));
  auto* follow = cameraObject->AddComponent<camera::TopDownCameraFollow>();
  // The follow camera's own framing: a hero reads clearly at 1280 x 720 and the threats of the
  // surrounding lanes stay in view.
  follow->Configure(followed, Vector2(0, -1.0f), 13.0f, 55.0f, 0.12f);
  // The camera exists only now, after the combatants, so the player's aim component has to be
  // given it here.
  if (followed) {
    if (auto* aim = followed->GetComponent<tanks::TankAim>()) aim->SetCamera(camera);
  }
}

// The match's screens: the touch controls, the pause menu with the settings screen it opens
// (and the name editor that one opens), the hidden loading screen that leads out of the match
// and, with a window, the HUD and the result screen. Headless runs have nobody to read those,
// and the headless runner completes the match's reward itself. A relabeller keeps them all in
// the current language.
void BuildMatchScreens() {
  // The namespace is needed: without it the name would resolve to this very function. The argument
  // asks for the HUD and the result screen only when there is a window.
  const match_ui::MatchScreens screens =
      match_ui::BuildMatchScreens(!engine::core::Runtime::headless());
  // Made before the settings screen, which takes the name editor as an argument.
  lobby::LobbyPlayerProfile* nameEditor = lobby::BuildProfileBadge(screens.canvas, false);
  screens.pause->settings = lobby::BuildSettingsScreen(screens.canvas, nameEditor);
  // The loading screen covers everything on the way out.
  screens.loading->transform().SetAsLastSibling();
  // Sits on the canvas itself, above all the screens attached to it so far.
  screens.canvas->AddComponent<localization::UiLocalizationRoot>();
}

// The match object's parts that the roster needs first.
struct MatchObject {
  GameObject* object = nullptr;
  match::TeamSystem* teams = nullptr;
};

// Creates the match object with only its team system, because each combatant spec needs that
// pointer. Spawn system, rules and controller join the same object once the roster exists.
MatchObject BeginMatchObject(GameObject* root) {
  MatchObject m;
  m.object = GameObject::Create("Match", root);
  m.teams = m.object->AddComponent<match::TeamSystem>();
  return m;
}

// A headless run has nobody at the controls, so a bot takes the player's slot there even when the
// flag is off.
bool PlayerSlotDrivenByBot() {
  return BotsOnly() || engine::core::Runtime::headless();
}

// The two teams of a team arena, the player's slot first in Blue, and their spawn system.
struct TeamRoster {
  // The roster holds Blue first and then Red, with the player's slot at index 0.
  match::MatchController::Roster roster;
  GameObject* player = nullptr;
  match::SpawnSystem* spawns = nullptr;
};

// Both teams must have at least one spawn point in the arena, since the slot index is taken modulo
// their number. The cell source may be null, as it is in an arena without energy cells.
TeamRoster BuildTeams(const ArenaGeometry& arena, const MatchObject& m,
                      bots::IBotEnergyCellSource* cells) {
  TeamRoster t;
  GameObject* rosterRoot = GameObject::Create("Combatants", arena.root);
  // Counts on across both teams, so bot names stay unique. The player uses no number, which makes
  // the second Blue slot \"Bot 1\".
  int bot = 1;
  for (TeamId team : {TeamId::Blue, TeamId::Red}) {
    const auto& points = team == TeamId::Blue ? arena.blueSpawns : arena.redSpawns;
    for (int i = 0; i < kTeamSize; ++i) {
      ArenaCombatantSpec spec;
      // True only for the first Blue slot. That slot keeps the name \"Player\" and is followed by
      // the camera even when a bot drives it.
      spec.player = team == TeamId::Blue && i == 0;
      spec.name = spec.player ? "Player" : "Bot " + std::to_string(bot++);
      spec.team = team;
      spec.botDriven = !spec.player || PlayerSlotDrivenByBot();
      // Wraps around when a team has more slots than points. Foundry has five points a side, so
      // slots 0 to 4 each get their own and a sixth would share point 0.
      spec.position = points[static_cast<size_t>(i) % points.size()]->transform().position();
      // Blue starts in the west and looks along +X, Red looks back along -X.
      spec.facing = Vector3(team == TeamId::Blue ? 1.0f : -1.0f, 0, 0);
      spec.teams = m.teams;
      spec.energyCells = cells;
      match::MatchCombatant* c = BuildArenaCombatant(spec, rosterRoot);
      if (spec.player) t.player = c->gameObject();
      t.roster.emplace_back(c);
    }
  }
  t.spawns = m.object->AddComponent<match::SpawnSystem>();
  // Both teams' points go into a single list, Blue's first, for the one spawn system of the match.
  match::SpawnSystem::TeamPoints points;
  for (auto* p : arena.blueSpawns) points.emplace_back(p);
  for (auto* p : arena.redSpawns) points.emplace_back(p);
  t.spawns->Configure(std::move(points));
  return t;
}

// The plain team arena: there are no objectives to build, so the combatants get no energy cell
// source.
void BuildFoundry(engine::core::Scene&) {
  vfx::RegisterEffectLibrary();
  ArenaGeometry arena = BuildArenaGeometry(FoundryLayout(), "Foundry");
  MatchObject m = BeginMatchObject(arena.root);
  TeamRoster t = BuildTeams(arena, m, nullptr);
  auto* rules = m.object->AddComponent<match::modes::AnnihilationGameMode>();
  auto* controller = m.object->AddComponent<match::MatchController>();
  // Definitions and rules are passed in pairs of slots, Annihilation first and Reactor Rush
  // second. The unused mode's slots stay null; BuildReactor fills the other two.
  controller->Configure(Definition(common::GameModeKind::Annihilation), nullptr, rules, nullptr,
                        m.teams, t.spawns, t.roster, GameModeKind::Annihilation, true);
  // The flags stand for Annihilation, Reactor Rush and free-for-all, in that order, as the three
  // arena builders show.
  controller->ConfigureSupportedModes(true, false, false);
  BuildLightAndCamera(arena.root, t.player);
  BuildMatchScreens();
}

// The spawner is made before the teams because every combatant spec takes it. The same spawner
// then goes to the rules and to the controller, so all of them work on one set of cells.
void BuildReactor(engine::core::Scene&) {
  vfx::RegisterEffectLibrary();
  ArenaGeometry arena = BuildArenaGeometry(ReactorLayout(), "Reactor Yard");
  MatchObject m = BeginMatchObject(arena.root);
  // Only the first reactor cell and the first deposit cell of each team are used, and the layout
  // must have them, because front() on an empty list is undefined. The 'X' is at column 13 of 27
  // and row 10 of 21, which is the world origin; the deposits lie 12 cells to either side, at x =
  // -24 and x = 24.
  match::modes::EnergyCellSpawner* cells =
      match::modes::BuildEnergyCellSpawner(arena.root, arena.reactors.front());
  auto* blue = match::modes::BuildDepositZone(arena.root, TeamId::Blue, arena.blueDeposits.front());
  auto* red = match::modes::BuildDepositZone(arena.root, TeamId::Red, arena.redDeposits.front());
  TeamRoster t = BuildTeams(arena, m, cells);
  auto* rules = match::modes::AddReactorRushRules(m.object, cells, blue, red);
  auto* controller = m.object->AddComponent<match::MatchController>();
  controller->Configure(nullptr, Definition(common::GameModeKind::ReactorRush), nullptr, rules,
                        m.teams, t.spawns, t.roster, GameModeKind::ReactorRush, true);
  controller->ConfigureCellSpawner(cells);
  controller->ConfigureSupportedModes(false, true, false);
  BuildLightAndCamera(arena.root, t.player);
  BuildMatchScreens();
}

// A free-for-all arena: the player's slot and nine bots on the free-for-all markers, Solo FFA
// rules, and Battle Royale when the hand-off asks for it (its chests stand in the layout).
void BuildFreeForAllArena(const ArenaLayout& layout, const std::string& name) {
  vfx::RegisterEffectLibrary();
  ArenaGeometry arena = BuildArenaGeometry(layout, name);
  MatchObject m = BeginMatchObject(arena.root);
  GameObject* rosterRoot = GameObject::Create("Combatants", arena.root);

  match::MatchController::Roster roster;
  GameObject* player = nullptr;
  // Slot 0 is the player, so the loop index doubles as the bot number and the names run from \"Bot
  // 1\" upwards.
  for (int i = 0; i < kQuarryRosterSize; ++i) {
    ArenaCombatantSpec spec;
    spec.player = i == 0;
    spec.name = spec.player ? "Player" : "Bot " + std::to_string(i);
    spec.botDriven = !spec.player || PlayerSlotDrivenByBot();
    // Markers are handed out in list order and wrap around if they run out, so the layout needs at
    // least one 'F'. With ten slots and the twelve markers of the docks, nobody shares a starting
    // place.
    const Vector3 at =
        arena.freeForAllSpawns[static_cast<size_t>(i) % arena.freeForAllSpawns.size()]
            ->transform()
            .position();
    spec.position = at;
    // The arena is centred on the origin, so the negated position points at the centre. From (-8,
    // 0, 16) this gives (8, 0, -16), a direction that is not of unit length.
    spec.facing = -at;
    spec.teams = m.teams;
    match::MatchCombatant* c = BuildArenaCombatant(spec, rosterRoot);
    if (spec.player) player = c->gameObject();
    roster.emplace_back(c);
  }

  auto* spawns = m.object->AddComponent<match::SpawnSystem>();
  match::SpawnSystem::MarkerPoints markers(arena.freeForAllSpawns.begin(),
                                           arena.freeForAllSpawns.end());
  // Takes the finished roster as well as the markers, which is why the spawn system is configured
  // after the loop. The seed is the same constant for each build.
  spawns->ConfigureFreeForAll(
      std::move(markers),
      engine::assets::Resources::Load<match::SafeSpawnSettings>("BW_SafeSpawnSettings"), roster,
      match::SpawnSystem::kDefaultSeed);
  auto* rules = m.object->AddComponent<match::modes::SoloFFAGameMode>();
  auto* controller = m.object->AddComponent<match::MatchController>();
  // The four null slots belong to the two team modes. The free-for-all definition and rules arrive
  // through the separate call below.
  controller->Configure(nullptr, nullptr, nullptr, nullptr, m.teams, spawns, roster,
                        GameModeKind::SoloFFA, true);
  controller->ConfigureFreeForAll(Definition(common::GameModeKind::SoloFFA), rules, true);
  controller->ConfigureSupportedModes(false, false, true);
  // Both rule sets are attached to the match object whichever mode is played, so the same scene
  // can serve either one.
  controller->ConfigureBattleRoyale(Definition(common::GameModeKind::BattleRoyale),
                                    match::modes::AddBattleRoyaleRules(m.object));

  BuildLightAndCamera(arena.root, player);
  BuildMatchScreens();
}

// Scenes are registered as functions that take a scene, so this wrapper binds the layout and the
// root name for the shared builder. The docks do the same.
void BuildQuarry(engine::core::Scene&) {
  BuildFreeForAllArena(QuarryLayout(), "Quarry");
}

void BuildDocks(engine::core::Scene&) {
  BuildFreeForAllArena(DocksLayout(), "Driftwood Docks");
}

// Builds no arena, roster or match: the launcher component and a camera are all that stands here.
void BuildSoloFfaLauncher(engine::core::Scene&) {
  GameObject* launcher = GameObject::Create("Solo FFA Map Launcher");
  launcher->AddComponent<SoloFfaMapLauncher>()->Configure(
      engine::assets::Resources::Load<maps::GameModeMapPool>(SoloFfaMapLauncher::kMapPoolResource),
      true, "");
  // Something to look at for the frame the launcher stands.
  GameObject* cameraObject = GameObject::Create("Main Camera");
  auto* camera = cameraObject->AddComponent<render::Camera>();
  cameraObject->AddComponent<engine::audio::AudioListener>();
  camera->SetMain(true);
  // The same background colour as the arena camera uses, so the backdrop does not change colour on
  // the way into an arena.
  camera->SetBackgroundColor(Vector4(0.12f, 0.14f, 0.2f, 1));
}

}  // namespace

// Affects only scenes built afterwards, because the flag is read while the combatants are created
// and existing ones are not revisited.
void SetBotsOnly(bool botsOnly) {
  BotsOnlyFlag() = botsOnly;
}

bool BotsOnly() {
  return BotsOnlyFlag();
}

// Parsed on the first call and then shared, so the reference stays valid until the program ends.
// The row tables are globals filled at start-up, so none of these layout functions may be called
// from another file's static initialiser. A malformed table makes the constructor throw out of the
// first call.
const ArenaLayout& FoundryLayout() {
  static const ArenaLayout layout(kFoundryRows);
  return layout;
}

const ArenaLayout& QuarryLayout() {
  static const ArenaLayout layout(kQuarryRows);
  return layout;
}

const ArenaLayout& DocksLayout() {
  static const ArenaLayout layout(kDocksRows);
  return layout;
}

const ArenaLayout& ReactorLayout() {
  static const ArenaLayout layout(kReactorRows);
  return layout;
}

// Registers function pointers only; no scene is built here. It has to run before a scene is
// requested by name.
void RegisterArenaScenes() {
  using engine::core::SceneManager;
  // Called ahead of the registrations, so it has run before any of these scenes can be built; the
  // returned value is not needed here.
  ArenaShotTemplate();
  SceneManager::Register(std::string(kFoundryScene), &BuildFoundry);
  SceneManager::Register(std::string(kQuarryScene), &BuildQuarry);
  SceneManager::Register(std::string(kDocksScene), &BuildDocks);
  SceneManager::Register(std::string(kReactorScene), &BuildReactor);
  SceneManager::Register(std::string(kSoloFfaLauncherScene), &BuildSoloFfaLauncher);
}

}  // namespace brasswold::scenes
