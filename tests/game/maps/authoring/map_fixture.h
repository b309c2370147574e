/*
 * Turns rows of text into a complete map definition by looking up each character first as a
 * marker, then as a catalogue placement, and rejecting whatever is neither an open cell nor known.
 * A character's position in the placement string doubles as its catalogue row, which ties the
 * string, the category list and the stored asset index together. Templates and the catalogue are
 * created on first use and then shared by every map in the process. Identity and layout are
 * configured before content and regions are added. A second builder fills the raw fields directly,
 * for maps whose grid has to fail.
 */
#pragma once
// Small maps drawn as text for the map tool tests, one character per 2 m cell, the first line
// the top row (largest y). Legend:
//   '.' open          '#' static cover    'S' structure    'c' destructible cover
//   'd' decoration    '~' hazard (walkable)
//   'B' / 'R' blue / red spawn   'F' free-for-all spawn   'X' reactor core
//   'b' / 'r' blue / red deposit zone
// Every placement comes from the fixture catalogue (one row per placement character) and blocks
// movement and sight when its kind does.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/maps/authoring/map_validation_report.h"
#include "game/maps/map_definition.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps::test {

// The order matters: 'c' at index 2 is catalogue row 2 and takes the third category. A new
// character needs a category at the same position, or the catalogue loop reads past the end of
// that array.
inline const std::string kFixtureCharacters = "#Scd~";

// Looks the path up before registering it, so repeated calls for one character return the same
// template and placements match the catalogue entry.
inline std::shared_ptr<engine::core::ObjectTemplate> FixtureTemplate(char c) {
  const std::string path = std::string("Tests/MapFixture/") + c;
  if (auto found = engine::core::Templates::Find(path)) return found;
  return engine::core::Templates::Register(path, [](engine::core::GameObject* parent) {
    return engine::core::GameObject::Create("Fixture", parent);
  });
}

inline std::shared_ptr<MapAssetCatalog> FixtureCatalog() {
  // Built once by the lambda on the first call. Later calls hand out the same pointer, so a change
  // made through it would show in every fixture map.
  static const auto catalog = [] {
    std::vector<std::optional<MapAssetEntry>> rows;
    const MapAssetCategory categories[] = {MapAssetCategory::Obstacle, MapAssetCategory::Rock,
                                           MapAssetCategory::Obstacle, MapAssetCategory::Plant,
                                           MapAssetCategory::Lava};
    for (size_t i = 0; i < kFixtureCharacters.size(); ++i) {
      rows.emplace_back(MapAssetEntry(FixtureTemplate(kFixtureCharacters[i]),
                                      std::string("Fixture ") + kFixtureCharacters[i],
                                      categories[i]));
    }
    return std::make_shared<MapAssetCatalog>(std::move(rows));
  }();
  return catalog;
}

// The default stands for '~' only because PictureMap calls this after finding the character in the
// placement string. Any other character passed directly would also come back as a hazard.
inline MapPlacementKind KindOf(char c) {
  switch (c) {
    case '#':
      return MapPlacementKind::StaticCover;
    case 'S':
      return MapPlacementKind::Structure;
    case 'c':
      return MapPlacementKind::DestructibleCover;
    case 'd':
      return MapPlacementKind::Decoration;
    default:
      return MapPlacementKind::Hazard;
  }
}

// Case matters: 'B' is a team spawn while 'b' is a deposit zone. An empty result sends the caller
// on to the placement lookup.
inline std::optional<MapMarkerKind> MarkerOf(char c) {
  switch (c) {
    case 'B':
      return MapMarkerKind::BlueSpawn;
    case 'R':
      return MapMarkerKind::RedSpawn;
    case 'F':
      return MapMarkerKind::FFASpawn;
    case 'X':
      return MapMarkerKind::ReactorCore;
    case 'b':
      return MapMarkerKind::BlueDepositZone;
    case 'r':
      return MapMarkerKind::RedDepositZone;
    default:
      return std::nullopt;
  }
}

