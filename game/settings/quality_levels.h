#pragma once
// The engine's quality levels as the settings use them: an ordered list of level names and the
// level in force. The render layer has no quality switches of its own yet; whatever comes to
// act on a level (shadows, effect density) installs a handler here, as the window host does
// for the fullscreen switch.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brasswold::settings {

class QualityLevels {
 public:
  QualityLevels() = delete;

  // "Low", "Medium", "High" unless configured otherwise.
  static const std::vector<std::string>& Names();
  static int32_t Count();
  // The level in force; the last one ("High") at start.
  static int32_t Current();
  // Makes `level` the level in force and runs the handler; a level outside the list is
  // ignored. `applyExpensiveChanges` asks the handler to apply what is costly to switch too.
  static void Set(int32_t level, bool applyExpensiveChanges);

  static void SetHandler(std::function<void(int32_t level, bool applyExpensiveChanges)> handler);

  // Replaces the list and the level in force without running the handler (a build with other
  // levels, tests). The current level is clamped into the list (0 for an empty one).
  static void Configure(std::vector<std::string> names, int32_t current);
  // The three default levels at "High", no handler. A fact of the process, like the screen:
  // Runtime::Reset leaves it alone.
  static void ResetForTests();
};

}  // namespace brasswold::settings
