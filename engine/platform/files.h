#pragma once
// File operations whose results must survive a crash or a power cut: whole-file writes that
// leave either the old content or the new one, files flushed to the storage device, atomic
// replacement with an optional backup, and the directory entries made durable after a rename.
// Everything throws std::filesystem::filesystem_error (a std::system_error) naming the path
// when the system refuses; nothing is retried or logged here.
//
// Replacement is atomic only within one directory of one file system, which is how callers
// use it: the temporary sits beside its target.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

class Files {
 public:
  Files() = delete;

  static bool FileExists(const std::string& path);
  static bool DirectoryExists(const std::string& path);
  // Creates the directory and any missing parents; an existing one is fine.
  static void CreateDirectories(const std::string& path);
  static int64_t Length(const std::string& path);
  // The absolute, normalised form of a path (nothing need exist).
  static std::string FullPath(const std::string& path);

  // The whole file as bytes; `maxBytes` refuses a longer file before reading it.
  static std::string ReadAll(const std::string& path, int64_t maxBytes = INT64_MAX);

  // Creates or truncates the file, writes the bytes, flushes them to the storage device and
  // closes it; a failure at any step throws (the file may then hold part of the bytes).
  static void WriteFlushed(const std::string& path, std::string_view bytes);

  // Replaces the file's content as one step: the bytes go to a fresh temporary beside it,
  // flushed, which is then renamed over the file, and the directory is flushed. A crash leaves
  // the old content or the new one, never a mix.
  static void WriteAtomically(const std::string& path, std::string_view bytes);

  // Puts `source` in the place of `destination` in one step. With a backup path the old
  // destination is kept there (an existing backup is overwritten); `destination` never stops
  // existing while this runs. Without an existing destination it is a plain rename. The
  // directory is flushed afterwards.
  static void Replace(const std::string& source, const std::string& destination,
                      const std::optional<std::string>& backup = std::nullopt);
  // Renames within one file system and flushes the directory.
  static void Move(const std::string& source, const std::string& destination);

  // False when there was nothing to delete.
  static bool DeleteFile(const std::string& path);
  static void DeleteDirectory(const std::string& path);

  // Flushes a directory's entries (renames, new and deleted files) to the storage device.
  static void SyncDirectory(const std::string& path);

  static std::chrono::system_clock::time_point LastWriteTimeUtc(const std::string& path);

  // Names directly inside a directory (no recursion, no links followed).
  static std::vector<std::string> DirectoriesIn(const std::string& path);
  static std::vector<std::string> FilesIn(const std::string& path);
};

}  // namespace engine::platform
