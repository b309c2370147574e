#pragma once
// Runs the map tool in-process, with the game registered as the program registers it.

#include <gtest/gtest.h>

#include <fstream>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/brasswold-maps/map_tool.h"
#include "engine/core/core.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::maps_tool::test {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  ToolRun run;
  run.status = RunMapTool(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override { brasswold::testing::StartFreshGame(); }
  void TearDown() override { engine::core::Runtime::Reset(); }

  // A file under the temporary folder holding the text. The name carries the test's own name,
  // since the tests run as parallel processes that share the folder.
  static std::string WriteFile(const std::string& name, const std::string& text) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = ::testing::TempDir() + "/maps_tool_" + test->test_suite_name() + "_" +
                             test->name() + "_" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

}  // namespace brasswold::maps_tool::test
