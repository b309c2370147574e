#pragma once
// The one download routine of the updater, for content files and the Android package alike:
// the answer streams into "<path>.part", is cut off past the announced size, and only a file of
// the right size and SHA-256 is ever put at the path. A file already there and verified is not
// downloaded again.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/task.h"

namespace brasswold::updates {

class UpdateDownloader {
 public:
  // Reaching the server and the secure handshake; then no byte moving for the stall limit ends
  // the transfer. No limit bounds the whole transfer, so a large file on a slow link finishes.
  static constexpr double kConnectTimeoutSeconds = 15;
  static constexpr double kStallTimeoutSeconds = 30;

  using Progress = std::function<void(double fraction)>;

  // Completes once the file at `path` is verified. Fails with InvalidDataError
  // ("DOWNLOAD_DESCRIPTOR", "DOWNLOAD_TOO_LARGE", "DOWNLOAD_HASH") or IoError ("DOWNLOAD_HTTP");
  // on failure the file at `path` is as it was and no part file remains. `progress` (may be
  // empty) hears fractions 0..1, once per frame while the transfer runs.
  static engine::core::Task<void> FileAsync(std::string url, std::string path, int64_t size,
                                            std::string hash, Progress progress);
};

}  // namespace brasswold::updates
