/*
 * Checks one map and returns a report with both the issues and the measurements behind them.
 * Validate sets the starting metrics and then takes a single Run through CheckBounds, Prepare and
 * ValidateAll, in that order. Prepare builds the grid, cell counts and marker lists that the later
 * checks read, so it may only follow a successful CheckBounds. The target mode selects the
 * identity checks: lanes for Annihilation, the contest area for Reactor Rush, spread and hubs for
 * SoloFFA. A failed check adds an issue and the run goes on, except for a null map or a grid that
 * cannot be built.
 */
#include "game/maps/authoring/map_validator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/math/vector_math.h"
#include "engine/text/format.h"
#include "game/maps/authoring/map_logical_grid.h"
#include "game/maps/authoring/map_region_validation.h"
#include "game/maps/map_grid.h"

namespace brasswold::maps::authoring {

namespace {

using common::GameModeKind;
using engine::Vector2Int;
using engine::Vector3;
using engine::text::Format;
using Severity = MapValidationSeverity;
using Markers = std::vector<const MapMarkerDefinition*>;

// Upper-case code of a side's missing spawns: BLUE_SPAWNS_MISSING.
std::string UpperCase(std::string text) {
  // The cast to unsigned char is required: toupper is undefined for negative char values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Smaller over larger, so 20 and 25 give 0.8 and equal values give 1. Two values near zero count
// as balanced, which also avoids dividing by zero.
float BalanceRatio(float a, float b) {
  const float larger = std::max(a, b);
  if (larger <= 0.001f) return 1.0f;
  return std::min(a, b) / larger;
}

float AverageDistance(const Markers& markers, Vector3 point) {
  // A side without spawns averages 0, so against a side with distant spawns its balance becomes 0.
  if (markers.empty()) return 0.0f;
  float sum = 0.0f;
  for (const auto* m : markers) sum += engine::math::Distance(m->Position(), point);
  return sum / static_cast<float>(markers.size());
}

// The metadata decides when it is present. Without it the mode is inferred from what the map
// supports, and the result is then never SoloFFA.
GameModeKind TargetMode(const MapDefinition& map) {
  if (const auto& metadata = map.GenerationMetadata()) return metadata->TargetMode();
  return map.Supports(GameModeKind::ReactorRush) ? GameModeKind::ReactorRush
                                                 : GameModeKind::Annihilation;
}

// Follows the same fallback as TargetMode, so the archetype and the mode agree on a map without
// metadata.
MapLayoutArchetype Archetype(const MapDefinition& map) {
  if (const auto& metadata = map.GenerationMetadata()) return metadata->Archetype();
  return map.Supports(GameModeKind::ReactorRush) ? MapLayoutArchetype::ReactorHubAndSpoke
                                                 : MapLayoutArchetype::AnnihilationThreeLane;
}

// The cells of the 3 x 3 square about a cell.
std::vector<Vector2Int> SquareAbout(Vector2Int centre) {
  std::vector<Vector2Int> cells;
  cells.reserve(9);
  for (int dy = -1; dy <= 1; ++dy) {
    // Nothing is clipped to the grid: a centre at (0, 0) also yields (-1, -1).
    for (int dx = -1; dx <= 1; ++dx) cells.emplace_back(centre.x + dx, centre.y + dy);
  }
  return cells;
}

// The larger of the column and row differences: (3, 7) and (5, 2) give 5. Cells at an equal value
// form a square ring, and the 64-bit subtraction cannot overflow.
int32_t Chebyshev(Vector2Int a, Vector2Int b) {
  return static_cast<int32_t>(
      std::max(std::llabs(int64_t{a.x} - b.x), std::llabs(int64_t{a.y} - b.y)));
}

// One validation run: the map, its grid and the report being filled.
class Run {
 public:
  // metrics_ refers to the metrics inside the report, so what the checks measure lands there
  // directly. The Run must not outlive its three arguments.
  Run(const MapDefinition& map, const MapValidationSettings& settings, MapValidationReport& report)
      : map_(map), settings_(settings), report_(report), metrics_(report.Metrics()) {}

  // False when the grid cannot be built and the run must stop after the bounds check.
  bool CheckBounds() {
    const engine::Bounds& b = map_.Bounds();
    const bool buildable = map_.GridProblem().empty();
    if (!buildable) {
      // Two causes share one issue code. A positive, finite cell size leaves the number of cells
      // as the reported cause.
      const bool oversized = map_.GridSize() > 0.0f && std::isfinite(map_.GridSize());
      Add(Severity::Error, "INVALID_BOUNDS",
          oversized
              ? "Map bounds exceed " + std::to_string(MapGrid::kMaximumSide) + " cells on a side."
              : "Map bounds and grid size must be positive.");
      return false;
    }
    // The negated form also catches NaN, and extents are half sizes, hence the doubling. This adds
    // an error without stopping, because the grid can still be built.
    if (!(b.extents.x * 2.0f > 0.0f) || !(b.extents.z * 2.0f > 0.0f)) {
      Add(Severity::Error, "INVALID_BOUNDS", "Map bounds and grid size must be positive.");
    }
    return true;
  }

  // Must run once, before ValidateAll. The marker lists are appended to and never cleared, so a
  // second call would double them.
  void Prepare() {
    dimensions_ = map_.Dimensions();
    cells_ = static_cast<int32_t>(dimensions_.CellCount());
    grid_.emplace(MapLogicalGrid::FromDefinition(map_));
    blocked_ = grid_->CountBlocked();
    // Stored once so that the later checks agree on the mode.
    targetMode_ = TargetMode(map_);
    for (const MapMarkerDefinition& m : map_.Markers()) {
      // Keeps pointers to the map's markers, so that list must not change during the run. Deposit
      // zones are not collected; the region checks look them up themselves.
      switch (m.Kind()) {
        case MapMarkerKind::BlueSpawn:
          blue_.push_back(&m);
          break;
        case MapMarkerKind::RedSpawn:
          red_.push_back(&m);
          break;
        case MapMarkerKind::ReactorCore:
          reactors_.push_back(&m);
          break;
        case MapMarkerKind::FFASpawn:
          ffa_.push_back(&m);
          break;
        default:
          break;
      }
    }
  }

  // The order also fixes the order of issues in the report. Measure must precede
  // ValidateDensities, the sightline count must precede ValidateSightlines, and ValidateFFA comes
  // after ValidateReachability because it replaces that method's ratio.
  void ValidateAll() {
    // A free-for-all map needs no team spawns; ValidateFFA reports them as errors instead.
    if (targetMode_ != GameModeKind::SoloFFA) {
      ValidateSpawnCount("Blue", blue_);
      ValidateSpawnCount("Red", red_);
    }
    ValidateMarkerPlacement("Blue", blue_);
    ValidateMarkerPlacement("Red", red_);
    ValidatePlacements();
    ValidateCatalog();
    Measure();
    ValidateDensities();
    ValidateOpposingDistances();
    metrics_.directSpawnSightlines = CountDirectSightlines();
    ValidateSightlines();
    ValidateModeIdentity();
    ValidateReachability();
    metrics_.symmetryRatio = CalculateSymmetryRatio();
    MapRegionValidation::Validate(map_, *grid_, report_);
    if (targetMode_ == GameModeKind::SoloFFA) ValidateFFA();
    metrics_.assetVarietyRatio = CalculateAssetVariety();
  }

 private:
  void Add(Severity severity, const char* code, std::string message) {
    report_.Add(severity, code, std::move(message));
  }

  Vector2Int CellOf(Vector3 position) const {
    return MapGrid::WorldToCell(position, dimensions_, map_.GridSize());
  }

  bool InsideBounds(Vector3 position) const {
    // The height is replaced by the centre's, so only x and z decide and a marker above the box
    // still counts as inside.
    return map_.Bounds().Contains(Vector3(position.x, map_.Bounds().center.y, position.z));
  }

  void ValidateSpawnCount(const std::string& side, const Markers& spawns) {
    const int32_t minimum = settings_.MinimumSpawnsPerTeam();
    if (static_cast<int32_t>(spawns.size()) < minimum) {
      // The temporary code string lives until the end of this statement, and the report makes its
      // own copy before then.
      Add(Severity::Error, (UpperCase(side) + "_SPAWNS_MISSING").c_str(),
          Format("{0} needs at least {1} spawns; found {2}.", side, minimum, spawns.size()));
    }
  }

  // The three tests are independent, so one spawn can add up to three issues.
  void ValidateMarkerPlacement(const std::string& side, const Markers& spawns) {
    for (size_t i = 0; i < spawns.size(); ++i) {
      const Vector3 p = spawns[i]->Position();
      // Messages count spawns from 1, while placements and catalog entries are counted from 0.
      const size_t number = i + 1;
      if (!InsideBounds(p)) {
        Add(Severity::Error, "SPAWN_OUTSIDE_BOUNDS",
            Format("{0} spawn {1} is outside bounds.", side, number));
      }
      if (grid_->IsBlocked(CellOf(p))) {
        Add(Severity::Error, "SPAWN_BLOCKED",
            Format("{0} spawn {1} overlaps blocked geometry.", side, number));
      }
      // Allows a spawn to sit up to 0.05 units below zero before it counts as below ground.
      if (p.y < -0.05f) {
        Add(Severity::Error, "SPAWN_BELOW_GROUND",
            Format("{0} spawn {1} is below ground.", side, number));
      }
    }
  }

  void ValidatePlacements() {
    const auto& catalog = map_.AssetCatalog();
    const auto& placements = map_.PlacedAssets();
    for (size_t i = 0; i < placements.size(); ++i) {
      const MapPlacedAsset& p = placements[i];
      if (!p.Template()) {
        Add(Severity::Error, "MISSING_PREFAB", Format("Placement {0} has no prefab reference.", i));
      }
      if (!InsideBounds(p.Position())) {
        Add(Severity::Warning, "PLACEMENT_OUTSIDE_BOUNDS",
            Format("Placement {0} is outside map bounds.", i));
      }
      // A negative index means the placement claims no catalog row, so there is nothing to
      // compare.
      if (p.CatalogIndex() >= 0) {
        // A missing catalog gives a null row, so each placement with an index is then reported as
        // a broken reference.
        const MapAssetEntry* row = catalog ? catalog->Row(p.CatalogIndex()) : nullptr;
        if (!row || row->Template() != p.Template()) {
          Add(Severity::Error, "BROKEN_CATALOG_REFERENCE",
              Format("Placement {0} no longer matches AssetHunts catalog entry {1}.", i,
                     p.CatalogIndex()));
        }
      }
    }
  }

  void ValidateCatalog() {
    const auto& catalog = map_.AssetCatalog();
    if (!catalog) {
      Add(Severity::Error, "MISSING_CATALOG", "MapDefinition has no MapAssetCatalog reference.");
      // There are no entries to examine without a catalog.
      return;
    }
    const auto& rows = catalog->Entries();
    for (size_t i = 0; i < rows.size(); ++i) {
      // Tests the entry itself before its template, since an entry may be null.
      if (!rows[i] || !rows[i]->Template()) {
        Add(Severity::Error, "BROKEN_ASSETHUNTS_REFERENCE",
            Format("Catalog entry {0} has a missing prefab reference.", i));
      }
    }
  }

  // Uses a set, so several decorations in one cell count once. The density and cluster metrics are
  // therefore about cells, while decorationCount is about placements.
  std::set<std::pair<int32_t, int32_t>> DecorationCells() const {
    std::set<std::pair<int32_t, int32_t>> cells;
    for (const MapPlacedAsset& p : map_.PlacedAssets()) {
      if (p.Kind() != MapPlacementKind::Decoration) continue;
      const Vector2Int c = CellOf(p.Position());
      cells.emplace(c.x, c.y);
    }
    return cells;
  }

  // The largest group of cells joined by sides or corners.
  static int32_t MaximumClusterSize(const std::set<std::pair<int32_t, int32_t>>& cells) {
    std::set<std::pair<int32_t, int32_t>> seen;
    int32_t largest = 0;
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (const auto& first : cells) {
      if (!seen.insert(first).second) continue;
      int32_t size = 0;
      stack.assign(1, first);
      while (!stack.empty()) {
        // Copied rather than referenced, because pop_back destroys the element.
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++size;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const std::pair<int32_t, int32_t> next{x + dx, y + dy};
            // A cell is marked when pushed, not when popped, so it cannot enter the stack twice
            // and be counted twice. The centre cell is among the nine but is already marked.
            if (cells.count(next) && seen.insert(next).second) stack.push_back(next);
          }
        }
      }
      largest = std::max(largest, size);
    }
    return largest;
  }

