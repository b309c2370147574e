#include "engine/platform/preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"

namespace engine::platform {

namespace {

using Value = std::variant<int32_t, float, std::string>;

// Far above what any preference file holds, yet small enough that a runaway file cannot take
// the start's memory or time; a save that would pass it is refused, so the store never writes
// a file it would not read back.
constexpr size_t kMaxFileBytes = size_t{16} << 20;
// The document, "values", an entry and its value are four levels; room is left for entries of
// later versions. Deeper files are refused before parsing, so no copy or dump of what was read
// ever recurses far.
constexpr int kMaxDepth = 64;

struct Store {
  bool loaded = false;
  std::string path;
  std::map<std::string, Value, std::less<>> values;
  // Entries this version cannot read, written back unchanged so that nothing is lost.
  std::map<std::string, nlohmann::json, std::less<>> unreadable;
  // An unreadable file that could not be moved aside must not be overwritten.
  bool saveBlocked = false;
};

Store& S() {
  static Store s;
  return s;
}

std::string ShortestFloat(float f) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

bool ParseFloat(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

void MoveAside(const std::string& path, const std::string& why) {
  auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
  std::error_code ec;
  std::string aside = path + ".corrupt-" + std::to_string(stamp);
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = path + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    std::error_code copyError;
    std::filesystem::copy_file(path, aside, copyError);
    if (copyError) {
      S().saveBlocked = true;
      core::Log::Error("Preferences", "\"" + path + "\" could not be read (" + why +
                                          ") nor moved aside (" + ec.message() +
                                          "); defaults are used and it will not be overwritten");
      return;
    }
  }
  core::Log::Warning("Preferences", "\"" + path + "\" could not be read (" + why +
                                        "); it was moved to \"" + aside +
                                        "\" and defaults are used");
}

// Whether valid JSON nests arrays and objects deeper than `limit`. Brackets inside strings do
// not count; text that is not JSON is refused by the parser anyway.
bool NestedDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

enum class FileRead { Missing, Read, Refused };

// Reads the whole file into `text`. Only a regular file of a sane size is read: a FIFO, a device
// or a link to one in its place would block or never end, so it is refused with `why` set.
FileRead ReadFile(const std::string& path, std::string& text, std::string& why) {
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // ENOTDIR: a file stands where a folder of the path should be; nothing is stored there.
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
    why = std::strerror(errno);
    return FileRead::Refused;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return FileRead::Refused;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return FileRead::Refused;
  }
  const std::string tooLarge = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
  if (static_cast<uintmax_t>(st.st_size) > kMaxFileBytes) {
    why = tooLarge;
    return FileRead::Refused;
  }
  text.clear();
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      return FileRead::Refused;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<size_t>(n));
    // The file may still be growing under us.
    if (text.size() > kMaxFileBytes) {
      why = tooLarge;
      return FileRead::Refused;
    }
  }
  return FileRead::Read;
}

// A save that was killed before its rename leaves its temporary file; the real file is then
// the old one, whole, and the leftover is worth nothing.
void RemoveStaleTemporary(const std::string& path) {
  ::unlink((path + ".tmp").c_str());
}

// The entry's value when it is one this version reads.
std::optional<Value> ReadEntry(const nlohmann::json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  if (auto it = entry.find("int"); it != entry.end()) {
    // An unsigned number does not fit an int64_t either: 18446744073709551615 must not read
    // as -1.
    if (it->is_number_unsigned()) {
      const uint64_t v = it->get<uint64_t>();
      if (v <= static_cast<uint64_t>(INT32_MAX)) return Value(static_cast<int32_t>(v));
    } else if (it->is_number_integer()) {
      const int64_t v = it->get<int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX) return Value(static_cast<int32_t>(v));
    }
    return std::nullopt;
  }
  if (auto it = entry.find("float"); it != entry.end()) {
    float f = 0;
    if (it->is_string() && ParseFloat(it->get_ref<const std::string&>(), f)) return Value(f);
    return std::nullopt;
  }
  if (auto it = entry.find("string"); it != entry.end() && it->is_string()) {
    return Value(it->get<std::string>());
  }
  return std::nullopt;
}

