/*
 * Picks the data directory from the override, then the environment, then a relative fallback, and
 * creates it on first use. The result is cached until the override is set again, so later
 * environment changes go unnoticed.
 */
#include "engine/platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/runtime.h"

namespace engine::platform {

namespace {
std::optional<std::string>& Override() {
  static std::optional<std::string> o;
  return o;
}
std::string& Current() {
  static std::string c;
  return c;
}
// Unset and empty variables both come back empty, so callers skip them alike.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

std::string Paths::ResolveDataDirectory() {
  if (Override() && !Override()->empty()) return *Override();
  if (std::string v = Env("BRASSWOLD_DATA_DIR"); !v.empty()) return v;
  if (std::string v = Env("XDG_DATA_HOME"); !v.empty()) return Join(v, "brasswold");
  if (std::string v = Env("HOME"); !v.empty()) return Join(v, ".local/share/brasswold");
  return "brasswold-data";
}

const std::string& Paths::DataDirectory() {
  std::string& c = Current();
  // Empty means not resolved yet. The cache is filled only after success, so a call that throws is
  // tried afresh next time.
  if (c.empty()) {
    std::string dir = ResolveDataDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
      throw std::runtime_error("cannot create the data directory \"" + dir +
                               "\": " + (ec ? ec.message() : std::string("not a directory")));
    }
    c = dir;
  }
  return c;
}

void Paths::SetDataDirectoryOverride(std::optional<std::string> directory) {
  Override() = std::move(directory);
  // This also empties the string behind references DataDirectory returned earlier.
  Current().clear();
}

std::string Paths::Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  bool as = a.back() == '/';
  bool bs = b.front() == '/';
  // "a/" and "/b" give "a/b": one of the two slashes is dropped.
  if (as && bs) return a + b.substr(1);
  if (as || bs) return a + b;
  return a + "/" + b;
}

}  // namespace engine::platform
