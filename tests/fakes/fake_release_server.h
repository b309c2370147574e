#pragma once
// A stand-in for the release server over real HTTPS on 127.0.0.1: the channel's manifest at
// "/quellmark/<channel>/manifest.json" with an entity tag (a matching If-None-Match gets a
// 304), and files at any other path. It can also carry the fake backend under "/api/", as the
// updater's origin carries both on a phone. Scripts change the next answers: a status, a
// manifest too large for the cap, a file of other bytes. Every request is recorded.
//
// `ReleaseSpec` writes manifests; the size and SHA-256 of each artifact come from its bytes.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine_version.h"
#include "engine/net/sha256.h"
#include "tests/fakes/fake_backend_https.h"
#include "tests/fakes/https_test_server.h"

namespace brasswold::testing {

// One content file of a manifest.
struct ReleaseArtifact {
  std::string id;
  std::string kind = "presentation";
  std::string bytes;
  // Where the server serves it (below the origin); "/files/<id>" when empty.
  std::string path;

  std::string ServedPath() const { return path.empty() ? "/files/" + id : path; }
};

// The Android package of a manifest.
struct ReleasePackage {
  std::string bytes = "package bytes of version 6";
  std::string certificateSha256 = std::string(64, 'c');
  std::string packageName = "com.kestrune.quellmark";
  std::string storeUrl;
  int versionCode = 6;
  std::string path = "/files/update.apk";
};

struct ReleaseSpec {
  int schemaVersion = 1;
  int minimumNativeVersionCode = 1;
  int latestNativeVersionCode = 5;
  int maximumContentNativeVersionCode = 5;
  int catalogVersion = 2;
  std::string channel = "beta";
  std::string contentVersion = "content-2";
  std::string zarnicVersion = std::string(engine::core::kEngineVersion);
  bool enabled = true;
  bool mandatory = false;
  bool maintenance = false;
  std::vector<ReleaseArtifact> content;
  std::optional<ReleasePackage> apk;

  std::string Json(const std::string& origin) const {
    nlohmann::ordered_json artifacts = nlohmann::ordered_json::array();
    for (const ReleaseArtifact& a : content)
      artifacts.push_back({{"id", a.id},
                           {"kind", a.kind},
                           {"url", origin + a.ServedPath()},
                           {"sha256", engine::net::Sha256::Hex(a.bytes)},
                           {"size", a.bytes.size()}});
    nlohmann::ordered_json j = {
        {"schemaVersion", schemaVersion},
        {"minimumNativeVersionCode", minimumNativeVersionCode},
        {"latestNativeVersionCode", latestNativeVersionCode},
        {"maximumContentNativeVersionCode", maximumContentNativeVersionCode},
        {"catalogVersion", catalogVersion},
        {"channel", channel},
        {"nativeVersionName", "1.0.1"},
        {"contentVersion", contentVersion},
        {"zarnicVersion", zarnicVersion},
        {"news", ""},
        {"enabled", enabled},
        {"mandatory", mandatory},
        {"maintenance", maintenance},
        {"content", artifacts}};
    if (apk)
      j["apk"] = {{"url", origin + apk->path},
                  {"sha256", engine::net::Sha256::Hex(apk->bytes)},
                  {"certificateSha256", apk->certificateSha256},
                  {"packageName", apk->packageName},
                  {"storeUrl", apk->storeUrl},
                  {"size", apk->bytes.size()},
                  {"versionCode", apk->versionCode}};
    return j.dump();
  }
};

class FakeReleaseServer {
 public:
  explicit FakeReleaseServer(FakeBackend* backend = nullptr)
      : backend_(backend),
        server_([this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); }) {}

  std::string origin() const { return server_.origin(); }
  std::string authorityPem() const { return server_.authorityPem(); }
  static std::string ManifestPath(const std::string& channel = "beta") {
    return "/quellmark/" + channel + "/manifest.json";
  }

