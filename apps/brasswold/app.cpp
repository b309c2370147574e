#include "apps/brasswold/app.h"

#include "game/scenes/dev/engine_demo.h"
#include "game/scenes/dev/ui_demo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/core.h"
#include "engine/platform/paths.h"
#include "engine/platform/process_clock.h"
#include "engine/render/camera.h"
#include "engine/render/host.h"
#include "engine/ui/default_controls.h"
#include "game/bots/character_roster_rotation.h"
#include "game/characters/hero_table.h"
#include "game/common/match_types.h"
#include "game/frontend/frontend_session_state.h"
#include "game/frontend/match_scene_routing.h"
#include "game/game.h"
#include "game/headless/headless_match.h"
#include "game/lobby/main_menu_controller.h"
#include "game/localization/game_localization.h"
#include "game/localization/text_tables.h"
#include "game/match_ui/match_loading_controller.h"
#include "game/match_ui/match_loading_screen.h"
#include "game/scenes/arena_scenes.h"
#include "game/scenes/solo_ffa_map_launcher.h"
#include "game/settings/game_settings.h"

namespace brasswold::app {

namespace {

using engine::core::FrameDriver;
using engine::core::Log;
using engine::core::Runtime;
using engine::core::SceneManager;
using engine::core::StartupHooks;

// A match started from the command line goes through a loading screen of its own, as Play
// would, without showing the lobby first.
constexpr const char* kLaunchScene = "Assets/_Project/Scenes/BW_Launch";

void RegisterLaunchScene() {
  SceneManager::Register(kLaunchScene, [](engine::core::Scene&) {
    auto* camera =
        engine::core::GameObject::Create("Main Camera")->AddComponent<engine::render::Camera>();
    camera->SetMain(true);
    engine::ui::Canvas* canvas = engine::ui::controls::CreateCanvas("Launch", {1280, 720}, 0.5f);
    match_ui::BuildMatchLoadingScreen(canvas->gameObject());
  });
}

// The first scene: the lobby, a development scene, or the launch of a match.
constexpr const char* kFirstScene = match_ui::MatchLoadingController::kMainMenuScenePath;

std::string SceneFor(const Options& o) {
  return o.scene ? DevScenePath(*o.scene) : std::string(kFirstScene);
}

// --mode starts a match directly: the hero is checked against the catalog and the mode's
// gameplay scene against the scene routes before any window opens.
// The mode --mode names (the parser admits only the four names).
common::GameModeKind ModeOf(const Options& o) {
  common::GameModeKind mode = common::GameModeKind::Annihilation;
  for (const auto& [name, value] : engine::assets::EnumNamesOf<common::GameModeKind>())
    if (name == *o.mode) mode = value;
  return mode;
}

std::string HeroOf(const Options& o) {
  return o.hero ? *o.hero : frontend::FrontendSessionState::kDefaultTankId;
}

// The one wording of a hero the catalog does not know, headless or in a window.
std::string UnknownHeroError(const std::string& hero) {
  return "unknown hero \"" + hero + "\" (--list-heroes shows them)";
}

bool MatchSceneFor(const Options& o, std::string& scene, std::string& error) {
  const common::GameModeKind mode = ModeOf(o);
  const std::string hero = HeroOf(o);
  frontend::FrontendSessionState::BeginMatch(mode, hero);
  if (!frontend::FrontendSessionState::HasMatchLaunchRequest()) {
    error = UnknownHeroError(hero);
    return false;
  }
  if (o.map) {
    // A named free-for-all map is loaded directly, past the launcher's pick.
    const auto entry = scenes::FindFreeForAllMap(*o.map);
    if (!entry || entry->ScenePath().empty()) {
      error = "no free-for-all map \"" + *o.map + "\"";
      return false;
    }
    scene = entry->ScenePath();
    return true;
  }
  auto routes = engine::assets::Resources::Load<frontend::MatchSceneRouting>(
      std::string(frontend::MatchSceneRouting::ResourceName));
  const frontend::MatchSceneRouting::Route* route = nullptr;
  if (!routes || !routes->TryGetRoute(mode, route) || route->ScenePath().empty()) {
    error = "no gameplay scene route is configured for " + *o.mode;
    return false;
  }
  scene = route->ScenePath();
  return true;
}

// A headless match plays to its end and prints its result: 0 with a result, 2 when the mode
// is not built yet, 1 when the match could not be played as asked (its result, when it ran, is
// still printed).
int PlayHeadlessMatch(const Options& o, common::GameModeKind mode) {
  headless::HeadlessMatchOptions m;
  m.mode = mode;
  m.seed = o.seed;
  m.heroId = o.hero;
  m.mapId = o.map;
  if (o.seconds) m.timeLimit = *o.seconds;
  if (o.frames) m.frameLimit = *o.frames;
  headless::HeadlessMatchResult result;
  std::string message;
  const headless::HeadlessMatchStatus status = headless::RunHeadlessMatch(m, result, message);
  Runtime::Reset();
  switch (status) {
    case headless::HeadlessMatchStatus::Finished:
    case headless::HeadlessMatchStatus::NotAsAsked:
      std::fputs((o.json ? headless::FormatHeadlessResultJson(result)
                         : headless::FormatHeadlessResultText(result))
                     .c_str(),
                 stdout);
      if (status == headless::HeadlessMatchStatus::Finished) return 0;
      // What was played is shown, but a script must not take it for the match it asked for.
      std::fflush(stdout);
      break;
    case headless::HeadlessMatchStatus::ModeUnavailable:
      std::fprintf(stderr, "brasswold: %s\n", message.c_str());
      return 2;
    case headless::HeadlessMatchStatus::Failed:
      break;
  }
  std::fprintf(stderr, "brasswold: %s\n", message.c_str());
  return 1;
}

// A bare --headless run plays one bots match of every mode in turn; the worst outcome is the
// exit code.
int PlayEveryMode(const Options& o) {
  int worst = 0;
  bool first = true;
  for (const auto& [name, mode] : engine::assets::EnumNamesOf<common::GameModeKind>()) {
    if (!std::exchange(first, false)) std::fputs("\n", stdout);
    worst = std::max(worst, PlayHeadlessMatch(o, mode));
    // Each result stands whole before the next match's messages on standard error.
    std::fflush(stdout);
  }
  return worst;
}

// Hands the command line's match to the launch scene's loading screen.
void LaunchMatch(const Options& o) {
  auto* screen = engine::core::FindFirstObjectByType<match_ui::MatchLoadingController>(true);
  if (screen) screen->Show(ModeOf(o), HeroOf(o));
}

// The start-up time a player feels: from the process's start to the first drawn frame of the
// lobby, written once to the log.
class LobbyStartupTimer {
 public:
  LobbyStartupTimer()
      : shown_(lobby::MainMenuController::LobbyShown().Subscribe([this] { pending_ = true; })) {}
  void AfterPresent() {
    if (!std::exchange(pending_, false) || std::exchange(reported_, true)) return;
    const double seconds = engine::platform::SecondsSinceProcessStart();
    if (seconds < 0) return;
    char line[96];
    std::snprintf(line, sizeof line, "lobby drawn %.0f ms after the process started",
                  seconds * 1000.0);
    Log::Info("Brasswold", line);
  }

