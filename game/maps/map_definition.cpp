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
  if (!(gridSize > 0.0f) || !std::isfinite(gridSize)) return {};
  return {SideOf(bounds.extents.x, gridSize), SideOf(bounds.extents.z, gridSize)};
}

std::string MapDefinition::GridProblem(const engine::Bounds& bounds, float gridSize) {
  if (!(gridSize > 0.0f) || !std::isfinite(gridSize)) {
    return "the grid size must be a positive number of metres per cell";
  }
  const MapGridDimensions d = DimensionsOf(bounds, gridSize);
  if (!MapGrid::IsPlayableSize(d)) {
    return "the bounds hold " + std::to_string(d.Width()) + " x " + std::to_string(d.Height()) +
           " cells; a map has at most " + std::to_string(MapGrid::kMaximumSide) +
           " cells on a side";
  }
  return {};
}

bool MapDefinition::Supports(match::GameModeKind mode) const {
  switch (mode) {
    case match::GameModeKind::SoloFFA:
      return HasFlag(supportedGameModes_, SupportedGameModes::SoloFFA);
    case match::GameModeKind::ReactorRush:
      return HasFlag(supportedGameModes_, SupportedGameModes::ReactorRush);
    default:
      return HasFlag(supportedGameModes_, SupportedGameModes::Annihilation);
  }
}

void MapDefinition::ConfigureIdentity(const std::string& id, const std::string& name,
                                      const std::string& author, MapSourceKind source,
                                      MapReviewStatus status) {
  std::string trimmedId = Trim(id);
  mapId_ = trimmedId.empty() ? NewMapIdentifier() : std::move(trimmedId);
  displayName_ = TrimmedOr(name, "Untitled Map");
  author_ = TrimmedOr(author, "Unknown");
  sourceKind_ = source;
  reviewStatus_ = status;
}

void MapDefinition::ConfigureLayout(int32_t seed, MapSize size, MapTheme theme,
                                    maps::SupportedGameModes modes, float cellSize,
                                    std::shared_ptr<MapAssetCatalog> catalog,
                                    std::optional<MapGenerationMetadata> metadata,
                                    std::optional<MapGridDimensions> dimensions) {
  if (dimensions && !MapGrid::IsPlayableSize(*dimensions)) {
    throw std::invalid_argument("invalid map bounds: " + std::to_string(dimensions->Width()) +
                                " x " + std::to_string(dimensions->Height()) +
                                " cells (1 to 1024 on a side)");
  }
  seed_ = seed;
  size_ = size;
  theme_ = theme;
  supportedGameModes_ = modes;
  gridSize_ = MapGrid::ClampCellSize(cellSize);
  const MapGridDimensions d = dimensions ? *dimensions : MapGrid::GetDimensions(size);
  bounds_ = MapGrid::GetBounds(d, gridSize_);
  assetCatalog_ = std::move(catalog);
  generationMetadata_ = std::move(metadata);
}

void MapDefinition::ReplaceContent(std::vector<MapPlacedAsset> placements,
                                   std::vector<MapMarkerDefinition> markers) {
  placedAssets_ = std::move(placements);
  markers_ = std::move(markers);
}

void MapDefinition::SetRegions(std::vector<MapRegion> regions,
                               std::vector<MapRegionConnection> routes) {
  regions_ = std::move(regions);
  connections_ = std::move(routes);
}

void MapDefinition::SetEdges(MapEdgeTreatment treatment, std::vector<MapPlacedAsset> items) {
  edgeTreatment_ = treatment;
  edgeDecorations_ = std::move(items);
}

void MapDefinition::CopyFrom(const MapDefinition* source) {
  if (!source || source == this) return;
  const MapDefinition& s = *source;
  ConfigureIdentity(s.mapId_, s.displayName_, s.author_, s.sourceKind_, s.reviewStatus_);
  seed_ = s.seed_;
  size_ = s.size_;
  theme_ = s.theme_;
  supportedGameModes_ = s.supportedGameModes_;
  bounds_ = s.bounds_;
  gridSize_ = s.gridSize_;
  assetCatalog_ = s.assetCatalog_;
  generationMetadata_.reset();
  if (const auto& m = s.generationMetadata_) {
    generationMetadata_.emplace(
        m->TargetMode(), m->Archetype(), m->ProfileName(), m->ContestRadiusCells(), m->Strategy(),
        m->Symmetry(), m->LaneCount(), m->CoverDensity(), m->DestructibleDensity(),
        m->DecorationDensity(), m->MainCoverBudget(), m->SecondaryCoverBudget(),
        m->DestructibleBudget(), m->DecorativeRockBudget(), m->DecorativePropBudget(),
        m->PlantBudget(), m->DecorationSpacingCells(), m->LaneClearHalfWidthCells());
  }
  ReplaceContent(s.placedAssets_, s.markers_);
  SetRegions(s.regions_, s.connections_);
  SetEdges(s.edgeTreatment_, s.edgeDecorations_);
}

std::string MapDefinition::LayoutSignatureText() const {
  std::string text;
  text.reserve(32 + placedAssets_.size() * 24);
  const int32_t archetype =
      generationMetadata_ ? static_cast<int32_t>(generationMetadata_->Archetype()) : -1;
  for (int32_t value :
       {seed_, static_cast<int32_t>(size_), static_cast<int32_t>(theme_), archetype}) {
    text += std::to_string(value);
    text += '|';
  }
  for (const MapPlacedAsset& p : placedAssets_) {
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

MapDefinition MapDefinition::FromFields(Fields f) {
  MapDefinition m;
  m.mapId_ = std::move(f.mapId);
  m.displayName_ = std::move(f.displayName);
  m.author_ = std::move(f.author);
  m.sourceKind_ = f.sourceKind;
  m.reviewStatus_ = f.reviewStatus;
  m.seed_ = f.seed;
  m.size_ = f.size;
  m.theme_ = f.theme;
  m.supportedGameModes_ = f.supportedGameModes;
  m.bounds_ = f.bounds;
  m.gridSize_ = f.gridSize;
  m.assetCatalog_ = std::move(f.assetCatalog);
  m.placedAssets_ = std::move(f.placedAssets);
  m.markers_ = std::move(f.markers);
  m.generationMetadata_ = std::move(f.generationMetadata);
  m.regions_ = std::move(f.regions);
  m.connections_ = std::move(f.connections);
  m.edgeTreatment_ = f.edgeTreatment;
  m.edgeDecorations_ = std::move(f.edgeDecorations);
  return m;
}

bool operator==(const MapDefinition& a, const MapDefinition& b) {
  return a.mapId_ == b.mapId_ && a.displayName_ == b.displayName_ && a.author_ == b.author_ &&
         a.sourceKind_ == b.sourceKind_ && a.reviewStatus_ == b.reviewStatus_ &&
         a.seed_ == b.seed_ && a.size_ == b.size_ && a.theme_ == b.theme_ &&
         a.supportedGameModes_ == b.supportedGameModes_ && a.bounds_.center == b.bounds_.center &&
         a.bounds_.extents == b.bounds_.extents && a.gridSize_ == b.gridSize_ &&
         a.assetCatalog_ == b.assetCatalog_ && a.placedAssets_ == b.placedAssets_ &&
         a.markers_ == b.markers_ && a.generationMetadata_ == b.generationMetadata_ &&
         a.regions_ == b.regions_ && a.connections_ == b.connections_ &&
         a.edgeTreatment_ == b.edgeTreatment_ && a.edgeDecorations_ == b.edgeDecorations_;
}

}  // namespace brasswold::maps
