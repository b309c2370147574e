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
#include "game/common/match_types.h"
#include "game/maps/map_asset_catalog.h"
#include "game/maps/map_enums.h"
#include "game/maps/map_generation_metadata.h"
#include "game/maps/map_grid_dimensions.h"
#include "game/maps/map_marker_definition.h"
#include "game/maps/map_placed_asset.h"
#include "game/maps/map_region.h"
#include "game/maps/map_region_connection.h"

namespace brasswold::maps {

// Every field of a map as stored, with the values of a new map.
struct MapDefinitionFields {
  std::string mapId;
  std::string displayName = "New Brasswold Map";
  std::string author = "Brasswold";
  MapSourceKind sourceKind = MapSourceKind::Authored;
  MapReviewStatus reviewStatus = MapReviewStatus::WorkInProgress;
  int32_t seed = 0;
  MapSize size = MapSize::Medium;
  MapTheme theme = MapTheme::Mixed;
  maps::SupportedGameModes supportedGameModes = SupportedGameModes::Annihilation;
  engine::Bounds bounds =
      engine::Bounds::FromCenterExtents(engine::Vector3(0.0f), engine::Vector3(19, 4, 15));
  float gridSize = 2.0f;
  std::shared_ptr<MapAssetCatalog> assetCatalog;
  std::vector<MapPlacedAsset> placedAssets;
  std::vector<MapMarkerDefinition> markers;
  std::optional<MapGenerationMetadata> generationMetadata;
  std::vector<MapRegion> regions;
  std::vector<MapRegionConnection> connections;
  MapEdgeTreatment edgeTreatment = MapEdgeTreatment::None;
  std::vector<MapPlacedAsset> edgeDecorations;

  friend bool operator==(const MapDefinitionFields& a, const MapDefinitionFields& b);
};

class MapDefinition {
 public:
  using Fields = MapDefinitionFields;

  MapDefinition() = default;

  const std::string& MapId() const { return f_.mapId; }
  const std::string& DisplayName() const { return f_.displayName; }
  const std::string& Author() const { return f_.author; }
  MapSourceKind SourceKind() const { return f_.sourceKind; }
  MapReviewStatus ReviewStatus() const { return f_.reviewStatus; }
  int32_t Seed() const { return f_.seed; }
  MapSize Size() const { return f_.size; }
  MapTheme Theme() const { return f_.theme; }
  maps::SupportedGameModes SupportedGameModes() const { return f_.supportedGameModes; }
  const engine::Bounds& Bounds() const { return f_.bounds; }
  float GridSize() const { return f_.gridSize; }
  const std::shared_ptr<MapAssetCatalog>& AssetCatalog() const { return f_.assetCatalog; }
  const std::vector<MapPlacedAsset>& PlacedAssets() const { return f_.placedAssets; }
  const std::vector<MapMarkerDefinition>& Markers() const { return f_.markers; }
  const std::optional<MapGenerationMetadata>& GenerationMetadata() const {
    return f_.generationMetadata;
  }
  const std::vector<MapRegion>& Regions() const { return f_.regions; }
  const std::vector<MapRegionConnection>& Connections() const { return f_.connections; }
  MapEdgeTreatment EdgeTreatment() const { return f_.edgeTreatment; }
  const std::vector<MapPlacedAsset>& EdgeDecorations() const { return f_.edgeDecorations; }

  // From the bounds and the cell size, each quotient in single precision; (0, 0) when the cell
  // size is not a positive number.
  MapGridDimensions Dimensions() const { return DimensionsOf(f_.bounds, f_.gridSize); }
  // Why the grid cannot be built (a cell size of 0 or less, more than 1024 cells on a side);
  // empty when it can. Check it before anything
  // divides by the cell size or allocates from the dimensions.
  std::string GridProblem() const { return GridProblem(f_.bounds, f_.gridSize); }
  static std::string GridProblem(const engine::Bounds& bounds, float gridSize);
  static MapGridDimensions DimensionsOf(const engine::Bounds& bounds, float gridSize);

  // SoloFFA and ReactorRush test their own flags; every other mode the Annihilation flag.
  bool Supports(common::GameModeKind mode) const;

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

  // A map with every field as given (map files set fields as read, without the configuring
  // rules).
  static MapDefinition FromFields(Fields fields);
  const Fields& AllFields() const { return f_; }

  friend bool operator==(const MapDefinition& a, const MapDefinition& b) { return a.f_ == b.f_; }

 private:
  Fields f_;
};

// A 128-bit identifier from the system's random source, as 32 lower-case hexadecimal digits.
std::string NewMapIdentifier();

}  // namespace brasswold::maps
