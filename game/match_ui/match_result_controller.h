#pragma once
// The result screen. For now only the rule that turns a scene path into a map title, which the
// loading screen shares; the screen itself comes with the result-screen work.

#include <string>
#include <string_view>

namespace brasswold::match_ui {

class MatchResultController {
 public:
  // "LAST STAND NIGHT", "LAST STAND DESERT" and "CRYSTAL RUSH" for the paths that name them
  // (ignoring case); otherwise the file name without "BW_", with spaces for '_', upper-cased;
  // "ARENA" for a blank one. Map titles are never translated.
  static std::string ResolveMapLabel(std::string_view scenePath);
};

}  // namespace brasswold::match_ui
