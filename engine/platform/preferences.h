#pragma once
// The key-value preference store: integers, floats and strings. Writes live in memory and
// are visible at once; Save writes everything to one JSON file in the data directory,
// atomically (temporary file, fsync, rename), so a crash leaves the old file or the new one.
// Floats are stored in their shortest exact form and read back bit for bit.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::platform {

class Preferences {
 public:
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the store; false (with an error logged) when the file cannot be written, in which
  // case the previous file is left as it was.
  static bool Save();

  // The file the store reads and writes: "preferences.json" in the data directory unless set.
  static std::string FilePath();
  static void SetFilePath(std::string path);
  // Forgets what is in memory; the next access reads the file again. For tests and restarts.
  static void Unload();
};

}  // namespace engine::platform