  int32_t CountKind(MapPlacementKind kind) const {
    return static_cast<int32_t>(
        std::count_if(map_.PlacedAssets().begin(), map_.PlacedAssets().end(),
                      [&](const MapPlacedAsset& p) { return p.Kind() == kind; }));
  }

  void Measure() {
    const auto placements = static_cast<int32_t>(map_.PlacedAssets().size());
    const auto edges = static_cast<int32_t>(map_.EdgeDecorations().size());
    metrics_.instanceCount = placements + static_cast<int32_t>(map_.Markers().size()) + edges;
    // The extra one is added even when no placement blocks movement.
    metrics_.estimatedColliderCount =
        static_cast<int32_t>(std::count_if(map_.PlacedAssets().begin(), map_.PlacedAssets().end(),
                                           [](const auto& p) { return p.BlocksMovement(); })) +
        1;
    metrics_.estimatedDrawComplexity = placements + edges;
    metrics_.mainCoverCount = CountKind(MapPlacementKind::Structure);
    metrics_.secondaryCoverCount = CountKind(MapPlacementKind::StaticCover);
    metrics_.destructibleCoverCount = CountKind(MapPlacementKind::DestructibleCover);
    metrics_.decorationCount = CountKind(MapPlacementKind::Decoration);
    const auto decorations = DecorationCells();
    const auto n = static_cast<float>(cells_);
    metrics_.coverDensity = static_cast<float>(blocked_) / n;
    metrics_.decorationDensity = static_cast<float>(decorations.size()) / n;
    // With 1000 cells, 120 blocked and 30 decorated, this gives 0.85. A decorated cell that is
    // also blocked is subtracted twice, so the clamp keeps the result from going below 0.
    metrics_.openSpaceRatio = std::clamp(
        1.0f - static_cast<float>(blocked_ + static_cast<int32_t>(decorations.size())) / n, 0.0f,
        1.0f);
    metrics_.maximumDecorationClusterSize = MaximumClusterSize(decorations);
  }

