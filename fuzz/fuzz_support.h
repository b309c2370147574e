#pragma once
// What several fuzz targets need: a scratch folder of their own and a loud stop when a
// property fails (libFuzzer keeps the input that led to an abort).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace brasswold::fuzz {

// A folder for this process, in memory when /dev/shm is there (targets write files on every
// input), emptied by Clear and removed at exit.
inline const std::filesystem::path& ScratchDir() {
  // Never destroyed, so the exit handler can still read it.
  static const std::filesystem::path* dir = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    auto* made = new fs::path(base / ("brasswold-fuzz-" + std::to_string(::getpid())));
    fs::remove_all(*made, ec);
    fs::create_directories(*made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return made;
  }();
  return *dir;
}

inline void Clear(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

[[noreturn]] inline void Broken(const std::string& what) {
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace brasswold::fuzz
