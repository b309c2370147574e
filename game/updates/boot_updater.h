#pragma once
// The boot-time updater of Android builds of the beta channel, on the persistent object
// "QuellmarkUpdateBootstrap". Before the lobby it puts the last good downloaded content into
// effect, fetches the release manifest, downloads and activates newer content, offers a newer
// Android package and hands a downloaded one to the platform's installer, and decides the two
// start-up gates of UpdateBootstrap: when the lobby may start and whether the backend may be
// used. A boot overlay shows what it does and, when the player must choose, offers UPDATE,
// PLAY OFFLINE and RETRY. On every other build it does not exist.
//
// Everything runs on the main thread; requests are polled once per frame. One flag guards
// checks and installs together, so a button pressed while either runs does nothing.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "game/updates/boot_view_interface.h"
#include "game/updates/content_cache.h"
#include "game/updates/package_installer.h"
#include "game/updates/release_manifest.h"
#include "game/updates/update_configuration.h"

namespace brasswold::updates {

class BootUpdater : public engine::core::Component {
 public:
  static constexpr const char* kObjectName = "QuellmarkUpdateBootstrap";
  static constexpr const char* kLogTag = "QuellmarkUpdate";
  static constexpr const char* kUpdatesDirectory = "QuellmarkUpdates";

  // The load hook, just before the first scene: creates the updater on Android with an enabled
  // beta configuration whose origin is an https URL, and holds start-up until it lets go.
  static void Bootstrap();

  // The installer packages go to; none restores the platform's (the desktop has none).
  static void SetPackageInstaller(IPackageInstaller* installer);

  // One update check; also what RETRY runs. Returns at once while a check or install runs.
  engine::core::Task<void> CheckAsync();

  const UpdateConfiguration& Configuration() const { return *configuration_; }
  // Made by the start routine; none before it.
  ContentCache* Cache() const { return cache_.get(); }
  IUpdateBootView* View() const { return view_.get(); }
  const std::optional<ReleaseManifest>& Latest() const { return latest_; }
  bool Running() const { return running_; }

  // The lobby is shown: confirms the content activated during this start, when this start got
  // as far as recovering the cache. A pruning failure is logged, never thrown into the lobby.
  void ConfirmLobbyReached();

  // The warning line of a handled failure: the stage, the active content and the kind of the
  // error, never its message.
  static void Log(std::string_view stage, const std::exception_ptr& error);

  // The downloaded package's place, outside every channel's cache.
  static std::string PackagePath();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::core::Task<void> StartAsync();
  engine::core::Task<void> RunCheck();
  engine::core::Task<void> DownloadContent(const ReleaseManifest& manifest);
  engine::core::Task<void> InstallAsync();
  engine::core::Task<ReleaseManifest> ManifestAsync();
  void ActivateDownloaded(const ReleaseManifest& manifest, const std::string& directory);
  void OfferNative(const ReleaseManifest& manifest, UpdateKind kind);
  void FinishCheck(const ReleaseManifest& manifest, bool online);
  void LoadCached();
  bool TryLoadCached(bool logFailure);
  void Continue();
  void SetOnline(bool online);
  void DropDownloadedPackage();
  ReleaseSource Source() const;

  // The overlay's texts and buttons; skipped without an overlay.
  void Show(const std::string& text, double fraction);
  void Offer(const std::string& message, bool withInstall);

  std::shared_ptr<UpdateConfiguration> configuration_;
  std::unique_ptr<ContentCache> cache_;
  engine::core::Ref<IUpdateBootView> view_;
  std::optional<ReleaseManifest> latest_;
  bool running_ = false;
  bool recovered_ = false;
};

}  // namespace brasswold::updates
