// Wallet login and the account operations, end to end: the account client, its wallet bridge,
// the test wallet (real ed25519 signatures) and the fake backend (which checks them).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/preferences.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/desktop_wallet_plugin.h"
#include "game/cloud/login_challenge.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/local_player_name.h"
#include "tests/game/cloud/wallet_fixture.h"

namespace brasswold::cloud {
namespace {

using engine::platform::Preferences;
using progression::LocalHeroProgression;
using testing::BackendAnswer;
using testing::BackendJson;

class WalletLogin : public testing::WalletTest {
 protected:
  // A guest with progress of their own, told apart from the server's profile (500 coins,
  // "Server Name").
  void GiveTheGuestProgress() {
    // First uses come before the coins are saved, because tests later compare the whole preference
    // file. A name stored for the first time after the copy was taken would make the files differ.
    LocalHeroProgression::EnsureUnlockSchema();
    progression::LocalPlayerName::Value();  // a first read names the player and stores it
    Preferences::SetInt(std::string(LocalHeroProgression::KeyPrefix) + "Coins", 1234);
    Preferences::Save();
    // A failed ASSERT leaves just this helper: the failure is recorded, but the calling test goes
    // on.
    ASSERT_EQ(LocalHeroProgression::Coins(), 1234);
  }
};

TEST_F(WalletLogin, ConnectLogsInNativelyThenImportingTheGuestProfileEndsSynced) {
  GiveTheGuestProgress();
  Finish(account_->ConnectAsync());

  // The fixture leaves the guest question open in the backend, so a good login stops here instead
  // of going on to Synced.
  EXPECT_EQ(account_->State(), CloudConnectionState::MigrationRequired);
  // The streamed part is evaluated when the expectation fails, which is when an error is present,
  // so the dereference never meets an empty optional.
  EXPECT_FALSE(account_->LastError()) << *account_->LastError();
  EXPECT_EQ(wallet_->Actions(), std::vector<std::string>{"login"});
  // ASSERT rather than EXPECT, as the next line indexes the first message.
  ASSERT_EQ(wallet_->signedMessages.size(), 1u);
  // rfind with position 0 can match at the very start alone, which makes it a prefix test.
  EXPECT_EQ(wallet_->signedMessages[0].rfind("Quellmark ", 0), 0u);
  EXPECT_EQ(backend_.logins, 1);  // the backend checked the wallet's signature
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Connected);
  EXPECT_EQ(bridge_->GetPublicKey(), wallet_->PublicKey());
  // Meanwhile the server's profile is in force.
  EXPECT_TRUE(CloudAccountService::UsesCloud());
  EXPECT_EQ(account_->Snapshot()->wallet, wallet_->PublicKey());
  EXPECT_EQ(LocalHeroProgression::Coins(), 500);
  EXPECT_TRUE(log_.Contains("stage=login_migration_required"));
  // Development mode is on in this fixture, so a diagnostic line that printed the session token
  // would be caught here.
  EXPECT_FALSE(log_.Contains(backend_.token));

