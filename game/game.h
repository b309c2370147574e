#pragma once
// Registration of everything the game's areas contribute before the first frame: asset
// types, scenes, templates and start-up hooks. Each area adds its call in game.cpp.

namespace brasswold {

void RegisterGame();

// The start check across the game's assets, once Resources::ValidateAll has read every file and
// every scene is registered: the hero catalog and the modes as wholes. Throws
// engine::assets::AssetError naming the file and the field.
void CheckGameData();

}  // namespace brasswold
