#pragma once
// Where the player's data lives: the platform's per-user data directory, moved by
// --data-dir or BRASSWOLD_DATA_DIR (tests always move it).

#include <optional>
#include <string>

namespace engine::platform {

class Paths {
 public:
  // Resolves the directory without creating it: the override, else BRASSWOLD_DATA_DIR, else
  // $XDG_DATA_HOME/brasswold, else $HOME/.local/share/brasswold.
  static std::string ResolveDataDirectory();
  // The directory in use, created on first call; throws std::runtime_error when it cannot
  // be created.
  static const std::string& DataDirectory();
  static void SetDataDirectoryOverride(std::optional<std::string> directory);
  // Joins with a single separator.
  static std::string Join(const std::string& a, const std::string& b);
};

}  // namespace engine::platform
