#pragma once
// Registration of everything the game's areas contribute before the first frame: asset
// types, scenes, templates and start-up hooks. Each area adds its call in game.cpp.

namespace brasswold {

void RegisterGame();

}  // namespace brasswold
