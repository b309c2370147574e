#pragma once
// Ends the program on an Escape that nothing else in the scene took: a development scene has no
// menu to return to, so Escape is the way out. It asks late in the frame, after the scene's own
// screens had their chance at the press.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace brasswold::scenes::dev {

class QuitOnEscape : public engine::core::Component {
 public:
  void LateUpdate() override;
};

// Registers a development scene whose builder is followed by a QuitOnEscape.
void RegisterDevScene(std::string_view path, engine::core::SceneBuilder build);

}  // namespace brasswold::scenes::dev
