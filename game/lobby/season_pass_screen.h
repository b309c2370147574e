#pragma once
// The season pass screen's view: the header with the countdown and balances, the progress row
// with Claim All, and the scrolling row of tiers, each with its marker and its free and Gold Pass
// reward cards.

#include "engine/core/game_object.h"

namespace brasswold::lobby {

class SeasonPassController;

// Built hidden under `root`, one card per reward of the current season.
SeasonPassController* BuildSeasonPassScreen(engine::core::GameObject* root);

}  // namespace brasswold::lobby
