// Whole starts of the boot updater as a phone runs them: the platform forced to Android, the
// release server fake over verified TLS on 127.0.0.1 and an installer double. Each start is
// driven frame by frame until the lobby may open or the overlay waits for the player, then the
// gates, the overlay and the files on disk are checked.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/net/curl_http_client.h"
#include "engine/net/http.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "game/common/runtime_platform.h"
#include "game/localization/game_localization.h"
#include "game/updates/boot/update_boot_view.h"
#include "game/updates/boot_updater.h"
#include "game/updates/content_cache.h"
#include "game/updates/package_installer.h"
#include "game/updates/release_manifest.h"
#include "game/updates/remote_content.h"
#include "game/updates/update_bootstrap.h"
#include "game/updates/update_configuration.h"
#include "tests/fakes/content_fixture.h"
#include "tests/fakes/fake_release_server.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/real_time_frames.h"

namespace brasswold::updates {
namespace {

namespace fs = std::filesystem;
using common::RuntimePlatform;
using common::RuntimePlatformKind;
using engine::platform::Files;
using localization::GameLanguage;
using localization::GameLocalization;
using testing::PresentationJson;
using testing::ReleaseArtifact;
using testing::ReleasePackage;
using testing::ReleaseSpec;

const std::string kSigner = std::string(64, 'c');

// The platform's installer as the updater meets it: it checks the package it is handed against
// the signer the build pins and answers like the app-side class.
class InstallerDouble : public IPackageInstaller {
 public:
  std::string answer = std::string(kPermissionStatus);
  // The certificate the published package really carries.
  std::string packageSigner = kSigner;
  std::vector<std::string> installed;

  std::string Install(const std::string& packagePath, const std::string& sha256,
                      const std::string& certificateSha256, int32_t) override {
    if (certificateSha256 != packageSigner)
      throw std::runtime_error("the package is signed by another certificate");
    if (!ReleaseManifest::VerifyFile(packagePath, sha256,
                                     static_cast<int64_t>(fs::file_size(packagePath))))
      throw std::runtime_error("the package does not match its digest");
    installed.push_back(packagePath);
    return answer;
  }
};

// The shipped configuration, loaded and pointed at a test server with the updater switched on.
void SwitchUpdaterOn(const std::string& origin) {
  auto configuration =
      engine::assets::Resources::Load<UpdateConfiguration>(UpdateConfiguration::kResourcePath);
  ASSERT_TRUE(configuration);
  configuration->betaEnabled = true;
  configuration->origin = origin;
  configuration->packageCertificateSha256 = kSigner;
}

class BootFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimePlatform::SetForTests(RuntimePlatformKind::Android);
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests(server_.authorityPem());
    BootUpdater::SetPackageInstaller(&installer_);
    fs::remove_all(UpdatesRoot());
    FreshStart();
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    engine::assets::Resources::UnloadAll();
    BootUpdater::SetPackageInstaller(nullptr);
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests("");
    RuntimePlatform::SetForTests(RuntimePlatformKind::Desktop);
    fs::remove_all(UpdatesRoot());
  }

  // A new run of the program: an empty runtime and the shipped configuration pointed at the
  // fake server with the updater switched on.
  void FreshStart() {
    testing::StartFreshGame();
    engine::assets::Resources::UnloadAll();
    engine::net::Http::SetClient(nullptr);
    // The overlay's texts are checked in English unless a test picks another language.
    GameLocalization::UseForThisRun(GameLanguage::English);
    SwitchUpdaterOn(server_.origin());
    history_.clear();
  }

  static std::string UpdatesRoot() {
    return engine::platform::Paths::DataDirectory() + "/" + BootUpdater::kUpdatesDirectory;
  }
  static std::string ChannelRoot() { return UpdatesRoot() + "/beta"; }
  static bool InCache(const std::string& name) { return fs::exists(ChannelRoot() + "/" + name); }

  boot::UpdateBootView* View() const {
    BootUpdater* updater = UpdateBootstrap::Current();
    return updater ? dynamic_cast<boot::UpdateBootView*>(updater->View()) : nullptr;
  }
  std::string Status() const {
    boot::UpdateBootView* view = View();
    return view && view->status ? view->status->text() : "";
  }
  bool Visible(engine::core::Ref<engine::ui::Button> boot::UpdateBootView::*button) const {
    boot::UpdateBootView* view = View();
    return view && (view->*button) && (view->*button)->gameObject()->activeInHierarchy();
  }
  bool Offering() const { return Visible(&boot::UpdateBootView::retry); }
  bool OverlayShown() const { return View() && View()->gameObject()->activeInHierarchy(); }
  void Press(engine::core::Ref<engine::ui::Button> boot::UpdateBootView::*button) {
    ASSERT_TRUE(Visible(button));
    (View()->*button)->Press();
  }

