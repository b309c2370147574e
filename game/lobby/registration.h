#pragma once
// What the lobby contributes before the first frame: the menu scene.

namespace brasswold::lobby {

void RegisterLobby();

}  // namespace brasswold::lobby