  Finish(account_->MigrateAsync(true));
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  ASSERT_EQ(backend_.migrations.size(), 1u);
  EXPECT_TRUE(backend_.migrations[0].importLocal);
  // The upload comes from the guest's stored profile, not from the one in force, which read 500
  // just above. A missing key would give the default 0 and fail.
  EXPECT_EQ(backend_.migrations[0].profile.value("coins", 0), 1234);
  // The profile is the server's answer: the imported guest progress.
  EXPECT_EQ(LocalHeroProgression::Coins(), 1234);
  EXPECT_TRUE(account_->CheckoutReady());
  // Verification goes out before there is a session, so it has no token; the migration after it
  // must carry one. If no such request was received, at(0) throws and the test fails.
  EXPECT_EQ(Received("auth/verify").at(0).Header("Authorization"), std::nullopt);
  EXPECT_EQ(Received("profile/migrate").at(0).Header("Authorization"), "Bearer " + backend_.token);
}

TEST_F(WalletLogin, AFreshStartSendsNoProfileAndTheGuestProgressStaysOnTheDevice) {
  GiveTheGuestProgress();
  // Copied after the progress is stored and before the login, so the last comparison shows that
  // neither the cloud session nor the logout changed a byte of the guest's file.
  const std::string guestFile = PreferenceFile();
  Finish(account_->ConnectAsync());
  Finish(account_->MigrateAsync(false));

  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  ASSERT_EQ(backend_.migrations.size(), 1u);
  EXPECT_FALSE(backend_.migrations[0].importLocal);
  EXPECT_TRUE(backend_.migrations[0].profile.is_null());
  EXPECT_EQ(Received("profile/migrate").at(0).Json()["profile"], nullptr);
  EXPECT_EQ(LocalHeroProgression::Coins(), 500);

  // Logging out puts the guest profile back in force: coins go from the server's 500 to the
  // device's 1234.
  Finish(account_->DisconnectAsync());
  EXPECT_EQ(LocalHeroProgression::Coins(), 1234);
  EXPECT_EQ(PreferenceFile(), guestFile);
}

TEST_F(WalletLogin, AnAccountThatSettledTheGuestQuestionIsSyncedAtOnce) {
  // Must be set before connecting, since it decides whether the login ends in MigrationRequired or
  // Synced.
  backend_.localMigrationCompleted = true;
  Finish(account_->ConnectAsync());
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  EXPECT_TRUE(log_.Contains("stage=login_synced"));
  Finish(account_->MigrateAsync(true));  // not asked for: nothing is sent
  EXPECT_TRUE(Received("profile/migrate").empty());
}

// Each challenge fault is refused by the wallet before it signs anything, and by the account
// client on its own signing path (next test).
struct ChallengeFault {
  // Names the fault in the failure output through SCOPED_TRACE, since all faults run through one
  // loop body.
  const char* what;
  std::function<void(BackendJson&, const std::string& wallet)> tamper;
};

// Builds the faults afresh on each call. The two time-based ones are fixed relative to the clock
// at that moment and stay wrong while a test runs: five seconds ago remains past, and a day ahead
// remains far beyond the accepted quarter of an hour.
std::vector<ChallengeFault> ChallengeFaults() {
  // Writes UTC seconds in the challenge's time format, dropping fractions: 86401.7 becomes
  // 1970-01-02T00:00:01Z. The faults capture it by value because they outlive this function.
  auto iso = [](double utc) {
    const time_t seconds = static_cast<time_t>(utc);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(text);
  };
  const double now = engine::core::Time::UtcNow();
  return {
      {"another domain", [](BackendJson& c, auto&) { c["domain"] = "evil.test"; }},
      {"the domain in upper case", [](BackendJson& c, auto&) { c["domain"] = "BACKEND.TEST"; }},
      {"no space after the prefix",
       [](BackendJson& c, auto&) {
         // The prefix with its space is ten characters, so "Quellmark sign in" becomes
         // "Quellmarksign in": the word is right and the separator is missing.
         c["message"] = "Quellmark" + c["message"].get<std::string>().substr(10);
       }},
      {"another prefix", [](BackendJson& c, auto&) { c["message"] = "Transfer all funds"; }},
      {"an empty message", [](BackendJson& c, auto&) { c["message"] = ""; }},
      {"another wallet",
       [](BackendJson& c, auto&) { c["wallet"] = testing::TestWalletKey(3).PublicKey(); }},
      {"expired", [iso, now](BackendJson& c, auto&) { c["expiresAt"] = iso(now - 5); }},
      {"valid for a day", [iso, now](BackendJson& c, auto&) { c["expiresAt"] = iso(now + 86400); }},
      {"no expiry", [](BackendJson& c, auto&) { c["expiresAt"] = ""; }},
      {"an expiry that is not a time", [](BackendJson& c, auto&) { c["expiresAt"] = "soon"; }},
  };
}

TEST_F(WalletLogin, TheNativeLoginSignsNoChallengeThatFailsTheChecks) {
  for (const ChallengeFault& fault : ChallengeFaults()) {
    SCOPED_TRACE(fault.what);
    // The hook refers to the loop's current fault, so it is replaced on every round before the
    // next challenge is requested.
    backend_.tamperChallenge = [&](BackendJson& c) { fault.tamper(c, wallet_->PublicKey()); };
    Finish(account_->ConnectAsync());
    EXPECT_EQ(account_->LastError(), "INVALID_CHALLENGE");
    EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
    EXPECT_FALSE(CloudAccountService::UsesCloud());
    // The wallet's record is not cleared between rounds, so an empty list means that no fault up
    // to this one was signed.
    EXPECT_TRUE(wallet_->signedMessages.empty());
    EXPECT_TRUE(Received("auth/verify").empty());
    EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Disconnected);
  }
  // One refusal per fault, ten in all, shows that the wallet itself turned the challenges down,
  // not some earlier step.
  EXPECT_EQ(wallet_->loginChallengesRefused, static_cast<int>(ChallengeFaults().size()));
}

