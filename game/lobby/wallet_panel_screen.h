#pragma once
// The object template of the wallet and account panel: a full-screen shade that blocks what lies
// beneath, and the card with the title, the account state, the details and the six buttons.

#include "engine/core/game_object.h"

namespace brasswold::lobby {

class WalletAccountPanel;

// The card's design size; the panel scales it down to fit smaller screens.
inline constexpr float kWalletCardWidth = 1880;
inline constexpr float kWalletCardHeight = 1240;

// Builds the panel under `parent` (the root canvas that opens it).
engine::core::GameObject* BuildWalletPanel(engine::core::GameObject* parent);
// Registers the template under WalletAccountPanel::kTemplatePath and lets the settings' wallet
// row open it.
void RegisterWalletPanel();

}  // namespace brasswold::lobby
