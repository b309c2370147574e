/*
 * Keeps the single account component, decides which server snapshots are accepted and turns
 * failures into account states. An accepted snapshot passes RefusalOf inside Apply, and a failure
 * passes Report on its way to ReportCode. Both paths end in Notify after the fields are written,
 * so listeners read the new state. The event and the two hooks live outside the instance and can
 * be set before it exists.
 */
#include "game/cloud/cloud_account_service.h"

#include <typeinfo>
#include <utility>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/platform_wallet_service.h"

namespace brasswold::cloud {

namespace {

constexpr const char* kServiceUnavailable = "SERVICE_UNAVAILABLE";

engine::core::Event<>& ChangedEvent() {
  // Allocated on first use and never freed, so no destruction order at exit can invalidate it.
  static auto* event = new engine::core::Event<>();
  return *event;
}

std::function<void()>& ProfileChangedHook() {
  static auto* hook = new std::function<void()>();
  return *hook;
}

std::function<CloudProfile()>& GuestProfileSource() {
  static auto* source = new std::function<CloudProfile()>();
  return *source;
}

bool IsLetterOrUnderscore(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// The codes that leave a held account readable but not writable.
bool IsConnectivityCode(const std::string& code) {
  return code == "NETWORK_UNAVAILABLE" || code == kServiceUnavailable ||
         code == "CLIENT_UPDATE_REQUIRED" || code == "MAINTENANCE";
}

}  // namespace

// ---- statics

CloudAccountService* CloudAccountService::Current() {
  return current_.get();
}

bool CloudAccountService::UsesCloud() {
  const CloudAccountService* account = Current();
  return account && account->snapshot_ != nullptr;
}

engine::core::Event<>& CloudAccountService::Changed() {
  return ChangedEvent();
}

void CloudAccountService::ResetState() {
  current_.Reset();
  // Only the subscribers of the event go; the profile hook and the guest source stay installed.
  ChangedEvent().Clear();
}

void CloudAccountService::Bootstrap() {
  if (Current()) return;
  engine::core::GameObject* object = engine::core::GameObject::Create(kObjectName);
  engine::core::SceneManager::DontDestroyOnLoad(object);
  CloudAccountService* account = object->AddComponent<CloudAccountService>();
  account->configuration_ = engine::assets::Resources::Load<CloudConfiguration>(
      std::string(CloudConfiguration::ResourceName));
  // This build reaches no wallet app: the bridge keeps its desktop stand-in.
  account->SetWallet(object->AddComponent<PlatformWalletService>());
  // Makes the instance current whether or not Awake has already done so.
  current_ = account;
}

void CloudAccountService::SetProfileChangedHook(std::function<void()> hook) {
  ProfileChangedHook() = std::move(hook);
}

void CloudAccountService::SetGuestProfileSource(std::function<CloudProfile()> source) {
  GuestProfileSource() = std::move(source);
}

CloudProfile CloudAccountService::ExportGuestProfile() {
  // Gives the missing source a readable error; calling an empty std::function would throw
  // bad_function_call.
  if (!GuestProfileSource()) throw std::logic_error("no guest profile source is installed");
  return GuestProfileSource()();
}

// ---- life cycle

void CloudAccountService::Awake() {
  if (CloudAccountService* other = Current(); other && other != this) {
    // Destroys the duplicate's whole object, not just the component, and leaves the first instance
    // current.
    engine::core::GameObject::Destroy(gameObject());
    return;
  }
  current_ = this;
}

void CloudAccountService::OnDestroy() {
  // A duplicate removed by Awake ends here too; without the comparison it would clear the
  // surviving instance.
  if (current_.get() == this) current_.Reset();
}

// ---- state

std::string CloudAccountService::WalletLabel() const {
  if (!snapshot_) return "";
  // Units of UTF-16; a base58 key is plain ASCII, so bytes count the same.
  const std::string& wallet = snapshot_->wallet;
  if (wallet.size() <= 12) return "";
  // The middle bytes are the UTF-8 ellipsis. The shortest key shown, 13 characters such as
  // "ABCDEFGHIJKLM", gives "ABCDE…IJKLM".
  return wallet.substr(0, 5) + "\xE2\x80\xA6" + wallet.substr(wallet.size() - 5);
}

std::optional<std::string> CloudAccountService::RefusalOf(const CloudSnapshot* snapshot) {
  // The order matters: each test guards the dereference in the next one.
  const bool valid = snapshot && snapshot->profile && snapshot->profile->heroes &&
                     snapshot->profile->heroes->size() == kProfileHeroCount &&
                     snapshot->profile->season;
  if (!valid) return "INVALID_SERVER_PROFILE";
  // The right hero count does not prove that this hero is among them, so it is looked up
  // separately.
  const CloudHero* recruit = snapshot->profile->Hero("recruit");
  if (!recruit || !recruit->unlocked) return "INVALID_SERVER_PROFILE";
  return std::nullopt;
}

void CloudAccountService::Apply(std::shared_ptr<CloudSnapshot> snapshot) {
  // Runs before any field is written, so a throw leaves the previous snapshot, error and state in
  // place.
  if (std::optional<std::string> refusal = RefusalOf(snapshot.get()))
    throw CloudException(*refusal);
  snapshot_ = std::move(snapshot);
  lastError_.reset();
  // Reads the member because the parameter was moved from and is now null.
  state_ = snapshot_->localMigrationCompleted ? CloudConnectionState::Synced
                                              : CloudConnectionState::MigrationRequired;
  Notify();
}

void CloudAccountService::Notify() {
  if (!ChangedEvent().empty()) ChangedEvent().Raise();
  if (ProfileChangedHook()) ProfileChangedHook()();
}

void CloudAccountService::Report(std::exception_ptr failure) {
  try {
    // Rethrowing recovers the exception's real type for the handlers below. A null pointer must
    // skip it, since rethrowing null is undefined.
    if (failure) std::rethrow_exception(failure);
    ReportCode(kServiceUnavailable, "UnknownFailure");
  } catch (const std::exception& e) {
    Report(e);
  } catch (...) {
    ReportCode(kServiceUnavailable, "UnknownFailure");
  }
}

void CloudAccountService::Report(const std::exception& failure) {
  // The pointer form of the cast gives null for other types. Their message text is then dropped,
  // and only a fixed name and code go on.
  if (const auto* coded = dynamic_cast<const CloudException*>(&failure)) {
    ReportCode(coded->Code(), "CloudException");
  } else {
    ReportCode(kServiceUnavailable, "UnclassifiedFailure");
  }
}

void CloudAccountService::ReportCode(const std::string& code, const std::string& exceptionName) {
  lastError_ = code;
  LogDiagnostic("operation_failed", 0, code, exceptionName);
  // Without a snapshot the state stays as it was, for example Guest after a failed first login.
  // With one, a code outside both groups, such as "INVALID_SERVER_PROFILE", changes only the last
  // error.
  if (snapshot_) {
    if (code == "SESSION_EXPIRED") {
      state_ = CloudConnectionState::Expired;
    } else if (IsConnectivityCode(code)) {
      state_ = CloudConnectionState::ReadOnly;
    }
  }
  Notify();
}

std::string CloudAccountService::SafeDiagnosticValue(const std::string& value) {
  // Exactly 64 characters still pass. "auth_verify" is logged as it is, while a digit or a space
  // anywhere redacts the whole value.
  if (value.empty() || value.size() > 64) return "REDACTED";
  for (char c : value) {
    if (!IsLetterOrUnderscore(c)) return "REDACTED";
  }
  return value;
}

void CloudAccountService::LogDiagnostic(const std::string& stage, int64_t status,
                                        const std::string& code, const std::string& exception) {
  // Checked first, so other builds do not even assemble the text. The status needs no filter
  // because it is a number.
  if (!engine::core::Runtime::devMode()) return;
  engine::core::Log::Info("QuellmarkCloud", "[QuellmarkCloud] stage=" + SafeDiagnosticValue(stage) +
                                                " http=" + std::to_string(status) +
                                                " code=" + SafeDiagnosticValue(code) +
                                                " exception=" + SafeDiagnosticValue(exception));
}

}  // namespace brasswold::cloud
