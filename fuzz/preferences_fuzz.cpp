// Any bytes as the preference file. Loading never crashes or hangs, and what the store read
// survives: after a save and a restart every key the file held reads back as it did, and the
// file the store wrote is never itself refused.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"
#include "fuzz/fuzz_support.h"

namespace {

using engine::platform::Preferences;
namespace fs = std::filesystem;

// What the store answers for one key, in every type.
struct Reading {
  bool has = false;
  std::optional<int32_t> asInt;
  std::optional<uint32_t> floatBits;
  std::optional<std::string> asString;
  bool operator==(const Reading&) const = default;
};

Reading Read(const std::string& key) {
  Reading r;
  r.has = Preferences::HasKey(key);
  // Two different defaults tell a stored value from a missing one.
  if (Preferences::GetInt(key, 1) == Preferences::GetInt(key, 2))
    r.asInt = Preferences::GetInt(key);
  const float a = Preferences::GetFloat(key, 1.0f);
  if (a == Preferences::GetFloat(key, 2.0f)) {
    uint32_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    r.floatBits = bits;
  }
  if (Preferences::GetString(key, "a") == Preferences::GetString(key, "b"))
    r.asString = Preferences::GetString(key);
  return r;
}

// The keys the file names, when it is JSON of the expected shape; the store is asked about
// these (it has no listing of its own).
std::vector<std::string> KeysIn(const std::string& text) {
  std::vector<std::string> keys;
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object()) {
    auto values = doc.find("values");
    if (values != doc.end() && values->is_object()) {
      for (const auto& item : values->items()) keys.push_back(item.key());
    }
  }
  keys.push_back("absent");
  return keys;
}

size_t FilesAside(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir))
    n += e.path().filename().string().find(".corrupt-") != std::string::npos;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::core::Log::SetStderrEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brasswold::fuzz::Broken;
  const fs::path dir = brasswold::fuzz::ScratchDir() / "preferences";
  brasswold::fuzz::Clear(dir);
  const std::string file = (dir / "preferences.json").string();
  const std::string text(reinterpret_cast<const char*>(data), size);
  brasswold::fuzz::WriteFile(file, text);

  Preferences::SetFilePath(file);
  const std::vector<std::string> keys = KeysIn(text);
  std::vector<Reading> before;
  for (const std::string& key : keys) before.push_back(Read(key));
  if (!Preferences::Save()) Broken("a save after reading the file failed");
  const size_t aside = FilesAside(dir);

  Preferences::Unload();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!(Read(keys[i]) == before[i])) Broken("\"" + keys[i] + "\" reads otherwise after a save");
  }
  if (FilesAside(dir) != aside) Broken("the file the store wrote was refused on reading");
  Preferences::Unload();
  return 0;
}
