/*
 * Runs the updater from start-up to the point where the game may go on. Bootstrap creates a
 * lasting object on Android; StartAsync then recovers the cache, loads the active content and
 * awaits CheckAsync. A check ends in Continue, which opens the game, or in Offer, whose buttons
 * lead to InstallAsync, Continue or another check. latest_ carries the manifest from the check to
 * the install, and running_ keeps the two from overlapping. Failures are logged and end in an
 * offer or in offline play.
 */
#include "game/updates/boot_updater.h"

#include <exception>
#include <stdexcept>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/external_url.h"
#include "engine/platform/files.h"
#include "engine/platform/paths.h"
#include "game/common/runtime_platform.h"
#include "game/updates/desktop_package_installer.h"
#include "game/updates/release_manifest_request.h"
#include "game/updates/remote_content.h"
#include "game/updates/update_bootstrap.h"
#include "game/updates/update_downloader.h"
#include "game/updates/update_errors.h"

namespace brasswold::updates {

namespace {

using engine::platform::Files;

// These are keys into the overlay's text table and must match it letter for letter; the
// downloading text also switches the progress bar on.
constexpr const char* kChecking = "CHECKING FOR UPDATES";
constexpr const char* kDownloading = "DOWNLOADING UPDATE";
constexpr const char* kVerifying = "VERIFYING UPDATE";
constexpr const char* kUnavailable = "UPDATE UNAVAILABLE";
constexpr const char* kMaintenance = "MAINTENANCE";

// Returns a reference to the pointer itself, so that SetPackageInstaller and Installer share one
// slot.
IPackageInstaller*& InstalledInstaller() {
  static IPackageInstaller* installer = nullptr;
  return installer;
}

IPackageInstaller& Installer() {
  static DesktopPackageInstaller none;
  IPackageInstaller* installer = InstalledInstaller();
  return installer ? *installer : none;
}

bool IsContent(UpdateKind kind) {
  return kind == UpdateKind::OptionalContent || kind == UpdateKind::MandatoryContent;
}

bool IsNative(UpdateKind kind) {
  return kind == UpdateKind::OptionalNative || kind == UpdateKind::MandatoryNative;
}

// Clears the running flag however the check or install ends.
class RunningScope {
 public:
  // The scope lives in the coroutine's frame, so the flag stays set while the check or install is
  // suspended at a co_await.
  explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningScope() { flag_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// ---- creation

void BootUpdater::Bootstrap() {
  if (common::RuntimePlatform::Current() != common::RuntimePlatformKind::Android) return;
  auto configuration =
      engine::assets::Resources::Load<UpdateConfiguration>(UpdateConfiguration::kResourcePath);
  // Each of these conditions is required; if one fails, no updater object is created.
  if (!configuration || !configuration->betaEnabled || configuration->channel != "beta" ||
      !ReleaseManifest::Https(configuration->origin))
    return;
  engine::core::GameObject* object = engine::core::GameObject::Create(kObjectName);
  engine::core::SceneManager::DontDestroyOnLoad(object);
  BootUpdater* updater = object->AddComponent<BootUpdater>();
  // Set only after the component has been added, so code that runs inside AddComponent must not
  // read the configuration.
  updater->configuration_ = std::move(configuration);
  UpdateBootstrap::Install(updater);
}

// The pointer is kept without ownership, so the installer must outlive its use here. Null brings
// back the desktop one.
void BootUpdater::SetPackageInstaller(IPackageInstaller* installer) {
  InstalledInstaller() = installer;
}

void BootUpdater::OnDestroy() {
  UpdateBootstrap::Uninstall(this);
}

// One fixed path for any version, beside the channel's cache directory and not inside it, so the
// package can be deleted without knowing its version.
std::string BootUpdater::PackagePath() {
  return engine::platform::Paths::DataDirectory() + "/" + kUpdatesDirectory + "/apk/update.apk";
}

ReleaseSource BootUpdater::Source() const {
  return ReleaseSource{configuration_->channel, configuration_->origin, configuration_->storeHost,
                       configuration_->packageCertificateSha256};
}

// ---- start

void BootUpdater::Start() {
  StartAsync().Detach(kLogTag);
}

engine::core::Task<void> BootUpdater::StartAsync() {
  std::exception_ptr failure;
  try {
    cache_ = std::make_unique<ContentCache>(engine::platform::Paths::DataDirectory() + "/" +
                                            kUpdatesDirectory + "/" + configuration_->channel);
    if (!configuration_->bootView) throw std::runtime_error("no boot overlay is configured");
    engine::core::GameObject* overlay =
        engine::core::Instantiate(*configuration_->bootView, gameObject());
    view_ = overlay ? overlay->GetComponentInChildren<IUpdateBootView>(true) : nullptr;
    if (!view_) throw std::runtime_error("the boot overlay has no view");
    // Recovery comes before loading, so that LoadCached reads the active version only after
    // pending work has been settled.
    cache_->RecoverPending();
    // Allows ConfirmLobbyReached to confirm. A failed check leaves it set, because CheckAsync
    // catches what RunCheck throws.
    recovered_ = true;
    LoadCached();
    co_await CheckAsync();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // Whatever this start put into effect is unproven: reaching the lobby confirms nothing.
    recovered_ = false;
    Log("bootstrap", failure);
    SetOnline(false);
    Continue();
  }
}

void BootUpdater::LoadCached() {
  if (TryLoadCached(true)) return;
  // The active version broke and was rolled back: the one before it gets its turn.
  if (!TryLoadCached(false)) RemoteContent::Reset();
}

// Returns true also when there is nothing to load, so only an Initialize that throws counts as a
// failure. logFailure decides the rollback too: the first try rolls back, while the second leaves
// the cache alone and LoadCached resets the content.
bool BootUpdater::TryLoadCached(bool logFailure) {
  const std::optional<ReleaseManifest> manifest =
      cache_->ReadVersion(cache_->ActiveVersion(), Source());
  // Content for another build or engine is left as it is, neither loaded nor blocked.
  if (!manifest || !manifest->ContentApplies(UpdateBootstrap::NativeCode())) return true;
  try {
    RemoteContent::Initialize(*manifest, cache_->VersionPath(manifest->contentVersion));
    return true;
  } catch (...) {
    if (logFailure) {
      Log("cached_initialization", std::current_exception());
      cache_->Rollback();
    }
    return false;
  }
}

// ---- check

engine::core::Task<void> BootUpdater::CheckAsync() {
  // A second press of RETRY, or one during an install, ends here.
  if (running_) co_return;
  const RunningScope running(running_);
  std::exception_ptr failure;
  try {
    co_await RunCheck();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Log("check_download_initialize", failure);
    SetOnline(false);
    Offer(kUnavailable, false);
  }
}

engine::core::Task<void> BootUpdater::RunCheck() {
  Show(kChecking, 0);
  latest_ = co_await ManifestAsync();
  // Refers into latest_ across the downloads below; running_ keeps another check from replacing it
  // meanwhile.
  const ReleaseManifest& manifest = *latest_;
  const int32_t nativeCode = UpdateBootstrap::NativeCode();
  // With updates switched off in the manifest, the player goes straight on, online, and a package
  // left from an earlier offer is deleted.
  if (!manifest.enabled) {
    DropDownloadedPackage();
    SetOnline(true);
    Continue();
    co_return;
  }
  // Online play needs no maintenance, a recent enough build and, for a mandatory release, its
  // content in effect. Build 12 with minimum 10 passes the second test, but mandatory content "3"
  // while "2" is loaded still gives false.
  bool online = !manifest.maintenance && nativeCode >= manifest.minimumNativeVersionCode &&
                (!manifest.mandatory || RemoteContent::Version() == manifest.contentVersion);
  SetOnline(online);
  const UpdateKind kind = manifest.Classify(nativeCode, RemoteContent::Version());
  if (!IsNative(kind)) DropDownloadedPackage();
  // A version that failed to activate earlier is blocked and not downloaded again; FinishCheck
  // then decides with the content already loaded.
  if (IsContent(kind) && !cache_->IsBlocked(manifest.contentVersion)) {
    // Closes online play for the time of the download; FinishCheck can open it again once the
    // content is in effect.
    if (kind == UpdateKind::MandatoryContent) SetOnline(false);
    co_await DownloadContent(manifest);
  }
  // A native update waits for the player's choice, so the online gate keeps the value set above.
  if (IsNative(kind)) {
    OfferNative(manifest, kind);
    co_return;
  }
  FinishCheck(manifest, UpdateBootstrap::OnlineAllowed());
}

engine::core::Task<ReleaseManifest> BootUpdater::ManifestAsync() {
  co_return co_await ReleaseManifestRequest::FetchAsync(cache_->Root(), Source());
}

engine::core::Task<void> BootUpdater::DownloadContent(const ReleaseManifest& manifest) {
  const std::string directory = cache_->VersionPath(manifest.contentVersion);
  Files::CreateDirectories(directory);
  const int64_t total = manifest.ContentBytes();
  int64_t completed = 0;
  for (const ContentArtifact& artifact : manifest.Artifacts()) {
    const int64_t size = artifact.size;
    // completed is captured by value, so each callback counts the artifacts before its own. With
    // sizes 30 and 70, half of the second gives (35 + 30) / 100 = 0.65. An empty total counts as
    // done instead of dividing by zero.
    UpdateDownloader::Progress progress = [this, size, completed, total](double fraction) {
      Show(kDownloading,
           total == 0 ? 1.0 : (static_cast<double>(size) * fraction + completed) / total);
    };
    const std::string path = directory + "/" + artifact.id;
    co_await UpdateDownloader::FileAsync(artifact.url, path, artifact.size, artifact.sha256,
                                         progress);
    completed += size;
  }
  Show(kVerifying, 1);
  // Reached only when no download has thrown, so a partly fetched version is not marked complete.
  cache_->Complete(manifest);
  ActivateDownloaded(manifest, directory);
}

void BootUpdater::ActivateDownloaded(const ReleaseManifest& manifest,
                                     const std::string& directory) {
  try {
    // Loading comes before activation: a version that cannot be loaded must not become the active
    // one.
    RemoteContent::Initialize(manifest, directory);
    cache_->Activate(manifest);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // RunCheck asks for this mark, which stops the same broken version from being fetched at each
    // check.
    cache_->Block(manifest.contentVersion);
    cache_->DiscardActivation(manifest.contentVersion);
    // A version that loaded but could not be made active must not stay in effect either.
    RemoteContent::Reset();
    LoadCached();
    // After falling back to cached content, the first error still goes up to CheckAsync, which
    // makes the offline offer.
    std::rethrow_exception(failure);
  }
}

void BootUpdater::OfferNative(const ReleaseManifest& manifest, UpdateKind kind) {
  // Only a package that can be fetched and installed is offered.
  bool installable = true;
  // Only invalid data means "not installable"; another exception passes on to CheckAsync as a
  // failed check.
  try {
    ReleaseManifest::ValidateApk(manifest.apk, manifest.latestNativeVersionCode, Source());
  } catch (const InvalidDataError&) {
    installable = false;
  }
  // The first match wins, so maintenance hides the other messages. It changes the text only: the
  // install button still depends on the package.
  const char* message = manifest.maintenance                  ? kMaintenance
                        : !installable                        ? kUnavailable
                        : kind == UpdateKind::MandatoryNative ? "UPDATE REQUIRED"
                                                              : "UPDATE AVAILABLE";
  Offer(message, installable);
}

void BootUpdater::FinishCheck(const ReleaseManifest& manifest, bool online) {
  // Mandatory content that is not in effect, for example because its version is blocked, keeps the
  // player offline whatever the caller passed.
  if (manifest.mandatory && RemoteContent::Version() != manifest.contentVersion) {
    online = false;
  } else if (!online) {
    // Looks again at a closed gate, since RunCheck closes it before downloading mandatory content
    // that may be loaded by now.
    online =
        !manifest.maintenance && UpdateBootstrap::NativeCode() >= manifest.minimumNativeVersionCode;
  }
  SetOnline(online);
  if (online) {
    Continue();
  } else {
    Offer(manifest.maintenance ? kMaintenance : kUnavailable, false);
  }
}

void BootUpdater::DropDownloadedPackage() {
  Files::DeleteFile(PackagePath());
}

// ---- install

engine::core::Task<void> BootUpdater::InstallAsync() {
  if (running_) co_return;
  const RunningScope running(running_);
  std::exception_ptr failure;
  try {
    const std::optional<NativeArtifact> apk = latest_ ? latest_->apk : std::nullopt;
    const int32_t latest = latest_ ? latest_->latestNativeVersionCode : 0;
    // The lines below dereference apk, so they rely on this call to throw when there is no
    // package.
    ReleaseManifest::ValidateApk(apk, latest, Source());
    if (!apk->storeUrl.empty()) {
      // The store takes over; the offer stays for when the player comes back.
      engine::platform::ExternalUrl::Open(apk->storeUrl);
      co_return;
    }
    const std::string path = PackagePath();
    UpdateDownloader::Progress progress = [this](double fraction) { Show(kDownloading, fraction); };
    co_await UpdateDownloader::FileAsync(apk->url, path, apk->size, apk->sha256, progress);
    Show(kVerifying, 1);
    const std::string status = Installer().Install(
        path, apk->sha256, configuration_->packageCertificateSha256, apk->versionCode);
    // Both outcomes keep UPDATE available: after allowing the install, the player presses it again
    // and this method runs from its beginning.
    Offer(status == IPackageInstaller::kPermissionStatus ? "ALLOW APK INSTALL, THEN RETRY"
                                                         : "CONFIRM ANDROID UPDATE",
          true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Log("apk_download_install", failure);
    // Unlike after a failed check, UPDATE stays, so the player can try the install again.
    Offer(kUnavailable, true);
  }
}

// ---- gates and overlay

void BootUpdater::Continue() {
  // Leaves the online gate untouched, so PLAY OFFLINE enters the game with whatever the check last
  // decided.
  UpdateBootstrap::SetReady();
  if (IUpdateBootView* view = view_.get()) view->Hide();
}

void BootUpdater::SetOnline(bool online) {
  UpdateBootstrap::SetOnlineAllowed(online);
}

void BootUpdater::Show(const std::string& text, double fraction) {
  if (IUpdateBootView* view = view_.get()) view->Show(text, fraction);
}

void BootUpdater::Offer(const std::string& message, bool withInstall) {
  IUpdateBootView* view = view_.get();
  if (!view) return;
  // A click can come after the updater is gone, so the actions hold a Ref and test it before use.
  engine::core::Ref<BootUpdater> self(this);
  // Left empty, this tells the view to hide the UPDATE button.
  IUpdateBootView::Action install;
  if (withInstall)
    install = [self] {
      if (self) self->InstallAsync().Detach(kLogTag);
    };
  view->Offer(
      message, install,
      [self] {
        if (self) self->Continue();
      },
      [self] {
        if (self) self->CheckAsync().Detach(kLogTag);
      });
}

void BootUpdater::ConfirmLobbyReached() {
  // Confirms nothing when start-up failed or recovery did not finish, so an unproven version is
  // not marked as good.
  if (!cache_ || !recovered_) return;
  try {
    cache_->ConfirmReady();
  } catch (...) {
    // An error here is only logged; the lobby has been reached and goes on.
    Log("lobby_ready", std::current_exception());
  }
}

void BootUpdater::Log(std::string_view stage, const std::exception_ptr& error) {
  // The content version is the one in effect now. After a failed activation, LoadCached has
  // already run, so this names the fallback and not the version that failed.
  engine::core::Log::Warning(kLogTag, "[QuellmarkUpdate] stage=" + std::string(stage) +
                                          " content=" + RemoteContent::Version() +
                                          " error=" + ErrorKindName(error));
}

}  // namespace brasswold::updates
