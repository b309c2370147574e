// The map tool's generation commands.

#include "game/maps/map_file.h"
#include "tool_fixture.h"

namespace brasswold::maps_tool {
namespace {

using test::RunTool;

class GenerateToolTest : public test::ToolTest {};

// Checks one fixed seed end to end: the printed report, the file it leaves behind, and a second
// run that has to yield the same map.
TEST_F(GenerateToolTest, GenerateWritesTheMapAndPrintsItsSummaryAndPicture) {
  const std::string path = ::testing::TempDir() + "/maps_tool_generated.json";
  const test::ToolRun run = RunTool(
      {"generate", "--mode", "annihilation", "--size", "medium", "--seed", "41001", "-o", path});
  ASSERT_EQ(run.status, 0) << run.err;
  // Each search starts where the last match was found, so the parts must appear in this order; a
  // part printed too early makes the next search fail.
  size_t at = 0;
  for (const char* part : {"BW_Annihilation_Seed41001 (generated-annihilation-41001)",
                           "profile Offset Center (AnnihilationOffsetCenter), theme Grass",
                           "567 ground", "layout signature ", "status: ", "score ", "wrote ",
                           "    012345678901234567890123456", "  1 ....B........B"}) {
    const size_t found = run.out.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << "\n" << run.out;
    at = found;
  }
  // The signature is computed afresh from the loaded map and looked up in the printed text, so the
  // file and the report must describe the same layout.
  const auto read = maps::MapFile::Load(path);
  EXPECT_EQ(read.map.MapId(), "generated-annihilation-41001");
  EXPECT_EQ(read.map.EdgeDecorations().size(), 10u);
  EXPECT_NE(run.out.find(read.map.ComputeLayoutSignature()), std::string::npos);

  // Again, to another file: the same bytes.
  const std::string again = ::testing::TempDir() + "/maps_tool_generated_again.json";
  ASSERT_EQ(RunTool({"generate", "--mode", "annihilation", "--size", "medium", "--seed", "41001",
                     "-o", again})
                .status,
            0);
  // Both sides are loaded and written again, so the comparison is between two maps in the same
  // written form.
  EXPECT_EQ(maps::MapFile::Write(maps::MapFile::Load(again).map), maps::MapFile::Write(read.map));
}

TEST_F(GenerateToolTest, BatchReportsBestFirstWithProgressAndFailingChecks) {
  const test::ToolRun run =
      RunTool({"batch", "--mode", "reactor-rush", "--size", "small", "--seeds", "1..12"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Progress goes to the error stream, which leaves the output stream to the table that is parsed
  // below.
  EXPECT_NE(run.err.find("generated, validated and scored 12 of 12"), std::string::npos) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("batch of 12 reactor-rush small candidates, seeds 1..12, ", 0), 0u) << line;
  std::getline(lines, line);  // the column heads
  // Any first score up to 101 passes; after that each score may equal the one before but not
  // exceed it.
  int previous = 101;
  int rows = 0;
  bool namedFailure = false;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    int rank = 0, seed = 0, score = 0, errors = 0, warnings = 0;
    std::string status;
    // Extraction splits at white space, so the status has to be a single word; a second word would
    // make the read of errors fail and leave the counts at 0.
    fields >> rank >> seed >> score >> status >> errors >> warnings;
    EXPECT_LE(score, previous) << line;
    previous = score;
    ++rows;
    if (errors > 0) {
      EXPECT_NE(line.find("REACTOR_"), std::string::npos) << "names its failing check: " << line;
      namedFailure = true;
    }
  }
  EXPECT_EQ(rows, 12);
  // Guards against an empty check: if none of the twelve seeds had an error, the test for a named
  // check inside the loop would not have run.
  EXPECT_TRUE(namedFailure) << "small Reactor Rush maps often block their contest area";
}

TEST_F(GenerateToolTest, BadRequestsAreUsageErrors) {
  // In order: unknown mode, unknown size, a seed that is no number, a seed beyond 32 bits, no
  // seed, a range running backwards, and a single number where a range is due. The first entry
  // spells out its type because nested braces alone give the loop nothing to deduce it from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"generate", "--mode", "tag", "--size", "small", "--seed", "1"},
        {"generate", "--mode", "solo-ffa", "--size", "huge", "--seed", "1"},
        {"generate", "--mode", "solo-ffa", "--size", "small", "--seed", "one"},
        {"generate", "--mode", "solo-ffa", "--size", "small", "--seed", "99999999999"},
        {"generate", "--mode", "solo-ffa", "--size", "small"},
        {"batch", "--mode", "solo-ffa", "--size", "small", "--seeds", "5..1"},
        {"batch", "--mode", "solo-ffa", "--size", "small", "--seeds", "5"}}) {
    const test::ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2) << args.back();
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
}  // namespace brasswold::maps_tool
