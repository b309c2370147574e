// The release manifest's rules, the package rule, classification and the predicates.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/data_asset.h"
#include "engine/core/engine_version.h"
#include "engine/net/sha256.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "game/updates/release_manifest.h"
#include "game/updates/update_errors.h"

namespace brasswold::updates {
namespace {

using Json = nlohmann::ordered_json;

// Checks the release manifest by building a valid one as JSON, breaking it in one place and
// comparing the code that parsing fails with. The small builders give the valid baseline, and
// Outcome turns the result of Parse into a string, so the rules can stand in one table. Later
// tests take a parsed manifest and change its fields directly to see which update it offers a
// given build. The last ones call the static checks for ids, hashes, URLs and files on their own.
// Each test builds its own data, so their order does not matter.
const std::string kOrigin = "https://127.0.0.1:8443";
const std::string kCert = std::string(64, 'C');

// The certificate hash here is in lower case while kCert in the package is in upper case, so the
// valid manifest passes only if the two are compared without regard to case.
ReleaseSource Source(std::string channel = "beta") {
  return ReleaseSource{std::move(channel), kOrigin, "store.test", std::string(64, 'c')};
}

// The URL starts with kOrigin because an artifact on another host, port or scheme is refused. The
// hash only has to be well formed here, since Parse is given no file to compare it with.
Json Artifact(const std::string& id, int64_t size = 100) {
  return {{"id", id},
          {"kind", "presentation"},
          {"url", kOrigin + "/files/" + id},
          {"sha256", std::string(64, 'a')},
          {"size", size}};
}

// The default of 6 equals latestNativeVersionCode in Manifest(). The two must agree: a package for
// version 5 beside a latest version of 6 gives APK_DESCRIPTOR.
Json Package(int versionCode = 6) {
  return {{"url", kOrigin + "/files/update.apk"},
          {"sha256", std::string(64, 'b')},
          {"certificateSha256", kCert},
          {"packageName", "com.kestrune.quellmark"},
          {"storeUrl", ""},
          {"size", 1000},
          {"versionCode", versionCode}};
}

// The baseline that passes every rule. The native codes satisfy minimum 4 <= latest 6 and minimum
// 4 <= content maximum 6, and the engine version is the running one, so Classify can offer the
// content. A change here shifts the starting point of nearly every case below.
Json Manifest() {
  return {{"schemaVersion", 1},
          {"minimumNativeVersionCode", 4},
          {"latestNativeVersionCode", 6},
          {"maximumContentNativeVersionCode", 6},
          {"catalogVersion", 3},
          {"channel", "beta"},
          {"contentVersion", "content-7"},
          {"zarnicVersion", std::string(engine::core::kEngineVersion)},
          {"enabled", true},
          {"mandatory", false},
          {"maintenance", false},
          {"content", Json::array({Artifact("texts.json"), Artifact("art.bundle")})},
          {"apk", Package()}};
}

// The code Parse fails with, "" when it passes, "AssetError" when the reader refuses the text.
std::string Outcome(const std::string& text, const ReleaseSource& source = Source()) {
  // Only these two exception types become a string. Anything else leaves the function and fails
  // the test as an unexpected exception.
  try {
    ReleaseManifest::Parse(text, source);
    return "";
  } catch (const InvalidDataError& e) {
    return e.Code();
  } catch (const engine::assets::AssetError&) {
    return "AssetError";
  }
}

// One row of the table: change edits a fresh valid manifest in place, and code is what Outcome
// must then give, with "" meaning that the edited manifest is still accepted.
struct ParseCase {
  const char* what;
  std::function<void(Json&)> change;
  const char* code;
};

// Each row should break a single rule. If an edit broke two, the code would depend on the order in
// which Parse checks them.
TEST(ReleaseManifestParse, EachRuleHasItsCode) {
  const std::vector<ParseCase> cases = {
      {"a valid manifest", [](Json&) {}, ""},
      {"schema 2", [](Json& m) { m["schemaVersion"] = 2; }, "MANIFEST_SCHEMA_CHANNEL"},
      {"another channel", [](Json& m) { m["channel"] = "production"; }, "MANIFEST_SCHEMA_CHANNEL"},
      {"no channel", [](Json& m) { m.erase("channel"); }, "MANIFEST_SCHEMA_CHANNEL"},
      {"unsafe content version", [](Json& m) { m["contentVersion"] = "../up"; },
       "MANIFEST_COMPATIBILITY"},
      {"minimum 0", [](Json& m) { m["minimumNativeVersionCode"] = 0; }, "MANIFEST_COMPATIBILITY"},
      {"latest below minimum", [](Json& m) { m["latestNativeVersionCode"] = 3; },
       "MANIFEST_COMPATIBILITY"},
      {"content maximum below minimum", [](Json& m) { m["maximumContentNativeVersionCode"] = 3; },
       "MANIFEST_COMPATIBILITY"},
      {"catalogue 0", [](Json& m) { m["catalogVersion"] = 0; }, "MANIFEST_COMPATIBILITY"},
      {"no content", [](Json& m) { m.erase("content"); }, "MANIFEST_COMPATIBILITY"},
      {"no engine version", [](Json& m) { m["zarnicVersion"] = ""; }, "MANIFEST_COMPATIBILITY"},
      {"seventeen artifacts",
       [](Json& m) {
         m["content"] = Json::array();
         // The ids run from a0 to a16 and all differ, so the count is the only thing wrong.
         // Sixteen artifacts are accepted in the size test below, which puts the limit between the
         // two.
         for (int i = 0; i < 17; ++i) m["content"].push_back(Artifact("a" + std::to_string(i)));
       },
       "MANIFEST_COMPATIBILITY"},
      {"a null artifact", [](Json& m) { m["content"].push_back(nullptr); }, "MANIFEST_ARTIFACT"},
      {"the same id twice", [](Json& m) { m["content"][1]["id"] = "texts.json"; },
       "MANIFEST_ARTIFACT"},
      {"a bad hash", [](Json& m) { m["content"][0]["sha256"] = "abc"; }, "MANIFEST_ARTIFACT"},
      {"size 0", [](Json& m) { m["content"][0]["size"] = 0; }, "MANIFEST_ARTIFACT"},
      {"an unknown kind", [](Json& m) { m["content"][0]["kind"] = "code"; }, "MANIFEST_ARTIFACT"},
      {"another host", [](Json& m) { m["content"][0]["url"] = "https://127.0.0.2:8443/x"; },
       "MANIFEST_ARTIFACT"},
      {"another port", [](Json& m) { m["content"][0]["url"] = "https://127.0.0.1:8444/x"; },
       "MANIFEST_ARTIFACT"},
      {"user information", [](Json& m) { m["content"][0]["url"] = "https://me@127.0.0.1:8443/x"; },
       "MANIFEST_ARTIFACT"},
      {"plain http", [](Json& m) { m["content"][0]["url"] = "http://127.0.0.1:8443/x"; },
       "MANIFEST_ARTIFACT"},
      // The cache keeps these names beside the artifacts.
      {"an id named like the version record",
       [](Json& m) { m["content"][0]["id"] = "complete.json"; }, "MANIFEST_ARTIFACT"},
      {"an id named like a download in flight",
       [](Json& m) { m["content"][0]["id"] = "art.bundle.PART"; }, "MANIFEST_ARTIFACT"},
      {"a package for another version", [](Json& m) { m["apk"]["versionCode"] = 5; },
       "APK_DESCRIPTOR"},
      {"another package name", [](Json& m) { m["apk"]["packageName"] = "com.other"; },
       "APK_DESCRIPTOR"},
      {"a package signed by another certificate",
       [](Json& m) { m["apk"]["certificateSha256"] = std::string(64, 'd'); }, "APK_DESCRIPTOR"},
      {"a package above 200 MiB", [](Json& m) { m["apk"]["size"] = 209715201; }, "APK_DESCRIPTOR"},
      {"an http store page", [](Json& m) { m["apk"]["storeUrl"] = "http://store.test/p"; },
       "STORE_URL"},
      {"a store page on another host",
       [](Json& m) { m["apk"]["storeUrl"] = "https://evil.test/p"; }, "STORE_URL"},
      {"a store page on the store host",
       [](Json& m) { m["apk"]["storeUrl"] = "https://STORE.test/p"; }, ""},
      {"latest 7, content up to 6, no package",
       [](Json& m) {
         // Latest 7 is now above the content maximum of 6, so content cannot serve the newest
         // build and the manifest must carry a package.
         m["latestNativeVersionCode"] = 7;
         m.erase("apk");
       },
       "APK_DESCRIPTOR"},
      {"latest 7, content up to 7, no package",
       [](Json& m) {
         // With both values at 7 the content covers the newest build, so the package may be left
         // out. Raising only one of them gives the failing case above.
         m["latestNativeVersionCode"] = 7;
         m["maximumContentNativeVersionCode"] = 7;
         m.erase("apk");
       },
       ""},
      {"an empty package record where none is needed", [](Json& m) { m["apk"] = Json::object(); },
       ""},
      {"a size of the wrong type", [](Json& m) { m["content"][0]["size"] = "100"; }, "AssetError"},
  };
  for (const ParseCase& c : cases) {
    // Built anew for each row, so that no edit carries over into the next.
    Json manifest = Manifest();
    c.change(manifest);
    // The manifest goes through its text form, so the reader is tested as well as the rules. That
    // is how a size given as a string ends in AssetError and not in a manifest code.
    EXPECT_EQ(Outcome(manifest.dump()), c.code) << c.what;
  }
}

TEST(ReleaseManifestParse, TheSizeLimitsCountTheWholeManifestAndAllArtifacts) {
  Json manifest = Manifest();
  manifest["content"] = Json::array();
  // Sixteen artifacts of 4 MiB (4194304 bytes) make 67108864 bytes, exactly 64 MiB, which is still
  // accepted.
  for (int i = 0; i < 16; ++i)
    manifest["content"].push_back(Artifact("part" + std::to_string(i), 4 << 20));
  EXPECT_EQ(Outcome(manifest.dump()), "");
  // One byte more in a single artifact brings the sum to 67108865 and over the limit.
  manifest["content"][3]["size"] = (4 << 20) + 1;
  EXPECT_EQ(Outcome(manifest.dump()), "CONTENT_STORAGE_LIMIT");

  // UTF-16 units, as the limit is shared with the server: a character outside the basic plane
  // is four bytes and two units.
  auto withNews = [](int characters) {
    Json padded = Manifest();
    std::string news;
    for (int i = 0; i < characters; ++i) news += "\xF0\x9F\x8E\xAE";
    padded["news"] = news;
    return padded.dump();
  };
  // 10000 characters are 40000 bytes but only 20000 units. This line makes sure the text is past
  // 32768 bytes, so that a limit counted in bytes would fail the next check.
  EXPECT_GT(withNews(10000).size(), 32768u);
  EXPECT_EQ(Outcome(withNews(10000)), "");
  // 16384 characters are 32768 units in the news alone, and the rest of the manifest takes the
  // text past the limit.
  EXPECT_EQ(Outcome(withNews(16384)), "MANIFEST_SIZE");
}

TEST(ReleaseManifestParse, ADisabledManifestNeedsOnlyItsSchemaAndChannel) {
  const std::string disabled = R"({"schemaVersion":1,"channel":"beta","enabled":false})";
  EXPECT_EQ(Outcome(disabled), "");
  // The same text with enabled set to true: the compatibility fields are now required, and none of
  // them is there.
  EXPECT_EQ(Outcome(R"({"schemaVersion":1,"channel":"beta","enabled":true})"),
            "MANIFEST_COMPATIBILITY");
  // The configured channel must be one of the three the server publishes.
  EXPECT_EQ(Outcome(R"({"schemaVersion":1,"channel":"nightly"})", Source("nightly")),
            "MANIFEST_SCHEMA_CHANNEL");
  // A bare null is valid JSON, so it gets past the reader and fails on the schema. Broken JSON, on
  // the next line, is stopped by the reader itself.
  EXPECT_EQ(Outcome("null"), "MANIFEST_SCHEMA_CHANNEL");
  EXPECT_EQ(Outcome("{not json"), "AssetError");
  // Text() gives back the parsed text byte for byte, which the manifest request relies on when it
  // keeps the manifest and its tag on disk.
  EXPECT_EQ(ReleaseManifest::Parse(disabled, Source()).Text(), disabled);
}

TEST(ReleaseManifestClassify, NativeUpdatesComeBeforeContent) {
  Json j = Manifest();
  j["minimumNativeVersionCode"] = 4;
  j["latestNativeVersionCode"] = 6;
  j["maximumContentNativeVersionCode"] = 6;
  ReleaseManifest m = ReleaseManifest::Parse(j.dump(), Source());
  // Build 3 is below the minimum of 4. New content is waiting too, since "embedded" is not
  // content-7, but the native update wins.
  EXPECT_EQ(m.Classify(3, "embedded"), UpdateKind::MandatoryNative);
  // Build 5 is at or above the minimum but below the latest, 6, so the native update is offered
  // and not forced.
  EXPECT_EQ(m.Classify(5, "content-7"), UpdateKind::OptionalNative);
  EXPECT_EQ(m.Classify(6, "embedded"), UpdateKind::OptionalContent);
  EXPECT_EQ(m.Classify(6, "content-7"), UpdateKind::None);
  // Set on the parsed object, so the rules of Parse are not run again. The flag turns the content
  // offer for build 6 from optional into mandatory.
  m.mandatory = true;
  EXPECT_EQ(m.Classify(6, "embedded"), UpdateKind::MandatoryContent);
  // A build newer than the content covers is not offered it.
  m.latestNativeVersionCode = 6;
  // Only the content maximum is lowered, so build 6 is still the latest and no native update hides
  // the result.
  m.maximumContentNativeVersionCode = 5;
  EXPECT_EQ(m.Classify(6, "embedded"), UpdateKind::None);
  // Nor is content built for another engine.
  m.maximumContentNativeVersionCode = 6;
  // The maximum is back at 6 first, which leaves the engine version as the only reason to withhold
  // the content.
  m.zarnicVersion = "another-engine";
  EXPECT_EQ(m.Classify(6, "embedded"), UpdateKind::None);
  // Build 1 is far below the minimum, yet a disabled manifest offers nothing at all.
  m.enabled = false;
  EXPECT_EQ(m.Classify(1, "embedded"), UpdateKind::None);
}

TEST(ReleaseManifestPredicates, UrlsIdsAndHashes) {
  EXPECT_TRUE(ReleaseManifest::SafeId("content-7.b_2"));
  // 96 characters is the longest id allowed; the list below holds one of 97.
  EXPECT_TRUE(ReleaseManifest::SafeId(std::string(96, 'a')));
  for (const std::string& bad :
       std::vector<std::string>{"", ".hidden", "-x", "a/b", "a b", std::string(97, 'a')})
    EXPECT_FALSE(ReleaseManifest::SafeId(bad)) << bad;
  EXPECT_TRUE(ReleaseManifest::Hash(std::string(32, 'A') + std::string(32, '0')));
  // 64 characters long, so the length is right and only the g, which is no hex digit, makes it
  // fail.
  EXPECT_FALSE(ReleaseManifest::Hash(std::string(63, 'a') + "g"));

  EXPECT_TRUE(ReleaseManifest::Https("https://Host.test"));
  for (const char* bad : {"http://host.test", "https://", "https:/host.test/x", "https:///x",
                          "https://host.test/#", "https://u:p@host.test/", "https://@host.test",
                          "https://host.test/a b", "//host.test", "host.test"})
    EXPECT_FALSE(ReleaseManifest::Https(bad)) << bad;
  // Host names are compared without regard to case, and a missing port counts as 443, the default
  // for https.
  EXPECT_TRUE(ReleaseManifest::SameOrigin("https://HOST.test:443/a", "https://host.test/"));
  EXPECT_FALSE(ReleaseManifest::SameOrigin("https://host.test:444/a", "https://host.test/"));
  EXPECT_FALSE(ReleaseManifest::SameOrigin("https://other.test/a", "https://host.test/"));
}

TEST(ReleaseManifestPredicates, VerifyFileChecksLengthAndDigestIgnoringCase) {
  const std::string path = engine::platform::Paths::DataDirectory() + "/verify-me";
  // The text is exactly 12 bytes long, the length the calls below announce.
  engine::platform::Files::WriteFlushed(path, "twelve bytes");
  const std::string digest = engine::net::Sha256::Hex("twelve bytes");
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_TRUE(ReleaseManifest::VerifyFile(path, upper, 12));
  // The digest is right and only the length is wrong, so this shows that the length is checked
  // too.
  EXPECT_FALSE(ReleaseManifest::VerifyFile(path, digest, 13));
  EXPECT_FALSE(ReleaseManifest::VerifyFile(path, engine::net::Sha256::Hex("other"), 12));
  // A missing file gives false and does not throw, so callers need not look for the file first.
  EXPECT_FALSE(ReleaseManifest::VerifyFile(path + "-missing", digest, 12));
  EXPECT_FALSE(ReleaseManifest::VerifyFile(path, "not a hash", 12));
}

}  // namespace
}  // namespace brasswold::updates
