#pragma once
// An arena drawn as text, one character per 2 m map cell, and the geometry built from it.
//
// The first line is the north edge (largest world Z), the first column the west edge (smallest
// world X); the grid is centred on the world origin like every map grid, so with odd sizes the
// centre cell sits on the origin. Legend:
//   '#' wall (2.4 m)          '=' low cover (1 m; blocks shots and walking, not the view)
//   'c' crate                 'o' barrel (crates and barrels break when shot to zero)
//   '*' bush bed: a grass tile grows on it, a bush to hide in
//   'B' / 'R' blue / red team spawn (facing the other side)
//   'F' free-for-all spawn marker (facing the centre)
//   'H' chest: a Battle Royale crate ("Chest N"), solid in every mode, breakable in that one
//   'X' the reactor: where the Reactor Rush energy cells appear
//   'b' / 'r' blue / red deposit zone
//   '.' open ground
// Runs of walls and of low cover along a row are built as one block each.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace brasswold::maps {
class MapMarker;
}
namespace brasswold::match {
class TeamSpawnPoint;
}

namespace brasswold::scenes {

class ArenaLayout {
 public:
  static constexpr float kCellSize = 2.0f;

  // Throws std::invalid_argument for an empty layout, rows of unequal length, even sizes or an
  // unknown character.
  explicit ArenaLayout(std::vector<std::string_view> rows);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Cell (x along X, y along Z) to the world centre of the cell, at ground height.
  engine::Vector3 CellCentre(int x, int y) const;
  // The character of cell (x, y); y counts from the south edge.
  char At(int x, int y) const;
  // Metres along X and Z.
  float WorldWidth() const { return static_cast<float>(width_) * kCellSize; }
  float WorldDepth() const { return static_cast<float>(height_) * kCellSize; }
  int Count(char kind) const;

 private:
  std::vector<std::string> rows_;  // north first
  int width_ = 0;
  int height_ = 0;
};

struct ArenaGeometry {
  engine::core::GameObject* root = nullptr;
  std::vector<match::TeamSpawnPoint*> blueSpawns;
  std::vector<match::TeamSpawnPoint*> redSpawns;
  std::vector<maps::MapMarker*> freeForAllSpawns;
  std::vector<engine::core::GameObject*> crates;
  std::vector<engine::core::GameObject*> barrels;
  std::vector<engine::core::GameObject*> bushBeds;
  std::vector<engine::core::GameObject*> chests;
  std::vector<engine::Vector3> reactors;
  std::vector<engine::Vector3> blueDeposits;
  std::vector<engine::Vector3> redDeposits;
  int blocks = 0;  // wall and cover blocks built
};

// Builds ground, walls, cover, breakable props, bushes and markers under a new root object.
ArenaGeometry BuildArenaGeometry(const ArenaLayout& layout, const std::string& name);

}  // namespace brasswold::scenes
