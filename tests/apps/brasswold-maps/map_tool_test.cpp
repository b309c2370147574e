// The map tool's commands: what they print, their exit status, and bad files and bad command
// lines answered with a message that names the problem.

#include <nlohmann/json.hpp>

#include "game/maps/map_file.h"
#include "game/scenes/arena_map_export.h"
#include "tool_fixture.h"

namespace brasswold::maps_tool {
namespace {

using test::RunTool;

class MapToolTest : public test::ToolTest {
 protected:
  // Gives the written form of the arena keyed "quarry", so a test can spoil one field of an
  // otherwise complete map. Without such an arena the text is empty, and the JSON parse in the
  // tests that edit it would throw.
  static std::string QuarryText() {
    for (const auto& arena : scenes::ShippedArenaMaps()) {
      if (arena.key == "quarry") return maps::MapFile::Write(arena.map);
    }
    return {};
  }
};

// Warnings alone leave the exit status at 0, while one error turns it to 1; in both cases the
// report goes to the output stream.
TEST_F(MapToolTest, ValidatePrintsEverySectionAndExitsByErrors) {
  const std::string quarry = WriteFile("quarry.json", QuarryText());
  const test::ToolRun run = RunTool({"validate", quarry});
  EXPECT_EQ(run.status, 0) << run.err;
  // The position moves forward with each match, so this checks the order of the sections as well
  // as their presence.
  size_t at = 0;
  for (const char* section : {"Quarry (quarry): 33 x 27 cells of 2 m, judged as SoloFFA",
                              "issues, in run order:\n  Warning: LOW_OPEN_SPACE", "status: Warning",
                              "metrics:\n  archetype", "score: ", "logical grid:\n",
                              " 13 #....F....#....###....#....F....#"}) {
    const size_t found = run.out.find(section, at);
    ASSERT_NE(found, std::string::npos) << section << "\n" << run.out;
    at = found;
  }

  // A map with errors exits 1.
  auto j = nlohmann::json::parse(QuarryText());
  // An empty array keeps the field present, so the file still loads and the missing spawns are
  // reported by the validator as an error, not by the loader as a bad file.
  j["markers"] = nlohmann::json::array();
  const test::ToolRun broken = RunTool({"validate", WriteFile("empty.json", j.dump())});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("Error: FFA_SPAWNS"), std::string::npos) << broken.out;
  EXPECT_NE(broken.out.find("status: Error"), std::string::npos);
}

TEST_F(MapToolTest, ScorePrintsTheScoreAndItsParts) {
  const test::ToolRun run = RunTool({"score", WriteFile("quarry.json", QuarryText())});
  EXPECT_EQ(run.status, 0);
  // A search backwards from position 0 can match only at the very start, so the score has to be
  // the first thing printed.
  EXPECT_EQ(run.out.rfind("score: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("  warnings (4 each)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("-20.00"), std::string::npos) << "five warnings cost 20 points";
  EXPECT_EQ(run.out.find("asymmetry"), std::string::npos) << "Solo FFA pays nothing for it";
}

// A file that cannot be loaded exits with 2, apart from the 1 of a map that loads but has errors.
// Each spoiled copy changes one thing, so the expected message can be traced to that change.
TEST_F(MapToolTest, BadFilesGetAMessageNamingTheProblem) {
  auto missing = nlohmann::json::parse(QuarryText());
  missing.erase("gridSize");
  auto huge = nlohmann::json::parse(QuarryText());
  // With cells of 2 m, the extent of 27 fits the quarry's 27 rows (27 x 2 m is twice 27 m), so
  // 40000 asks for 40,000 columns.
  huge["bounds"]["extents"] = {40000, 4, 27};
  auto zero = nlohmann::json::parse(QuarryText());
  zero["gridSize"] = 0;
  struct Case {
    std::string file;
    const char* expected;
  };
  // The files are written while this list is built. Each needs its own name, because within one
  // test equal names give the same path and the later text would replace the earlier one.
  const std::vector<Case> cases = {
      {WriteFile("text.json", "a map, honestly"), "not JSON"},
      {WriteFile("missing.json", missing.dump()), "missing field \"gridSize\""},
      {WriteFile("huge.json", huge.dump()), "invalid bounds"},
      {WriteFile("zero.json", zero.dump()), "invalid bounds: the grid size must be a positive"},
      {::testing::TempDir() + "/no/such/map.json", "cannot be opened"},
  };
  for (const Case& c : cases) {
    const test::ToolRun run = RunTool({"validate", c.file});
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.file << ": " << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << "the message names the file";
    // Nothing may be printed before the load succeeds, so a caller that reads the output gets no
    // partial report.
    EXPECT_TRUE(run.out.empty());
  }
}

TEST_F(MapToolTest, BadCommandLinesAreUsageErrors) {
  // In order: no command, an unknown command, no file, two files, an unknown option, no arena, an
  // unknown arena, and an output option without its path.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"frobnicate"},
                                               {"validate"},
                                               {"validate", "a", "b"},
                                               {"validate", "--loud", "a"},
                                               {"export"},
                                               {"export", "atlantis"},
                                               {"export", "quarry", "-o"}}) {
    const test::ToolRun run = RunTool(args);
    // The first case has no arguments, so the label must not read args[0] there.
    EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(run.err.find("usage: brasswold-maps"), std::string::npos) << run.err;
  }
  // Help that was asked for counts as success, unlike the same usage text given as an answer to a
  // bad line.
  EXPECT_EQ(RunTool({"help"}).status, 0);
}

TEST_F(MapToolTest, ExportWritesAFileThatReadsBackAsTheArena) {
  const std::string path = ::testing::TempDir() + "/maps_tool_export.json";
  const test::ToolRun run = RunTool({"export", "reactor-yard", "-o", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto read = maps::MapFile::Load(path);
  // A file the tool has just written must load without giving the reader anything to remark on.
  EXPECT_TRUE(read.notes.empty());
  for (const auto& arena : scenes::ShippedArenaMaps()) {
    if (arena.key == "reactor-yard") {
      EXPECT_EQ(read.map, arena.map);
    }
  }
  // Without an output path the map text goes to the output stream. It must equal the loaded map
  // written again, so writing, loading and writing once more changes nothing.
  EXPECT_EQ(RunTool({"export", "reactor-yard"}).out, maps::MapFile::Write(read.map));
}

}  // namespace
}  // namespace brasswold::maps_tool
