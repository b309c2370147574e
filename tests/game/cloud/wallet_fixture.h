#pragma once
// A guest at the start of a run, with the test wallet app behind the account's wallet bridge
// and the fake backend behind the in-process HTTP client. The guest profile lives in a
// preference file of the case's own; the backend knows the test wallet, with the guest
// question still open. Development mode is on, so the diagnostic lines can be read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/platform/preferences.h"
#include "game/characters/character_catalog.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_configuration.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/cloud/platform_wallet_service.h"
#include "game/updates/update_configuration.h"
#include "tests/fakes/fake_backend.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/test_wallet.h"
#include "tests/game/cloud/backend_fixture.h"

namespace brasswold::testing {

class WalletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartFreshGame();
    dir_ = std::filesystem::temp_directory_path() /
           ("bw-wallet-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::platform::Preferences::SetFilePath((dir_ / "preferences.json").string());
    engine::core::Runtime::SetDevMode(true);
    engine::net::Http::SetClient(&client_);
    BuildClient();
    backend_.wallet = wallet_->PublicKey();
    backend_.localMigrationCompleted = false;
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    engine::net::Http::SetClient(nullptr);
    engine::core::Runtime::SetDevMode(false);
    engine::core::Time::SetUtcNowOverride(nullptr);
    engine::assets::Resources::UnloadAll();
    characters::CharacterCatalog::ResetCache();
    engine::platform::Preferences::Unload();
    std::filesystem::remove_all(dir_);
  }

  // The account object as start-up makes it, its bridge talking to the test wallet app.
  void BuildClient() {
    cloud::CloudAccountService::Bootstrap();
    account_ = cloud::CloudAccountService::Current();
    ASSERT_NE(account_, nullptr);
    bridge_ = account_->gameObject()->GetComponent<cloud::PlatformWalletService>();
    ASSERT_NE(bridge_, nullptr);
    bridge_->SetPlugin(wallet_);
    Configure(client_.origin() + "/");
  }

  void Configure(const std::string& origin) {
    auto configuration = std::make_shared<cloud::CloudConfiguration>();
    configuration->SetApiOrigin(origin);
    configuration->SetChallengeDomain(backend_.domain);
    configuration->SetPaymentRecipient(kRecipient);
    account_->SetConfiguration(configuration);
  }

  // The payment trace records (a beta build).
  static void EnableTrace() {
    auto config = std::make_shared<updates::UpdateConfiguration>();
    config->betaEnabled = true;
    config->channel = "beta";
    engine::assets::Resources::Override<updates::UpdateConfiguration>(
        updates::UpdateConfiguration::kResourcePath, config);
  }

  template <class T>
  static auto Finish(engine::core::Task<T> task, int frames = 600) {
    return FinishTask(std::move(task), frames);
  }

  // Connects and settles the guest question as asked; the account ends Synced.
  void LogIn(bool importLocal = false) {
    Finish(account_->ConnectAsync());
    if (account_->State() == cloud::CloudConnectionState::MigrationRequired)
      Finish(account_->MigrateAsync(importLocal));
    ASSERT_EQ(account_->State(), cloud::CloudConnectionState::Synced)
        << account_->LastError().value_or("");
  }

  std::vector<BackendRequest> Received(const std::string& path) const {
    std::vector<BackendRequest> found;
    for (auto& r : backend_.requests())
      if (r.path.substr(0, r.path.find('?')) == path) found.push_back(r);
    return found;
  }

  std::string PreferenceFile() const {
    std::ifstream in(engine::platform::Preferences::FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The treasury of these tests: a key of its own, so its token account can be derived.
  inline static const std::string kRecipient = TestWalletKey(99).PublicKey();

  std::filesystem::path dir_;
  engine::core::LogCapture log_;
  FakeBackend backend_;
  FakeBackendClient client_{backend_};
  std::shared_ptr<TestWalletApp> wallet_ = std::make_shared<TestWalletApp>();
  cloud::CloudAccountService* account_ = nullptr;
  cloud::PlatformWalletService* bridge_ = nullptr;
};

}  // namespace brasswold::testing
