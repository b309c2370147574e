#pragma once
// The working state of one map generation and the stages that fill it, in the order the
// pipeline runs them. Private to the generator.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/random.h"
#include "game/maps/authoring/map_generation_profile.h"
#include "game/maps/authoring/map_generation_settings.h"
#include "game/maps/map_asset_catalog.h"
#include "game/maps/map_grid.h"
#include "game/maps/map_marker_definition.h"
#include "game/maps/map_placed_asset.h"
#include "game/maps/map_region.h"
#include "game/maps/map_region_connection.h"

namespace brasswold::maps::authoring::generation {

using Cell = engine::Vector2Int;
using Choices = std::vector<int32_t>;

// Cells that no later cover or decoration may take. Cells outside the grid are never placeable,
// so only the grid's own cells are kept.
class CellMask {
 public:
  explicit CellMask(MapGridDimensions d)
      : width_(d.Width()), height_(d.Height()), cells_(static_cast<size_t>(d.CellCount()), 0) {}
  void Add(Cell c) {
    if (Inside(c)) cells_[Index(c)] = 1;
  }
  bool Has(Cell c) const { return Inside(c) && cells_[Index(c)] != 0; }

 private:
  bool Inside(Cell c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
  size_t Index(Cell c) const { return static_cast<size_t>(c.y) * width_ + c.x; }
  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> cells_;
};

struct CatalogLists {
  Choices ground, mainCover, secondaryCover, rocks, props, plants;
};

struct GenerationState {
  GenerationState(const MapAssetCatalog& catalog, const MapGenerationSettings& settings);

  const MapAssetCatalog& catalog;
  // A copy: a state may outlive the settings it was made from (tests keep one past the call).
  const MapGenerationSettings settings;
  engine::math::Random random;
  MapGenerationProfile profile;
  MapGridDimensions dims;
  int32_t cx;
  int32_t cy;
  std::vector<MapRegion> regions;
  std::vector<MapRegionConnection> connections;
  std::vector<MapPlacedAsset> placements;
  std::vector<MapMarkerDefinition> markers;
  CellMask occupied;
  std::vector<Cell> decorationCells;
  CatalogLists lists;
  // Placements per kind, kept as they are appended.
  std::array<int32_t, 6> kindCounts{};

  int32_t CountKind(MapPlacementKind kind) const { return kindCounts[static_cast<size_t>(kind)]; }
  void Append(MapPlacedAsset placement);
  bool CanPlace(Cell c) const;
  Cell Mirror(Cell c) const { return {c.x, dims.Height() - 1 - c.y}; }
  engine::Vector3 WorldOf(Cell c) const { return MapGrid::CellToWorld(c, dims, 2.0f, 0.0f); }
  Cell CellOf(engine::Vector3 position) const { return MapGrid::WorldToCell(position, dims, 2.0f); }
  const MapAssetEntry& Row(int32_t index) const { return *catalog.Row(index); }
  int32_t ChooseVaried(const Choices& choices, int32_t previous);
};

MapPlacedAsset CreatePlacement(const MapTemplate& objectTemplate, int32_t catalogIndex,
                               MapPlacementKind kind, engine::Vector3 position, float yaw,
                               Cell footprint, bool blocksMovement, bool blocksSight);

// Pipeline stages (procedural_map_generator.cpp).
CatalogLists BuildCatalogLists(const MapAssetCatalog& catalog, MapTheme requestedTheme);
void AddGround(GenerationState& s);

// Markers, open space and routes (generation_layout.cpp); none draws from the random source.
void AddMarkers(GenerationState& s);
void ReserveProtectedOpenSpace(GenerationState& s);
void ReserveRegions(GenerationState& s);
void ReserveReactorCardinalEntries(GenerationState& s);
void ReserveModeRoutes(GenerationState& s);
std::array<int32_t, 3> GetSpawnColumns(const MapGenerationProfile& profile, int32_t width);
std::vector<int32_t> GetLaneColumns(int32_t width, int32_t laneCount);
void ReserveSquare(GenerationState& s, Cell centre, int32_t radius);
void ReserveSegment(GenerationState& s, Cell start, Cell end, int32_t halfWidth);
void ReservePolyline(GenerationState& s, const std::vector<Cell>& points, int32_t halfWidth);

// Cover and decoration (generation_cover.cpp).
void AddModeSignatureCover(GenerationState& s);
void AddSpawnSightlineScreens(GenerationState& s);
void AddGameplayCover(GenerationState& s);
void AddDecorationPass(GenerationState& s);
std::vector<Cell> LineCells(Cell start, Cell end);

}  // namespace brasswold::maps::authoring::generation
