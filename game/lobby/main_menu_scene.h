#pragma once
// The menu scene: the hero preview stage and the lobby canvas with its screens.

#include "engine/core/scene.h"

namespace brasswold::lobby {

void BuildMainMenuScene(engine::core::Scene& scene);

}  // namespace brasswold::lobby
