#pragma once
// The hero collection's view: the page with its header and tabs, the grid of hero cards with
// live thumbnails, the details, unlock and upgrade panels beside it, and the unlock dialog.

#include "engine/core/game_object.h"

namespace brasswold::lobby {

class TankSelectionController;

// Built hidden under `root`, one card per hero of the catalog.
TankSelectionController* BuildHeroCollection(engine::core::GameObject* root);

}  // namespace brasswold::lobby
