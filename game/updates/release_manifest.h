#pragma once
// The release manifest: what the release server publishes per channel about the current
// Android packages, the content version that goes with them and where its files lie. Parsing
// applies every rule in order and fails with the first broken rule's code; Classify says what
// the manifest offers an installed build.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"

namespace brasswold::updates {

// One file of a content version.
struct ContentArtifact {
  std::string id;  // file name inside the version directory
  std::string kind;
  std::string url;
  std::string sha256;
  int64_t size = 0;

  static void DescribeFields(engine::assets::FieldList<ContentArtifact>& f);
};

// The Android package of the newest native version.
struct NativeArtifact {
  std::string url;
  std::string sha256;
  std::string certificateSha256;
  std::string packageName;
  std::string storeUrl;
  int64_t size = 0;
  int32_t versionCode = 0;

  static void DescribeFields(engine::assets::FieldList<NativeArtifact>& f);
};

enum class UpdateKind {
  None = 0,
  OptionalContent = 1,
  MandatoryContent = 2,
  OptionalNative = 3,
  MandatoryNative = 4,
};

// Where a build takes its releases from and what it trusts: the configured channel and origin,
// the store host a package's store page may use, and the pinned digest of the certificate the
// game's packages are signed with (the manifest's own digest is checked against it, since it
// comes from the same server as the package).
struct ReleaseSource {
  std::string channel;
  std::string origin;
  std::string storeHost;
  std::string packageCertificateSha256;
};

class ReleaseManifest {
 public:
  static constexpr int64_t MaxContentBytes = 67108864;
  static constexpr int64_t kMaxPackageBytes = 209715200;
  static constexpr size_t kMaxManifestLength = 32768;  // UTF-16 units, and bytes on the wire
  static constexpr size_t kMaxArtifacts = 16;
  static constexpr std::string_view kPackageName = "com.kestrune.quellmark";
  // Names the cache keeps beside the artifacts of a version.
  static constexpr std::string_view kCompleteFile = "complete.json";
  static constexpr std::string_view kPartSuffix = ".part";

  int32_t schemaVersion = 0;
  int32_t minimumNativeVersionCode = 0;
  int32_t latestNativeVersionCode = 0;
  int32_t maximumContentNativeVersionCode = 0;
  int32_t catalogVersion = 0;
  std::string channel;
  std::string nativeVersionName;
  std::string contentVersion;
  std::string zarnicVersion;
  std::string news;
  bool enabled = false;
  bool mandatory = false;
  bool maintenance = false;
  // None when the key is absent; an entry is none where the array holds null.
  std::optional<std::vector<std::optional<ContentArtifact>>> content;
  std::optional<NativeArtifact> apk;

  static void DescribeFields(engine::assets::FieldList<ReleaseManifest>& f);

  // The text this manifest was parsed from, kept as the version's record in the cache.
  const std::string& Text() const { return text_; }

  // Throws InvalidDataError with the first broken rule's code, or AssetError for a text that
  // is not JSON or holds a value of the wrong type.
  static ReleaseManifest Parse(std::string_view json, const ReleaseSource& source);
  // The package descriptor rule ("APK_DESCRIPTOR", "STORE_URL").
  static void ValidateApk(const std::optional<NativeArtifact>& apk, int32_t latest,
                          const ReleaseSource& source);

  UpdateKind Classify(int32_t nativeCode, std::string_view activeContentVersion) const;
  // The content is meant for this build: its native code is in range and its archives were
  // built for this engine.
  bool ContentApplies(int32_t nativeCode) const;
  // The artifacts present in the manifest (a parsed one has no empty entries).
  std::vector<ContentArtifact> Artifacts() const;
  int64_t ContentBytes() const;

  // Predicates shared by the cache, the downloader and the activation.
  static bool SafeId(std::string_view value);
  static bool Hash(std::string_view value);
  static bool Https(std::string_view value);
  static bool SameOrigin(std::string_view url, std::string_view origin);
  // The file exists with this length and SHA-256 (compared ignoring case). Reading errors
  // propagate.
  static bool VerifyFile(const std::string& path, std::string_view expected, int64_t size);

 private:
  std::string text_;
};

}  // namespace brasswold::updates
