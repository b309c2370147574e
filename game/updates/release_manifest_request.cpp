/*
 * Asks the server for the channel's manifest, with the kept entity tag as a condition when both
 * cache files exist. A 304 is served from the kept text; if that no longer parses, both files are
 * deleted and a second request goes out without the condition. A new answer is parsed before it is
 * written, so one that breaks a rule does not replace the kept manifest.
 */
#include "game/updates/release_manifest_request.h"

#include <memory>
#include <optional>

#include "engine/net/http.h"
#include "engine/platform/files.h"
#include "game/updates/update_errors.h"

namespace brasswold::updates {

namespace {

using engine::platform::Files;

// The longest UTF-8 text of 32768 UTF-16 units.
constexpr int64_t kMaxCachedBytes = 3 * static_cast<int64_t>(ReleaseManifest::kMaxManifestLength);

struct Answer {
  int status = 0;
  std::string body;
  std::string etag;
};

// Arguments are taken by value so that they live in the coroutine's frame across the wait.
engine::core::Task<Answer> Get(std::string url, std::optional<std::string> etag) {
  engine::net::HttpRequest request;
  request.url = std::move(url);
  request.timeoutSeconds = ReleaseManifestRequest::kTimeoutSeconds;
  // A redirect therefore comes back with its own status, which FetchAsync refuses as not 200.
  request.followRedirects = false;
  request.maxBytes = static_cast<int64_t>(ReleaseManifest::kMaxManifestLength);
  if (etag) request.headers.push_back({"If-None-Match", *etag});
  const engine::net::HttpResponse response =
      co_await engine::net::Await(engine::net::Http::Client().Send(std::move(request)));
  // Tested ahead of the general transport failure, so that an oversized answer keeps its own code.
  if (response.failure == engine::net::HttpFailure::TooLarge)
    throw InvalidDataError("MANIFEST_SIZE");
  if (response.transportFailed()) throw IoError("MANIFEST_HTTP");
  co_return Answer{response.status, response.body, response.Header("ETag").value_or("")};
}

}  // namespace

bool ReleaseManifestRequest::SendableEtag(std::string_view etag) {
  if (etag.empty()) return false;
  // Bytes above 0x7f fail either way: a signed char makes them negative, an unsigned one puts them
  // past 0x7e.
  for (char c : etag)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

std::string ReleaseManifestRequest::ManifestUrl(const ReleaseSource& source) {
  std::string origin = source.origin;
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin + "/quellmark/" + source.channel + "/manifest.json";
}

engine::core::Task<ReleaseManifest> ReleaseManifestRequest::FetchAsync(std::string root,
                                                                       ReleaseSource source) {
  const std::string cached = root + "/" + kManifestFile;
  const std::string etagFile = root + "/" + kEtagFile;
  const std::string url = ManifestUrl(source);

  std::optional<std::string> etag;
  if (Files::FileExists(cached) && Files::FileExists(etagFile)) {
    std::string tag = Files::ReadAll(etagFile, ReleaseManifest::kMaxManifestLength);
    if (SendableEtag(tag)) etag = std::move(tag);
  }
  Answer answer = co_await Get(url, etag);
  if (answer.status == 304 && Files::FileExists(cached)) {
    // A coroutine cannot await inside a catch handler, so the handler only leaves this empty and
    // the second request follows after it.
    std::optional<ReleaseManifest> kept;
    try {
      kept = ReleaseManifest::Parse(Files::ReadAll(cached, kMaxCachedBytes), source);
    } catch (const std::exception&) {
      // The kept manifest no longer reads (damaged, or the build's configuration changed):
      // it and its tag go, and the manifest is asked for whole.
      Files::DeleteFile(cached);
      Files::DeleteFile(etagFile);
    }
    if (kept) co_return std::move(*kept);
    const std::optional<std::string> unconditional;
    answer = co_await Get(url, unconditional);
  }
  if (answer.status != 200) throw IoError("MANIFEST_HTTP");
  ReleaseManifest manifest = ReleaseManifest::Parse(answer.body, source);
  Files::CreateDirectories(root);
  // The text goes before its tag. In the reverse order a failure in between could leave the new
  // tag beside the old text, and the next 304 would bring the old manifest back.
  Files::WriteAtomically(cached, answer.body);
  // An answer without a tag stores an empty one, which SendableEtag refuses, so the next request
  // is unconditional.
  Files::WriteAtomically(etagFile, answer.etag);
  co_return manifest;
}

}  // namespace brasswold::updates