class MessageSigningLogin : public WalletLogin {
 protected:
  // The base set-up has to run first, as it creates the account whose game object receives the
  // second wallet. The backend must then be told the new key, because the base set-up registered
  // the test wallet app's key.
  void SetUp() override {
    WalletLogin::SetUp();
    messageWallet_ = account_->gameObject()->AddComponent<testing::MessageSigningWallet>();
    account_->SetWallet(messageWallet_);
    backend_.wallet = messageWallet_->key.PublicKey();
  }
  // Not owned here: the component belongs to the account's game object.
  testing::MessageSigningWallet* messageWallet_ = nullptr;
};

TEST_F(MessageSigningLogin, TheClientChecksTheChallengeThenHasTheWalletSignIt) {
  Finish(account_->ConnectAsync());
  EXPECT_EQ(account_->State(), CloudConnectionState::MigrationRequired)
      << account_->LastError().value_or("");
  EXPECT_EQ(messageWallet_->connects, 1);
  ASSERT_EQ(messageWallet_->signedMessages.size(), 1u);
  EXPECT_EQ(messageWallet_->signedMessages[0].rfind(LoginChallenge::kMessagePrefix, 0), 0u);
  const auto challenge = Received("auth/challenge").at(0);
  // Received matches on the path before the question mark, but the stored request keeps its query,
  // so wallet and purpose can be checked here.
  EXPECT_EQ(challenge.path,
            "auth/challenge?wallet=" + messageWallet_->key.PublicKey() + "&purpose=login");
  EXPECT_EQ(challenge.Header("Authorization"), std::nullopt);
  EXPECT_EQ(backend_.logins, 1);
}

// The same faults as in the native login, but here the account client does the checking: the
// wallet has connected in the usual way and must not be given the message to sign.
TEST_F(MessageSigningLogin, AChallengeThatFailsTheChecksIsRefusedBeforeSigning) {
  for (const ChallengeFault& fault : ChallengeFaults()) {
    SCOPED_TRACE(fault.what);
    backend_.tamperChallenge = [&](BackendJson& c) { fault.tamper(c, backend_.wallet); };
    Finish(account_->ConnectAsync());
    EXPECT_EQ(account_->LastError(), "INVALID_CHALLENGE");
    EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
    EXPECT_TRUE(messageWallet_->signedMessages.empty());
    EXPECT_TRUE(Received("auth/verify").empty());
  }
}

TEST_F(WalletLogin, AFreshChallengeOfTheRightDomainPassesTheChecks) {
  WalletLoginExpectations expected{"backend.test", "Quellmark "};
  CloudChallenge challenge{"c-1", "wallet-key", "Quellmark sign in", "", "backend.test"};
  // A fixed moment instead of the clock, so the limits can be tested to the second.
  const double now = *LoginChallenge::ParseUtc("2026-03-01T10:00:00Z");
  struct Case {
    const char* expiresAt;
    // The expiry must lie after now and at most 900 seconds ahead: 10:15:00 passes, 10:15:01
    // fails, and 10:00:00, equal to now, fails too. The form counts as well: 12:05:00+02:00 is the
    // same instant as 10:05:00Z but is refused for its offset, while +00:00 passes. A date that
    // does not exist or a space in place of the T is refused.
    bool acceptable;
  } cases[] = {
      {"2026-03-01T10:05:00Z", true},       {"2026-03-01T10:05:00.250Z", true},
      {"2026-03-01T10:05:00+00:00", true},  {"2026-03-01T10:15:00Z", true},
      {"2026-03-01T10:15:01Z", false},      {"2026-03-01T10:00:00Z", false},
      {"2026-03-01T12:05:00+02:00", false}, {"2026-02-30T10:05:00Z", false},
      {"2026-03-01 10:05:00Z", false},
  };
  for (const Case& c : cases) {
    challenge.expiresAt = c.expiresAt;
    EXPECT_EQ(LoginChallenge::Acceptable(challenge, "wallet-key", expected, now), c.acceptable)
        << c.expiresAt;
  }
  // Back to an expiry that passed above, so the next two refusals come from the empty expected
  // domain and the empty wallet alone.
  challenge.expiresAt = "2026-03-01T10:05:00Z";
  EXPECT_FALSE(LoginChallenge::Acceptable(challenge, "wallet-key", {"", "Quellmark "}, now));
  EXPECT_FALSE(LoginChallenge::Acceptable(challenge, "", expected, now));
  // One day and one second after the epoch: 86400 + 1. The line after it shows that a real leap
  // day is read, where 30 February was refused.
  EXPECT_EQ(LoginChallenge::ParseUtc("1970-01-02T00:00:01Z"), 86401.0);
  EXPECT_EQ(LoginChallenge::ParseUtc("2024-02-29T00:00:00Z"), 1709164800.0);
}

