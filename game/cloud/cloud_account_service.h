#pragma once
// The run-wide account client, on the persistent object "QuellmarkCloudAccount": the account
// state machine, the last accepted server snapshot, the busy flag of user operations, the last
// error code and the change notification.
//
// While a snapshot is held (UsesCloud) the snapshot's profile is the player's progression: the
// profile store reads it and refuses local changes. Every change here raises Changed first and
// then the profile-change hook (the profile store's own Changed), so a view that listens to the
// account always hears of a change before a view that listens to the profile.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "game/cloud/account_client.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/cloud_configuration.h"
#include "game/cloud/cloud_connection_state.h"
#include "game/cloud/cloud_snapshot.h"

namespace brasswold::cloud {

class CloudAccountService : public engine::core::Component {
 public:
  static constexpr const char* kObjectName = "QuellmarkCloudAccount";
  // The number of heroes an accepted profile lists: the size of the hero catalog.
  static constexpr size_t kProfileHeroCount = 21;

  // The one instance; none before start-up and after reset.
  static CloudAccountService* Current();
  // The account client exists and holds a server snapshot, whatever its state.
  static bool UsesCloud();
  // Raised after every change of state, snapshot, busy flag, last error or checkout state.
  static engine::core::Event<>& Changed();

  // Reset stage of program load: no instance, no subscriber of Changed.
  static void ResetState();
  // Before the first scene: creates the persistent object once and reads the configuration.
  static void Bootstrap();

  // Called after Changed on every change; the profile store installs its own notification.
  static void SetProfileChangedHook(std::function<void()> hook);
  // The guest profile a login exports; the profile store installs it.
  static void SetGuestProfileSource(std::function<CloudProfile()> source);
  static CloudProfile ExportGuestProfile();

  CloudConnectionState State() const { return state_; }
  const std::shared_ptr<CloudSnapshot>& Snapshot() const { return snapshot_; }
  const std::optional<CloudCapabilities>& Capabilities() const { return capabilities_; }
  const std::optional<std::string>& LastError() const { return lastError_; }
  bool Busy() const { return busy_; }
  const std::shared_ptr<CloudConfiguration>& Configuration() const { return configuration_; }
  void SetConfiguration(std::shared_ptr<CloudConfiguration> configuration) {
    configuration_ = std::move(configuration);
  }

  // "" without a snapshot; a wallet key longer than 12 units as its first five, "…" and its
  // last five; otherwise "".
  std::string WalletLabel() const;

  // Accepts a server snapshot: it must hold a profile listing exactly kProfileHeroCount heroes
  // with "recruit" unlocked, and a season. A refused one throws CloudException
  // "INVALID_SERVER_PROFILE" and changes nothing. On acceptance: the snapshot is kept, the last
  // error cleared, the state becomes Synced (guest question settled) or MigrationRequired, and
  // the notifications run.
  void Apply(std::shared_ptr<CloudSnapshot> snapshot);
  // Validation alone; the code of the refusal or none.
  static std::optional<std::string> RefusalOf(const CloudSnapshot* snapshot);

  // The common end of a failed user operation: the failure's code (a non-coded failure reads
  // "SERVICE_UNAVAILABLE") becomes the last error, one diagnostic line is written, and with a
  // snapshot held "SESSION_EXPIRED" makes the account Expired and the connectivity codes make
  // it ReadOnly. Then the notifications run.
  void Report(std::exception_ptr failure);
  void Report(const std::exception& failure);

  // The diagnostic line "[QuellmarkCloud] stage={0} http={1} code={2} exception={3}", written in
  // development builds only; a value that is not 1 to 64 letters or underscores is "REDACTED".
  static void LogDiagnostic(const std::string& stage, int64_t status, const std::string& code,
                            const std::string& exception);
  static std::string SafeDiagnosticValue(const std::string& value);

  // ---- operations other areas start on the account (see account_client.h)
  engine::core::Task<std::optional<CloudActionResult>> ActionAsync(std::string type,
                                                                   CloudActionInput input);
  engine::core::Task<MatchProgressReward> CompleteMatchAsync(bool victory, int32_t kills,
                                                             int32_t placement);
  engine::core::Task<bool> SavePresentationAsync(std::string name, std::string locale,
                                                 std::string heroId);
  engine::core::Task<void> SelectHeroAsync(std::string heroId);

  // The implementation of those operations; none answers each as "CLOUD_NOT_CONFIGURED".
  void SetClient(std::shared_ptr<IAccountClient> client) { client_ = std::move(client); }
  IAccountClient* Client() const { return client_.get(); }

  void Awake() override;
  void OnDestroy() override;

 protected:
  // The change notification: Changed, then the profile-change hook.
  void Notify();

  CloudConnectionState state_ = CloudConnectionState::Guest;
  std::shared_ptr<CloudSnapshot> snapshot_;
  std::optional<CloudCapabilities> capabilities_;
  std::optional<std::string> lastError_;
  bool busy_ = false;
  std::shared_ptr<CloudConfiguration> configuration_;
  // The session's bearer token, held in memory only.
  std::string token_;
  // Incremented by every logout; an answer of an earlier generation is dropped.
  int32_t generation_ = 0;

 private:
  void ReportCode(const std::string& code, const std::string& exceptionName);

  std::shared_ptr<IAccountClient> client_;
  static inline engine::core::Ref<CloudAccountService> current_;
};

}  // namespace brasswold::cloud
