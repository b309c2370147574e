/*
 * Parses the command line, reports a bad one on stderr with exit code 2, and otherwise leaves the
 * exit code to Run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "apps/brasswold/app.h"
#include "apps/brasswold/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = brasswold::app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "brasswold: %s\n\n%s", parsed.error.c_str(),
                 brasswold::app::UsageText().c_str());
    return 2;
  }
  // Tested before version, so help wins when both are given.
  if (parsed.options.help) {
    std::fputs(brasswold::app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::puts(brasswold::app::VersionText().c_str());
    return 0;
  }
  return brasswold::app::Run(parsed.options);
}