  // Compares the values stored by Measure with the settings. Equality passes in each comparison,
  // and of the budget and density limits here only too much cover is an error.
  void ValidateDensities() {
    const MapValidationMetrics& m = metrics_;
    const MapValidationSettings& s = settings_;
    if (m.coverDensity < s.MinimumCoverDensity()) {
      Add(Severity::Warning, "LOW_COVER_DENSITY",
          Format("Cover density {0:P0} is below {1:P0}.", m.coverDensity, s.MinimumCoverDensity()));
    }
    if (m.coverDensity > s.MaximumCoverDensity()) {
      Add(Severity::Error, "HIGH_COVER_DENSITY",
          Format("Cover density {0:P0} exceeds {1:P0}.", m.coverDensity, s.MaximumCoverDensity()));
    }
    if (m.instanceCount > s.MaximumRecommendedInstances()) {
      Add(Severity::Warning, "INSTANCE_BUDGET",
          Format("{0} instances exceed the provisional budget of {1}.", m.instanceCount,
                 s.MaximumRecommendedInstances()));
    }
    if (m.estimatedColliderCount > s.MaximumRecommendedColliders()) {
      Add(Severity::Warning, "COLLIDER_BUDGET",
          Format("Estimated collider count {0} exceeds {1}.", m.estimatedColliderCount,
                 s.MaximumRecommendedColliders()));
    }
    if (m.decorationDensity > s.MaximumDecorationDensity()) {
      Add(Severity::Warning, "HIGH_DECORATION_DENSITY",
          Format("Decorative occupancy {0:P0} exceeds {1:P0}.", m.decorationDensity,
                 s.MaximumDecorationDensity()));
    }
    if (m.openSpaceRatio < s.MinimumOpenSpaceRatio()) {
      Add(Severity::Warning, "LOW_OPEN_SPACE",
          Format("Only {0:P0} of cells remain visually open; target is {1:P0}.", m.openSpaceRatio,
                 s.MinimumOpenSpaceRatio()));
    }
    if (m.maximumDecorationClusterSize > s.MaximumDecorationClusterSize()) {
      Add(Severity::Warning, "DECORATION_CLUSTER",
          Format("A cluster contains {0} adjacent decorations; limit is {1}.",
                 m.maximumDecorationClusterSize, s.MaximumDecorationClusterSize()));
    }
    const int32_t covers = m.mainCoverCount + m.secondaryCoverCount + m.destructibleCoverCount;
    // With a ratio of 0.45 and 10 covers the limit is 4.5, so 5 decorations warn and 4 do not.
    // Without covers a single decoration is enough to warn.
    if (m.decorationCount > 0 &&
        (covers == 0 || static_cast<float>(m.decorationCount) >
                            s.MaximumDecorationToCoverRatio() * static_cast<float>(covers))) {
      Add(Severity::Warning, "CLUTTER_DOMINATES_COVER",
          Format("{0} decorations outweigh the readability budget for {1} gameplay covers.",
                 m.decorationCount, covers));
    }
  }

