#pragma once
// The lobby's season pass widget as it stands under the settings button: the season and the
// Gold Pass state across the top, the tier beside the pass XP and its bar, the Gold Pass price
// and its button at the foot.

#include "engine/core/game_object.h"

namespace brasswold::lobby {

class GoldPassDialog;
class LobbySeasonPass;

LobbySeasonPass* BuildLobbySeasonPass(engine::core::GameObject* root, GoldPassDialog* dialog);

}  // namespace brasswold::lobby
