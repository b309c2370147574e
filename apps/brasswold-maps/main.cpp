#include <iostream>
#include <string>
#include <vector>

#include "apps/brasswold-maps/map_tool.h"
#include "engine/core/core.h"
#include "game/game.h"

int main(int argc, char** argv) {
  // The tool never opens a window; the game's registration brings the catalogue's templates.
  engine::core::Runtime::SetHeadless(true);
  brasswold::RegisterGame();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = brasswold::maps_tool::RunMapTool(args, std::cout, std::cerr);
  engine::core::Runtime::Reset();
  return status;
}
