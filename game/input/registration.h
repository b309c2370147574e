#pragma once
// What the player's input contributes before the first frame: the presentation service's
// start-up hooks, and the answers the hero attack executor asks of the player's input (the
// router it aims with, the cancel signal).

namespace brasswold::input {

void RegisterInput();

}  // namespace brasswold::input
