// Every test and benchmark program keeps the player's data (the preference file with the
// profile) in a directory of its own process, made before main and removed at exit: programs
// running side by side never share a profile, and nothing reaches the user's data directory.
// A test that wants a file of its own still points the store at it.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

std::filesystem::path& Directory() {
  static std::filesystem::path directory;
  return directory;
}

const bool kPrivateDataDirectory = [] {
  std::error_code ec;
  Directory() = std::filesystem::temp_directory_path(ec) /
                ("brasswold-test-data-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Directory(), ec);
  ::setenv("BRASSWOLD_DATA_DIR", Directory().c_str(), 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(Directory(), ignored);
  });
  return true;
}();

}  // namespace