  // Runs frames until `done`, keeping every status text the overlay showed in between.
  void RunUntil(const std::function<bool()>& done) {
    const auto keepStatus = [this] {
      const std::string status = Status();
      if (!status.empty() && (history_.empty() || history_.back() != status))
        history_.push_back(status);
    };
    ASSERT_TRUE(testing::StepFramesUntil(
        done, {.limit = std::chrono::seconds(60), .afterFrame = keepStatus}));
  }
  // Until the lobby may open or the player must choose, with no check or install running.
  void Settle() {
    RunUntil([this] {
      BootUpdater* updater = UpdateBootstrap::Current();
      return UpdateBootstrap::Ready() || (updater && !updater->Running() && Offering());
    });
  }
  void Boot() {
    BootUpdater::Bootstrap();
    ASSERT_NE(UpdateBootstrap::Current(), nullptr);
    EXPECT_FALSE(UpdateBootstrap::Ready());
    Settle();
  }

  static ReleaseSpec Content(const std::string& version, const std::string& frenchPlay) {
    ReleaseSpec spec;
    spec.contentVersion = version;
    spec.content = {
        {"texts.json", "presentation", PresentationJson({{"fr", "PLAY", frenchPlay}}), ""}};
    return spec;
  }

  testing::FakeReleaseServer server_;
  InstallerDouble installer_;
  std::vector<std::string> history_;
};

TEST_F(BootFlow, ADisabledReleaseOpensTheLobbyWithTheBackend) {
  ReleaseSpec spec = Content("content-2", "JOUER !");
  spec.enabled = false;
  server_.Publish(spec);
  Boot();
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_TRUE(UpdateBootstrap::OnlineAllowed());
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(history_, std::vector<std::string>{"CHECKING FOR UPDATES"});
  EXPECT_EQ(server_.Count("/files/texts.json"), 0u);
  EXPECT_EQ(RemoteContent::Version(), RemoteContent::kEmbeddedVersion);
}

TEST_F(BootFlow, MaintenanceWaitsForPlayOfflineAndKeepsTheBackendClosed) {
  ReleaseSpec spec;
  spec.maintenance = true;
  spec.zarnicVersion = "0.0.1";  // content for another engine: nothing to download
  server_.Publish(spec);
  Boot();
  EXPECT_FALSE(UpdateBootstrap::Ready());
  EXPECT_EQ(Status(), "MAINTENANCE");
  EXPECT_FALSE(Visible(&boot::UpdateBootView::update));
  EXPECT_TRUE(Visible(&boot::UpdateBootView::offline));

  Press(&boot::UpdateBootView::offline);
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_FALSE(UpdateBootstrap::OnlineAllowed());
  EXPECT_FALSE(OverlayShown());
  // Content for another engine is simply not for this build: nothing fetched, nothing blocked.
  EXPECT_FALSE(InCache("blocked-content-2"));
  EXPECT_EQ(server_.Count("/files/texts.json"), 0u);
}

TEST_F(BootFlow, RetryPressedTwiceRunsOneCheck) {
  ReleaseSpec spec;
  spec.maintenance = true;
  spec.zarnicVersion = "0.0.1";
  server_.Publish(spec);
  Boot();
  ASSERT_EQ(server_.Count(testing::FakeReleaseServer::ManifestPath()), 1u);
  Press(&boot::UpdateBootView::retry);
  View()->retry->Press();
  Settle();
  EXPECT_EQ(server_.Count(testing::FakeReleaseServer::ManifestPath()), 2u);
  EXPECT_EQ(Status(), "MAINTENANCE");
}

TEST_F(BootFlow, OptionalContentIsInEffectInTheLobbyAndConfirmedThere) {
  server_.Publish(Content("content-2", "JOUER !"));
  Boot();
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_TRUE(UpdateBootstrap::OnlineAllowed());
  EXPECT_FALSE(OverlayShown());
  EXPECT_EQ(RemoteContent::Version(), "content-2");
  GameLocalization::UseForThisRun(GameLanguage::French);
  EXPECT_EQ(GameLocalization::T("PLAY"), "JOUER !");
  EXPECT_TRUE(InCache(ContentCache::kPendingFile));

  UpdateBootstrap::LobbyReady();
  EXPECT_FALSE(InCache(ContentCache::kPendingFile));
  EXPECT_EQ(ContentCache(ChannelRoot()).ActiveVersion(), "content-2");
  EXPECT_TRUE(InCache("content-2/complete.json"));

  // The next start puts the kept version into effect before asking, and downloads nothing.
  FreshStart();
  Boot();
  EXPECT_EQ(RemoteContent::Version(), "content-2");
  EXPECT_EQ(server_.Count("/files/texts.json"), 1u);
}

