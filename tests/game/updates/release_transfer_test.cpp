// The manifest request and the file downloads through libcurl and verified TLS, against the
// release server fake on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/net/curl_http_client.h"
#include "engine/net/http.h"
#include "engine/net/sha256.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "game/updates/release_manifest_request.h"
#include "game/updates/update_downloader.h"
#include "game/updates/update_errors.h"
#include "tests/fakes/fake_release_server.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/real_time_frames.h"

namespace brasswold::updates {
namespace {

namespace fs = std::filesystem;
using engine::net::Sha256;
using engine::platform::Files;

// Runs real downloads and manifest requests against a TLS server on the local machine and looks at
// what is left on disk. The fixture makes the fake server's authority trusted and gives each test
// an empty directory. Download and FetchManifest start a task, and Settle steps frames until it
// ends and turns its failure into a code. The tests then compare that code with the files written
// and with the requests the server recorded. The server and its counts are new for each test,
// because the fixture object is.
class ReleaseTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartFreshGame();
    engine::net::Http::SetClient(nullptr);
    // The server is a member and so exists before SetUp runs. Its authority has to be known before
    // the first request, or certificate verification would refuse the connection.
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests(server_.authorityPem());
    dir_ = engine::platform::Paths::DataDirectory() + "/transfer-test";
    fs::remove_all(dir_);
    Files::CreateDirectories(dir_);
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    // The extra authority is set through a static call and would outlast this fixture if it were
    // not replaced here.
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests("");
    fs::remove_all(dir_);
  }

  // Runs frames until the task ends and gives its failure's code ("" for success).
  template <class T>
  std::string Settle(engine::core::Task<T> task) {
    // An EXPECT and not an ASSERT, because an ASSERT needs a function that returns void. After a
    // timeout of 20 seconds the failure is recorded and the code below still runs.
    EXPECT_TRUE(brasswold::testing::StepFramesUntil([&] { return task.IsCompleted(); },
                                                    {.limit = std::chrono::seconds(20)}));
    try {
      // Called for its exception only: a failed task throws its error here, and both error types
      // carry a code.
      task.Result();
      return "";
    } catch (const InvalidDataError& e) {
      return e.Code();
    } catch (const IoError& e) {
      return e.Code();
    }
  }

  // The announced size and hash come from bytes, not from what the server holds. A test makes them
  // disagree by serving something else under the same path.
  std::string Download(const std::string& servedPath, const std::string& bytes,
                       std::vector<double>* progress = nullptr) {
    UpdateDownloader::Progress report;
    // Without a list to fill, report stays an empty function, so the downloader must cope with
    // having no callback.
    if (progress) report = [progress](double f) { progress->push_back(f); };
    return Settle(UpdateDownloader::FileAsync(server_.origin() + servedPath, Target(),
                                              static_cast<int64_t>(bytes.size()),
                                              Sha256::Hex(bytes), report));
  }
  // SetUp does not create the files directory, so the first download also shows that the
  // downloader makes it.
  std::string Target() const { return dir_ + "/files/update.apk"; }
  bool PartLeft() const { return fs::exists(Target() + ".part"); }

  std::string FetchManifest(std::optional<ReleaseManifest>* out = nullptr) {
    auto task =
        ReleaseManifestRequest::FetchAsync(dir_, ReleaseSource{"beta", server_.origin(), "", ""});
    // Settle gets a copy of the task, which leaves this one usable for reading the result below.
    std::string code = Settle(task);
    // Written only on success, so after a failure the caller's optional keeps what it held.
    if (out && code.empty()) *out = task.Result();
    return code;
  }
  void PublishManifest(const std::string& version) {
    testing::ReleaseSpec spec;
    spec.contentVersion = version;
    server_.Publish(spec);
  }

  testing::FakeReleaseServer server_;
  std::string dir_;
};

TEST_F(ReleaseTransfer, AFileStreamsToItsPartFileAndIsPutInPlaceOnceVerified) {
  const std::string bytes(300000, 'p');
  server_.PutFile("/files/update.apk", bytes);
  std::vector<double> progress;
  ASSERT_EQ(Download("/files/update.apk", bytes, &progress), "");
  EXPECT_EQ(Files::ReadAll(Target()), bytes);
  EXPECT_FALSE(PartLeft());
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0);
  // Leaves out the last report, which was checked above. Progress never falls and stays at 0.99 or
  // below until the end, so 1.0 means the file is verified and in place.
  for (size_t i = 0; i + 1 < progress.size(); ++i) {
    EXPECT_LE(progress[i], 0.99);
    EXPECT_LE(progress[i], progress[i + 1]);
  }

  // Already there and verified: done at once, nothing asked of the server.
  progress.clear();
  ASSERT_EQ(Download("/files/update.apk", bytes, &progress), "");
  // Exactly one report: a file that is already complete goes straight to 1.0.
  EXPECT_EQ(progress, std::vector<double>{1.0});
  EXPECT_EQ(server_.Count("/files/update.apk"), 1u);

  // Of the right size but other bytes: fetched again and replaced.
  Files::WriteFlushed(Target(), std::string(bytes.size(), 'q'));
  // Only the hash can tell these bytes from the right ones, because the size is the same.
  ASSERT_EQ(Download("/files/update.apk", bytes), "");
  EXPECT_EQ(Files::ReadAll(Target()), bytes);
  EXPECT_EQ(server_.Count("/files/update.apk"), 2u);
}