  void ValidateOpposingDistances() {
    // Balance is measured from the world origin here, while the objective balance is measured from
    // the reactor.
    metrics_.spawnDistanceBalance =
        BalanceRatio(AverageDistance(blue_, Vector3(0.0f)), AverageDistance(red_, Vector3(0.0f)));
    // Tests each blue and red pair, so three spawns a side can add up to nine issues. The distance
    // includes height.
    for (size_t b = 0; b < blue_.size(); ++b) {
      for (size_t r = 0; r < red_.size(); ++r) {
        const float distance = engine::math::Distance(blue_[b]->Position(), red_[r]->Position());
        if (distance < settings_.MinimumOpposingSpawnDistance()) {
          Add(Severity::Error, "SPAWNS_TOO_CLOSE",
              Format("Blue spawn {0} and Red spawn {1} are only {2:F1} m apart.", b + 1, r + 1,
                     distance));
        }
      }
    }
  }

  // Counts pairs, not spawns: a blue spawn seen by two red ones adds 2.
  int32_t CountDirectSightlines() const {
    int32_t count = 0;
    for (const auto* b : blue_) {
      for (const auto* r : red_) {
        if (grid_->HasLineOfSight(CellOf(b->Position()), CellOf(r->Position()))) ++count;
      }
    }
    return count;
  }

  void ValidateSightlines() {
    const int32_t sightlines = metrics_.directSpawnSightlines;
    if (sightlines <= 0) return;
    // Three spawns a side make nine pairs: nine sightlines are an error, one to eight a warning.
    const bool everyPair = !blue_.empty() && !red_.empty() &&
                           sightlines == static_cast<int32_t>(blue_.size() * red_.size());
    Add(everyPair ? Severity::Error : Severity::Warning, "SPAWN_LINE_OF_SIGHT",
        Format("{0} direct Blue-to-Red spawn sightline(s) remain.", sightlines));
  }

  // Counts the spawns that have a path to the point. Two spawns whose paths join on the way still
  // count as two.
  int32_t CountRoutes(const Markers& spawns, Vector3 point) const {
    const Vector2Int goal = CellOf(point);
    return static_cast<int32_t>(std::count_if(spawns.begin(), spawns.end(), [&](const auto* s) {
      return grid_->TryFindPath(CellOf(s->Position()), goal);
    }));
  }