// File format: {"version":1,"values":{"key":{"int":1} | {"float":"0.8"} | {"string":"x"}}}.
// Floats are kept as text so that no JSON reader can round them.
void Load() {
  Store& s = S();
  if (s.loaded) return;
  s.loaded = true;
  s.values.clear();
  s.unreadable.clear();
  s.saveBlocked = false;
  std::string path = Preferences::FilePath();
  RemoveStaleTemporary(path);
  std::string text;
  std::string why;
  switch (ReadFile(path, text, why)) {
    case FileRead::Missing:
      return;
    case FileRead::Refused:
      MoveAside(path, why);
      return;
    case FileRead::Read:
      break;
  }
  if (NestedDeeperThan(text, kMaxDepth)) {
    MoveAside(path, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return;
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") ||
      !doc["values"].is_object()) {
    MoveAside(path, "not a preference file");
    return;
  }
  for (auto& [key, entry] : doc["values"].items()) {
    if (std::optional<Value> value = ReadEntry(entry)) {
      s.values[key] = std::move(*value);
      continue;
    }
    core::Log::Warning("Preferences",
                       "the stored value of \"" + key + "\" cannot be read; it is kept as it is");
    s.unreadable[key] = std::move(entry);
  }
}

template <class T>
const T* Find(std::string_view key) {
  Load();
  auto& v = S().values;
  auto it = v.find(key);
  if (it == v.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

}  // namespace

int32_t Preferences::GetInt(std::string_view key, int32_t def) {
  const int32_t* v = Find<int32_t>(key);
  return v ? *v : def;
}
float Preferences::GetFloat(std::string_view key, float def) {
  const float* v = Find<float>(key);
  return v ? *v : def;
}
std::string Preferences::GetString(std::string_view key, std::string_view def) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(def);
}
namespace {
void Put(std::string_view key, Value value) {
  Load();
  auto& unreadable = S().unreadable;
  if (auto it = unreadable.find(key); it != unreadable.end()) unreadable.erase(it);
  S().values[std::string(key)] = std::move(value);
}
}  // namespace

void Preferences::SetInt(std::string_view key, int32_t value) {
  Put(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) value = 0.0f;  // JSON has no room for NaN or infinity
  Put(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
  Put(key, std::string(value));
}
bool Preferences::HasKey(std::string_view key) {
  Load();
  return S().values.find(key) != S().values.end() ||
         S().unreadable.find(key) != S().unreadable.end();
}
void Preferences::DeleteKey(std::string_view key) {
  Load();
  auto& v = S().values;
  if (auto it = v.find(key); it != v.end()) v.erase(it);
  auto& u = S().unreadable;
  if (auto it = u.find(key); it != u.end()) u.erase(it);
}
void Preferences::DeleteAll() {
  Load();
  S().values.clear();
  S().unreadable.clear();
}

bool Preferences::Save() {
  Load();
  if (S().saveBlocked) {
    core::Log::Error("Preferences", "not saved: the unreadable file \"" + FilePath() +
                                        "\" could not be moved aside and is kept");
    return false;
  }
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (auto& [key, value] : S().values) {
    if (auto* i = std::get_if<int32_t>(&value)) {
      values[key] = {{"int", *i}};
    } else if (auto* f = std::get_if<float>(&value)) {
      values[key] = {{"float", ShortestFloat(*f)}};
    } else {
      values[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  for (auto& [key, raw] : S().unreadable) values[key] = nlohmann::ordered_json::parse(raw.dump());
  nlohmann::ordered_json doc = {{"version", 1}, {"values", values}};
  // A string that is not valid UTF-8 (a name cut inside a character) is saved with the
  // replacement character instead of failing the whole save.
  std::string text = doc.dump(1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.push_back('\n');

  std::string path = FilePath();
  if (text.size() > kMaxFileBytes) {
    core::Log::Error("Preferences", "not saved: the values take more than " +
                                        std::to_string(kMaxFileBytes >> 20) + " MiB; \"" + path +
                                        "\" is kept as it was");
    return false;
  }
  try {
    const std::string directory = std::filesystem::path(path).parent_path().string();
    if (!directory.empty()) Files::CreateDirectories(directory);
    Files::WriteAtomically(path, text);
  } catch (const std::exception& e) {
    core::Log::Error("Preferences", "cannot save \"" + path + "\": " + e.what());
    return false;
  }
  return true;
}

std::string Preferences::FilePath() {
  Store& s = S();
  if (!s.path.empty()) return s.path;
  return Paths::Join(Paths::DataDirectory(), "preferences.json");
}

void Preferences::SetFilePath(std::string path) {
  S().path = std::move(path);
  Unload();
}

void Preferences::Unload() {
  S().loaded = false;
  S().values.clear();
  S().unreadable.clear();
  S().saveBlocked = false;
}

}  // namespace engine::platform