TEST_F(BootFlow, AStartThatFailsOpensTheLobbyOfflineAndConfirmsNothing) {
  server_.Publish(Content("content-2", "JOUER !"));
  Boot();
  ASSERT_TRUE(InCache(ContentCache::kPendingFile));

  FreshStart();
  engine::assets::Resources::Load<UpdateConfiguration>(UpdateConfiguration::kResourcePath)
      ->bootView = nullptr;
  BootUpdater::Bootstrap();
  RunUntil([] { return UpdateBootstrap::Ready(); });
  EXPECT_FALSE(UpdateBootstrap::OnlineAllowed());
  UpdateBootstrap::LobbyReady();
  // The version is still on trial: this start never got as far as recovering the cache.
  const std::optional<ContentCache::VersionPointer> pending = ContentCache(ChannelRoot()).Pending();
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->starts, 1);
}

TEST_F(BootFlow, FailingMandatoryContentClosesTheBackendAndKeepsTheOldContent) {
  server_.Publish(Content("content-2", "JOUER !"));
  Boot();
  UpdateBootstrap::LobbyReady();

  FreshStart();
  ReleaseSpec spec = Content("content-3", "EN AVANT");
  spec.mandatory = true;
  server_.Publish(spec);
  server_.PutFile("/files/texts.json", "", 500);
  Boot();
  EXPECT_FALSE(UpdateBootstrap::Ready());
  EXPECT_FALSE(UpdateBootstrap::OnlineAllowed());
  EXPECT_EQ(Status(), "UPDATE UNAVAILABLE");
  EXPECT_FALSE(Visible(&boot::UpdateBootView::update));
  EXPECT_EQ(RemoteContent::Version(), "content-2");
  EXPECT_EQ(ContentCache(ChannelRoot()).ActiveVersion(), "content-2");
  EXPECT_FALSE(InCache("content-3/complete.json"));

  Press(&boot::UpdateBootView::offline);
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_FALSE(UpdateBootstrap::OnlineAllowed());
}

TEST_F(BootFlow, APackageWaitingForPermissionIsReusedByTheNextUpdate) {
  ReleaseSpec spec;
  spec.latestNativeVersionCode = 6;
  spec.apk = ReleasePackage{};
  server_.Publish(spec);
  Boot();
  EXPECT_EQ(Status(), "UPDATE AVAILABLE");
  EXPECT_TRUE(UpdateBootstrap::OnlineAllowed());

  Press(&boot::UpdateBootView::update);
  Settle();
  EXPECT_EQ(Status(), "ALLOW APK INSTALL, THEN RETRY");
  EXPECT_TRUE(Visible(&boot::UpdateBootView::update));
  Press(&boot::UpdateBootView::update);
  Settle();
  EXPECT_EQ(Status(), "ALLOW APK INSTALL, THEN RETRY");
  EXPECT_EQ(installer_.installed.size(), 2u);
  EXPECT_EQ(server_.Count(spec.apk->path), 1u);
  EXPECT_TRUE(fs::exists(BootUpdater::PackagePath()));
  EXPECT_FALSE(UpdateBootstrap::Ready());

  // Once the installed code has reached the release, the kept package goes.
  FreshStart();
  spec.latestNativeVersionCode = 5;
  spec.apk.reset();
  server_.Publish(spec);
  Boot();
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_FALSE(fs::exists(BootUpdater::PackagePath()));
}

TEST_F(BootFlow, APackageOfAnotherSignerIsNeverOffered) {
  ReleaseSpec spec;
  spec.latestNativeVersionCode = 6;
  spec.apk = ReleasePackage{};
  spec.apk->certificateSha256 = std::string(64, 'd');
  server_.Publish(spec);
  Boot();
  EXPECT_EQ(Status(), "UPDATE UNAVAILABLE");
  EXPECT_FALSE(Visible(&boot::UpdateBootView::update));
  EXPECT_EQ(server_.Count(spec.apk->path), 0u);
}

TEST_F(BootFlow, TheInstallerRefusesAPackageSignedByAnotherCertificate) {
  ReleaseSpec spec;
  spec.latestNativeVersionCode = 6;
  spec.apk = ReleasePackage{};
  server_.Publish(spec);
  installer_.packageSigner = std::string(64, 'e');
  Boot();
  Press(&boot::UpdateBootView::update);
  Settle();
  EXPECT_EQ(Status(), "UPDATE UNAVAILABLE");
  EXPECT_TRUE(installer_.installed.empty());
}