  void ValidateRoutesToCenter(Vector3 objective) {
    const int32_t blueRoutes = CountRoutes(blue_, objective);
    const int32_t redRoutes = CountRoutes(red_, objective);
    // The weaker side decides: three blue and one red give 1.
    metrics_.minimumRouteCount = std::min(blueRoutes, redRoutes);
    // An empty side is skipped, as its count of 0 says nothing about access.
    if (!blue_.empty() && blueRoutes == 0) {
      Add(Severity::Error, "BLUE_OBJECTIVE_INACCESSIBLE",
          "Blue cannot reach the center/objective.");
    }
    if (!red_.empty() && redRoutes == 0) {
      Add(Severity::Error, "RED_OBJECTIVE_INACCESSIBLE", "Red cannot reach the center/objective.");
    }
    // Both sides must have spawns for the minimum to mean anything. A side that cannot reach the
    // goal can get this warning as well as its error.
    if (!blue_.empty() && !red_.empty() && metrics_.minimumRouteCount < settings_.MinimumRoutes()) {
      Add(Severity::Warning, "INSUFFICIENT_ROUTES",
          Format("Only {0} independent route(s) reach the center; target is {1}.",
                 metrics_.minimumRouteCount, settings_.MinimumRoutes()));
    }
  }

  // SoloFFA has no branch here; ValidateAll calls ValidateFFA for it after the region checks.
  void ValidateModeIdentity() {
    if (targetMode_ == GameModeKind::Annihilation) {
      ValidateRoutesToCenter(Vector3(0.0f));
      ValidateAnnihilationIdentity();
    } else if (targetMode_ == GameModeKind::ReactorRush) {
      ValidateReactorIdentity();
    }
  }

  void ValidateAnnihilationIdentity() {
    // Sorts copies, because blue_ and red_ must keep the map's order: its first blue spawn is
    // where the reachability count starts.
    Markers blue = blue_;
    Markers red = red_;
    const auto byX = [](const auto* a, const auto* b) { return a->Position().x < b->Position().x; };
    // A stable sort keeps spawns with equal x in map order, so the pairing is repeatable.
    std::stable_sort(blue.begin(), blue.end(), byX);
    std::stable_sort(red.begin(), red.end(), byX);
    // Lane k joins the k-th spawn of each side from low to high x. With 3 blue and 4 red there are
    // three lanes, and the last red spawn is left out.
    const size_t pairs = std::min(blue.size(), red.size());
    // Tests one lane, with extra naming cells to treat as blocked for this search alone.
    const auto joined = [&](size_t k, std::span<const Vector2Int> extra) {
      return grid_->TryFindPath(CellOf(blue[k]->Position()), CellOf(red[k]->Position()), extra);
    };
    std::vector<bool> lanes(pairs);
    for (size_t k = 0; k < pairs; ++k) lanes[k] = joined(k, {});
    metrics_.approachRouteCount =
        static_cast<int32_t>(std::count(lanes.begin(), lanes.end(), true));
    if (pairs > 0) {
      // The outermost lanes are the flanks. With a single pair the first and last lane are the
      // same, so it is counted once.
      metrics_.flankRouteCount = (lanes.front() ? 1 : 0) + (pairs > 1 && lanes.back() ? 1 : 0);
    }
    if (metrics_.approachRouteCount <= 2) {
      Add(Severity::Warning, "ANNIHILATION_LANES",
          Format("Only {0} spawn-to-spawn combat lanes are available; target is 3.",
                 metrics_.approachRouteCount));
    }
    if (pairs > 1 && metrics_.flankRouteCount <= 1) {
      Add(Severity::Warning, "ANNIHILATION_FLANKS",
          "Both left and right flank routes must remain available.");
    }
    // Runs the lanes again with the 3 x 3 square at the grid's centre closed.
    const auto centre = SquareAbout({dimensions_.Width() / 2, dimensions_.Height() / 2});
    int32_t alternates = 0;
    for (size_t k = 0; k < pairs; ++k) alternates += joined(k, centre) ? 1 : 0;
    metrics_.alternateRouteCount = alternates;
    // Needs at least one pair, so missing spawns are not taken for a choke. One lane that gets
    // round the centre is enough to clear it.
    metrics_.centralChokeMandatory = pairs > 0 && alternates == 0;
    if (metrics_.centralChokeMandatory) {
      Add(Severity::Error, "ANNIHILATION_CENTRAL_CHOKE",
          "All cross-map routes depend on the central 3x3 area.");
    }
    metrics_.combatPocketRegionCount = CountCoverRegions();
    if (metrics_.combatPocketRegionCount <= 2) {
      Add(Severity::Warning, "ANNIHILATION_POCKETS",
          Format("Cover creates combat pockets in only {0}/3 lateral regions.",
                 metrics_.combatPocketRegionCount));
    }
  }

  // Lateral thirds of the map holding at least two blocking placements.
  int32_t CountCoverRegions() const {
    std::array<int32_t, 3> counts{};
    for (const MapPlacedAsset& p : map_.PlacedAssets()) {
      if (!p.BlocksMovement()) continue;
      // With a width of 30, column 9 falls in third 0, column 10 in third 1 and column 20 in third
      // 2. The clamp keeps the array index within its three entries.
      const int64_t third = int64_t{CellOf(p.Position()).x} * 3 / dimensions_.Width();
      counts[static_cast<size_t>(std::clamp<int64_t>(third, 0, 2))]++;
    }
    return static_cast<int32_t>(
        std::count_if(counts.begin(), counts.end(), [](int32_t c) { return c >= 2; }));
  }

