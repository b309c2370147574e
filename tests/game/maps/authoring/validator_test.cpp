// The map validator on small fixture maps, one group of checks at a time: each group failing on
// a fixture made to break it and silent on one that keeps it.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/maps/authoring/map_validator.h"
#include "map_fixture.h"

namespace brasswold::maps::authoring {
namespace {

using common::GameModeKind;
using engine::Vector2Int;
using engine::Vector3;
using test::Codes;
using test::PictureMap;
using test::PictureOptions;

// The first n codes (fewer when there are fewer).
std::vector<std::string> FirstCodes(const MapValidationReport& report, size_t n) {
  auto codes = Codes(report);
  // A plain resize to n would pad a short list with empty strings. With the cap, a failed
  // comparison prints just the codes that were reported.
  codes.resize(std::min(n, codes.size()));
  return codes;
}

// An absent code counts 0 and no count is negative, so a sum of several counts that equals 0
// proves that none of those codes was reported. Tests below rely on this.
int Count(const MapValidationReport& report, const std::string& code) {
  const auto codes = Codes(report);
  return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// Gives the first match when a code is reported more than once. Without a match the returned text
// names the code, so a failed comparison shows which issue was absent.
std::string MessageOf(const MapValidationReport& report, const std::string& code) {
  for (const auto& issue : report.Issues()) {
    if (issue.Code() == code) return issue.Message();
  }
  return "<no " + code + ">";
}

// With s left null the validator runs on its default settings, which is where limits such as 6 %
// and 34 % cover density in the expected messages come from.
MapValidationReport Validate(const MapDefinition& map, const MapValidationSettings* s = nullptr) {
  return MapValidator::Validate(&map, s);
}

// A contestRadius of 0 does not switch the contest area off: the validator raises it to 1, which
// ReactorIdentity checks with a wall two cells from the core.
MapGenerationMetadata MetadataFor(GameModeKind mode, int32_t contestRadius = 0) {
  return MapGenerationMetadata(mode, MapLayoutArchetype::SoloDistributedRing, "Fixture",
                               contestRadius, MapGenerationStrategy::CompetitiveSymmetric, 1, 3, 0,
                               0, 0, 0, 0, 0, 0, 0, 0, 2, 1);
}

// Three lanes around a broken middle wall; flanks at both edges; no spawn sees another.
const std::vector<std::string> kAnnihilation = {
    "...................",  //
    "...R.....R.....R...",  //
    "...................",  //
    "...................",  //
    "......#.....#......",  //
    "...................",  //
    "...................",  //
    "..#######.#######..",  //
    ".........#.........",  //
    "...................",  //
    "......#.....#......",  //
    "...................",  //
    "...................",  //
    "...B.....B.....B...",  //
    "...................",  //
};

// Reactor at the centre with four cover cells on its contest ring.
const std::vector<std::string> kReactor = {
    "...................",  //
    "...R.....R.....R...",  //
    "...................",  //
    "..#######.#######..",  //
    "...................",  //
    "...................",  //
    "......#.....#......",  //
    ".........X.........",  //
    "......#.....#......",  //
    "...................",  //
    "...................",  //
    "..#######.#######..",  //
    "...................",  //
    "...B.....B.....B...",  //
    "...................",  //
};

// Four quadrants joined by four gaps, three spawn candidates in each.
const std::vector<std::string> kFreeForAll = {
    "...................",  //
    ".F.....F.#.F.....F.",  //
    ".........#.........",  //
    ".........#.........",  //
    ".........#.........",  //
    ".........#.........",  //
    ".F.......#.......F.",  //
    "####.#########.####",  //
    ".F.......#.......F.",  //
    ".........#.........",  //
    ".........#.........",  //
    "...................",  //
    ".........#.........",  //
    ".F.....F.#.F.....F.",  //
    "...................",  //
};

PictureOptions FreeForAllOptions() {
  PictureOptions o;
  o.modes = SupportedGameModes::SoloFFA;
  o.metadata = MetadataFor(GameModeKind::SoloFFA);
  // One region to a quadrant, in the order top left, top right, bottom right, bottom left. Cell y
  // counts up from the bottom row, so y 11 is in the upper half.
  o.regions = {MapRegion("Duel 1", MapRegionRole::CoverCluster, {4, 11}, 3),
               MapRegion("Duel 2", MapRegionRole::FlankArea, {14, 11}, 3),
               MapRegion("Duel 3", MapRegionRole::CoverCluster, {14, 3}, 3),
               MapRegion("Duel 4", MapRegionRole::FlankArea, {4, 3}, 3)};
  // Joins the regions in a ring, 0-1, 1-2, 2-3 and 3-0, where the remainder by 4 closes the last
  // link. With one region taken out the other three stay linked, for example 1-2-3 without 0.
  for (int i = 0; i < 4; ++i) {
    const auto& from = o.regions[static_cast<size_t>(i)];
    const auto& to = o.regions[static_cast<size_t>((i + 1) % 4)];
    o.connections.emplace_back(i, (i + 1) % 4, std::vector{from.Center(), to.Center()});
  }
  return o;
}

// The map with its markers replaced.
MapDefinition WithMarkers(MapDefinition map, std::vector<MapMarkerDefinition> markers) {
  // The map arrives by value, so the caller's map keeps its own markers and can serve as the base
  // for the next variation.
  map.ReplaceContent(map.PlacedAssets(), std::move(markers));
  return map;
}

// Cells become world positions on a 2 m grid, the cell size of the picture maps. The grid is
// centred, so cell (9, 7) of a 19 by 15 map lies at the world origin. A negative y sinks the
// marker for the below-ground cases.
MapMarkerDefinition MarkerAt(MapMarkerKind kind, const MapDefinition& map, Vector2Int cell,
                             float y = 0.0f) {
  return MapMarkerDefinition(kind, MapGrid::CellToWorld(cell, map.Dimensions(), 2, y),
                             Vector3(0.0f), 1.0f);
}

std::vector<MapMarkerDefinition> FfaSpawns(const MapDefinition& map,
                                           const std::vector<Vector2Int>& cells) {
  std::vector<MapMarkerDefinition> markers;
  for (Vector2Int c : cells) markers.push_back(MarkerAt(MapMarkerKind::FFASpawn, map, c));
  return markers;
}

TEST(ValidatorTest, CleanFixturesOfEveryModeGetThePassIssueAlone) {
  // The comparison is exact because MAP_VALID is added just to a report without findings: standing
  // alone, it shows that no check objected. The tests below redraw these pictures and depend on
  // them being clean to start with.
  const MapValidationReport annihilation = Validate(PictureMap(kAnnihilation));
  EXPECT_EQ(Codes(annihilation), std::vector<std::string>{"MAP_VALID"})
      << annihilation.ToMultilineString();
  EXPECT_EQ(annihilation.Status(), MapValidationSeverity::Pass);
  EXPECT_EQ(annihilation.Metrics().approachRouteCount, 3);
  EXPECT_EQ(annihilation.Metrics().flankRouteCount, 2);
  EXPECT_EQ(annihilation.Metrics().alternateRouteCount, 3);
  EXPECT_EQ(annihilation.Metrics().combatPocketRegionCount, 3);

  const MapValidationReport ffa = Validate(PictureMap(kFreeForAll, FreeForAllOptions()));
  EXPECT_EQ(Codes(ffa), std::vector<std::string>{"MAP_VALID"}) << ffa.ToMultilineString();
  EXPECT_EQ(ffa.Metrics().combatPocketRegionCount, 4);
  EXPECT_EQ(ffa.Metrics().reachableRatio, 1.0f);
}

TEST(ValidatorTest, StructureChecks) {
  // Without a map there is nothing further to check, so the report ends with this single error.
  const MapValidationReport none = MapValidator::Validate(nullptr, nullptr);
  EXPECT_EQ(Codes(none), std::vector<std::string>{"MAP_NULL"});
  EXPECT_EQ(none.Status(), MapValidationSeverity::Error);

  // Zero width: reported, and the run goes on over a one-column grid.
  const MapDefinition flat =
      test::BoundsMap(Vector3(0, 4, 15), 2.0f, PictureMap(kAnnihilation).Markers());
  const auto flatCodes = Codes(Validate(flat));
  // Just the first code is fixed here. What a one-column grid goes on to report is left to the
  // later checks, as long as something follows.
  EXPECT_EQ(flatCodes.front(), "INVALID_BOUNDS");
  EXPECT_GT(flatCodes.size(), 1u);

  // A grid that cannot be built stops the run after the bounds check.
  for (auto [grid, extents, message] :
       {std::tuple{0.0f, Vector3(19, 4, 15), "Map bounds and grid size must be positive."},
        {-1.0f, Vector3(19, 4, 15), "Map bounds and grid size must be positive."},
        {1.0f, Vector3(600, 4, 15), "Map bounds exceed 1024 cells on a side."}}) {
    // Extents are half sizes: 600 at a grid of 1 makes 1200 cells, above the limit of 1024, while
    // 19 at a grid of 2 makes 38 / 2 = 19 columns. A grid of 0 or less gives no usable cell count,
    // so the run cannot go on as it does for the flat map.
    const MapDefinition broken = test::BoundsMap(extents, grid);
    const MapValidationReport report = Validate(broken);
    EXPECT_EQ(Codes(report), std::vector<std::string>{"INVALID_BOUNDS"}) << grid;
    EXPECT_EQ(MessageOf(report, "INVALID_BOUNDS"), message);
  }
}

TEST(ValidatorTest, SpawnCountsAndPlacement) {
  const MapDefinition base = PictureMap(kAnnihilation);
  std::vector<MapMarkerDefinition> markers;
  for (const auto& m : base.Markers()) {
    // Keeps the three red spawns and drops the blue ones. The blue spawns pushed next are then
    // numbered 1 to 3 in the order they are added, which the messages depend on.
    if (m.Kind() == MapMarkerKind::RedSpawn) markers.push_back(m);
  }
  // The two heights sit on either side of the ground tolerance. -0.06 is reported, while -0.05
  // still passes and leaves spawn 2 with its blocked cell as the one placement issue.
  markers.push_back(MarkerAt(MapMarkerKind::BlueSpawn, base, {3, 1}, -0.06f));
  markers.push_back(MarkerAt(MapMarkerKind::BlueSpawn, base, {6, 4}, -0.05f));  // on cover
  // The map reaches 15 m from its centre in z, so -40 is far outside. This spawn gets two codes,
  // because a position off the grid counts as blocked as well.
  markers.push_back(MapMarkerDefinition(MapMarkerKind::BlueSpawn, {0, 0, -40}, {}, 1));
  MapValidationReport report = Validate(WithMarkers(base, markers));
  // Issues come spawn by spawn, with the bounds issue ahead of the blocked one. The list is cut at
  // four so that codes from later groups of checks do not matter here.
  EXPECT_EQ(FirstCodes(report, 4),
            (std::vector<std::string>{"SPAWN_BELOW_GROUND", "SPAWN_BLOCKED", "SPAWN_OUTSIDE_BOUNDS",
                                      "SPAWN_BLOCKED"}))
      << report.ToMultilineString();
  EXPECT_EQ(report.Issues()[0].Message(), "Blue spawn 1 is below ground.");
  EXPECT_EQ(report.Issues()[1].Message(), "Blue spawn 2 overlaps blocked geometry.");
  EXPECT_EQ(report.Issues()[2].Message(), "Blue spawn 3 is outside bounds.");

  // Removes spawns 3 and 2 and leaves the one below ground. The issue about the number of spawns
  // has to come ahead of that spawn's own placement issue.
  markers.pop_back();
  markers.pop_back();
  report = Validate(WithMarkers(base, markers));
  EXPECT_EQ(Codes(report).front(), "BLUE_SPAWNS_MISSING");
  EXPECT_EQ(MessageOf(report, "BLUE_SPAWNS_MISSING"), "Blue needs at least 3 spawns; found 1.");
  EXPECT_EQ(Count(report, "RED_SPAWNS_MISSING"), 0);

  // Battle Royale is held to the team spawn counts and to no mode identity.
  PictureOptions royale;
  royale.metadata = MetadataFor(GameModeKind::BattleRoyale);
  // The picture has no spawn markers, so both teams fall short at once.
  const MapValidationReport br = Validate(PictureMap({".....", "..#..", "....."}, royale));
  EXPECT_EQ(Count(br, "BLUE_SPAWNS_MISSING") + Count(br, "RED_SPAWNS_MISSING"), 2);
  EXPECT_EQ(Count(br, "ANNIHILATION_LANES") + Count(br, "REACTOR_MISSING"), 0);
}

TEST(ValidatorTest, PlacementAndCatalogueReferences) {
  const MapDefinition base = PictureMap(kAnnihilation);
  // This is a copy, so the additions below leave the base map as it is for the later cases.
  auto placements = base.PlacedAssets();
  const Vector3 open = MapGrid::CellToWorld({1, 1}, base.Dimensions(), 2, 0);
  const auto decoration = [&](MapTemplate t, int32_t index, Vector3 at) {
    return MapPlacedAsset(std::move(t), index, "x", MapPlacementKind::Decoration, at, {}, {1, 1, 1},
                          {1, 1}, false, false);
  };
  // Messages name a placement by its index in the whole list, walls included, so the index of the
  // first addition is taken before anything is pushed.
  const size_t first = placements.size();
  // Yields MISSING_PREFAB and nothing else: index -1 marks a placement from outside the catalogue,
  // so there is no row for it to disagree with.
  placements.push_back(decoration(nullptr, -1, open));                           // no template
  // The index alone does not make a reference good. The template has to be the one in that row,
  // and the wall template is not that of row 3.
  placements.push_back(decoration(test::FixtureTemplate('#'), 3, open));         // wrong row
  // Two faults in one placement give two issues, the bounds issue ahead of the catalogue one.
  placements.push_back(decoration(test::FixtureTemplate('#'), 99, {0, 0, 99}));  // no such row
  MapDefinition map = base;
  map.ReplaceContent(placements, base.Markers());
  MapValidationReport report = Validate(map);
  EXPECT_EQ(Codes(report),
            (std::vector<std::string>{"MISSING_PREFAB", "BROKEN_CATALOG_REFERENCE",
                                      "PLACEMENT_OUTSIDE_BOUNDS", "BROKEN_CATALOG_REFERENCE"}))
      << report.ToMultilineString();
  EXPECT_EQ(report.Issues()[0].Message(),
            "Placement " + std::to_string(first) + " has no prefab reference.");
  EXPECT_EQ(report.Issues()[3].Message(), "Placement " + std::to_string(first + 2) +
                                              " no longer matches AssetHunts catalog entry 99.");

  // No catalogue: every catalogued placement is broken, an uncatalogued one never is.
  MapDefinition bare = base;
  // Takes the catalogue away but keeps the placements. Those drawn from the picture carry a row
  // index that now leads nowhere, so the broken references number as many as the placements.
  bare.ConfigureLayout(1, MapSize::Small, MapTheme::Mixed, SupportedGameModes::Annihilation, 2,
                       nullptr, std::nullopt, base.Dimensions());
  report = Validate(bare);
  EXPECT_EQ(Count(report, "BROKEN_CATALOG_REFERENCE"),
            static_cast<int>(base.PlacedAssets().size()));
  EXPECT_EQ(Count(report, "MISSING_CATALOG"), 1);
  bare.ReplaceContent({decoration(test::FixtureTemplate('d'), -1, open)}, base.Markers());
  EXPECT_EQ(Count(Validate(bare), "BROKEN_CATALOG_REFERENCE"), 0);

  // Missing rows and rows without a template, one issue each.
  auto catalog = std::make_shared<MapAssetCatalog>(std::vector<std::optional<MapAssetEntry>>{
      MapAssetEntry(test::FixtureTemplate('#'), "Wall", MapAssetCategory::Obstacle), std::nullopt,
      MapAssetEntry(nullptr, "Lost", MapAssetCategory::Rock)});
  // Row 0 is sound, row 1 is empty and row 2 has an entry with a null template, which makes two
  // bad rows. Rows count from 0, so the first message names entry 1. The one decoration left in
  // this map has index -1 and needs no row.
  bare.ConfigureLayout(1, MapSize::Small, MapTheme::Mixed, SupportedGameModes::Annihilation, 2,
                       catalog, std::nullopt, base.Dimensions());
  report = Validate(bare);
  EXPECT_EQ(Count(report, "BROKEN_ASSETHUNTS_REFERENCE"), 2);
  EXPECT_EQ(MessageOf(report, "BROKEN_ASSETHUNTS_REFERENCE"),
            "Catalog entry 1 has a missing prefab reference.");
}

TEST(ValidatorTest, DensityAndBudgetChecks) {
  // An empty map: too little cover, nothing else in this group.
  MapValidationReport report =
      Validate(PictureMap(std::vector<std::string>(15, std::string(19, '.'))));
  EXPECT_EQ(MessageOf(report, "LOW_COVER_DENSITY"), "Cover density 0 % is below 6 %.");
  // A map that is mostly wall.
  std::vector<std::string> dense(15, std::string(19, '#'));
  // The map has 19 * 15 = 285 cells and this row leaves 19 of them free. That gives 266 / 285 = 93
  // % cover and 19 / 285 = 7 % open, both rounded to whole percents in the messages.
  dense[7] = "B.................R";
  report = Validate(PictureMap(dense));
  EXPECT_EQ(MessageOf(report, "HIGH_COVER_DENSITY"), "Cover density 93 % exceeds 34 %.");
  EXPECT_EQ(MessageOf(report, "LOW_OPEN_SPACE"),
            "Only 7 % of cells remain visually open; target is 80 %.");

  MapValidationSettings tight;
  // Sets the instance budget to 10 and the collider budget to 5. The fixture's 19 wall cells and 6
  // spawns make 25 instances. The collider estimate is one above the number of walls, and a map
  // without walls still counts one, as the last test shows.
  tight.Configure(3, 16, 0.15f, 0.06f, 0.34f, 0.85f, 2, 10, 5, 0.04f, 0.8f, 2, 0.45f);
  report = Validate(PictureMap(kAnnihilation), &tight);
  EXPECT_EQ(MessageOf(report, "INSTANCE_BUDGET"),
            "25 instances exceed the provisional budget of 10.");
  EXPECT_EQ(MessageOf(report, "COLLIDER_BUDGET"), "Estimated collider count 20 exceeds 5.");

  // Decorations: density, clusters joined by corners, and clutter against cover.
  std::vector<std::string> decorated = kAnnihilation;
  // Nine decorations here and three below make 12. 12 / 285 = 4.2 % is over the limit although
  // both sides print as 4 %, and 12 is also more than 19 covers * 0.45 = 8.55.
  decorated[2] = ".d.d.d.d.d.d.d.d.d.";
  decorated[12] = "dd.................";
  // Touches the pair in row 12 by a corner, column 2 against column 1. Counting diagonals, the
  // cluster has 3 members; without them it would stop at 2, which the limit allows.
  decorated[11] = "..d................";
  report = Validate(PictureMap(decorated));
  EXPECT_EQ(MessageOf(report, "HIGH_DECORATION_DENSITY"), "Decorative occupancy 4 % exceeds 4 %.");
  EXPECT_EQ(MessageOf(report, "DECORATION_CLUSTER"),
            "A cluster contains 3 adjacent decorations; limit is 2.");
  EXPECT_EQ(MessageOf(report, "CLUTTER_DOMINATES_COVER"),
            "12 decorations outweigh the readability budget for 19 gameplay covers.");

  // 10 decorations against 20 covers at 0.45 are too many (10 > 9); 9 are not.
  std::vector<std::string> clutter(15, std::string(19, '.'));
  clutter[0] = std::string(19, '#');
  // Brings the full row of 19 up to 20 covers, so that the limit is exactly 20 * 0.45 = 9. The
  // decorations stand on every second cell, which keeps them from forming clusters.
  clutter[14][0] = '#';
  clutter[7] = "d.d.d.d.d.d.d.d.d.d";
  EXPECT_EQ(Count(Validate(PictureMap(clutter)), "CLUTTER_DOMINATES_COVER"), 1);
  clutter[7][18] = '.';
  EXPECT_EQ(Count(Validate(PictureMap(clutter)), "CLUTTER_DOMINATES_COVER"), 0);
  // Any decoration on a map without cover.
  EXPECT_EQ(Count(Validate(PictureMap({".....", "..d..", "....."})), "CLUTTER_DOMINATES_COVER"), 1);
}

TEST(ValidatorTest, OpposingSpawnsAndSightlines) {
  const MapDefinition base = PictureMap(kAnnihilation);
  std::vector<MapMarkerDefinition> close = base.Markers();
  // Blue spawn 1 stands at (3, 1), two cells of 2 m away, which gives the 4.0 m. Appended after
  // the base's three red spawns, this one is Red spawn 4. In the base itself the opposing rows are
  // 12 cells, or 24 m, apart.
  close.push_back(MarkerAt(MapMarkerKind::RedSpawn, base, {3, 3}));
  const MapValidationReport report = Validate(WithMarkers(base, close));
  EXPECT_EQ(MessageOf(report, "SPAWNS_TOO_CLOSE"),
            "Blue spawn 1 and Red spawn 4 are only 4.0 m apart.");

  // Three against three in the open: nine sight lines are an error, eight a warning.
  std::vector<std::string> open(15, std::string(19, '.'));
  open[1] = "...R.....R.....R...";
  open[13] = "...B.....B.....B...";
  const MapValidationReport nine = Validate(PictureMap(open));
  EXPECT_EQ(nine.Metrics().directSpawnSightlines, 9);
  const auto sightline =
      std::find_if(nine.Issues().begin(), nine.Issues().end(),
                   [](const auto& i) { return i.Code() == "SPAWN_LINE_OF_SIGHT"; });
  // Ends the test when the issue is absent, because the next lines read through the iterator.
  ASSERT_NE(sightline, nine.Issues().end());
  EXPECT_EQ(sightline->Severity(), MapValidationSeverity::Error);
  EXPECT_EQ(sightline->Message(), "9 direct Blue-to-Red spawn sightline(s) remain.");
  // Row 7 is halfway between the spawn rows. There the line joining the two spawns of column 3
  // crosses column 3, while the other eight cross columns 6, 9, 12 or 15, so one wall cell removes
  // exactly one sight line.
  open[7][3] = '#';  // screens the left pair only
  const MapValidationReport eight = Validate(PictureMap(open));
  EXPECT_EQ(eight.Metrics().directSpawnSightlines, 8);
  for (const auto& issue : eight.Issues()) {
    if (issue.Code() == "SPAWN_LINE_OF_SIGHT") {
      EXPECT_EQ(issue.Severity(), MapValidationSeverity::Warning);
    }
  }
}

TEST(ValidatorTest, AnnihilationIdentity) {
  // Every crossing runs through the middle cell.
  std::vector<std::string> choke = kAnnihilation;
  // Closes the flanks at both ends and leaves column 9 as the one opening. Row 8 is cleared next
  // because the base has a wall cell right below that opening.
  choke[7] = "#########.#########";
  choke[8] = "...................";
  MapValidationReport report = Validate(PictureMap(choke));
  EXPECT_EQ(Count(report, "ANNIHILATION_CENTRAL_CHOKE"), 1) << report.ToMultilineString();
  EXPECT_TRUE(report.Metrics().centralChokeMandatory);
  // The lanes still number three, since each pair of spawns has a path, although all of them share
  // one cell. The lane count therefore cannot reveal a choke; the separate flag does.
  EXPECT_EQ(report.Metrics().approachRouteCount, 3);

  // The right-hand red spawn boxed in: two lanes, one flank.
  std::vector<std::string> boxed = kAnnihilation;
  // These three rows wall in all eight neighbours of the red spawn in column 15, so the corners
  // are shut too.
  boxed[0] = "..............###..";
  boxed[1] = "...R.....R....#R#..";
  boxed[2] = "..............###..";
  report = Validate(PictureMap(boxed));
  EXPECT_EQ(MessageOf(report, "ANNIHILATION_LANES"),
            "Only 2 spawn-to-spawn combat lanes are available; target is 3.");
  EXPECT_EQ(Count(report, "ANNIHILATION_FLANKS"), 1);
  EXPECT_EQ(Count(report, "RED_OBJECTIVE_INACCESSIBLE"), 0) << "two red spawns still reach";

  // All cover in the left third.
  std::vector<std::string> lopsided(15, std::string(19, '.'));
  lopsided[1] = "...R.....R.....R...";
  lopsided[13] = "...B.....B.....B...";
  // Nine rows of four wall cells are 36 / 285 = 12.6 % cover, well between the 6 % and 34 %
  // limits, so density is not at fault. Columns 0 to 3 lie in the left third of 19 columns, and
  // the other two thirds have no cover.
  for (int y = 3; y <= 11; ++y) lopsided[static_cast<size_t>(y)] = "####...............";
  report = Validate(PictureMap(lopsided));
  EXPECT_EQ(MessageOf(report, "ANNIHILATION_POCKETS"),
            "Cover creates combat pockets in only 1/3 lateral regions.");

  // The centre walled off: no route reaches it.
  std::vector<std::string> walled = kAnnihilation;
  // Rings the centre cell (9, 7) with eight wall cells while the cell itself stays open. The
  // objective is lost to both teams, reported once for a team rather than once for a spawn.
  walled[6] = "........###........";
  walled[7] = "..#######.#######..";
  walled[8] = "........###........";
  walled[7][8] = walled[7][10] = '#';
  report = Validate(PictureMap(walled));
  EXPECT_EQ(Count(report, "BLUE_OBJECTIVE_INACCESSIBLE"), 1);
  EXPECT_EQ(Count(report, "RED_OBJECTIVE_INACCESSIBLE"), 1);
  EXPECT_EQ(MessageOf(report, "INSUFFICIENT_ROUTES"),
            "Only 0 independent route(s) reach the center; target is 2.");
}

TEST(ValidatorTest, ReactorIdentity) {
  PictureOptions rush;
  // No metadata is given, so the validator supplies the archetype and a contest radius of 2 by
  // itself.
  rush.modes = SupportedGameModes::Annihilation | SupportedGameModes::ReactorRush;
  MapValidationReport report = Validate(PictureMap(kReactor, rush));
  const std::vector<std::string> reactorCodes = {
      "REACTOR_MISSING",          "MULTIPLE_REACTORS",
      "OBJECTIVE_BLOCKED",        "OBJECTIVE_DISTANCE_IMBALANCE",
      "REACTOR_CONTEST_BLOCKED",  "REACTOR_COVER_RING",
      "REACTOR_COVER_RING_DENSE", "REACTOR_APPROACHES",
      "REACTOR_ENCLOSED"};
  for (const auto& code : reactorCodes) EXPECT_EQ(Count(report, code), 0) << code;
  EXPECT_EQ(report.Metrics().archetype, MapLayoutArchetype::ReactorHubAndSpoke);
  // Ring cells lie three cells from the core at (9, 7), one beyond the contest radius. They are
  // (6, 6), (12, 6), (6, 8) and (12, 8); the long walls four rows away do not count.
  EXPECT_EQ(report.Metrics().contestRingCoverCount, 4);
  // Counts the open directions around the core, eight when none is walled. The sectors case below
  // brings them down to two.
  EXPECT_EQ(report.Metrics().alternateRouteCount, 8);
  EXPECT_EQ(report.Metrics().approachRouteCount, 3);

  struct Case {
    const char* what;
    std::vector<std::pair<Vector2Int, char>> edits;  // cells (x, y) to redraw
    const char* code;
    const char* message;
  };
  // The sectors case walls six of the eight directions on the ring, north, south and the
  // diagonals, and leaves east and west. In the last case the four side neighbours of the blue
  // spawn at (3, 1) are enough to shut it in, so a path cannot slip out diagonally between two
  // blocked cells.
  const std::vector<Case> cases = {
      {"one ring cell fewer",
       {{{6, 6}, '.'}},
       "REACTOR_COVER_RING",
       "The outer contest ring has only 3 cover cells; target is at least 4."},
      {"a cell inside the contest area",
       {{{10, 8}, '#'}},
       "REACTOR_CONTEST_BLOCKED",
       "1 blocked cell(s) intrude into the Reactor contest area."},
      {"sectors walled",
       {{{9, 10}, '#'},
        {{9, 4}, '#'},
        {{12, 10}, '#'},
        {{12, 4}, '#'},
        {{6, 10}, '#'},
        {{6, 4}, '#'}},
       "REACTOR_ENCLOSED",
       "Only 2 approach sectors remain open around the Reactor contest area."},
      {"a blue spawn boxed in",
       {{{2, 1}, '#'}, {{4, 1}, '#'}, {{3, 2}, '#'}, {{3, 0}, '#'}},
       "REACTOR_APPROACHES",
       "Only 2 team approaches reach the Reactor; target is 3."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rows = kReactor;
    for (const auto& [cell, ch] : c.edits) {
      // Rows are stored from the top down while cell y counts up from the bottom: y 10 is row 14 -
      // 10 = 4.
      rows[static_cast<size_t>(14 - cell.y)][static_cast<size_t>(cell.x)] = ch;
    }
    report = Validate(PictureMap(rows, rush));
    EXPECT_EQ(MessageOf(report, c.code), c.message) << c.what;
  }

  // Thirteen ring cells are too many.
  std::vector<std::string> dense = kReactor;
  // Seven cells here and seven in row 10, both three rows from the core, join the four of the
  // base: 7 + 7 + 4 = 18.
  dense[4] = "......#######......";
  dense[10] = "......#######......";
  report = Validate(PictureMap(dense, rush));
  EXPECT_EQ(report.Metrics().contestRingCoverCount, 18);
  EXPECT_EQ(Count(report, "REACTOR_COVER_RING_DENSE"), 1);

  // The radius: 1 from metadata that says 0, 2 without metadata.
  std::vector<std::string> near = kReactor;
  near[5][9] = '#';  // two cells north of the core
  PictureOptions radius0 = rush;
  radius0.metadata = MetadataFor(GameModeKind::ReactorRush, 0);
  // The added wall is at (9, 9) and the core at (9, 7), so a radius of 1 leaves it outside the
  // contest area and a radius of 2 takes it in.
  EXPECT_EQ(Validate(PictureMap(near, radius0)).Metrics().contestAreaBlockedCells, 0);
  EXPECT_EQ(Validate(PictureMap(near, rush)).Metrics().contestAreaBlockedCells, 1);

  // Missing, doubled, blocked and off-centre reactors.
  std::vector<std::string> none = kReactor;
  none[7][9] = '.';
  report = Validate(PictureMap(none, rush));
  EXPECT_EQ(Count(report, "REACTOR_MISSING"), 1);
  // Checks that measure around the reactor have no centre to work from, so they have to stay
  // silent instead of piling further issues on the missing one.
  EXPECT_EQ(Count(report, "REACTOR_COVER_RING") + Count(report, "REACTOR_APPROACHES"), 0);
  std::vector<std::string> two = kReactor;
  two[9][9] = 'X';
  report = Validate(PictureMap(two, rush));
  EXPECT_EQ(Count(report, "MULTIPLE_REACTORS"), 1);
  EXPECT_EQ(Count(report, "OBJECTIVE_DISTANCE_IMBALANCE"), 0) << "the first reactor is used";
  MapDefinition blocked = PictureMap(kReactor, rush);
  auto placements = blocked.PlacedAssets();
  // A picture cell holds one character, so cover on top of the reactor has to be added by hand.
  // The world origin is the centre of cell (9, 7), where the reactor stands.
  placements.push_back(MapPlacedAsset(test::FixtureTemplate('#'), 0, "x",
                                      MapPlacementKind::StaticCover, {0, 0, 0}, {}, {1, 1, 1},
                                      {1, 1}, true, true));
  blocked.ReplaceContent(placements, blocked.Markers());
  EXPECT_EQ(Count(Validate(blocked), "OBJECTIVE_BLOCKED"), 1);
  std::vector<std::string> offCentre = kReactor;
  offCentre[7][9] = '.';
  // Moves the reactor to (9, 11). The red spawns are then 2, 6.32 and 6.32 cells away, 4.88 on
  // average, and the blue ones 10, 11.66 and 11.66, 11.11 on average. The difference over the
  // larger average is (11.11 - 4.88) / 11.11 = 56 %.
  offCentre[3][9] = 'X';
  report = Validate(PictureMap(offCentre, rush));
  EXPECT_EQ(MessageOf(report, "OBJECTIVE_DISTANCE_IMBALANCE"),
            "Reactor distance imbalance is 56 %.");
}

TEST(ValidatorTest, FreeForAllChecks) {
  const MapDefinition base = PictureMap(kFreeForAll, FreeForAllOptions());
  // Quadrant counts 1, 3, 4, 4 and 2, 2, 5, 3 are too concentrated; 3 each is not.
  const std::vector<Vector2Int> uneven = {{1, 1},  {11, 1}, {17, 1},  {15, 3},  {1, 13},  {7, 13},
                                          {3, 11}, {1, 8},  {11, 13}, {17, 13}, {14, 11}, {17, 8}};
  // Both lists have 12 spawns like the base, so their number is not at fault. In both, the fullest
  // quadrant has three more than the emptiest.
  EXPECT_EQ(Count(Validate(WithMarkers(base, FfaSpawns(base, uneven))), "FFA_DISTRIBUTION"), 1);
  const std::vector<Vector2Int> crowded = {{1, 1},  {7, 1},  {11, 1}, {17, 1},  {17, 6},  {14, 3},
                                           {15, 5}, {1, 13}, {7, 13}, {11, 13}, {17, 13}, {17, 8}};
  EXPECT_EQ(Count(Validate(WithMarkers(base, FfaSpawns(base, crowded))), "FFA_DISTRIBUTION"), 1);

  // Two candidates 3.9 m apart on a 2 m grid are too close; 4 m are not.
  std::vector<MapMarkerDefinition> spaced = base.Markers();
  // The nearest candidate of the base is at (1, 8), two columns and one row away, or 4.47 m, so
  // the added pair alone decides the result. The coordinates of the 4 m case are whole numbers and
  // exact in float, which puts it right on the limit.
  const Vector3 at = MapGrid::CellToWorld({3, 9}, base.Dimensions(), 2, 0);
  spaced.emplace_back(MapMarkerKind::FFASpawn, at, Vector3(0), 1);
  spaced.emplace_back(MapMarkerKind::FFASpawn, at + Vector3(3.9f, 0, 0), Vector3(0), 1);
  EXPECT_EQ(MessageOf(Validate(WithMarkers(base, spaced)), "FFA_SPAWN_DISTANCE"),
            "Spawn candidates are less than two cells apart.");
  spaced.back() =
      MapMarkerDefinition(MapMarkerKind::FFASpawn, at + Vector3(4, 0, 0), Vector3(0), 1);
  EXPECT_EQ(Count(Validate(WithMarkers(base, spaced)), "FFA_SPAWN_DISTANCE"), 0);

  // No candidates at all: the count issue and nothing after the region count.
  MapValidationReport report = Validate(WithMarkers(base, {}));
  EXPECT_EQ(Codes(report), std::vector<std::string>{"FFA_SPAWNS"}) << report.ToMultilineString();
  EXPECT_EQ(report.Metrics().combatPocketRegionCount, 0);

  // A team spawn: the team marker error and that spawn's placement checks, no count check.
  std::vector<MapMarkerDefinition> team = base.Markers();
  // Cell (9, 1) is a wall, which accounts for the blocked and disconnected codes beside the marker
  // error. Cell (9, 0) right below it is free, and there the marker error stands alone.
  team.push_back(MarkerAt(MapMarkerKind::BlueSpawn, base, {9, 1}));
  report = Validate(WithMarkers(base, team));
  EXPECT_EQ(Codes(report),
            (std::vector<std::string>{"SPAWN_BLOCKED", "BLOCKED_AREA_RATIO",
                                      "SPAWN_REGION_DISCONNECTED", "FFA_TEAM_MARKER"}))
      << report.ToMultilineString();
  team.back() = MarkerAt(MapMarkerKind::BlueSpawn, base, {9, 0});
  EXPECT_EQ(Codes(Validate(WithMarkers(base, team))), std::vector<std::string>{"FFA_TEAM_MARKER"});

  // In the open every candidate sees all the others.
  std::vector<std::string> open(15, std::string(19, '.'));
  // Keeps the rows that hold spawns; their walls become floor on the next line. Each of the 12
  // spawns then sees the other 11, giving 12 issues, the first for the spawn at the top left.
  for (size_t row : {1u, 6u, 8u, 13u}) open[row] = kFreeForAll[row];
  for (auto& row : open) std::replace(row.begin(), row.end(), '#', '.');
  report = Validate(PictureMap(open, FreeForAllOptions()));
  EXPECT_EQ(Count(report, "FFA_EXPOSED_SPAWN"), 12);
  EXPECT_EQ(MessageOf(report, "FFA_EXPOSED_SPAWN"),
            "Spawn (1, 13) sees 11 other candidates; review cover.");

  // A walled-off pocket of the grid.
  std::vector<std::string> pocket = kFreeForAll;
  // Shuts the two openings of the top right quadrant, one on the top edge and one in the middle
  // wall, while the other three quadrants stay joined.
  pocket[0][9] = '#';
  pocket[7][14] = '#';
  report = Validate(PictureMap(pocket, FreeForAllOptions()));
  EXPECT_EQ(Count(report, "FFA_CONNECTIVITY"), 1) << report.ToMultilineString();

  // A spawn shut in a box reaches no region.
  std::vector<std::string> shut = kFreeForAll;
  // Walls in all eight neighbours of the spawn at (1, 13) and leaves the other spawns as they
  // were.
  shut[0] = "###................";
  shut[1] = "#F#....F.#.F.....F.";
  shut[2] = "###......#.........";
  report = Validate(PictureMap(shut, FreeForAllOptions()));
  EXPECT_EQ(MessageOf(report, "FFA_SPAWN_ACCESS"), "A spawn cannot reach a combat region.");
}

TEST(ValidatorTest, FreeForAllRequiredHubs) {
  // Two halves joined by one cell with a region on it: that region and the grid centre are both
  // hubs everything depends on.
  std::vector<std::string> rows(15, std::string(19, '.'));
  for (auto& row : rows) row[9] = '#';
  rows[7][9] = '.';
  rows[1] = ".F.....F.#.F.....F.";
  rows[13] = ".F.....F.#.F.....F.";
  rows[5] = ".F.....F.#.F.....F.";
  PictureOptions o = FreeForAllOptions();
  // This region lies on the one opening in the dividing wall, which is also the centre of the
  // grid, so the same cell accounts for both issues. The connections still join just the first
  // four regions.
  o.regions.push_back(MapRegion("Duel 5", MapRegionRole::OpenArea, {9, 7}, 3));
  const MapValidationReport report = Validate(PictureMap(rows, o));
  EXPECT_EQ(Count(report, "FFA_REQUIRED_HUB"), 2) << report.ToMultilineString();
  EXPECT_EQ(MessageOf(report, "FFA_REQUIRED_HUB"),
            "Removing one region breaks all alternate paths.");
  // In the sound fixture the quadrants form a ring, so blocking one region leaves a way round
  // through the others.
  EXPECT_EQ(Count(Validate(PictureMap(kFreeForAll, FreeForAllOptions())), "FFA_REQUIRED_HUB"), 0);
}

TEST(ValidatorTest, MetricsOfAMapWithoutBlockingPlacements) {
  const MapValidationReport report = Validate(PictureMap({".....", ".d.~.", "....."}));
  // Without blocking cells there is nothing to compare, and the ratio has to come out as a full 1.
  EXPECT_EQ(report.Metrics().symmetryRatio, 1.0f);
  EXPECT_EQ(report.Metrics().coverDensity, 0.0f);
  EXPECT_EQ(report.Metrics().estimatedColliderCount, 1);
  EXPECT_EQ(report.Metrics().assetVarietyRatio, 1.0f) << "the hazard is the one gameplay row";
  EXPECT_EQ(report.Metrics().instanceCount, 2);
}

}  // namespace
}  // namespace brasswold::maps::authoring
