// The account client end to end: libcurl, verified TLS and the fake backend on 127.0.0.1.

#include <gtest/gtest.h>

#include <chrono>

#include "engine/net/curl_http_client.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"
#include "tests/fakes/fake_backend_https.h"
#include "tests/fakes/real_time_frames.h"
#include "tests/game/cloud/backend_fixture.h"
#include "tests/game/cloud/wallet_fixture.h"

namespace brasswold::cloud {
namespace {

using progression::LocalHeroProgression;
using progression::ProgressionCommands;
using testing::BackendAnswer;

// Frames until the task ends; the server is real, so real time passes too.
template <class T>
auto SettleOverTls(engine::core::Task<T> task) {
  // Runs frames until the task completes, for at most 20 seconds of real time, since the answer
  // comes over a socket and not after a fixed number of frames.
  testing::StepFramesUntil([&] { return task.IsCompleted(); }, {.limit = std::chrono::seconds(20)});
  // The waiting is over, so no more frames are allowed. This call only checks completion and hands
  // on the result, or throws the task's failure.
  return testing::FinishTask(task, 0);
}

class BackendOverHttps : public testing::BackendTest {
 protected:
  void SetUp() override {
    // The base opens the session with the in-process client in place. The lines after it swap in
    // the real client, make it accept the server's authority and point the configuration at the
    // server.
    BackendTest::SetUp();
    engine::net::Http::SetClient(nullptr);  // the real client
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests(server_.authorityPem());
    // No slash is added, unlike in the base fixture, because this origin already ends in one.
    Configure(server_.origin());
  }
  void TearDown() override {
    // The extra authority is set on the client class and not on this fixture, so it would stay in
    // force for later tests if it were not cleared.
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests("");
    BackendTest::TearDown();
  }
  template <class T>
  static auto Settle(engine::core::Task<T> task) {
    return SettleOverTls(std::move(task));
  }

  // Built after the base class's backend, which it serves, and destroyed before it.
  testing::FakeBackendHttpsServer server_{backend_};
};

TEST_F(BackendOverHttps, AMatchAndAnUnlockGoThroughTlsToTheBackend) {
  Settle(account_->BeginMatchAsync(common::GameModeKind::Annihilation, "recruit"));
  // Starting a match first sends an abandon, so two requests are expected.
  ASSERT_EQ(backend_.Paths(), (std::vector<std::string>{"matches/abandon", "matches/start"}));
  ASSERT_TRUE(account_->HeldMatch()) << account_->LastError().value_or("");
  auto reward = Settle(ProgressionCommands::CompleteMatch("recruit", true, 3,
                                                          common::GameModeKind::Annihilation, 1));
  EXPECT_EQ(reward, (cloud::MatchCompletion{MatchProgressReward(115, 50, 5, 30, 0), true}));

  EXPECT_TRUE(
      Settle(ProgressionCommands::Unlock("knight", progression::HeroUnlockCurrency::HeroCredits)));
  EXPECT_TRUE(LocalHeroProgression::IsUnlocked("knight"));
  auto unlock = Received("economy/unlock").at(0);
  EXPECT_EQ(unlock.Header("Authorization"), "Bearer " + backend_.token);
  EXPECT_EQ(unlock.Header("Content-Type"), "application/json");
  EXPECT_FALSE(account_->LastError());
  EXPECT_TRUE(
      log_.Contains("[QuellmarkCloud] stage=economy_unlock http=200 code=OK exception=None"));
  // The token went out in the Authorization header above, and the diagnostic lines must not repeat
  // it.
  EXPECT_FALSE(log_.Contains(backend_.token));
}

TEST_F(BackendOverHttps, ARedirectIsNotFollowedAndABrokenConnectionMakesTheAccountReadOnly) {
  BackendAnswer moved;
  moved.status = 307;
  moved.headers = {{"Location", server_.origin() + "api/config"}};
  // The scripted answer serves one request: the second refresh below gets the normal answer and
  // syncs again.
  backend_.Script("profile", moved);
  Settle(account_->RefreshAsync());
  EXPECT_EQ(account_->LastError(), "SERVICE_UNAVAILABLE");
  EXPECT_EQ(backend_.Paths(), std::vector<std::string>{"profile"});  // config never asked for

  Settle(account_->RefreshAsync());
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  backend_.Script("economy/upgrade", BackendAnswer::Failure(engine::net::HttpFailure::Connect));
  // The upgrade reports false instead of throwing; the reason is found in the last error.
  EXPECT_FALSE(Settle(ProgressionCommands::Upgrade("recruit")));
  EXPECT_EQ(account_->LastError(), "NETWORK_UNAVAILABLE");
  EXPECT_EQ(account_->State(), CloudConnectionState::ReadOnly);
}

TEST_F(BackendOverHttps, AServerWhoseCertificateIsNotTrustedIsNeverSpokenTo) {
  // Takes back what SetUp allowed. The handshake then fails before any HTTP request is sent, which
  // is why the backend has seen no path at all.
  engine::net::CurlHttpClient::SetExtraTrustedCaForTests("");
  Settle(account_->RefreshAsync());
  EXPECT_EQ(account_->LastError(), "NETWORK_UNAVAILABLE");
  EXPECT_TRUE(backend_.Paths().empty());
}

// Login end to end: the wallet app fetches its challenge over TLS too.
class WalletOverHttps : public testing::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    engine::net::Http::SetClient(nullptr);
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests(server_.authorityPem());
    // The backend's domain has to match the host that the client now talks to.
    backend_.domain = "127.0.0.1";
    Configure(server_.origin());
  }
  void TearDown() override {
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests("");
    WalletTest::TearDown();
  }
  template <class T>
  static void Settle(engine::core::Task<T> task) {
    // The result is dropped, but a failed task still throws here.
    SettleOverTls(std::move(task));
  }

  testing::FakeBackendHttpsServer server_{backend_};
};

TEST_F(WalletOverHttps, ANativeLoginAndAnImportGoThroughTlsToTheBackend) {
  Settle(account_->ConnectAsync());
  ASSERT_EQ(account_->State(), CloudConnectionState::MigrationRequired)
      << account_->LastError().value_or("");
  Settle(account_->MigrateAsync(true));
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  // The import runs on the session that the connect opened, so there is still only one login.
  EXPECT_EQ(backend_.logins, 1);
  EXPECT_EQ(backend_.Paths(),
            (std::vector<std::string>{
                "config", "auth/challenge?wallet=" + wallet_->PublicKey() + "&purpose=login",
                "auth/verify", "profile/migrate"}));
  Settle(account_->DisconnectAsync());
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  // Disconnecting also ends the token on the server, not just in the client.
  EXPECT_FALSE(backend_.tokenValid);
}

}  // namespace
}  // namespace brasswold::cloud