  void ValidateReactorIdentity() {
    if (reactors_.empty()) {
      Add(Severity::Error, "REACTOR_MISSING", "Reactor Rush requires one Reactor Core marker.");
      // The checks below are all measured from the reactor's position.
      return;
    }
    if (reactors_.size() > 1) {
      Add(Severity::Warning, "MULTIPLE_REACTORS", "Only the first Reactor Core is used.");
    }
    const Vector3 reactor = reactors_.front()->Position();
    const Vector2Int core = CellOf(reactor);
    ValidateObjectiveAccess(reactor, core);

    const auto& metadata = map_.GenerationMetadata();
    // Uses a contest radius of at least one cell, or two when there is no metadata.
    const int32_t r = metadata ? std::max(1, metadata->ContestRadiusCells()) : 2;
    int32_t inside = 0;
    int32_t ring = 0;
    // Sorts each blocked cell by its distance from the core. With r = 2 the contest area is the 5
    // x 5 square and the ring is the 24 cells just outside it.
    for (int32_t y = 0; y < dimensions_.Height(); ++y) {
      for (int32_t x = 0; x < dimensions_.Width(); ++x) {
        if (!grid_->IsBlocked({x, y})) continue;
        const int32_t d = Chebyshev({x, y}, core);
        inside += d <= r ? 1 : 0;
        ring += d == r + 1 ? 1 : 0;
      }
    }
    metrics_.contestAreaBlockedCells = inside;
    metrics_.contestRingCoverCount = ring;
    if (inside > 0) {
      Add(Severity::Error, "REACTOR_CONTEST_BLOCKED",
          Format("{0} blocked cell(s) intrude into the Reactor contest area.", inside));
    }
    // Accepts 4 to 12 blocked cells in the ring. Both ends are warnings, unlike a blocked cell
    // inside the area, which is an error.
    if (ring < 4) {
      Add(Severity::Warning, "REACTOR_COVER_RING",
          Format("The outer contest ring has only {0} cover cells; target is at least 4.", ring));
    } else if (ring > 12) {
      Add(Severity::Warning, "REACTOR_COVER_RING_DENSE",
          Format("The outer contest ring has {0} cover cells and may enclose the Reactor.", ring));
    }

    // The smaller of the two sides' counts of spawns that can reach the reactor.
    metrics_.approachRouteCount = std::min(CountRoutes(blue_, reactor), CountRoutes(red_, reactor));
    if (metrics_.approachRouteCount <= 2) {
      Add(Severity::Warning, "REACTOR_APPROACHES",
          Format("Only {0} team approaches reach the Reactor; target is 3.",
                 metrics_.approachRouteCount));
    }

    const int32_t d = r + 1;
    int32_t open = 0;
    // Samples the ring at its four side midpoints and four corners. With r = 2 these lie three
    // cells out, such as (0, 3) and (3, 3) from the core. Three open samples are enough to avoid
    // the error.
    for (const Vector2Int offset :
         {Vector2Int(0, d), Vector2Int(d, 0), Vector2Int(0, -d), Vector2Int(-d, 0),
          Vector2Int(d, d), Vector2Int(d, -d), Vector2Int(-d, d), Vector2Int(-d, -d)}) {
      open += grid_->IsBlocked(core + offset) ? 0 : 1;
    }
    metrics_.alternateRouteCount = open;
    if (open <= 2) {
      Add(Severity::Error, "REACTOR_ENCLOSED",
          Format("Only {0} approach sectors remain open around the Reactor contest area.", open));
    }
  }

  void ValidateObjectiveAccess(Vector3 reactor, Vector2Int core) {
    if (grid_->IsBlocked(core)) {
      Add(Severity::Error, "OBJECTIVE_BLOCKED", "The Reactor Core cell is blocked.");
    }
    metrics_.objectiveDistanceBalance =
        BalanceRatio(AverageDistance(blue_, reactor), AverageDistance(red_, reactor));
    // Average distances of 20 and 25 give a balance of 0.8 and an imbalance of 0.2, which is over
    // the default limit of 0.15.
    const float imbalance = 1.0f - metrics_.objectiveDistanceBalance;
    if (imbalance > settings_.MaximumReactorDistanceImbalance()) {
      Add(Severity::Error, "OBJECTIVE_DISTANCE_IMBALANCE",
          Format("Reactor distance imbalance is {0:P0}.", imbalance));
    }
    ValidateRoutesToCenter(reactor);
  }

  // Reachable cells over unblocked cells: 748 of 880 gives 0.85. The lower bound of 1 avoids
  // dividing by zero on a fully blocked grid.
  float WalkableShareFrom(Vector2Int start) const {
    return static_cast<float>(grid_->CountReachable(start)) /
           static_cast<float>(std::max(1, cells_ - blocked_));
  }