TEST_F(ReleaseTransfer, AFailedDownloadLeavesTheOldFileAndNoPartFile) {
  const std::string bytes = "the announced package";
  // Needed here because the old file is written before any download has run.
  Files::CreateDirectories(dir_ + "/files");
  Files::WriteFlushed(Target(), "the old package");
  struct Case {
    const char* what;
    std::string served;
    int status;
    const char* code;
  };
  // Too many bytes have a code of their own. Too few, here 18 of 21, are found only through the
  // hash. The redirect counts as an HTTP failure and is not followed.
  const std::vector<Case> cases = {
      {"more bytes than announced", bytes + std::string(100000, 'x'), 200, "DOWNLOAD_TOO_LARGE"},
      {"other bytes of the same size", std::string(bytes.size(), 'x'), 200, "DOWNLOAD_HASH"},
      {"fewer bytes", bytes.substr(3), 200, "DOWNLOAD_HASH"},
      {"not found", "", 404, "DOWNLOAD_HTTP"},
      {"a redirect", "", 302, "DOWNLOAD_HTTP"},
  };
  for (const Case& c : cases) {
    server_.PutFile("/files/update.apk", c.served, c.status);
    EXPECT_EQ(Download("/files/update.apk", bytes), c.code) << c.what;
    // Checked after every case, since the old file has to survive each failure in the row.
    EXPECT_EQ(Files::ReadAll(Target()), "the old package") << c.what;
    EXPECT_FALSE(PartLeft()) << c.what;
  }
  // The size and hash fit each other, so the plain http scheme is the reason for the refusal.
  EXPECT_EQ(Settle(UpdateDownloader::FileAsync("http://127.0.0.1/x", Target(), 5,
                                               Sha256::Hex("bytes"), nullptr)),
            "DOWNLOAD_DESCRIPTOR");
  // A size of zero is refused even though the hash is the right one for no bytes.
  EXPECT_EQ(Settle(UpdateDownloader::FileAsync(server_.origin() + "/x", Target(), 0,
                                               Sha256::Hex(""), nullptr)),
            "DOWNLOAD_DESCRIPTOR");
}

TEST_F(ReleaseTransfer, TheManifestIsKeptWithItsTagAndReusedOnANotModifiedAnswer) {
  PublishManifest("content-3");
  std::optional<ReleaseManifest> manifest;
  ASSERT_EQ(FetchManifest(&manifest), "");
  EXPECT_EQ(manifest->contentVersion, "content-3");
  const std::string kept = Files::ReadAll(dir_ + "/manifest.json");
  EXPECT_EQ(kept, manifest->Text());
  const std::string tag = Files::ReadAll(dir_ + "/etag.txt");
  EXPECT_EQ(tag, testing::FakeReleaseServer::EtagOf(kept));

  // Taken before the second request, to show that a not modified answer leaves the file untouched
  // and does not rewrite it with the same text.
  const auto keptTime = fs::last_write_time(dir_ + "/manifest.json");
  manifest.reset();
  ASSERT_EQ(FetchManifest(&manifest), "");
  EXPECT_EQ(manifest->contentVersion, "content-3");
  // One entry for each manifest request: the first carried no tag, the second carried the one kept
  // on disk.
  EXPECT_EQ(server_.Conditions(), (std::vector<std::string>{"", tag}));
  EXPECT_EQ(fs::last_write_time(dir_ + "/manifest.json"), keptTime);
  EXPECT_EQ(Files::ReadAll(dir_ + "/etag.txt"), tag);
}

TEST_F(ReleaseTransfer, AKeptManifestThatNoLongerReadsIsDroppedAndFetchedWhole) {
  PublishManifest("content-3");
  ASSERT_EQ(FetchManifest(), "");
  // Cuts the kept manifest short but leaves its tag, so the server will still answer that nothing
  // has changed.
  Files::WriteFlushed(dir_ + "/manifest.json", "{\"schemaVersion\":1,\"chan");
  std::optional<ReleaseManifest> manifest;
  ASSERT_EQ(FetchManifest(&manifest), "");
  EXPECT_EQ(manifest->contentVersion, "content-3");
  const std::string tag = Files::ReadAll(dir_ + "/etag.txt");
  // The second fetch makes two requests. The one with the tag leads back to the broken file, so
  // another goes out without a tag to get the whole manifest.
  EXPECT_EQ(server_.Conditions(), (std::vector<std::string>{"", tag, ""}));
  EXPECT_EQ(Files::ReadAll(dir_ + "/manifest.json"), manifest->Text());
}

TEST_F(ReleaseTransfer, ATagThatIsNotOneHeaderValueIsNeverSent) {
  PublishManifest("content-3");
  ASSERT_EQ(FetchManifest(), "");
  // A line break that would start a second header, an empty value and a space inside the quotes.
  for (const char* tag : {"\"a\"\r\nX-Injected: 1", "", "\"a b\""}) {
    Files::WriteFlushed(dir_ + "/etag.txt", tag);
    ASSERT_EQ(FetchManifest(), "");
  }
  for (const httplib::Request& r : server_.requests()) EXPECT_FALSE(r.has_header("X-Injected"));
  // Four requests, the first fetch and one for each bad tag, all without a condition.
  EXPECT_EQ(server_.Conditions(), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(ReleaseTransfer, UnusableAnswersFailTheRequest) {
  // 40002 characters, over the size limit. The code is the one for size and not for the schema,
  // although {} would fail that as well.
  server_.SetManifest(std::string(40000, ' ') + "{}");
  EXPECT_EQ(FetchManifest(), "MANIFEST_SIZE");
  // 304 belongs here because no manifest is kept, so there is nothing it could refer to.
  for (int status : {304, 404, 500, 302}) {
    server_.SetManifestStatus(status);
    EXPECT_EQ(FetchManifest(), "MANIFEST_HTTP") << status;
  }
  EXPECT_FALSE(Files::FileExists(dir_ + "/manifest.json"));
}

}  // namespace
}  // namespace brasswold::updates
