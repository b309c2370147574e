// The content cache on disk: pointers, recovery after a stop, rollback, blocking and pruning.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "game/updates/content_cache.h"
#include "game/updates/update_errors.h"
#include "tests/fakes/fake_release_server.h"

namespace brasswold::updates {
namespace {

namespace fs = std::filesystem;
using engine::platform::Files;
using testing::ReleaseArtifact;
using testing::ReleaseSpec;

// No server is started by these tests: the origin is only text, written into the manifest JSON and
// given to the source it is parsed against.
const std::string kOrigin = "https://127.0.0.1:8443";

ReleaseSource Source() {
  return ReleaseSource{"beta", kOrigin, "", ""};
}

// Gives the code of the InvalidDataError that a step throws, or an empty string when it returns
// normally. Any other exception passes through and fails the test.
std::string CodeOf(const std::function<void()>& step) {
  try {
    step();
    return "";
  } catch (const InvalidDataError& e) {
    return e.Code();
  }
}

// Each test gets a cache over an empty directory. A later start of the program is played by
// calling RecoverPending on the same object, or by writing the pointer files by hand first.
class ContentCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::platform::Paths::DataDirectory() + "/cache-test/beta";
    // Clears what a run that died before TearDown may have left, since old pointers or markers
    // would change the results.
    fs::remove_all(root_);
    cache_ = std::make_unique<ContentCache>(root_);
  }
  void TearDown() override {
    fs::remove_all(engine::platform::Paths::DataDirectory() + "/cache-test");
  }

  // A version whose two files are in its directory; complete unless told otherwise.
  ReleaseManifest Version(const std::string& id, bool complete = true) {
    ReleaseSpec spec;
    spec.contentVersion = id;
    // The id is part of the bytes, so two versions never share a digest, while ids of equal length
    // give files of equal size.
    spec.content = {ReleaseArtifact{"texts.json", "presentation", "{\"of\":\"" + id + "\"}", ""},
                    ReleaseArtifact{"art.bundle", "android-assets", "archive of " + id, ""}};
    ReleaseManifest manifest = ReleaseManifest::Parse(spec.Json(kOrigin), Source());
    const std::string dir = cache_->VersionPath(id);
    Files::CreateDirectories(dir);
    for (const ReleaseArtifact& a : spec.content) Files::WriteFlushed(dir + "/" + a.id, a.bytes);
    // Has to follow the writes: Complete checks the files against the manifest and throws
    // CONTENT_HASH when they differ.
    if (complete) cache_->Complete(manifest);
    return manifest;
  }
  std::string At(const std::string& name) const { return root_ + "/" + name; }
  bool Exists(const std::string& name) const { return fs::exists(At(name)); }
  // -1 means no pending version, which can't be confused with a real count of starts.
  int PendingStarts() const { return cache_->Pending() ? cache_->Pending()->starts : -1; }

  std::string root_;
  std::unique_ptr<ContentCache> cache_;
};

TEST_F(ContentCacheTest, ActivationsMoveThePointersAndTheLobbyConfirmsThem) {
  const ReleaseManifest a = Version("a");
  cache_->Activate(a);
  EXPECT_EQ(cache_->ActiveVersion(), "a");
  EXPECT_EQ(cache_->Pending()->version, "a");
  EXPECT_FALSE(Exists("previous.json"));
  EXPECT_FALSE(Exists("active.json.new"));
  cache_->ConfirmReady();
  EXPECT_FALSE(Exists("pending.json"));

  cache_->Activate(Version("b"));
  EXPECT_EQ(cache_->ActiveVersion(), "b");
  // Activating "b" moved the version active until then, "a", into the previous pointer.
  EXPECT_EQ(cache_->PreviousVersion(), "a");
  EXPECT_EQ(cache_->Pending()->version, "b");
  // The same version again leaves the way back as it was.
  cache_->Activate(Version("b"));
  // Had the repeat moved the pointers, previous would now be "b" and a rollback would lead to the
  // version it is leaving.
  EXPECT_EQ(cache_->PreviousVersion(), "a");
  EXPECT_EQ(Files::ReadAll(At("active.json")), R"({"version":"b"})");
}