  void ValidateReachability() {
    // Without a blue spawn there is no start cell, so the ratio keeps its earlier value.
    if (blue_.empty()) return;
    // Only the first blue spawn is used as a start, so the ratio describes the area connected to
    // that one.
    metrics_.reachableRatio = WalkableShareFrom(CellOf(blue_.front()->Position()));
    if (metrics_.reachableRatio < settings_.MinimumReachableRatio()) {
      Add(Severity::Error, "BLOCKED_AREA_RATIO",
          Format("Only {0:P0} of walkable cells are connected.", metrics_.reachableRatio));
    }
  }

  // Share of cells with blocking placements whose mirror across the horizontal middle line is also
  // used. In a grid 40 rows high, row 5 pairs with row 34; with an odd height the middle row
  // mirrors itself.
  float CalculateSymmetryRatio() const {
    std::set<std::pair<int32_t, int32_t>> cells;
    for (const MapPlacedAsset& p : map_.PlacedAssets()) {
      if (!p.BlocksMovement()) continue;
      const Vector2Int c = CellOf(p.Position());
      cells.emplace(c.x, c.y);
    }
    // A map without blocking placements counts as symmetric, which also avoids dividing by zero.
    if (cells.empty()) return 1.0f;
    int32_t mirrored = 0;
    for (const auto& [x, y] : cells) {
      mirrored += cells.count({x, dimensions_.Height() - 1 - y}) ? 1 : 0;
    }
    return static_cast<float>(mirrored) / static_cast<float>(cells.size());
  }

  // Distinct catalog indices over the number of placements, capped at 8. Twenty placements using 6
  // indices give 0.75, and 4 placements using 4 give 1, so a small map is not marked down for its
  // size.
  float CalculateAssetVariety() const {
    std::set<int32_t> rows;
    int32_t gameplay = 0;
    for (const MapPlacedAsset& p : map_.PlacedAssets()) {
      if (p.Kind() == MapPlacementKind::Ground || p.Kind() == MapPlacementKind::Decoration)
        continue;
      ++gameplay;
      rows.insert(p.CatalogIndex());
    }
    if (gameplay == 0) return 1.0f;
    return std::clamp(static_cast<float>(rows.size()) / static_cast<float>(std::min(8, gameplay)),
                      0.0f, 1.0f);
  }

  void ValidateFFA() {
    if (ffa_.size() <= 9) {
      Add(Severity::Error, "FFA_SPAWNS",
          "Ten combatants require at least ten independent spawn candidates (target 12 or more).");
    }
    // One issue covers any number of team markers, deposit zones and reactors.
    const bool teamMarker =
        std::any_of(map_.Markers().begin(), map_.Markers().end(), [](const auto& m) {
          const MapMarkerKind k = m.Kind();
          return k == MapMarkerKind::BlueSpawn || k == MapMarkerKind::RedSpawn ||
                 k == MapMarkerKind::ReactorCore || k == MapMarkerKind::BlueDepositZone ||
                 k == MapMarkerKind::RedDepositZone;
        });
    if (teamMarker) {
      Add(Severity::Error, "FFA_TEAM_MARKER",
          "FFA must not contain team bases/spawns or a Reactor.");
    }
    ValidateMarkerPlacement("FFA", ffa_);
    const auto& regions = map_.Regions();
    if (regions.size() <= 3) {
      Add(Severity::Error, "FFA_POIS", "Distributed combat needs at least four POIs.");
    }
    // The checks below need at least one spawn, and the reachability count starts from the first.
    if (ffa_.empty()) return;

    std::vector<Vector2Int> spawnCells;
    for (const auto* s : ffa_) spawnCells.push_back(CellOf(s->Position()));
    ValidateFFASpawns(spawnCells);
    ValidateFFASpacing();
    // Replaces any value ValidateReachability measured from a blue spawn. The limit here is a
    // fixed 0.95, not the one from the settings.
    metrics_.reachableRatio = WalkableShareFrom(spawnCells.front());
    if (metrics_.reachableRatio < 0.95f) {
      Add(Severity::Error, "FFA_CONNECTIVITY", "Less than 95% of walkable space is connected.");
    }
    ValidateFFAHubs();
    // In this mode the metric is the number of regions, while Annihilation stores thirds of the
    // map with enough cover.
    metrics_.combatPocketRegionCount = static_cast<int32_t>(regions.size());
  }