struct PictureOptions {
  MapSize size = MapSize::Small;
  maps::SupportedGameModes modes = SupportedGameModes::Annihilation;
  std::optional<MapGenerationMetadata> metadata;
  std::vector<MapRegion> regions;
  std::vector<MapRegionConnection> connections;
};

// Throws std::invalid_argument for ragged rows or an unknown character, so a typing slip in a
// picture fails the test at once.
inline MapDefinition PictureMap(const std::vector<std::string>& rows,
                                const PictureOptions& options = {}) {
  const int32_t height = static_cast<int32_t>(rows.size());
  // The first row sets the width for all. The height test keeps front() from being called on an
  // empty vector.
  const int32_t width = height > 0 ? static_cast<int32_t>(rows.front().size()) : 0;
  const MapGridDimensions dims(width, height);
  MapDefinition map;
  map.ConfigureIdentity("fixture", "Fixture", "Tests", MapSourceKind::Authored,
                        MapReviewStatus::WorkInProgress);
  // The cell size of 2 here must equal the one given to CellToWorld below, or the placements would
  // land in other cells than the picture shows.
  map.ConfigureLayout(1, options.size, MapTheme::Mixed, options.modes, 2.0f, FixtureCatalog(),
                      options.metadata, dims);
  std::vector<MapPlacedAsset> placements;
  std::vector<MapMarkerDefinition> markers;
  for (int32_t row = 0; row < height; ++row) {
    // Checked before the row is read, since a shorter row would be indexed past its end.
    if (static_cast<int32_t>(rows[static_cast<size_t>(row)].size()) != width) {
      throw std::invalid_argument("fixture rows of unequal length");
    }
    // Text runs downwards while y grows upwards: with three rows, row 0 becomes y = 2 and row 2
    // becomes y = 0.
    const int32_t y = height - 1 - row;
    for (int32_t x = 0; x < width; ++x) {
      const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
      const engine::Vector3 at = MapGrid::CellToWorld({x, y}, dims, 2.0f, 0.0f);
      if (const auto marker = MarkerOf(c)) {
        markers.emplace_back(*marker, at, engine::Vector3(0.0f), 1.0f);
      } else if (const size_t index = kFixtureCharacters.find(c); index != std::string::npos) {
        const MapPlacementKind kind = KindOf(c);
        // Decoration and hazards stay passable. This list is separate from KindOf, so a new
        // blocking character has to be added in both places.
        const bool blocks = c == '#' || c == 'S' || c == 'c';
        placements.emplace_back(FixtureTemplate(c), static_cast<int32_t>(index), "Fixture", kind,
                                at, engine::Vector3(0.0f), engine::Vector3(1.0f),
                                engine::Vector2Int(1, 1), blocks, blocks);
      } else if (c != '.') {
        throw std::invalid_argument(std::string("unknown fixture character ") + c);
      }
    }
  }
  map.ReplaceContent(std::move(placements), std::move(markers));
  map.SetRegions(options.regions, options.connections);
  return map;
}

// The codes of a report's issues, in order.
inline std::vector<std::string> Codes(const authoring::MapValidationReport& report) {
  std::vector<std::string> codes;
  for (const auto& issue : report.Issues()) codes.push_back(issue.Code());
  return codes;
}

// A map of nothing but bounds, cell size and markers, for grids that cannot be built.
inline MapDefinition BoundsMap(engine::Vector3 extents, float gridSize,
                               std::vector<MapMarkerDefinition> markers = {}) {
  // Skips the layout step, so a cell size of zero reaches the definition as given.
  MapDefinition::Fields f;
  f.bounds = engine::Bounds::FromCenterExtents(engine::Vector3(0.0f), extents);
  f.gridSize = gridSize;
  f.markers = std::move(markers);
  return MapDefinition::FromFields(std::move(f));
}

}  // namespace brasswold::maps::test