  // Publishes a release: its manifest and every file it names.
  void Publish(const ReleaseSpec& spec) {
    for (const ReleaseArtifact& a : spec.content) PutFile(a.ServedPath(), a.bytes);
    if (spec.apk) PutFile(spec.apk->path, spec.apk->bytes);
    SetManifest(spec.Json(origin()), spec.channel);
  }
  void SetManifest(std::string json, const std::string& channel = "beta") {
    std::lock_guard<std::mutex> lock(mutex_);
    manifests_[ManifestPath(channel)] = std::move(json);
  }
  void PutFile(const std::string& path, std::string bytes, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = File{std::move(bytes), status};
  }
  // The file at `path` stops after its first `bytes` bytes until ReleaseHold, so a client can be
  // seen half way through it.
  void HoldFile(const std::string& path, size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdPath_ = path;
    holdBytes_ = bytes;
    held_ = true;
  }
  void ReleaseHold() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  // Every manifest answer has this status and no body until set back to 0.
  void SetManifestStatus(int status) {
    std::lock_guard<std::mutex> lock(mutex_);
    manifestStatus_ = status;
  }
  void SetEtags(bool send) {
    std::lock_guard<std::mutex> lock(mutex_);
    etags_ = send;
  }

  size_t Count(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server_.requests()) n += r.path == path;
    return n;
  }
  // The If-None-Match header of every manifest request, "" where none was sent.
  std::vector<std::string> Conditions(const std::string& channel = "beta") const {
    std::vector<std::string> sent;
    for (const auto& r : server_.requests())
      if (r.path == ManifestPath(channel)) sent.push_back(r.get_header_value("If-None-Match"));
    return sent;
  }
  std::vector<httplib::Request> requests() const { return server_.requests(); }

  static std::string EtagOf(const std::string& body) {
    return "\"" + engine::net::Sha256::Hex(body).substr(0, 16) + "\"";
  }

 private:
  struct File {
    std::string bytes;
    int status = 200;
  };

  void Serve(const httplib::Request& req, httplib::Response& res) {
    if (backend_ && req.path.rfind("/api/", 0) == 0) return ServeFakeBackend(*backend_, req, res);
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto m = manifests_.find(req.path); m != manifests_.end()) {
      if (manifestStatus_ != 0) {
        res.status = manifestStatus_;
        return;
      }
      const std::string tag = EtagOf(m->second);
      if (etags_ && req.get_header_value("If-None-Match") == tag) {
        res.status = 304;
        return;
      }
      if (etags_) res.set_header("ETag", tag);
      res.set_content(m->second, "application/json");
      return;
    }
    if (auto f = files_.find(req.path); f != files_.end()) {
      res.status = f->second.status;
      if (f->second.status != 200) return;
      if (held_ && req.path == holdPath_) return ServeHeld(f->second.bytes, res);
      res.set_content(f->second.bytes, "application/octet-stream");
      return;
    }
    res.status = 404;
  }

  void ServeHeld(const std::string& bytes, httplib::Response& res) {
    const size_t first = std::min(holdBytes_, bytes.size());
    res.set_content_provider(bytes.size(), "application/octet-stream",
                             [this, bytes, first](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0) return sink.write(bytes.data(), first);
                               std::unique_lock<std::mutex> lock(mutex_);
                               // Bounded, so a test that never releases fails instead of hanging.
                               released_.wait_for(lock, std::chrono::seconds(60),
                                                  [this] { return !held_; });
                               lock.unlock();
                               return sink.write(bytes.data() + offset, bytes.size() - offset);
                             });
  }

  FakeBackend* backend_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> manifests_;
  std::map<std::string, File> files_;
  int manifestStatus_ = 0;
  bool etags_ = true;
  std::string holdPath_;
  size_t holdBytes_ = 0;
  bool held_ = false;
  std::condition_variable released_;
  HttpsTestServer server_;
};

}  // namespace brasswold::testing