  void ValidateFFASpawns(const std::vector<Vector2Int>& spawnCells) {
    std::array<int32_t, 4> quadrants{};
    const int32_t halfW = dimensions_.Width() / 2;
    const int32_t halfH = dimensions_.Height() / 2;
    for (const Vector2Int c : spawnCells) {
      // Builds an index from 0 to 3, with the row half adding 2 and the column half adding 1. In a
      // 40 x 40 grid, cell (25, 10) goes to 1 and (25, 30) to 3.
      quadrants[static_cast<size_t>(2 * (c.y >= halfH ? 1 : 0) + (c.x >= halfW ? 1 : 0))]++;
      const bool reachesRegion =
          std::any_of(map_.Regions().begin(), map_.Regions().end(),
                      [&](const MapRegion& r) { return grid_->TryFindPath(c, r.Center()); });
      if (!reachesRegion) {
        Add(Severity::Error, "FFA_SPAWN_ACCESS", "A spawn cannot reach a combat region.");
      }
      int32_t seen = 0;
      for (const Vector2Int other : spawnCells) {
        // Comparing cells skips the spawn itself, along with another spawn in the same cell.
        if (other != c && grid_->HasLineOfSight(c, other)) ++seen;
      }
      if (seen > 4) {
        Add(Severity::Warning, "FFA_EXPOSED_SPAWN",
            Format("Spawn {0} sees {1} other candidates; review cover.",
                   Format("({0}, {1})", c.x, c.y), seen));
      }
    }
    const auto [fewest, most] = std::minmax_element(quadrants.begin(), quadrants.end());
    // Each quadrant needs two spawns, and the fullest may have at most two more than the emptiest.
    // Counts of 2, 2, 2 and 4 pass; 1, 3, 3 and 3 fail, and so do 2, 2, 2 and 5.
    if (*fewest < 2 || *most - *fewest > 2) {
      Add(Severity::Error, "FFA_DISTRIBUTION",
          "Spawn distribution is too concentrated in a quadrant.");
    }
  }

  void ValidateFFASpacing() {
    const float minimum = 2.0f * map_.GridSize();
    for (size_t i = 0; i < ffa_.size(); ++i) {
      // Starting after i tests each pair once and never compares a spawn with itself.
      for (size_t j = i + 1; j < ffa_.size(); ++j) {
        if (engine::math::Distance(ffa_[i]->Position(), ffa_[j]->Position()) < minimum) {
          Add(Severity::Error, "FFA_SPAWN_DISTANCE",
              "Spawn candidates are less than two cells apart.");
        }
      }
    }
  }

  // Closes the 3 x 3 square about each hub in turn and tests whether the other region centres stay
  // joined.
  void ValidateFFAHubs() {
    const auto& regions = map_.Regions();
    std::vector<Vector2Int> hubs;
    for (const MapRegion& r : regions) hubs.push_back(r.Center());
    // The grid's centre is tested as well, even when no region lies there.
    hubs.emplace_back(dimensions_.Width() / 2, dimensions_.Height() / 2);
    for (const Vector2Int hub : hubs) {
      const auto extra = SquareAbout(hub);
      std::vector<Vector2Int> remaining;
      for (const MapRegion& r : regions) {
        // Centres inside the closed square are left out; their own cell is closed, so they cannot
        // take part in the test.
        if (std::find(extra.begin(), extra.end(), r.Center()) == extra.end()) {
          remaining.push_back(r.Center());
        }
      }
      // Joining needs two centres, and this also guarantees that front() and begin() + 1 below are
      // valid.
      if (remaining.size() < 2) continue;
      // Searching from the first centre to each of the others is enough, as centres joined to it
      // are joined to each other through it.
      const bool cut = std::any_of(remaining.begin() + 1, remaining.end(), [&](Vector2Int c) {
        return !grid_->TryFindPath(remaining.front(), c, extra);
      });
      if (cut) {
        Add(Severity::Error, "FFA_REQUIRED_HUB", "Removing one region breaks all alternate paths.");
      }
    }
  }

  const MapDefinition& map_;
  const MapValidationSettings& settings_;
  MapValidationReport& report_;
  MapValidationMetrics& metrics_;
  // The members from here on get their real values in Prepare.
  MapGridDimensions dimensions_;
  int32_t cells_ = 0;
  // Optional because a Run exists before it is known whether a grid can be built. The checks use
  // it without testing, so they must not run before Prepare.
  std::optional<MapLogicalGrid> grid_;
  int32_t blocked_ = 0;
  GameModeKind targetMode_ = GameModeKind::Annihilation;
  // Each list keeps the order of the map's markers, which gives the spawn numbers in messages.
  Markers blue_;
  Markers red_;
  Markers reactors_;
  Markers ffa_;
};

}  // namespace

// A null map gives a report with one error, and null settings select the defaults.
MapValidationReport MapValidator::Validate(const MapDefinition* map,
                                           const MapValidationSettings* settings) {
  MapValidationReport report;
  MapValidationMetrics& m = report.Metrics();
  // Starts the ratios at their best value, so a check that does not run in this mode leaves no low
  // value behind.
  m.reachableRatio = m.spawnDistanceBalance = m.objectiveDistanceBalance = 1.0f;
  m.symmetryRatio = m.assetVarietyRatio = 1.0f;
  if (!map) {
    report.Add(Severity::Error, "MAP_NULL", "No MapDefinition was provided.");
    return report;
  }
  // Static, so the reference kept by the Run stays valid and the defaults are built once.
  static const MapValidationSettings kDefaults;
  m.archetype = Archetype(*map);
  Run run(*map, settings ? *settings : kDefaults, report);
  // The error is already in the report, and the metrics keep their starting values.
  if (!run.CheckBounds()) return report;
  run.Prepare();
  run.ValidateAll();
  // Must come last, since it adds the pass issue only when the checks before it added nothing.
  report.AddPassIfClean();
  return report;
}

}  // namespace brasswold::maps::authoring
