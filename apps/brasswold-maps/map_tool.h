#pragma once
// The map tool's commands, run on a parsed command line. Output goes to `out`, problems to
// `err`; the result is the process exit status:
//   0  done (a validated map has no error)
//   1  the map has errors
//   2  a usage error, or a map file that cannot be read (not JSON, missing fields, impossible
//      sizes): the message names the file, the field and the problem

#include <ostream>
#include <string>
#include <vector>

namespace brasswold::maps_tool {

int RunMapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string UsageText();

}  // namespace brasswold::maps_tool
