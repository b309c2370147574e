#include "apps/brasswold/app.h"

#include <cstdio>
#include <exception>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/platform/paths.h"
#include "game/game.h"

namespace brasswold::app {

namespace {

using engine::core::FrameDriver;
using engine::core::Log;
using engine::core::Runtime;
using engine::core::SceneManager;
using engine::core::StartupHooks;

constexpr const char* kBootScene = "Assets/_Project/Scenes/BW_Boot";

// Until the lobby exists the game starts in an empty boot scene.
void RegisterBootScene() {
  SceneManager::Register(kBootScene,
                         [](engine::core::Scene&) { engine::core::GameObject::Create("Boot"); });
}

std::string SceneFor(const Options& o) {
  if (!o.scene) return kBootScene;
  const std::string& name = *o.scene;
  if (name == "engine-demo") return "Dev/EngineDemo";
  if (name == "ui-demo") return "Dev/UiDemo";
  return name;
}

}  // namespace

void RegisterEverything() {
  RegisterBootScene();
}

int Run(const Options& options) {
  Runtime::SetHeadless(options.headless);
  Runtime::SetDevMode(options.dev);
  engine::platform::Paths::SetDataDirectoryOverride(options.dataDir);
  try {
    engine::platform::Paths::DataDirectory();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brasswold: %s\n", e.what());
    return 1;
  }

  // Half-read data is worse than no start: every authored asset must read cleanly.
  try {
    engine::assets::Resources::ValidateAll();
  } catch (const engine::assets::AssetError& e) {
    std::fprintf(stderr, "brasswold: cannot start: %s\n", e.what());
    return 1;
  }

  RegisterEverything();
  StartupHooks::Run(StartupHooks::Stage::Reset);
  StartupHooks::Run(StartupHooks::Stage::BeforeFirstScene);

  std::string scene = SceneFor(options);
  if (!SceneManager::IsRegistered(scene)) {
    std::fprintf(stderr, "brasswold: no scene named \"%s\" is built into this program\n",
                 options.scene ? options.scene->c_str() : scene.c_str());
    return 2;
  }
  SceneManager::LoadImmediate(scene);

  if (!options.headless) {
    Log::Warning("Brasswold", "no window back end is built yet; running headless");
  }
  bool bounded = options.frames || options.seconds;
  if (!bounded && scene == kBootScene) {
    // Nothing in the boot scene ever ends the run; say so instead of spinning forever.
    Log::Info("Brasswold", "boot scene ready; nothing to play yet (pass --frames or --seconds)");
    bounded = true;
  }
  const double step = 1.0 / 60.0;
  long frame = 0;
  while (!Runtime::quitRequested()) {
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && frame * step >= *options.seconds - 1e-9) break;
    if (!options.frames && !options.seconds && bounded) break;
    FrameDriver::Step(step);
    ++frame;
  }
  int code = Runtime::exitCode();
  Runtime::Reset();
  return code;
}

}  // namespace brasswold::app