TEST_F(ContentCacheTest, AVersionIsRolledBackOnlyAfterTwoStartsThatNeverReachedTheLobby) {
  cache_->Activate(Version("a"));
  cache_->ConfirmReady();
  cache_->Activate(Version("b"));  // this start is stopped before the lobby
  // The activation itself counts as the first start.
  EXPECT_EQ(PendingStarts(), 1);

  cache_->RecoverPending();  // the second start runs "b" again
  EXPECT_EQ(cache_->ActiveVersion(), "b");
  EXPECT_EQ(PendingStarts(), 2);
  EXPECT_FALSE(cache_->IsBlocked("b"));

  // The count goes from 1 to 2 at the first recovery; this one finds 2 already used up and rolls
  // back instead of counting on.
  cache_->RecoverPending();  // the third start gives up on it
  EXPECT_EQ(cache_->ActiveVersion(), "a");
  EXPECT_TRUE(cache_->IsBlocked("b"));
  // The marker's content is the reason for the block.
  EXPECT_EQ(Files::ReadAll(At("blocked-b")), "initialization_failed");
  EXPECT_FALSE(Exists("pending.json"));
  // Both pointers now name the good version.
  EXPECT_EQ(cache_->PreviousVersion(), "a");
}

TEST_F(ContentCacheTest, AStopBetweenThePointerWritesBlocksThePendingVersion) {
  cache_->Activate(Version("a"));
  cache_->ConfirmReady();
  Version("b");
  // Pending names "b" while active still names "a", as when a stop falls after the first write.
  // Although starts is only 1, "b" gets no second try, because it never became active.
  Files::WriteFlushed(At("pending.json"), R"({"version":"b","starts":1})");
  cache_->RecoverPending();
  EXPECT_TRUE(cache_->IsBlocked("b"));
  EXPECT_EQ(cache_->ActiveVersion(), "a");
  EXPECT_FALSE(Exists("pending.json"));

  // An unreadable pending file is left for someone to look at.
  Files::WriteFlushed(At("pending.json"), "{\"vers");
  cache_->RecoverPending();
  EXPECT_TRUE(Exists("pending.json"));
}

TEST_F(ContentCacheTest, RollingBackWithoutAPreviousVersionLeavesNoActiveVersion) {
  cache_->Activate(Version("a"));
  cache_->Rollback();
  EXPECT_FALSE(cache_->ActiveVersion());
  // The pointer file itself must go; left in place it would still name the blocked version.
  EXPECT_FALSE(Exists("active.json"));
  EXPECT_TRUE(cache_->IsBlocked("a"));
}

TEST_F(ContentCacheTest, DiscardingAFailedActivationPutsThePointersBack) {
  cache_->Activate(Version("a"));
  cache_->ConfirmReady();
  cache_->Activate(Version("b"));
  cache_->DiscardActivation("other");  // not the pending one: nothing changes
  EXPECT_EQ(cache_->ActiveVersion(), "b");
  cache_->DiscardActivation("b");
  EXPECT_EQ(cache_->ActiveVersion(), "a");
  EXPECT_FALSE(Exists("pending.json"));
}