TEST_F(BootFlow, FrenchOverlayCountsProgressOverAllArtifacts) {
  GameLocalization::UseForThisRun(GameLanguage::French);
  ReleaseSpec spec;
  // Neither file is valid content: the version is refused once both arrived.
  spec.content = {{"first.json", "presentation", std::string(30, 'a'), ""},
                  {"second.json", "presentation", std::string(10, 'b'), ""}};
  server_.Publish(spec);
  server_.HoldFile("/files/first.json", 15);
  BootUpdater::Bootstrap();
  RunUntil([this] { return Status() == "TÉLÉCHARGEMENT 37%"; });
  server_.ReleaseHold();
  Settle();

  ASSERT_GE(history_.size(), 4u);
  EXPECT_EQ(history_.front(), "VÉRIFICATION DES MISES À JOUR");
  EXPECT_NE(std::find(history_.begin(), history_.end(), "TÉLÉCHARGEMENT 75%"), history_.end());
  EXPECT_LT(std::find(history_.begin(), history_.end(), "TÉLÉCHARGEMENT 37%"),
            std::find(history_.begin(), history_.end(), "TÉLÉCHARGEMENT 75%"));
  EXPECT_EQ(Status(), boot::UpdateBootView::Copy("UPDATE UNAVAILABLE"));
  EXPECT_NE(Status(), "UPDATE UNAVAILABLE");
  EXPECT_TRUE(InCache("blocked-content-2"));
}

// A start that is really killed before the lobby, twice, and the start after them: the
// version is kept through the first unconfirmed start and rolled back and blocked after the
// second.
TEST_F(BootFlow, AVersionKilledTwiceBeforeTheLobbyIsRolledBack) {
  server_.Publish(Content("content-2", "JOUER !"));
  // Each child boots until the lobby may open, tells the parent, and waits to be killed.
  const auto startAndGetKilled = [this](int expectedStarts) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      FreshStart();
      BootUpdater::Bootstrap();
      testing::StepFramesUntil([] { return UpdateBootstrap::Ready(); },
                               {.limit = std::chrono::seconds(60)});
      const char state = UpdateBootstrap::Ready() && RemoteContent::Version() == "content-2";
      (void)!::write(ready[1], &state, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 90'000), 1);
    char state = 0;
    EXPECT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(state, 1);
    const std::optional<ContentCache::VersionPointer> pending =
        ContentCache(ChannelRoot()).Pending();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->version, "content-2");
    EXPECT_EQ(pending->starts, expectedStarts);
  };
  startAndGetKilled(1);
  startAndGetKilled(2);

  FreshStart();
  Boot();
  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_EQ(RemoteContent::Version(), RemoteContent::kEmbeddedVersion);
  EXPECT_TRUE(InCache("blocked-content-2"));
  EXPECT_FALSE(InCache(ContentCache::kPendingFile));
  EXPECT_FALSE(ContentCache(ChannelRoot()).ActiveVersion());
  // The blocked version is not fetched again.
  EXPECT_EQ(server_.Count("/files/texts.json"), 1u);
}

TEST(BootDesktop, TheDesktopStartsWithTheGatesOpenAndNoUpdater) {
  testing::FakeReleaseServer server;
  testing::StartFreshGame();
  engine::assets::Resources::UnloadAll();
  RuntimePlatform::SetForTests(RuntimePlatformKind::Desktop);
  // Even a configuration that would switch the updater on leaves the desktop alone.
  SwitchUpdaterOn(server.origin());
  BootUpdater::Bootstrap();
  for (int frame = 0; frame < 5; ++frame) engine::core::FrameDriver::Step();

  EXPECT_TRUE(UpdateBootstrap::Ready());
  EXPECT_TRUE(UpdateBootstrap::OnlineAllowed());
  EXPECT_EQ(UpdateBootstrap::Current(), nullptr);
  // What the backend requests take their product headers from.
  EXPECT_EQ(UpdateBootstrap::NativeCode(), 0);
  EXPECT_FALSE(UpdateBootstrap::AndroidApiOrigin());
  EXPECT_EQ(engine::core::FindObjectByName(BootUpdater::kObjectName, true), nullptr);
  EXPECT_TRUE(server.requests().empty());
  engine::core::Runtime::Reset();
  engine::assets::Resources::UnloadAll();
}

}  // namespace
}  // namespace brasswold::updates
