#pragma once
// One map: identity, size, theme, supported modes, bounds and cell size, the shared asset
// catalogue, every placed asset and marker, how it was generated, its region graph and its edge
// decoration. Authoring data: the generator writes one, the validator and scorer read one, map
// files hold one; the running game never reads it (a map reaches a match as a built scene).
//
// The bounds and the cell size decide the grid, not `size`: a new map describes 19 x 15 cells
// while its size says Medium.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "game/maps/map_asset_catalog.h"
#include "game/maps/map_enums.h"
#include "game/maps/map_generation_metadata.h"
#include "game/maps/map_grid_dimensions.h"
#include "game/maps/map_marker_definition.h"
#include "game/maps/map_placed_asset.h"
#include "game/maps/map_region.h"
#include "game/maps/map_region_connection.h"
#include "game/match/match_types.h"

namespace brasswold::maps {

class MapDefinition {
 public:
  MapDefinition() = default;

  const std::string& MapId() const { return mapId_; }
  const std::string& DisplayName() const { return displayName_; }
  const std::string& Author() const { return author_; }
  MapSourceKind SourceKind() const { return sourceKind_; }
  MapReviewStatus ReviewStatus() const { return reviewStatus_; }
  int32_t Seed() const { return seed_; }
  MapSize Size() const { return size_; }
  MapTheme Theme() const { return theme_; }
  maps::SupportedGameModes SupportedGameModes() const { return supportedGameModes_; }
  const engine::Bounds& Bounds() const { return bounds_; }
  float GridSize() const { return gridSize_; }
  const std::shared_ptr<MapAssetCatalog>& AssetCatalog() const { return assetCatalog_; }
  const std::vector<MapPlacedAsset>& PlacedAssets() const { return placedAssets_; }
  const std::vector<MapMarkerDefinition>& Markers() const { return markers_; }
  const std::optional<MapGenerationMetadata>& GenerationMetadata() const {
    return generationMetadata_;
  }
  const std::vector<MapRegion>& Regions() const { return regions_; }
  const std::vector<MapRegionConnection>& Connections() const { return connections_; }
  MapEdgeTreatment EdgeTreatment() const { return edgeTreatment_; }
  const std::vector<MapPlacedAsset>& EdgeDecorations() const { return edgeDecorations_; }

  // From the bounds and the cell size, each quotient in single precision; (0, 0) when the cell
  // size is not a positive number.
  MapGridDimensions Dimensions() const { return DimensionsOf(bounds_, gridSize_); }
  // Why the grid cannot be built (a cell size of 0 or less, more than 1024 cells on a side);
  // empty when it can. Check it before anything
  // divides by the cell size or allocates from the dimensions.
  std::string GridProblem() const { return GridProblem(bounds_, gridSize_); }
  static std::string GridProblem(const engine::Bounds& bounds, float gridSize);
  static MapGridDimensions DimensionsOf(const engine::Bounds& bounds, float gridSize);

  // SoloFFA and ReactorRush test their own flags; every other mode the Annihilation flag.
  bool Supports(match::GameModeKind mode) const;

  // Blank texts take their defaults (a fresh random id, "Untitled Map", "Unknown"); the others
  // are trimmed.
  void ConfigureIdentity(const std::string& id, const std::string& name, const std::string& author,
                         MapSourceKind source, MapReviewStatus status);
  // Bounds centred on the origin from the dimensions (explicit, or the size's preset) and the
  // cell size (raised to 0.25). Throws std::invalid_argument for explicit dimensions that are
  // not 1 to 1024 cells on a side. The content lists are kept.
  void ConfigureLayout(int32_t seed, MapSize size, MapTheme theme, maps::SupportedGameModes modes,
                       float cellSize, std::shared_ptr<MapAssetCatalog> catalog,
                       std::optional<MapGenerationMetadata> metadata,
                       std::optional<MapGridDimensions> dimensions = std::nullopt);
  void ReplaceContent(std::vector<MapPlacedAsset> placements,
                      std::vector<MapMarkerDefinition> markers);
  void SetRegions(std::vector<MapRegion> regions, std::vector<MapRegionConnection> routes);
  void SetEdges(MapEdgeTreatment treatment, std::vector<MapPlacedAsset> items);
  // Copies a map into this one (a missing source changes nothing); identity goes through
  // ConfigureIdentity and the metadata through its constructor, so their rules apply again.
  void CopyFrom(const MapDefinition* source);

  // 32 lower-case hexadecimal digits that tell layouts apart: the seed, size, theme, archetype
  // and every placement's catalogue index, position on the ground and yaw. Markers, regions,
  // edges, heights, scales and kinds do not enter it.
  std::string ComputeLayoutSignature() const;
  // The text ComputeLayoutSignature hashes.
  std::string LayoutSignatureText() const;

  // Every field as stored; used by map files, which set fields as read.
  struct Fields;
  static MapDefinition FromFields(Fields fields);

  friend bool operator==(const MapDefinition& a, const MapDefinition& b);

 private:
  std::string mapId_;
  std::string displayName_ = "New Brasswold Map";
  std::string author_ = "Brasswold";
  MapSourceKind sourceKind_ = MapSourceKind::Authored;
  MapReviewStatus reviewStatus_ = MapReviewStatus::WorkInProgress;
  int32_t seed_ = 0;
  MapSize size_ = MapSize::Medium;
  MapTheme theme_ = MapTheme::Mixed;
  maps::SupportedGameModes supportedGameModes_ = SupportedGameModes::Annihilation;
  engine::Bounds bounds_ =
      engine::Bounds::FromCenterExtents(engine::Vector3(0.0f), engine::Vector3(19, 4, 15));
  float gridSize_ = 2.0f;
  std::shared_ptr<MapAssetCatalog> assetCatalog_;
  std::vector<MapPlacedAsset> placedAssets_;
  std::vector<MapMarkerDefinition> markers_;
  std::optional<MapGenerationMetadata> generationMetadata_;
  std::vector<MapRegion> regions_;
  std::vector<MapRegionConnection> connections_;
  MapEdgeTreatment edgeTreatment_ = MapEdgeTreatment::None;
  std::vector<MapPlacedAsset> edgeDecorations_;
};

struct MapDefinition::Fields {
  std::string mapId;
  std::string displayName;
  std::string author;
  MapSourceKind sourceKind = MapSourceKind::Authored;
  MapReviewStatus reviewStatus = MapReviewStatus::WorkInProgress;
  int32_t seed = 0;
  MapSize size = MapSize::Medium;
  MapTheme theme = MapTheme::Mixed;
  maps::SupportedGameModes supportedGameModes = SupportedGameModes::Annihilation;
  engine::Bounds bounds;
  float gridSize = 2.0f;
  std::shared_ptr<MapAssetCatalog> assetCatalog;
  std::vector<MapPlacedAsset> placedAssets;
  std::vector<MapMarkerDefinition> markers;
  std::optional<MapGenerationMetadata> generationMetadata;
  std::vector<MapRegion> regions;
  std::vector<MapRegionConnection> connections;
  MapEdgeTreatment edgeTreatment = MapEdgeTreatment::None;
  std::vector<MapPlacedAsset> edgeDecorations;
};

// A 128-bit identifier from the system's random source, as 32 lower-case hexadecimal digits.
std::string NewMapIdentifier();

}  // namespace brasswold::maps