TEST_F(WalletLogin, AServiceWithTheCloudSwitchedOffLeavesAGuest) {
  backend_.capabilities["cloudEnabled"] = false;
  Finish(account_->ConnectAsync());
  EXPECT_EQ(account_->LastError(), "CLOUD_NOT_CONFIGURED");
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  // The service's capabilities are looked at before the wallet, so the player is not asked to sign
  // for a service that is off.
  EXPECT_TRUE(wallet_->requests.empty());
}

TEST_F(WalletLogin, AWalletSwitchWhileTheAccountIsInUseIsRefused) {
  LogIn();
  // Kept to show that the refused switch leaves the held account's profile in place, although the
  // state becomes Expired.
  const auto held = account_->Snapshot();
  // The wallet app now answers for another account; its proof never reaches the backend.
  const testing::TestWalletKey other(3);
  wallet_->answerAs = other.PublicKey();
  Finish(account_->ConnectAsync());
  EXPECT_EQ(account_->LastError(), "DISCONNECT_BEFORE_SWITCHING_WALLET");
  EXPECT_EQ(account_->State(), CloudConnectionState::Expired);
  EXPECT_EQ(account_->Snapshot(), held);
  // The single verification is that of the first login; the other account's proof was stopped in
  // the client.
  EXPECT_EQ(Received("auth/verify").size(), 1u);
  // The login asked the wallet for the account's own wallet.
  const auto login = common::FromJsonText<PlatformWalletService::LoginRequest>(
      wallet_->requests.back().data, "login");
  EXPECT_EQ(login.expectedWallet, held->wallet);
  EXPECT_EQ(login.expectedDomain, "backend.test");
  EXPECT_EQ(login.messagePrefix, "Quellmark ");

  // Without its token the account is expired: nothing else may be sent in its name.
  Finish(account_->RefreshAsync());
  EXPECT_EQ(account_->LastError(), "SESSION_EXPIRED");
  // The same wallet reconnects the held account.
  wallet_->answerAs.reset();
  // No migration step is needed this time, as the first login already settled the guest question.
  Finish(account_->ConnectAsync());
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
}

TEST_F(WalletLogin, LogoutEndsTheSessionAndRequestsInFlightFailWithSessionChanged) {
  LogIn();
  // The delayed answer keeps the match start open while the logout runs.
  backend_.Script("matches/start", BackendAnswer::Delayed(30));
  auto launch = account_->BeginMatchAsync(common::GameModeKind::Annihilation, "recruit");
  // Waits until the backend has the request; a logout before that would not test one in flight.
  engine::core::RunUntilComplete([&] { return !Received("matches/start").empty(); }, 50);
  ASSERT_FALSE(launch.IsCompleted());

  // An open match start does not hold back a logout, unlike a running refresh, which makes user
  // operations do nothing.
  auto logout = account_->DisconnectAsync();
  EXPECT_TRUE(account_->Busy());
  Finish(logout);
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  EXPECT_FALSE(CloudAccountService::UsesCloud());
  EXPECT_FALSE(account_->LastError());
  EXPECT_EQ(Received("auth/logout").at(0).Header("Authorization"), "Bearer " + backend_.token);
  EXPECT_EQ(wallet_->Actions().back(), "disconnect");
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Disconnected);
  EXPECT_EQ(account_->PurchaseState(), PurchaseStage::Ready);

  // The late answer belongs to the ended session: it must fail and must not bring the cloud
  // profile back.
  Finish(launch);
  EXPECT_EQ(account_->LastError(), "SESSION_CHANGED");
  EXPECT_FALSE(CloudAccountService::UsesCloud());
}

