/*
 * Fills, copies, compares and fingerprints the fields of one map. ConfigureLayout turns grid
 * dimensions and a cell size into world bounds, and DimensionsOf works the dimensions back out of
 * bounds, which GridProblem uses to judge a grid. Identity, layout, content, regions and edges are
 * set by separate calls that leave the other groups alone. The signature is a hash of a text made
 * from the placements and a few settings. CopyFrom and operator== list the fields by hand, so a
 * new field must be added to both.
 */
#include "game/maps/map_definition.h"

#include <array>
#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>

#include "game/maps/map_grid.h"
#include "game/maps/map_text.h"

namespace brasswold::maps {

namespace {

std::string TrimmedOr(const std::string& text, const char* fallback) {
  std::string trimmed = Trim(text);
  return trimmed.empty() ? std::string(fallback) : trimmed;
}

// Side count of one axis: nearest(extent * 2 / cell size), formed in single precision.
int32_t SideOf(float extent, float gridSize) {
  // Extents are half sizes: 30 with a cell size of 4 gives 60 / 4 = 15 cells. The floor of 1 below
  // keeps a flat box from having no cells.
  const float quotient = extent * 2.0f / gridSize;
  return std::max(1, MapGrid::Nearest(quotient));
}

// FNV-1a over 128 bits: simple, stable on every machine and compiler, and plenty to tell
// layouts apart (signatures are not a defence against anyone).
std::string Hash128Hex(const std::string& text) {
  using u128 = unsigned __int128;
  const u128 prime = (u128{1} << 88) + 0x13B;
  u128 hash = (u128{0x6c62272e07bb0142ULL} << 64) | u128{0x62b821756295c58dULL};
  for (unsigned char c : text) {
    hash ^= c;
    hash *= prime;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(32, '0');
  // Fills from the right, lowest four bits first, so leading zeros are kept and the text is 32
  // digits long.
  for (int i = 31; i >= 0; --i) {
    hex[static_cast<size_t>(i)] = kDigits[static_cast<unsigned>(hash & 0xF)];
    hash >>= 4;
  }
  return hex;
}

}  // namespace

std::string NewMapIdentifier() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device source;
  std::string id;
  id.reserve(32);
  // Four 32-bit words of eight hex digits each make 32. The bits come from std::random_device and
  // not from a map seed, so a rerun is not expected to repeat an id.
  for (int word = 0; word < 4; ++word) {
    uint32_t bits = source();
    for (int i = 0; i < 8; ++i) {
      id.push_back(kDigits[bits & 0xF]);
      bits >>= 4;
    }
  }
  return id;
}

MapGridDimensions MapDefinition::DimensionsOf(const engine::Bounds& bounds, float gridSize) {
  // Written as a negated test so that NaN fails too; isfinite turns away infinity.
  if (!(gridSize > 0.0f) || !std::isfinite(gridSize)) return {};
  return {SideOf(bounds.extents.x, gridSize), SideOf(bounds.extents.z, gridSize)};
}

std::string MapDefinition::GridProblem(const engine::Bounds& bounds, float gridSize) {
  if (!(gridSize > 0.0f) || !std::isfinite(gridSize)) {
    return "the grid size must be a positive number of metres per cell";
  }
  const MapGridDimensions d = DimensionsOf(bounds, gridSize);
  // SideOf never gives less than 1, so only the upper limit can fail here, which is why the
  // message names just that. An empty result means the grid is usable.
  if (!MapGrid::IsPlayableSize(d)) {
    return "the bounds hold " + std::to_string(d.Width()) + " x " + std::to_string(d.Height()) +
           " cells; a map has at most " + std::to_string(MapGrid::kMaximumSide) +
           " cells on a side";
  }
  return {};
}

bool MapDefinition::Supports(common::GameModeKind mode) const {
  switch (mode) {
    case common::GameModeKind::SoloFFA:
      return HasFlag(f_.supportedGameModes, SupportedGameModes::SoloFFA);
    case common::GameModeKind::ReactorRush:
      return HasFlag(f_.supportedGameModes, SupportedGameModes::ReactorRush);
    // A mode without a case is answered by the Annihilation flag, the same fallback the
    // generator's ModesOf uses when it chooses the flags.
    default:
      return HasFlag(f_.supportedGameModes, SupportedGameModes::Annihilation);
  }
}

void MapDefinition::ConfigureIdentity(const std::string& id, const std::string& name,
                                      const std::string& author, MapSourceKind source,
                                      MapReviewStatus status) {
  std::string trimmedId = Trim(id);
  f_.mapId = trimmedId.empty() ? NewMapIdentifier() : std::move(trimmedId);
  f_.displayName = TrimmedOr(name, "Untitled Map");
  f_.author = TrimmedOr(author, "Unknown");
  f_.sourceKind = source;
  f_.reviewStatus = status;
}

void MapDefinition::ConfigureLayout(int32_t seed, MapSize size, MapTheme theme,
                                    maps::SupportedGameModes modes, float cellSize,
                                    std::shared_ptr<MapAssetCatalog> catalog,
                                    std::optional<MapGenerationMetadata> metadata,
                                    std::optional<MapGridDimensions> dimensions) {
  // Thrown before the first assignment, so a rejected size leaves the map as it was.
  if (dimensions && !MapGrid::IsPlayableSize(*dimensions)) {
    throw std::invalid_argument("invalid map bounds: " + std::to_string(dimensions->Width()) +
                                " x " + std::to_string(dimensions->Height()) +
                                " cells (1 to 1024 on a side)");
  }
  f_.seed = seed;
  f_.size = size;
  f_.theme = theme;
  f_.supportedGameModes = modes;
  f_.gridSize = MapGrid::ClampCellSize(cellSize);
  const MapGridDimensions d = dimensions ? *dimensions : MapGrid::GetDimensions(size);
  // Uses the clamped cell size just stored, not the argument; with the raw one, DimensionsOf could
  // read back a different cell count.
  f_.bounds = MapGrid::GetBounds(d, f_.gridSize);
  f_.assetCatalog = std::move(catalog);
  f_.generationMetadata = std::move(metadata);
}

void MapDefinition::ReplaceContent(std::vector<MapPlacedAsset> placements,
                                   std::vector<MapMarkerDefinition> markers) {
  f_.placedAssets = std::move(placements);
  f_.markers = std::move(markers);
}

void MapDefinition::SetRegions(std::vector<MapRegion> regions,
                               std::vector<MapRegionConnection> routes) {
  f_.regions = std::move(regions);
  f_.connections = std::move(routes);
}

void MapDefinition::SetEdges(MapEdgeTreatment treatment, std::vector<MapPlacedAsset> items) {
  f_.edgeTreatment = treatment;
  f_.edgeDecorations = std::move(items);
}

void MapDefinition::CopyFrom(const MapDefinition* source) {
  if (!source || source == this) return;
  const MapDefinition& s = *source;
  // Runs the trimming and fallbacks again, so a source with a blank id gets a fresh one in the
  // copy and the two then compare unequal.
  ConfigureIdentity(s.f_.mapId, s.f_.displayName, s.f_.author, s.f_.sourceKind, s.f_.reviewStatus);
  f_.seed = s.f_.seed;
  f_.size = s.f_.size;
  f_.theme = s.f_.theme;
  f_.supportedGameModes = s.f_.supportedGameModes;
  f_.bounds = s.f_.bounds;
  f_.gridSize = s.f_.gridSize;
  f_.assetCatalog = s.f_.assetCatalog;
  f_.generationMetadata.reset();
  if (const auto& m = s.f_.generationMetadata) {
    // Positional like the call in MetadataOf, so both must follow any change to the constructor's
    // parameters.
    f_.generationMetadata.emplace(
        m->TargetMode(), m->Archetype(), m->ProfileName(), m->ContestRadiusCells(), m->Strategy(),
        m->Symmetry(), m->LaneCount(), m->CoverDensity(), m->DestructibleDensity(),
        m->DecorationDensity(), m->MainCoverBudget(), m->SecondaryCoverBudget(),
        m->DestructibleBudget(), m->DecorativeRockBudget(), m->DecorativePropBudget(),
        m->PlantBudget(), m->DecorationSpacingCells(), m->LaneClearHalfWidthCells());
  }
  ReplaceContent(s.f_.placedAssets, s.f_.markers);
  SetRegions(s.f_.regions, s.f_.connections);
  SetEdges(s.f_.edgeTreatment, s.f_.edgeDecorations);
}

// Writes seed, size, theme and archetype, then row index, x, z and yaw for each placement in list
// order, so reordering placements changes the signature. Row 3 at x 5, z -2 and yaw 90 becomes
// "3:500,-200,90;". Height, scale, markers, regions and edge decorations are not part of it.
std::string MapDefinition::LayoutSignatureText() const {
  std::string text;
  text.reserve(32 + f_.placedAssets.size() * 24);
  const int32_t archetype =
      f_.generationMetadata ? static_cast<int32_t>(f_.generationMetadata->Archetype()) : -1;
  for (int32_t value :
       {f_.seed, static_cast<int32_t>(f_.size), static_cast<int32_t>(f_.theme), archetype}) {
    text += std::to_string(value);
    text += '|';
  }
  for (const MapPlacedAsset& p : f_.placedAssets) {
    // Hundredths of a unit, rounded below: 2.004 and 2.0 both read 200, which hides tiny float
    // differences.
    const float x = p.Position().x * 100.0f;
    const float z = p.Position().z * 100.0f;
    text += std::to_string(p.CatalogIndex());
    text += ':';
    text += std::to_string(MapGrid::Nearest(x));
    text += ',';
    text += std::to_string(MapGrid::Nearest(z));
    text += ',';
    text += std::to_string(MapGrid::Nearest(p.EulerAngles().y));
    text += ';';
  }
  return text;
}

std::string MapDefinition::ComputeLayoutSignature() const {
  return Hash128Hex(LayoutSignatureText());
}

// Takes the fields as given, with none of the trimming, clamping or size checks of the Configure
// calls.
MapDefinition MapDefinition::FromFields(Fields fields) {
  MapDefinition m;
  m.f_ = std::move(fields);
  return m;
}

bool operator==(const MapDefinitionFields& a, const MapDefinitionFields& b) {
  // The catalogue is compared by pointer, so maps holding two separate catalogues differ even when
  // the rows are equal.
  return a.mapId == b.mapId && a.displayName == b.displayName && a.author == b.author &&
         a.sourceKind == b.sourceKind && a.reviewStatus == b.reviewStatus && a.seed == b.seed &&
         a.size == b.size && a.theme == b.theme && a.supportedGameModes == b.supportedGameModes &&
         a.bounds.center == b.bounds.center && a.bounds.extents == b.bounds.extents &&
         a.gridSize == b.gridSize && a.assetCatalog == b.assetCatalog &&
         a.placedAssets == b.placedAssets && a.markers == b.markers &&
         a.generationMetadata == b.generationMetadata && a.regions == b.regions &&
         a.connections == b.connections && a.edgeTreatment == b.edgeTreatment &&
         a.edgeDecorations == b.edgeDecorations;
}

}  // namespace brasswold::maps
