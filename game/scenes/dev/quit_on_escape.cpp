/*
 * Wraps a scene's builder so that each build also adds an object that takes a left-over Escape and
 * quits with exit code 0.
 */
#include "game/scenes/dev/quit_on_escape.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/input/escape_press.h"

namespace brasswold::scenes::dev {

void QuitOnEscape::LateUpdate() {
  if (input::EscapePress::Take()) engine::core::Runtime::Quit(0);
}

void RegisterDevScene(std::string_view path, engine::core::SceneBuilder build) {
  // The path is copied and the builder moved into the lambda, which outlives this call.
  engine::core::SceneManager::Register(
      std::string(path), [build = std::move(build)](engine::core::Scene& scene) {
        build(scene);
        engine::core::GameObject::Create("Quit On Escape")->AddComponent<QuitOnEscape>();
      });
}

}  // namespace brasswold::scenes::dev