 private:
  engine::core::Subscription shown_;
  bool pending_ = false;
  bool reported_ = false;
};

}  // namespace

void RegisterEverything() {
  RegisterGame();
  RegisterLaunchScene();
  brasswold::scenes::dev::RegisterEngineDemoScene();
  brasswold::scenes::dev::RegisterUiDemoScene();
}

int Run(const Options& options, const FrameLoopHooks& hooks) {
  Runtime::SetHeadless(options.headless);
  Runtime::SetDevMode(options.dev);
  engine::platform::Paths::SetDataDirectoryOverride(options.dataDir);
  try {
    engine::platform::Paths::DataDirectory();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brasswold: %s\n", e.what());
    return 1;
  }

  // Asset types are registered before the check, which reads every file by its type.
  RegisterEverything();
  // Half-read data is worse than no start: every authored asset must read cleanly.
  try {
    engine::assets::Resources::ValidateAll();
    CheckGameData();
    localization::GameLocalization::CheckTables();
  } catch (const engine::assets::AssetError& e) {
    std::fprintf(stderr, "brasswold: cannot start: %s\n", e.what());
    return 1;
  } catch (const localization::TextTableError& e) {
    std::fprintf(stderr, "brasswold: cannot start: %s\n", e.Where().c_str());
    return 1;
  }
  if (options.listHeroes) {
    std::fputs(characters::HeroTable().c_str(), stdout);
    return 0;
  }

  StartupHooks::Run(StartupHooks::Stage::Reset);
  StartupHooks::Run(StartupHooks::Stage::BeforeFirstScene);
  if (options.language) {
    localization::GameLanguage language = localization::GameLanguage::English;
    localization::GameLocalization::TryLanguage(*options.language, language);
    localization::GameLocalization::UseForThisRun(language);
  }
  if (options.controls) {
    const std::string& c = *options.controls;
    settings::GameSettings::UseControlsForThisRun(c == "mobile" ? settings::PlayerInputMode::Mobile
                                                  : c == "pc"   ? settings::PlayerInputMode::PC
                                                                : settings::PlayerInputMode::Auto);
  }
  if (options.mode && !frontend::FrontendSessionState::NormalizeTankId(HeroOf(options))) {
    std::fprintf(stderr, "brasswold: %s\n", UnknownHeroError(HeroOf(options)).c_str());
    return 2;
  }
  if (options.mode && options.headless) return PlayHeadlessMatch(options, ModeOf(options));
  if (options.headless && !options.mode && !options.scene && !options.frames && !options.seconds) {
    return PlayEveryMode(options);
  }
  if (options.seed) bots::CharacterRosterRotation::ResetSession(*options.seed);
  scenes::SetBotsOnly(options.botsOnly);

  std::string scene = SceneFor(options);
  if (options.mode) {
    std::string error;
    std::string matchScene;
    if (!MatchSceneFor(options, matchScene, error)) {
      std::fprintf(stderr, "brasswold: %s\n", error.c_str());
      return 2;
    }
    // A named map is entered as it is; otherwise the launch scene's loading screen takes the
    // mode's route, as Play does.
    scene = options.map ? matchScene : kLaunchScene;
  }
  if (!SceneManager::IsRegistered(scene)) {
    std::fprintf(stderr, "brasswold: no scene named \"%s\" is built into this program\n",
                 options.scene ? options.scene->c_str() : scene.c_str());
    return 2;
  }
  engine::render::WindowOptions window;
  window.headless = options.headless;
  if (!engine::render::Host::Open(window)) {
    std::fprintf(stderr,
                 "brasswold: no window could be opened (no display?); use --headless to run "
                 "without one\n");
    return 1;
  }
  if (hooks.afterOpen) hooks.afterOpen();
  if (!options.headless) {
    Log::OpenFile(
        engine::platform::Paths::Join(engine::platform::Paths::DataDirectory(), "brasswold.log"));
  }
  // Without a sound device the window build plays on silently (one warning).
  if (options.headless) {
    engine::audio::AudioSystem::StartNull();
  } else {
    engine::audio::AudioSystem::StartDevice();
  }
  LobbyStartupTimer startupTimer;
  SceneManager::LoadImmediate(scene);
  if (options.mode && !options.map) LaunchMatch(options);

  bool bounded = options.frames || options.seconds;
  if (!bounded && options.headless) {
    // Nothing in a scene ends a headless run of it; say so instead of spinning forever.
    Log::Info("Brasswold",
              "scene ready; nothing ends a headless run of it (pass --frames or "
              "--seconds)");
    bounded = true;
  }
  // Headless frames run as fast as they can on a fixed 60 Hz clock; window frames follow the
  // real clock unless the hooks fix their step.
  const double step = 1.0 / 60.0;
  double last = engine::core::Time::realtimeSinceStartup();
  long frame = 0;
  while (!Runtime::quitRequested()) {
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && engine::core::Time::unscaledTime() >= *options.seconds - 1e-9) break;
    if (!options.frames && !options.seconds && bounded) break;
    if (hooks.beforeFrame) hooks.beforeFrame(frame);
    if (engine::render::Host::PumpEvents().quit) break;
    double dt = step;
    if (!options.headless) {
      double now = engine::core::Time::realtimeSinceStartup();
      dt = hooks.fixedWindowStep > 0 ? hooks.fixedWindowStep : now - last;
      last = now;
    }
    FrameDriver::Step(dt);
    engine::render::Host::Present();
    startupTimer.AfterPresent();
    if (hooks.afterFrame) hooks.afterFrame(frame);
    ++frame;
  }
  int screenshotFailed = 0;
  if (options.screenshot && !engine::render::Host::SaveScreenshot(*options.screenshot)) {
    std::fprintf(stderr, "brasswold: the screenshot \"%s\" could not be written\n",
                 options.screenshot->c_str());
    screenshotFailed = 1;
  }
  int code = Runtime::exitCode();
  Runtime::Reset();
  engine::audio::AudioSystem::Stop();
  engine::render::Host::Close();
  Log::CloseFile();
  return code != 0 ? code : screenshotFailed;
}

}  // namespace brasswold::app
