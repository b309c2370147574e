#include "engine/platform/process_clock.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace engine::platform {

double SecondsSinceProcessStart() {
  // The start time is field 22 of /proc/self/stat, in clock ticks since boot; the fields after
  // the command name (which may hold spaces) are counted from its closing parenthesis.
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // Field 3 (the state) is the first after the name; the start time is 19 fields further on.
  for (int i = 3; i < 22; ++i) fields >> field;
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1;
  std::ifstream uptimeFile("/proc/uptime");
  double uptime = 0;
  if (!(uptimeFile >> uptime)) return -1;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (ticksPerSecond <= 0) return -1;
  return uptime - static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
}

}  // namespace engine::platform
