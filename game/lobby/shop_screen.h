#pragma once
// The shop screen's view: the header with the balances and the network notice, the four tabs
// with their highlight, the scrolling page of sections (the offer of the day first, then the
// chests, the coin packs and the gem packs), and the purchase dialog over it all.

#include "engine/core/game_object.h"

namespace brasswold::lobby {

class ShopController;

// Built hidden under `root`, one card per offer of the shipped catalogue.
ShopController* BuildShopScreen(engine::core::GameObject* root);

}  // namespace brasswold::lobby