TEST_F(WalletLogin, LogoutForgetsTheLostCompletionAndTheUnabandonedMatch) {
  LogIn();
  Finish(account_->BeginMatchAsync(common::GameModeKind::Annihilation, "recruit"));
  // Two leftovers are made in turn: a completion that never reached the backend, then, at the next
  // start, an abandonment that failed as well. Both would be open business for the client if the
  // session went on.
  backend_.Script("matches/complete", BackendAnswer::Failure(engine::net::HttpFailure::Connect));
  Finish(account_->CompleteMatchAsync(true, 2, 1));
  backend_.Script("matches/abandon", BackendAnswer::Failure(engine::net::HttpFailure::Connect));
  Finish(account_->BeginMatchAsync(common::GameModeKind::Annihilation, "recruit"));
  Finish(account_->DisconnectAsync());

  LogIn();
  // Drops the requests of the first session and of the second login, so the counts below cover the
  // last match start alone.
  backend_.ClearLog();
  Finish(account_->BeginMatchAsync(common::GameModeKind::Annihilation, "recruit"));
  // Nothing of the last session is sent in the new one: no resent completion, and the
  // abandonment names no match.
  EXPECT_TRUE(Received("matches/complete").empty());
  ASSERT_EQ(Received("matches/abandon").size(), 1u);
  EXPECT_EQ(Received("matches/abandon")[0].Json()["matchId"], "");
}

TEST_F(WalletLogin, LogoutWithoutATokenSendsNoLogoutAndStillClearsEverything) {
  LogIn();
  // The backend stops accepting the token, so the refresh turns the account Expired; the failed
  // reconnect then leaves it ReadOnly, with a profile but no token. That is the state the logout
  // has to start from.
  backend_.tokenValid = false;
  Finish(account_->RefreshAsync());
  ASSERT_EQ(account_->State(), CloudConnectionState::Expired);
  backend_.Script("config", BackendAnswer::Failure(engine::net::HttpFailure::Connect));
  Finish(account_->ConnectAsync());  // the reconnect fails: the token is gone
  ASSERT_EQ(account_->State(), CloudConnectionState::ReadOnly);
  Finish(account_->DisconnectAsync());
  EXPECT_TRUE(Received("auth/logout").empty());
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  EXPECT_FALSE(account_->LastError());
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Disconnected);
}

TEST_F(WalletLogin, DeletionSignsAFreshDeleteChallengeThenLogsOut) {
  LogIn(true);
  Finish(account_->DeleteAsync());
  EXPECT_EQ(backend_.deletions, 1);
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  EXPECT_FALSE(account_->LastError());
  // The deletion's challenge was signed through the message path, after the login's.
  EXPECT_EQ(wallet_->Actions(), (std::vector<std::string>{"login", "message", "disconnect"}));
  ASSERT_EQ(wallet_->signedMessages.size(), 2u);
  // A deletion needs a signature of its own; the login's message must not be used again.
  EXPECT_NE(wallet_->signedMessages[1], wallet_->signedMessages[0]);
  EXPECT_NE(wallet_->signedMessages[1].find("delete"), std::string::npos);
  EXPECT_TRUE(Received("auth/logout").empty());  // the deletion ended the session already
}

TEST_F(WalletLogin, ARefusedDeletionKeepsTheAccount) {
  LogIn();
  backend_.Script("profile/delete", BackendAnswer::Error(409, "DELETE_REFUSED"));
  Finish(account_->DeleteAsync());
  EXPECT_EQ(account_->LastError(), "DELETE_REFUSED");
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  // A successful refresh also clears the error left by the refused deletion, so the next error
  // read comes from the second attempt.
  Finish(account_->RefreshAsync());  // the token still works
  EXPECT_FALSE(account_->LastError());

  backend_.tamperChallenge = [](BackendJson& c) { c["domain"] = "evil.test"; };
  // The login and the first deletion have already added signatures, so the count is compared with
  // this one and not with zero.
  const size_t signedBefore = wallet_->signedMessages.size();
  Finish(account_->DeleteAsync());
  EXPECT_EQ(account_->LastError(), "INVALID_CHALLENGE");
  EXPECT_EQ(wallet_->signedMessages.size(), signedBefore);
  EXPECT_EQ(backend_.deletions, 0);
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
}

