/*
 * Fetches one file as a coroutine: it checks the descriptor, accepts a file that already verifies,
 * and otherwise streams into a part file, verifies that and only then moves it onto the final
 * path. The loop polls the HTTP exchange once per resume, and failures leave as exceptions.
 */
#include "game/updates/update_downloader.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/net/http.h"
#include "engine/platform/files.h"
#include "game/updates/release_manifest.h"
#include "game/updates/update_errors.h"

namespace brasswold::updates {

namespace {

using engine::platform::Files;

// Removes the part file on every way out of the download, a failure or an abandoned task
// included.
class PartFile {
 public:
  explicit PartFile(std::string path) : path_(std::move(path)) {}
  ~PartFile() {
    // After a successful move there is nothing left to remove. Other errors are dropped because a
    // destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void Report(const UpdateDownloader::Progress& progress, double fraction) {
  if (progress) progress(fraction);
}

}  // namespace

// The strings are taken by value because they must stay valid across each suspension.
engine::core::Task<void> UpdateDownloader::FileAsync(std::string url, std::string path,
                                                     int64_t size, std::string hash,
                                                     Progress progress) {
  if (!ReleaseManifest::Https(url) || !ReleaseManifest::Hash(hash) || size < 1 ||
      size > ReleaseManifest::kMaxPackageBytes)
    throw InvalidDataError("DOWNLOAD_DESCRIPTOR");
  if (ReleaseManifest::VerifyFile(path, hash, size)) {
    Report(progress, 1);
    co_return;
  }
  const std::string directory = std::filesystem::path(path).parent_path().string();
  if (!directory.empty()) Files::CreateDirectories(directory);
  const PartFile part(path + std::string(ReleaseManifest::kPartSuffix));

  engine::net::HttpRequest request;
  request.url = url;
  request.connectTimeoutSeconds = kConnectTimeoutSeconds;
  request.stallTimeoutSeconds = kStallTimeoutSeconds;
  request.maxBytes = size;
  request.followRedirects = false;
  request.bodyFile = part.path();
  std::shared_ptr<engine::net::HttpExchange> exchange =
      engine::net::Http::Client().Send(std::move(request));
  while (!exchange->done()) {
    // Held at 0.99 while the transfer runs, since 1 is reported only for a verified file: 500 of
    // 1000 bytes gives 0.5, and 1000 of 1000 still gives 0.99.
    Report(progress, std::min(0.99, static_cast<double>(exchange->bytesReceived()) /
                                        static_cast<double>(size)));
    co_await engine::core::Yield{};
  }
  const engine::net::HttpResponse& answer = exchange->response();
  // Tested first, so that an oversized answer cannot end up as DOWNLOAD_HTTP.
  if (answer.failure == engine::net::HttpFailure::TooLarge)
    throw InvalidDataError("DOWNLOAD_TOO_LARGE");
  if (answer.transportFailed() || answer.status != 200) throw IoError("DOWNLOAD_HTTP");
  if (!ReleaseManifest::VerifyFile(part.path(), hash, size))
    throw InvalidDataError("DOWNLOAD_HASH");
  if (Files::FileExists(path)) {
    Files::Replace(part.path(), path);
  } else {
    Files::Move(part.path(), path);
  }
  Report(progress, 1);
}

}  // namespace brasswold::updates
