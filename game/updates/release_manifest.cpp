/*
 * Turns the server's manifest text into a checked ReleaseManifest and compares it with an
 * installed build. Parse reads the described fields, then runs the schema and channel rule, the
 * compatibility rule, the artifact rules and the package rule in that order, each throwing its own
 * code through Require. A disabled manifest leaves Parse right after the channel rule, so its
 * content and package fields are unchecked. Classify and ContentApplies work from the version
 * codes that the rules have put in order, and the predicates at the end serve both the rules and
 * VerifyFile.
 */
#include "game/updates/release_manifest.h"

#include <set>

#include "engine/core/engine_version.h"
#include "engine/net/sha256.h"
#include "engine/net/url.h"
#include "engine/platform/files.h"
#include "engine/text/utf16.h"
#include "game/common/ascii_case.h"
#include "game/common/wire_json.h"
#include "game/updates/update_errors.h"

namespace brasswold::updates {

namespace {

using common::EndsWithIgnoreCase;
using common::EqualsIgnoreCase;
using common::LowerAscii;
using common::TextField;

bool IsKnownChannel(std::string_view channel) {
  return channel == "beta" || channel == "production" || channel == "internal";
}

// The cache keeps its own files beside the artifacts: an artifact named like one of them
// would overwrite the version's record or a download in flight.
bool CollidesWithCacheNames(std::string_view id) {
  // The comparison ignores case because some file systems do: "Complete.JSON" would land on the
  // same file as "complete.json" there. By the suffix test an id such as "a.part" is refused too.
  return EqualsIgnoreCase(id, ReleaseManifest::kCompleteFile) ||
         EndsWithIgnoreCase(id, ReleaseManifest::kPartSuffix);
}

// The condition is evaluated before the call, but a chain of && still stops at its first false
// part. That is what lets callers test an optional and read through it within one rule.
void Require(bool rule, const char* code) {
  if (!rule) throw InvalidDataError(code);
}

void CheckCompatibility(const ReleaseManifest& m, const ReleaseSource& source) {
  // Latest and maximum content codes are each held to at least the minimum, but not to each other,
  // so content may stop short of the newest package or reach past it. An empty content list
  // passes; an absent one fails before its size is read.
  Require(ReleaseManifest::SafeId(m.contentVersion) && m.minimumNativeVersionCode >= 1 &&
              m.latestNativeVersionCode >= m.minimumNativeVersionCode &&
              m.maximumContentNativeVersionCode >= m.minimumNativeVersionCode &&
              m.catalogVersion >= 1 && m.content &&
              m.content->size() <= ReleaseManifest::kMaxArtifacts && !m.zarnicVersion.empty() &&
              ReleaseManifest::Https(source.origin),
          "MANIFEST_COMPATIBILITY");
}

void CheckArtifacts(const ReleaseManifest& m, const ReleaseSource& source) {
  std::set<std::string, std::less<>> seen;
  int64_t total = 0;
  for (const std::optional<ContentArtifact>& artifact : *m.content) {
    // The presence test must stay first, since the other terms read through the optional. The
    // insert yields false for an id already seen, so an id listed twice fails the manifest.
    Require(artifact && ReleaseManifest::SafeId(artifact->id) &&
                !CollidesWithCacheNames(artifact->id) && seen.insert(artifact->id).second &&
                ReleaseManifest::Hash(artifact->sha256) && artifact->size >= 1 &&
                artifact->size <= ReleaseManifest::MaxContentBytes &&
                (artifact->kind == "presentation" || artifact->kind == "android-assets") &&
                ReleaseManifest::SameOrigin(artifact->url, source.origin),
            "MANIFEST_ARTIFACT");
    // This cannot overflow: at most 16 entries of at most 67108864 bytes each add up to
    // 1073741824.
    total += artifact->size;
  }
  // The limit holds for the sum as well as for each file: two artifacts of 40000000 bytes pass one
  // by one but fail here with 80000000.
  Require(total <= ReleaseManifest::MaxContentBytes, "CONTENT_STORAGE_LIMIT");
}

void CheckPackage(const ReleaseManifest& m, const ReleaseSource& source) {
  // A package the content does not cover must be described; otherwise a missing descriptor, or
  // the empty one a record writer leaves for it, means there is none.
  const bool required = m.latestNativeVersionCode > m.maximumContentNativeVersionCode;
  // With latest 14 and maximum content 12 a descriptor is required, and a missing one fails in
  // ValidateApk. With both at 12 it may be left out, but one that has a URL is still checked in
  // full.
  if (!required && (!m.apk || m.apk->url.empty())) return;
  ReleaseManifest::ValidateApk(m.apk, m.latestNativeVersionCode, source);
}

}  // namespace

void ContentArtifact::DescribeFields(engine::assets::FieldList<ContentArtifact>& f) {
  common::TextField(f, "id", &ContentArtifact::id);
  common::TextField(f, "kind", &ContentArtifact::kind);
  common::TextField(f, "url", &ContentArtifact::url);
  common::TextField(f, "sha256", &ContentArtifact::sha256);
  f.Int64("size", &ContentArtifact::size);
}

void NativeArtifact::DescribeFields(engine::assets::FieldList<NativeArtifact>& f) {
  common::TextField(f, "url", &NativeArtifact::url);
  common::TextField(f, "sha256", &NativeArtifact::sha256);
  common::TextField(f, "certificateSha256", &NativeArtifact::certificateSha256);
  common::TextField(f, "packageName", &NativeArtifact::packageName);
  common::TextField(f, "storeUrl", &NativeArtifact::storeUrl);
  f.Int64("size", &NativeArtifact::size);
  f.Int("versionCode", &NativeArtifact::versionCode);
}

void ReleaseManifest::DescribeFields(engine::assets::FieldList<ReleaseManifest>& f) {
  using M = ReleaseManifest;
  f.Int("schemaVersion", &M::schemaVersion);
  f.Int("minimumNativeVersionCode", &M::minimumNativeVersionCode);
  f.Int("latestNativeVersionCode", &M::latestNativeVersionCode);
  f.Int("maximumContentNativeVersionCode", &M::maximumContentNativeVersionCode);
  f.Int("catalogVersion", &M::catalogVersion);
  common::TextField(f, "channel", &M::channel);
  common::TextField(f, "nativeVersionName", &M::nativeVersionName);
  common::TextField(f, "contentVersion", &M::contentVersion);
  common::TextField(f, "zarnicVersion", &M::zarnicVersion);
  common::TextField(f, "news", &M::news);
  f.Bool("enabled", &M::enabled);
  f.Bool("mandatory", &M::mandatory);
  f.Bool("maintenance", &M::maintenance);
  // The none default keeps an absent key apart from an empty array; CheckCompatibility refuses the
  // first and accepts the second.
  f.Add("content", &M::content, std::nullopt);
  f.OptionalRecord("apk", &M::apk);
}

ReleaseManifest ReleaseManifest::Parse(std::string_view json, const ReleaseSource& source) {
  // Measured before parsing, so an overlong text is refused without building a JSON tree for it.
  Require(engine::text::Utf16Length(json) <= kMaxManifestLength, "MANIFEST_SIZE");
  // With the last argument false the parser does not throw; broken text comes back as a discarded
  // value, which the read context reports below.
  const engine::assets::Json j = engine::assets::Json::parse(json, nullptr, false);
  engine::assets::ReadContext ctx("release manifest");
  if (j.is_discarded()) ctx.Fail("not JSON");
  Require(j.is_object(), "MANIFEST_SCHEMA_CHANNEL");
  ReleaseManifest m = engine::assets::FreshValue<ReleaseManifest>();
  engine::assets::ReadFields(m, j, ctx);
  // The manifest must name exactly the configured channel, and that channel must be a known one,
  // so a build configured with any other name accepts no manifest.
  Require(m.schemaVersion == 1 && m.channel == source.channel && IsKnownChannel(source.channel),
          "MANIFEST_SCHEMA_CHANNEL");
  // Stored ahead of the enabled test, so that a disabled manifest carries its text as well.
  m.text_ = std::string(json);
  if (!m.enabled) return m;
  CheckCompatibility(m, source);
  CheckArtifacts(m, source);
  CheckPackage(m, source);
  return m;
}

void ReleaseManifest::ValidateApk(const std::optional<NativeArtifact>& apk, int32_t latest,
                                  const ReleaseSource& source) {
  // Digests are compared ignoring case because Hash accepts both cases. The version code must
  // equal the latest one exactly; a newer package is refused like an older one.
  Require(apk && SameOrigin(apk->url, source.origin) && Hash(apk->sha256) &&
              Hash(apk->certificateSha256) &&
              EqualsIgnoreCase(apk->certificateSha256, source.packageCertificateSha256) &&
              apk->packageName == kPackageName && apk->versionCode == latest && apk->size >= 1 &&
              apk->size <= kMaxPackageBytes,
          "APK_DESCRIPTOR");
  // The store page is optional, but once given it needs a configured store host: with storeHost
  // empty, a non-empty store URL fails.
  if (apk->storeUrl.empty()) return;
  const auto store = engine::net::ParseHttpsUrl(apk->storeUrl);
  Require(store && !source.storeHost.empty() && EqualsIgnoreCase(store->host, source.storeHost),
          "STORE_URL");
}

// Both ends of the range are inclusive, and the engine version must match as an exact string, with
// no notion of a compatible one.
bool ReleaseManifest::ContentApplies(int32_t nativeCode) const {
  return nativeCode >= minimumNativeVersionCode && nativeCode <= maximumContentNativeVersionCode &&
         zarnicVersion == engine::core::kEngineVersion;
}

// The order of the tests is the priority, and packages outrank content. With minimum 10, latest 14
// and maximum content 14, build 9 gets MandatoryNative and build 12 gets OptionalNative even when
// its content is out of date; only from build 14 on is the content compared. Content versions are
// tested for difference, not for order, so going back to an earlier one is offered too.
UpdateKind ReleaseManifest::Classify(int32_t nativeCode,
                                     std::string_view activeContentVersion) const {
  if (!enabled) return UpdateKind::None;
  if (nativeCode < minimumNativeVersionCode) return UpdateKind::MandatoryNative;
  if (nativeCode < latestNativeVersionCode) return UpdateKind::OptionalNative;
  if (ContentApplies(nativeCode) && activeContentVersion != contentVersion)
    return mandatory ? UpdateKind::MandatoryContent : UpdateKind::OptionalContent;
  return UpdateKind::None;
}

std::vector<ContentArtifact> ReleaseManifest::Artifacts() const {
  std::vector<ContentArtifact> artifacts;
  if (!content) return artifacts;
  for (const auto& artifact : *content)
    if (artifact) artifacts.push_back(*artifact);
  return artifacts;
}

int64_t ReleaseManifest::ContentBytes() const {
  int64_t total = 0;
  for (const ContentArtifact& artifact : Artifacts()) total += artifact.size;
  return total;
}

// Ids are appended to directory paths, so separators are refused and the first character must be a
// letter or digit, which rules out ".." and hidden names. "v1.2_a-3" passes, "../x" does not.
bool ReleaseManifest::SafeId(std::string_view value) {
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (value.empty() || value.size() > 96 || !alnum(value[0])) return false;
  for (char c : value.substr(1))
    if (!alnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// 64 hexadecimal digits are the 32 bytes of a SHA-256, in either case.
bool ReleaseManifest::Hash(std::string_view value) {
  if (value.size() != 64) return false;
  for (char c : value) {
    const char l = LowerAscii(c);
    if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f'))) return false;
  }
  return true;
}

bool ReleaseManifest::Https(std::string_view value) {
  return engine::net::ParseHttpsUrl(value).has_value();
}

// A URL that does not parse matches nothing, not even an identical string.
bool ReleaseManifest::SameOrigin(std::string_view url, std::string_view origin) {
  const auto a = engine::net::ParseHttpsUrl(url);
  const auto b = engine::net::ParseHttpsUrl(origin);
  return a && b && a->host == b->host && a->port == b->port;
}

bool ReleaseManifest::VerifyFile(const std::string& path, std::string_view expected, int64_t size) {
  using engine::platform::Files;
  // The cheap tests come first, so the file is read and hashed only when its length already fits.
  if (!Hash(expected) || !Files::FileExists(path) || Files::Length(path) != size) return false;
  return EqualsIgnoreCase(engine::net::Sha256::FileHex(path), expected);
}

}  // namespace brasswold::updates
