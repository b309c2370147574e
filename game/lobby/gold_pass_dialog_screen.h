#pragma once
// The Gold Pass checkout dialog's view: a shade over the whole menu, and the panel with the
// title block, the close button, the product area (the Gold Pass's contents or a gem pack's),
// the message area, the price, the two buttons and the notice line.

#include "engine/core/game_object.h"

namespace brasswold::lobby {

class GoldPassDialog;

// Built hidden under `root`, the menu's canvas.
GoldPassDialog* BuildGoldPassDialog(engine::core::GameObject* root);

}  // namespace brasswold::lobby