TEST_F(ContentCacheTest, OnlyACompleteVersionReadsBackAndActivates) {
  const ReleaseManifest a = Version("a");
  // The completion record is the manifest's own text, so reading a version back means parsing it
  // again.
  EXPECT_EQ(Files::ReadAll(cache_->VersionPath("a") + "/complete.json"), a.Text());
  auto read = cache_->ReadVersion(std::string("a"), Source());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->contentVersion, "a");
  // No version to ask for is a normal case and gives none, without an error.
  EXPECT_FALSE(cache_->ReadVersion(std::nullopt, Source()));
  EXPECT_FALSE(cache_->ReadVersion(std::string("missing"), Source()));

  // A record naming another version, or files that changed since, read as no version.
  fs::copy_file(cache_->VersionPath("a") + "/complete.json", root_ + "/elsewhere.json");
  Files::CreateDirectories(cache_->VersionPath("c"));
  fs::copy_file(root_ + "/elsewhere.json", cache_->VersionPath("c") + "/complete.json");
  EXPECT_FALSE(cache_->ReadVersion(std::string("c"), Source()));
  // "archive of a" and "archive of b" are both 12 bytes long, so only the digest can reveal the
  // change.
  Files::WriteFlushed(cache_->VersionPath("a") + "/art.bundle", "archive of b");
  EXPECT_FALSE(cache_->ReadVersion(std::string("a"), Source()));
  // complete.json is still there, so Activate must look at the files again and not rely on the
  // record alone.
  EXPECT_EQ(CodeOf([&] { cache_->Activate(a); }), "INCOMPLETE_CONTENT");
  EXPECT_EQ(CodeOf([&] { cache_->Complete(a); }), "CONTENT_HASH");

  // The reverse case: both files match the manifest, but without the completion record the version
  // does not count.
  const ReleaseManifest incomplete = Version("d", false);
  EXPECT_FALSE(cache_->IsComplete(incomplete));
  EXPECT_EQ(CodeOf([&] { cache_->Activate(incomplete); }), "INCOMPLETE_CONTENT");
}

TEST_F(ContentCacheTest, PointersThatDoNotReadAreNone) {
  for (const char* text :
       {"{\"version\":\"a", "[]", "{\"version\":7}", "{\"version\":\"../x\"}", ""}) {
    Files::WriteFlushed(At("active.json"), text);
    EXPECT_FALSE(cache_->ActiveVersion()) << text;
  }
  // The file has to go before a directory can take its name. A pointer that can't be opened as a
  // file must also read as none, not throw.
  fs::remove(At("active.json"));
  fs::create_directory(At("active.json"));
  EXPECT_FALSE(cache_->ActiveVersion());
}

TEST_F(ContentCacheTest, NamesThatAreNotSafeIdsAreRefused) {
  // Ids become parts of paths, so "../up" would lead out of the cache's root. Even the query
  // IsBlocked throws for a bad id and does not answer false.
  EXPECT_EQ(CodeOf([&] { cache_->VersionPath("../up"); }), "CACHE_VERSION");
  EXPECT_EQ(CodeOf([&] { cache_->Block("a/b"); }), "CACHE_ID");
  EXPECT_EQ(CodeOf([&] { cache_->IsBlocked(""); }), "CACHE_ID");
}

TEST_F(ContentCacheTest, PruningKeepsWhatPointersNameAndTheNewestOfTheRest) {
  cache_->Activate(Version("b"));
  cache_->Activate(Version("a"));  // active a, previous b
  const auto now = fs::file_time_type::clock::now();
  // The two versions named by pointers are the oldest, so age alone would remove them first. Of
  // the others only the newest stays: "d" at 10 minutes, not "c" at 30.
  const std::vector<std::pair<std::string, int>> ages = {
      {"a", 50}, {"b", 40}, {"c", 30}, {"d", 10}};
  for (const auto& [name, minutes] : ages) {
    Files::CreateDirectories(At(name));
    fs::last_write_time(At(name), now - std::chrono::minutes(minutes));
  }
  for (int i = 0; i < 20; ++i) {
    cache_->Block("v" + std::to_string(i));
    // Sets v0 to 100 minutes old and v19 to 81, so the order of age doesn't depend on how fast the
    // loop runs.
    fs::last_write_time(At("blocked-v" + std::to_string(i)), now - std::chrono::minutes(100 - i));
  }
  // Markers below the top level are not the cache's.
  Files::WriteFlushed(At("d") + "/blocked-kept", "x");

  // Confirming the lobby is what triggers the pruning.
  cache_->ConfirmReady();
  EXPECT_TRUE(Exists("a"));
  EXPECT_TRUE(Exists("b"));
  EXPECT_FALSE(Exists("c"));
  EXPECT_TRUE(Exists("d"));
  EXPECT_TRUE(fs::exists(At("d") + "/blocked-kept"));
  // The 16 newest markers stay: of 20, v0 to v3 go and v4 to v19 remain.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(cache_->IsBlocked("v" + std::to_string(i)), i >= 4) << i;
}

}  // namespace
}  // namespace brasswold::updates
