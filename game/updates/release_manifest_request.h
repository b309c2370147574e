#pragma once
// Fetching the channel's release manifest with an entity-tag condition. The last manifest and
// its tag are kept in the channel's cache root ("manifest.json", "etag.txt"); a 304 answer
// reuses the kept manifest. The answer is cut off past 32768 bytes.

#include <string>

#include "engine/core/task.h"
#include "game/updates/release_manifest.h"

namespace brasswold::updates {

class ReleaseManifestRequest {
 public:
  static constexpr double kTimeoutSeconds = 4;
  static constexpr const char* kManifestFile = "manifest.json";
  static constexpr const char* kEtagFile = "etag.txt";

  // The parsed manifest, or a failure: IoError "MANIFEST_HTTP" (no usable answer, a time-out,
  // a 304 with nothing kept), InvalidDataError "MANIFEST_SIZE" or any code of Parse.
  static engine::core::Task<ReleaseManifest> FetchAsync(std::string root, ReleaseSource source);

  // A tag is sent back only when it is one header value: visible ASCII, no line breaks.
  static bool SendableEtag(std::string_view etag);
  static std::string ManifestUrl(const ReleaseSource& source);
};

}  // namespace brasswold::updates