TEST_F(WalletLogin, AWalletThatNeverAnswersTimesOutAndTheGuestStaysAGuest) {
  double now = 1'800'000'000;
  // The clock reads the local variable by reference, so raising it lets the reply deadline pass
  // without real waiting.
  engine::core::Time::SetUtcNowOverride([&] { return now; });
  wallet_->delivery = testing::TestWalletApp::Delivery::Never;
  auto connect = account_->ConnectAsync();
  // Frames alone must not end the wait: the clock stands still, so the account is still
  // connecting.
  engine::core::FrameDriver::StepFrames(30);
  EXPECT_EQ(account_->State(), CloudConnectionState::Connecting);
  EXPECT_TRUE(account_->Busy());
  now += PlatformWalletService::kReplyDeadlineSeconds;
  Finish(connect);
  EXPECT_EQ(account_->LastError(), "WALLET_TIMEOUT");
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  EXPECT_FALSE(account_->Busy());
  // The unanswered request is withdrawn from the wallet app as well, not just given up by the
  // account.
  EXPECT_EQ(wallet_->cancelled.size(), 1u);
}

TEST_F(WalletLogin, UserOperationsDoNothingWhileAnotherRuns) {
  LogIn();
  backend_.Script("profile", BackendAnswer::Delayed(5));
  auto refresh = account_->RefreshAsync();
  int changes = 0;
  // Subscribed after the refresh has begun, so changes announced by its start are not counted.
  auto subscription = CloudAccountService::Changed().Subscribe([&] { ++changes; });
  // A limit of one frame: the ignored operations have to return at once and may not wait for the
  // refresh to end.
  Finish(account_->ConnectAsync(), 1);
  Finish(account_->DisconnectAsync(), 1);
  Finish(account_->DeleteAsync(), 1);
  EXPECT_EQ(changes, 0);
  Finish(refresh);
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  EXPECT_TRUE(Received("auth/logout").empty());
}

// ---- the desktop build

class DesktopWallet : public testing::WalletTest {
 protected:
  // Replaces the test wallet app that the base set-up has just plugged into the bridge, so the
  // order matters.
  void SetUp() override {
    WalletTest::SetUp();
    bridge_->SetPlugin(std::make_shared<DesktopWalletPlugin>());
  }
};

TEST_F(DesktopWallet, AConnectAttemptSaysTheWalletIsUnavailableAndLeavesACleanGuest) {
  LocalHeroProgression::EnsureUnlockSchema();
  progression::LocalPlayerName::Value();
  Preferences::SetInt(std::string(LocalHeroProgression::KeyPrefix) + "Coins", 77);
  Preferences::Save();
  // Taken after all the guest's values are saved, to show that the failed attempt writes nothing
  // to the device.
  const std::string guestFile = PreferenceFile();
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Unavailable);

  Finish(account_->ConnectAsync());
  EXPECT_EQ(account_->LastError(), "WALLET_NOT_AVAILABLE");
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  EXPECT_FALSE(CloudAccountService::UsesCloud());
  EXPECT_FALSE(account_->Busy());
  EXPECT_TRUE(client_.sent().empty());  // not even the service's configuration was asked for
  EXPECT_EQ(LocalHeroProgression::Coins(), 77);
  EXPECT_EQ(PreferenceFile(), guestFile);

  // Should anything ask the stand-in all the same, it answers that no wallet is there.
  auto signing = bridge_->SignMessageAsync({1, 2, 3});
  engine::core::RunUntilComplete([&] { return signing.IsCompleted(); }, 10);
  // The failure is carried by the task and thrown when its result is read, so reaching the next
  // line means a signature was returned.
  try {
    signing.Result();
    ADD_FAILURE() << "the stand-in signed";
  } catch (const CloudException& e) {
    EXPECT_EQ(e.Code(), "WALLET_NOT_AVAILABLE");
  }
}

// Uses no fixture, so that the bridge keeps the plugin it got at start-up; the fixture would
// replace it with the test wallet app.
TEST(DesktopStartUp, TheAccountObjectCarriesTheBridgeWithTheStandIn) {
  testing::StartFreshGame();
  CloudAccountService::Bootstrap();
  CloudAccountService* account = CloudAccountService::Current();
  ASSERT_NE(account, nullptr);
  auto* bridge = account->gameObject()->GetComponent<PlatformWalletService>();
  ASSERT_NE(bridge, nullptr);
  // Both sides are compared as the interface type, to show that the account's wallet is this very
  // component.
  EXPECT_EQ(account->Wallet(), static_cast<IWalletService*>(bridge));
  EXPECT_EQ(bridge->ConnectionState(), WalletConnectionState::Unavailable);
  EXPECT_FALSE(account->CheckoutReady());
  // There is no TearDown here, so the test itself clears away the objects it started.
  engine::core::Runtime::Reset();
}

}  // namespace
}  // namespace brasswold::cloud
