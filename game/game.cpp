#include "game/game.h"

namespace brasswold {

void RegisterGame() {
  // Each area registers here, in dependency order.
}

}  // namespace brasswold
