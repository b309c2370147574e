// The generator's placement stages: the mode's signature structures, the screens across spawn
// sight lines, the gameplay cover scattered about the regions, and the decoration. Team maps are
// mirrored across the middle row.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "game/maps/authoring/generation_state.h"
#include "game/maps/authoring/grid_line.h"
#include "game/maps/authoring/procedural_map_generator.h"

namespace brasswold::maps::authoring::generation {

namespace {

using common::GameModeKind;
using Kind = MapPlacementKind;

bool IsSolo(const GenerationState& s) {
  return s.settings.TargetGameMode() == GameModeKind::SoloFFA;
}

// The upper bound of Next is exclusive, as its use for vector indexes in these stages needs, so
// the turn is 0, 90, 180 or 270 degrees.
int32_t QuarterTurn(GenerationState& s) {
  return s.random.Next(0, 4) * 90;
}

// The cell is tested before anything is drawn, so a refused cell uses no random number here and
// leaves `previous` as it was. A placed piece stores its catalog row in `previous`, which the next
// ChooseVaried call receives; -1 stands for no earlier piece.
bool AddCatalogCoverPlacement(GenerationState& s, const Choices& choices, Cell cell, Kind kind,
                              int32_t& previous) {
  if (!s.CanPlace(cell)) return false;
  const int32_t index = s.ChooseVaried(choices, previous);
  previous = index;
  const auto turn = static_cast<float>(QuarterTurn(s));
  s.Append(CreatePlacement(s.Row(index).Template(), index, kind, s.WorldOf(cell), turn, {1, 1},
                           true, true));
  s.occupied.Add(cell);
  return true;
}

// Counterpart of AddCatalogCoverPlacement for the one template held by the settings. There is no
// catalog row behind it, hence the index -1 and no choice to vary. The caller checks that the
// template exists.
bool AddOwnedCoverPlacement(GenerationState& s, Cell cell) {
  if (!s.CanPlace(cell)) return false;
  const auto turn = static_cast<float>(QuarterTurn(s));
  s.Append(CreatePlacement(s.settings.DestructibleTemplate(), -1, Kind::DestructibleCover,
                           s.WorldOf(cell), turn, {1, 1}, true, true));
  s.occupied.Add(cell);
  return true;
}

// A random cell near a random region; team maps fold it into the lower half.
Cell RandomGameplayCell(GenerationState& s, bool mirror) {
  // There must be at least one region, since the drawn number indexes the list directly.
  const MapRegion& region =
      s.regions[static_cast<size_t>(s.random.Next(static_cast<int32_t>(s.regions.size())))];
  const int32_t r = region.Radius();
  // Both offsets run from -r to r, so the cell comes from a square around the centre, corners
  // included. It can fall on a cell that takes no cover; RunCoverPass tests it before use.
  const int32_t dx = s.random.Next(-r, r + 1);
  const int32_t dy = s.random.Next(-r, r + 1);
  Cell cell(region.Center().x + dx, region.Center().y + dy);
  // With a height of 21 and cy 10, row 14 folds to 20 - 14 = 6, while row 10 stays where it is.
  if (mirror && cell.y > s.cy) cell.y = s.dims.Height() - 1 - cell.y;
  return cell;
}

// Whether a pass places the mirror of the cover item it just placed.
bool MirrorThisOne(GenerationState& s) {
  if (s.settings.Strategy() != MapGenerationStrategy::Organic) return true;
  // Only the Organic strategy draws here. An effective symmetry of 0.7 mirrors about seven pieces
  // in ten. Adding a draw for the other strategies would shift every later random result of the
  // same generator.
  return s.random.NextDouble() < ProceduralMapGenerator::EffectiveSymmetry(s.settings);
}

// `target` is the total of this kind on the map, not a number to add: CountKind also sees what
// earlier stages placed. With a target of 18 and 12 pieces already standing, the pass adds at most
// 6.
template <class Place>
void RunCoverPass(GenerationState& s, Kind kind, int32_t target, Place place) {
  const bool solo = IsSolo(s);
  // Bounds the loop when the map is too full to reach the target: a map of 600 cells gets 4800
  // tries. Refused cells use up tries too, while a mirror costs none.
  int64_t attempts = s.dims.CellCount() * 8;
  while (s.CountKind(kind) < target && attempts > 0) {
    --attempts;
    const Cell cell = RandomGameplayCell(s, !solo);
    if (!s.CanPlace(cell)) continue;
    place(cell);
    // The count is checked again before the mirror so that a pair cannot overshoot the target.
    // With one piece left to place, the last one stays without a mirror.
    if (s.CountKind(kind) >= target || solo) continue;
    // A mirror on the middle row is the cell itself, occupied by now, and is not placed.
    if (MirrorThisOne(s)) place(s.Mirror(cell));
  }
}

void AddCatalogCoverPass(GenerationState& s, const Choices& choices, Kind kind, int32_t target) {
  if (target <= 0 || choices.empty()) return;
  int32_t previous = -1;
  // `previous` is captured by reference, so the variation carries on from piece to piece, mirrors
  // included.
  RunCoverPass(s, kind, target,
               [&](Cell cell) { AddCatalogCoverPlacement(s, choices, cell, kind, previous); });
}

void AddDestructibleCoverPass(GenerationState& s, int32_t target) {
  if (target <= 0 || !s.settings.DestructibleTemplate()) return;
  RunCoverPass(s, Kind::DestructibleCover, target,
               [&](Cell cell) { AddOwnedCoverPlacement(s, cell); });
}

// Moves as much of the remainder into a value as its maximum leaves room for.
void AddAvailable(int32_t& remaining, int32_t& value, int32_t maximum) {
  // With 7 remaining, a value of 3 and a maximum of 8, 5 move over and 2 remain. The inner max
  // keeps a value already above its maximum from being lowered.
  const int32_t a = std::min(remaining, std::max(maximum - value, 0));
  value += a;
  remaining -= a;
}

// Distance in king's moves, where a diagonal step counts as one: (3,1) to (5,4) is 3. The spacing
// rule therefore keeps a square clear around each decoration, not a circle.
int32_t Chebyshev(Cell a, Cell b) {
  return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

bool CanPlaceDecoration(const GenerationState& s, Cell cell, int32_t spacing) {
  if (!s.CanPlace(cell)) return false;
  // Spacings below 2 all become 1, which any two different cells satisfy. A spacing of 3 leaves at
  // least two cells between decorations in the same row. Cover is not part of this distance; it
  // matters only through CanPlace.
  const int32_t minimum = spacing < 2 ? 1 : spacing;
  return std::all_of(s.decorationCells.begin(), s.decorationCells.end(),
                     [&](Cell d) { return Chebyshev(d, cell) >= minimum; });
}

// Counts its own placements because rocks, props and plants share Kind::Decoration, so CountKind
// could not tell them apart. decorationCells is shared as well, which makes the spacing hold
// between categories. When the tries run out, the category simply ends short of its target.
void AddDecorationCategory(GenerationState& s, const Choices& choices, int32_t target) {
  if (target <= 0 || choices.empty()) return;
  int32_t previous = -1;
  int64_t attempts = s.dims.CellCount() * 6;
  int32_t placed = 0;
  while (attempts > 0) {
    const Cell cell(s.random.Next(1, s.dims.Width() - 1), s.random.Next(2, s.dims.Height() - 2));
    --attempts;
    if (!CanPlaceDecoration(s, cell, s.settings.DecorationSpacingCells())) continue;
    const int32_t index = s.ChooseVaried(choices, previous);
    previous = index;
    // Shifts the piece by at most 0.175 world units on each axis so that decorations do not line
    // up on the grid. Occupancy and spacing still use the unshifted cell.
    const float jx = static_cast<float>(s.random.NextDouble() - 0.5) * 0.35f;
    const float jz = static_cast<float>(s.random.NextDouble() - 0.5) * 0.35f;
    const auto turn = static_cast<float>(QuarterTurn(s));
    s.Append(CreatePlacement(s.Row(index).Template(), index, Kind::Decoration,
                             s.WorldOf(cell) + engine::Vector3(jx, 0, jz), turn, {1, 1}, false,
                             false));
    s.occupied.Add(cell);
    s.decorationCells.push_back(cell);
    if (++placed == target) return;
  }
}

// ---- sight-line screens ----

using Line = std::vector<Cell>;

// Every blue spawn is joined to every red one. In Solo FFA each pair of free spawns is added once,
// since j starts after i: 4 spawns give 6 lines.
std::vector<Line> SpawnLines(const GenerationState& s, bool ffa) {
  std::vector<Cell> blue, red, free;
  for (const MapMarkerDefinition& m : s.markers) {
    const Cell c = s.CellOf(m.Position());
    if (m.Kind() == MapMarkerKind::BlueSpawn) blue.push_back(c);
    if (m.Kind() == MapMarkerKind::RedSpawn) red.push_back(c);
    if (m.Kind() == MapMarkerKind::FFASpawn) free.push_back(c);
  }
  std::vector<Line> lines;
  for (Cell b : blue) {
    for (Cell r : red) lines.push_back(LineCells(b, r));
  }
  if (ffa) {
    for (size_t i = 0; i < free.size(); ++i) {
      for (size_t j = i + 1; j < free.size(); ++j) lines.push_back(LineCells(free[i], free[j]));
    }
  }
  return lines;
}

// Cells in the order they were first counted, with their counts.
class Coverage {
 public:
  // The insertion order is kept apart because the map iterates by key. ScreenCandidates relies on
  // that order for its remaining ties.
  void Count(Cell c) {
    const auto key = Key(c);
    auto [it, added] = counts_.emplace(key, 0);
    if (added) order_.push_back(c);
    ++it->second;
  }
  int32_t Of(Cell c) const {
    const auto it = counts_.find(Key(c));
    return it == counts_.end() ? 0 : it->second;
  }
  bool Has(Cell c) const { return counts_.count(Key(c)) > 0; }
  const std::vector<Cell>& Cells() const { return order_; }

 private:
  // Packs x into the upper and y into the lower 32 bits. Without the unsigned cast, a negative y
  // would extend its sign over the bits of x.
  static int64_t Key(Cell c) { return (int64_t{c.x} << 32) ^ static_cast<uint32_t>(c.y); }
  std::map<int64_t, int32_t> counts_;
  std::vector<Cell> order_;
};

struct Blockers {
  std::vector<Cell> cells;
  bool Has(Cell c) const { return std::find(cells.begin(), cells.end(), c) != cells.end(); }
};

// The best cells to screen, ordered as the draw sees them; empty when the stage is done.
std::vector<Cell> ScreenCandidates(const GenerationState& s, const std::vector<const Line*>& open,
                                   bool ffa) {
  Coverage coverage;
  for (const Line* line : open) {
    // Skips both ends of the line, which are the spawn cells themselves.
    for (size_t k = 1; k + 1 < line->size(); ++k) {
      if (s.CanPlace((*line)[k])) coverage.Count((*line)[k]);
    }
  }
  struct Candidate {
    Cell cell;
    int32_t score;
  };
  std::vector<Candidate> candidates;
  for (const Cell c : coverage.Cells()) {
    const Cell m = s.Mirror(c);
    const bool usable = ffa || m == c || s.CanPlace(m);
    if (!usable) continue;
    // The score is the number of open lines the placement would cut. On a team map, a cell on 3
    // lines whose mirror is on 2 scores 5; a cell on the middle row is its own mirror and counts
    // once.
    const int32_t score = coverage.Of(c) + (!ffa && m != c ? coverage.Of(m) : 0);
    candidates.push_back({c, score});
  }
  if (candidates.empty()) return {};
  int32_t best = 0;
  for (const Candidate& c : candidates) best = std::max(best, c.score);
  std::vector<Cell> ordered;
  for (const Candidate& c : candidates) {
    if (c.score == best) ordered.push_back(c.cell);
  }
  // Prefers cells near the middle row, then smaller x. Two cells in one column at equal distance
  // above and below the middle compare equal, so the stable sort leaves them in counting order and
  // the same draw always picks the same cell.
  std::stable_sort(ordered.begin(), ordered.end(), [&](Cell a, Cell b) {
    const int32_t da = std::abs(a.y - s.cy);
    const int32_t db = std::abs(b.y - s.cy);
    return da != db ? da < db : a.x < b.x;
  });
  return ordered;
}

// In Solo FFA the stage ends once every spawn has fewer than five unscreened lines.
bool FewOpenLinesPerSpawn(const std::vector<const Line*>& open) {
  std::map<int64_t, int32_t> perCell;
  for (const Line* line : open) {
    for (const Cell end : {line->front(), line->back()}) {
      // Each line counts for both of its ends. Five free spawns in separate cells have only 4
      // lines each, so the stage ends without a screen; with six, each can have 5 open lines and
      // screening goes on.
      if (++perCell[(int64_t{end.x} << 32) ^ static_cast<uint32_t>(end.y)] >= 5) return false;
    }
  }
  return true;
}

}  // namespace

// The order of the cells matters to the callers: the first and last are taken as the line's ends,
// and FewOpenLinesPerSpawn counts by them.
std::vector<Cell> LineCells(Cell start, Cell end) {
  std::vector<Cell> cells;
  WalkGridLine(start, end, [&](Cell c) {
    cells.push_back(c);
    return true;
  });
  return cells;
}

// Points are tried in list order, so a small budget favours the first ones. A point that cannot be
// placed loses its mirror too. A budget of 5 on an empty map gives at most two full pairs and one
// single piece.
void AddModeSignatureCover(GenerationState& s) {
  if (s.profile.Mode() == GameModeKind::SoloFFA || s.lists.mainCover.empty()) return;
  std::vector<Cell> points;
  if (s.profile.Mode() == GameModeKind::ReactorRush) {
    const int32_t r = s.profile.ContestRadiusCells();
    // With a contest radius of 2, cx 10 and cy 15, the points are (7,14), (13,14) and (10,4), so
    // the first two stand one cell outside the radius.
    points = {{s.cx - r - 1, s.cy - 1}, {s.cx + r + 1, s.cy - 1}, {s.cx, 4}};
  } else {
    const int32_t d = s.profile.Archetype() == MapLayoutArchetype::AnnihilationDualFlank ? 1 : 0;
    points = {{1, s.cy - 2},
              {s.dims.Width() - 2, s.cy - 2},
              {s.cx - 3 - d, s.cy - 2},
              {s.cx + 3 + d, s.cy - 2}};
  }
  const int32_t budget = s.settings.MainCoverBudget();
  int32_t previous = -1;
  for (const Cell point : points) {
    if (s.CountKind(Kind::Structure) >= budget) return;
    const bool placed =
        AddCatalogCoverPlacement(s, s.lists.mainCover, point, Kind::Structure, previous);
    const Cell mirror = s.Mirror(point);
    if (placed && mirror != point && s.CountKind(Kind::Structure) < budget) {
      AddCatalogCoverPlacement(s, s.lists.mainCover, mirror, Kind::Structure, previous);
    }
  }
}

// Greedy: each round finds the lines still open, places one screen where it cuts the most, and
// looks again, since one piece can close several lines. Every round places a piece or returns, so
// the budgets bound the loop. Structures are used up first, then static cover, which is why both
// lists must have entries.
void AddSpawnSightlineScreens(GenerationState& s) {
  if (s.lists.mainCover.empty() || s.lists.secondaryCover.empty()) return;
  const bool ffa = IsSolo(s);
  const std::vector<Line> lines = SpawnLines(s, ffa);
  // Filled once from the placements, so line-of-sight blockers from earlier stages already close
  // lines. Screens added below must be pushed here by hand, or their lines would still look open
  // in the next round.
  Blockers blockers;
  for (const MapPlacedAsset& p : s.placements) {
    if (p.BlocksLineOfSight()) blockers.cells.push_back(s.CellOf(p.Position()));
  }
  const int32_t mainBudget = s.settings.MainCoverBudget();
  const int32_t secondaryBudget = s.settings.SecondaryCoverBudget();
  int32_t previous = -1;
  while (true) {
    if (s.CountKind(Kind::Structure) >= mainBudget &&
        s.CountKind(Kind::StaticCover) >= secondaryBudget) {
      return;
    }
    // Holds pointers into `lines`, which must not change while the loop runs.
    std::vector<const Line*> open;
    for (const Line& line : lines) {
      if (std::none_of(line.begin(), line.end(), [&](Cell c) { return blockers.Has(c); })) {
        open.push_back(&line);
      }
    }
    if (open.empty()) return;
    if (ffa && FewOpenLinesPerSpawn(open)) return;
    const std::vector<Cell> ordered = ScreenCandidates(s, open, ffa);
    if (ordered.empty()) return;
    const Cell cell =
        ordered[static_cast<size_t>(s.random.Next(static_cast<int32_t>(ordered.size())))];
    // Decided once per round, so a screen and its mirror share kind, list and limit. If the screen
    // takes the last of the budget, its mirror is left out.
    const bool structure = s.CountKind(Kind::Structure) < mainBudget;
    const Kind kind = structure ? Kind::Structure : Kind::StaticCover;
    const Choices& choices = structure ? s.lists.mainCover : s.lists.secondaryCover;
    const int32_t limit = structure ? mainBudget : secondaryBudget;
    if (!AddCatalogCoverPlacement(s, choices, cell, kind, previous)) return;
    blockers.cells.push_back(cell);
    const Cell mirror = s.Mirror(cell);
    if (!ffa && mirror != cell && s.CountKind(kind) < limit &&
        AddCatalogCoverPlacement(s, choices, mirror, kind, previous)) {
      blockers.cells.push_back(mirror);
    }
  }
}

// Splits one total among three kinds. Take 600 cells, density 0.1 and budgets 20, 15 and 10: the
// target 60 is capped at 45. With a destructible share of 0.2, d is 9 and rest 36; a main share of
// 0.5 gives m 18 and st 15. The 3 left over raise d to 10 and m to 20.
void AddGameplayCover(GenerationState& s) {
  const int32_t main = s.settings.MainCoverBudget();
  const int32_t secondary = s.settings.SecondaryCoverBudget();
  const int32_t destructible = s.settings.DestructibleBudget();
  const float cells = static_cast<float>(s.dims.Width()) * static_cast<float>(s.dims.Height());
  const int32_t target = MapGrid::Nearest(s.settings.CoverDensity() * cells);
  const int32_t capped = std::min(target, main + secondary + destructible);
  int32_t d = 0;
  if (s.settings.DestructibleTemplate()) {
    d = std::min(destructible,
                 MapGrid::Nearest(s.settings.DestructibleDensity() * static_cast<float>(capped) *
                                  s.profile.DestructibleShareMultiplier()));
  }
  const int32_t rest = std::max(0, capped - d);
  int32_t m = std::min(
      main, static_cast<int32_t>(std::ceil(s.profile.MainCoverShare() * static_cast<float>(rest))));
  int32_t st = std::min(secondary, rest - m);
  int32_t left = capped - d - m - st;
  if (left >= 1) {
    // The destructible share takes its part of the remainder even without a template; its pass
    // then places nothing.
    AddAvailable(left, d, destructible);
    AddAvailable(left, m, main);
    st += std::min(left, secondary - st);
  }
  // Structures go first and so have the most free cells to choose from; each later pass works with
  // what is left.
  AddCatalogCoverPass(s, s.lists.mainCover, Kind::Structure, m);
  AddCatalogCoverPass(s, s.lists.secondaryCover, Kind::StaticCover, st);
  AddDestructibleCoverPass(s, d);
}

void AddDecorationPass(GenerationState& s) {
  const int32_t rockBudget = s.settings.DecorativeRockBudget();
  const int32_t propBudget = s.settings.DecorativePropBudget();
  const int32_t plantBudget = s.settings.PlantBudget();
  const float cells = static_cast<float>(s.dims.Width()) * static_cast<float>(s.dims.Height());
  // Capping at the sum of the budgets guarantees room for whatever the shares leave over.
  const int32_t total = std::min(rockBudget + propBudget + plantBudget,
                                 MapGrid::Nearest(s.settings.DecorationDensity() * cells));
  if (total <= 0) return;
  const MapTheme theme = s.settings.Theme();
  const float rockShare = theme == MapTheme::Rocky ? 0.5f : 0.3f;
  const float propShare = theme == MapTheme::Industrial ? 0.6f
                          : theme == MapTheme::Rocky    ? 0.3f
                                                        : 0.45f;
  const auto totalF = static_cast<float>(total);
  // For a total of 40, an industrial map aims at 12 rocks, 24 props and 4 plants, a rocky one at
  // 20, 12 and 8, and other themes at 12, 18 and 10.
  int32_t rocks = std::min(rockBudget, MapGrid::Nearest(rockShare * totalF));
  int32_t props = std::min(propBudget, MapGrid::Nearest(propShare * totalF));
  int32_t remaining = total - rocks - props;
  int32_t plants = std::min(plantBudget, std::max(remaining, 0));
  remaining -= plants;
  // What a budget cut off goes to plants, then props, then rocks. With a total of 40 split 12, 18
  // and 10 but a plant budget of 5, the 5 left over go to props as far as their budget allows, and
  // then to rocks.
  AddAvailable(remaining, plants, plantBudget);
  AddAvailable(remaining, props, propBudget);
  AddAvailable(remaining, rocks, rockBudget);
  AddDecorationCategory(s, s.lists.rocks, rocks);
  AddDecorationCategory(s, s.lists.props, props);
  AddDecorationCategory(s, s.lists.plants, plants);
}

}  // namespace brasswold::maps::authoring::generation
