#include "game/match_ui/match_result_controller.h"

#include <algorithm>
#include <cctype>

#include "engine/text/case_mapping.h"

namespace brasswold::match_ui {

namespace {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Ordinal search ignoring ASCII case: the fragments looked for are ASCII.
bool ContainsIgnoringCase(std::string_view text, std::string_view fragment) {
  auto it = std::search(text.begin(), text.end(), fragment.begin(), fragment.end(),
                        [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  return it != text.end();
}

std::string_view FileNameWithoutExtension(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const size_t dot = path.find_last_of('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return path;
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::string MatchResultController::ResolveMapLabel(std::string_view scenePath) {
  if (ContainsIgnoringCase(scenePath, "LastStandNight")) return "LAST STAND NIGHT";
  if (ContainsIgnoringCase(scenePath, "LastStandDesert")) return "LAST STAND DESERT";
  if (ContainsIgnoringCase(scenePath, "CrystalRush") ||
      ContainsIgnoringCase(scenePath, "ReactorRush")) {
    return "CRYSTAL RUSH";
  }
  const std::string_view name = FileNameWithoutExtension(scenePath);
  if (IsBlank(name)) return "ARENA";
  std::string label(name);
  for (size_t at = label.find("BW_"); at != std::string::npos; at = label.find("BW_", at)) {
    label.erase(at, 3);
  }
  std::replace(label.begin(), label.end(), '_', ' ');
  // Scene names may carry accented letters ("BW_Forêt_Noire"): they upper-case too.
  return engine::text::ToUpperInvariant(label);
}

}  // namespace brasswold::match_ui
