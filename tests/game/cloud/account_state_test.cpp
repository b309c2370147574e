// The account state: which server snapshots are accepted, how failures move the state, the
// order of the change notifications, and the backend contract's records and routes.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/cloud/backend_records.h"
#include "game/cloud/backend_routes.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/cloud_exception.h"
#include "game/progression/local_hero_progression.h"
#include "tests/fakes/account_snapshots.h"
#include "tests/fakes/fresh_game.h"

namespace brasswold::cloud {
namespace {

using testing::AcceptableSnapshot;

// Each test starts as a guest with the account object that Bootstrap makes in a fresh game, and
// the runtime is reset afterwards so that no object or listener reaches the next test.
class AccountState : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartFreshGame();
    CloudAccountService::Bootstrap();
    account_ = CloudAccountService::Current();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use the
    // pointer without checking it again.
    ASSERT_NE(account_, nullptr);
  }
  void TearDown() override { engine::core::Runtime::Reset(); }

  // Gives the code of the CloudException that Apply throws, or an empty string when the snapshot
  // is accepted. Any other exception passes through and fails the test.
  std::string RefusalCode(std::shared_ptr<CloudSnapshot> snapshot) {
    try {
      account_->Apply(std::move(snapshot));
    } catch (const CloudException& e) {
      return e.Code();
    }
    return "";
  }

  // Not owned: the object belongs to the runtime and goes with its reset. A test that resets
  // midway has to fetch Current() again before using this.
  CloudAccountService* account_ = nullptr;
};

TEST_F(AccountState, AGuestUntilASnapshotIsAccepted) {
  EXPECT_EQ(account_->State(), CloudConnectionState::Guest);
  EXPECT_FALSE(CloudAccountService::UsesCloud());
  EXPECT_FALSE(account_->Busy());
  EXPECT_EQ(account_->WalletLabel(), "");
  account_->Apply(AcceptableSnapshot());
  EXPECT_TRUE(CloudAccountService::UsesCloud());
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);
  // A snapshot whose local migration is still open is accepted too. It is held like any other, but
  // the state becomes MigrationRequired instead of Synced.
  auto unsettled = AcceptableSnapshot();
  unsettled->localMigrationCompleted = false;
  account_->Apply(unsettled);
  EXPECT_EQ(account_->State(), CloudConnectionState::MigrationRequired);
  EXPECT_EQ(account_->Snapshot(), unsettled);  // the same record, not a copy
}

TEST_F(AccountState, SnapshotsThatFailValidationAreRefusedAndChangeNothing) {
  // The rosters sit on both sides of the accepted size of 21. The first holds recruit and hero2 to
  // hero20, which is 20 ids, and two more make 22. The last has 21 ids, hero1 to hero21, so its
  // size is right and only the missing recruit can refuse it.
  std::vector<std::string> twenty{"recruit"};
  for (int i = 2; i <= 20; ++i) twenty.push_back("hero" + std::to_string(i));
  std::vector<std::string> twentyTwo = twenty;
  twentyTwo.push_back("hero21");
  twentyTwo.push_back("hero22");
  std::vector<std::string> noRecruit;
  for (int i = 1; i <= 21; ++i) noRecruit.push_back("hero" + std::to_string(i));

  struct Case {
    const char* what;
    std::shared_ptr<CloudSnapshot> snapshot;
  };
  std::vector<Case> cases{{"none", nullptr},
                          {"20 heroes", AcceptableSnapshot(twenty)},
                          {"22 heroes", AcceptableSnapshot(twentyTwo)},
                          {"no recruit", AcceptableSnapshot(noRecruit)}};
  // From here each case starts from an acceptable snapshot and breaks one thing, so a refusal can
  // be traced to that one rule.
  auto noProfile = AcceptableSnapshot();
  noProfile->profile.reset();
  cases.push_back({"no profile", noProfile});
  auto noHeroes = AcceptableSnapshot();
  noHeroes->profile->heroes.reset();
  cases.push_back({"no heroes", noHeroes});
  auto noSeason = AcceptableSnapshot();
  noSeason->profile->season.reset();
  cases.push_back({"no season", noSeason});
  auto lockedRecruit = AcceptableSnapshot();
  (*lockedRecruit->profile->heroes)[0].unlocked = false;
  cases.push_back({"recruit locked", lockedRecruit});

  // Refused while a guest, and refused while an earlier snapshot stands.
  for (bool held : {false, true}) {
    std::shared_ptr<CloudSnapshot> before;
    if (held) {
      before = AcceptableSnapshot();
      account_->Apply(before);
      // Leaves the held account ReadOnly with an error recorded. From Synced without an error, a
      // refusal that wrongly cleared either of them would go unnoticed.
      account_->Report(CloudException("NETWORK_UNAVAILABLE"));
    }
    const CloudConnectionState state = account_->State();
    const auto lastError = account_->LastError();
    int notified = 0;
    // Subscribed after the set-up above, so its Apply and Report are not counted and the expected
    // number is exactly 0.
    auto subscription = CloudAccountService::Changed().Subscribe([&] { ++notified; });
    for (const Case& c : cases) {
      EXPECT_EQ(RefusalCode(c.snapshot), "INVALID_SERVER_PROFILE") << c.what;
      // Compares pointers: the earlier record itself must still be held, or null for the guest.
      EXPECT_EQ(account_->Snapshot(), before) << c.what;
      EXPECT_EQ(account_->State(), state) << c.what;
      EXPECT_EQ(account_->LastError(), lastError) << c.what;
      EXPECT_EQ(CloudAccountService::UsesCloud(), held) << c.what;
    }
    EXPECT_EQ(notified, 0);
  }
}

TEST_F(AccountState, AnAcceptedSnapshotClearsTheErrorAndLeavesReadOnlyOrExpired) {
  for (const char* code : {"NETWORK_UNAVAILABLE", "SESSION_EXPIRED"}) {
    account_->Apply(AcceptableSnapshot());
    account_->Report(CloudException(code));
    // Makes sure the report really moved the account. Without this, the return to Synced below
    // could pass with nothing having happened.
    ASSERT_NE(account_->State(), CloudConnectionState::Synced) << code;
    account_->Apply(AcceptableSnapshot());
    EXPECT_EQ(account_->State(), CloudConnectionState::Synced) << code;
    EXPECT_FALSE(account_->LastError().has_value()) << code;
  }
}

TEST_F(AccountState, ReportedFailuresMoveAHeldAccountByTheirCode) {
  struct Case {
    std::string code;
    CloudConnectionState held;  // the state afterwards with a snapshot held
  };
  // Loss of the session expires the account and four service or network codes make it read-only.
  // The last two codes are recorded as the last error but leave a synced account synced.
  const std::vector<Case> cases{{"SESSION_EXPIRED", CloudConnectionState::Expired},
                                {"NETWORK_UNAVAILABLE", CloudConnectionState::ReadOnly},
                                {"SERVICE_UNAVAILABLE", CloudConnectionState::ReadOnly},
                                {"CLIENT_UPDATE_REQUIRED", CloudConnectionState::ReadOnly},
                                {"MAINTENANCE", CloudConnectionState::ReadOnly},
                                {"CLOUD_READ_ONLY", CloudConnectionState::Synced},
                                {"INVALID_SERVER_PROFILE", CloudConnectionState::Synced}};
  for (const Case& c : cases) {
    // A guest keeps its state whatever the code.
    account_->Report(CloudException(c.code));
    EXPECT_EQ(account_->LastError(), c.code);
    EXPECT_EQ(account_->State(), CloudConnectionState::Guest) << c.code;
    account_->Apply(AcceptableSnapshot());
    account_->Report(CloudException(c.code));
    EXPECT_EQ(account_->State(), c.held) << c.code;
    EXPECT_EQ(account_->LastError(), c.code);
    // Once a snapshot has been applied the account is no longer a guest, so the next code needs a
    // new object. The pointer is fetched again because the old object went with the reset.
    engine::core::Runtime::Reset();
    CloudAccountService::Bootstrap();
    account_ = CloudAccountService::Current();
  }
}

TEST_F(AccountState, AFailureWithoutACodeReadsServiceUnavailable) {
  account_->Apply(AcceptableSnapshot());
  // A plain runtime_error carries no code, so it is recorded as SERVICE_UNAVAILABLE and then moves
  // the state just as that code would.
  account_->Report(std::runtime_error("unreadable answer"));
  EXPECT_EQ(account_->LastError(), "SERVICE_UNAVAILABLE");
  EXPECT_EQ(account_->State(), CloudConnectionState::ReadOnly);
  // An exception pointer is opened to reach the code inside; otherwise this would read as
  // SERVICE_UNAVAILABLE and the state would stay ReadOnly.
  account_->Report(std::make_exception_ptr(CloudException("SESSION_EXPIRED")));
  EXPECT_EQ(account_->State(), CloudConnectionState::Expired);
}

TEST_F(AccountState, AccountListenersHearOfEveryChangeBeforeProfileListeners) {
  std::vector<std::string> heard;
  auto account = CloudAccountService::Changed().Subscribe([&] { heard.push_back("account"); });
  auto profile =
      progression::LocalHeroProgression::Changed().Subscribe([&] { heard.push_back("profile"); });
  account_->Apply(AcceptableSnapshot());
  account_->Report(CloudException("MAINTENANCE"));
  // Two changes and two listeners give four entries. They alternate, so the profile listeners are
  // told within each change and not after a batch of them.
  EXPECT_EQ(heard, (std::vector<std::string>{"account", "profile", "account", "profile"}));
}

TEST_F(AccountState, StartUpMakesOneAccountObjectAndResetDropsListeners) {
  // SetUp has already run this once. The second call must find the existing object, which the
  // count by name below confirms.
  CloudAccountService::Bootstrap();
  int objects = 0;
  for (auto* object : engine::core::Runtime::AllObjects(true)) {
    if (object->name() == CloudAccountService::kObjectName) ++objects;
  }
  EXPECT_EQ(objects, 1);
  // The shipped configuration names no backend.
  ASSERT_NE(account_->Configuration(), nullptr);
  EXPECT_FALSE(account_->Configuration()->IsConfigured());

  int heard = 0;
  // Add hands back no subscription that this test keeps, so the listener stays until the Reset
  // stage drops it. The Apply at the end notifies listeners, and a count of 0 shows that this one
  // did not survive.
  CloudAccountService::Changed().Add([&] { ++heard; });
  engine::core::StartupHooks::Run(engine::core::StartupHooks::Stage::Reset);
  // The Reset stage also forgets the current account, so from here on the test goes through
  // Current() and leaves account_ alone.
  EXPECT_EQ(CloudAccountService::Current(), nullptr);
  EXPECT_FALSE(CloudAccountService::UsesCloud());
  CloudAccountService::Bootstrap();
  CloudAccountService::Current()->Apply(AcceptableSnapshot());
  EXPECT_EQ(heard, 0);
}

TEST_F(AccountState, WalletLabelShortensLongKeysOnly) {
  auto snapshot = AcceptableSnapshot();
  snapshot->wallet = "ABCDEFGHIJKL";  // 12 units
  account_->Apply(snapshot);
  EXPECT_EQ(account_->WalletLabel(), "");
  // Changed in place after Apply. The label follows without another Apply, so it is worked out
  // from the held snapshot on each call.
  snapshot->wallet = "ABCDEFGHIJKLM";  // 13 units
  EXPECT_EQ(account_->WalletLabel(), "ABCDE\xE2\x80\xA6IJKLM");
}

TEST_F(AccountState, OperationsWithoutABackendAreRefusedAsNotConfigured) {
  account_->Apply(AcceptableSnapshot());
  auto action = account_->ActionAsync("upgrade", {});
  // Refused without sending anything, so the task is already complete and no frames have to run.
  ASSERT_TRUE(action.IsCompleted());
  EXPECT_FALSE(action.Result().has_value());
  EXPECT_EQ(account_->LastError(), "CLOUD_NOT_CONFIGURED");
  auto completion = account_->CompleteMatchAsync(true, 3, 0);
  ASSERT_TRUE(completion.IsCompleted());
  EXPECT_FALSE(completion.Result().confirmed);
  EXPECT_TRUE(completion.Result().reward.IsEmpty());
  EXPECT_EQ(account_->State(), CloudConnectionState::Synced);  // not a connectivity code
}

TEST(CloudConfigurationTest, OnlyAPlainHttpsOriginIsConfigured) {
  // The scheme may be in any case, a port and a bracketed IPv6 host are allowed, and the final
  // slash is optional. A path, user information, a query, a fragment or an empty host each make
  // the origin invalid.
  const std::pair<const char*, bool> cases[] = {
      {"https://api.example.test/", true},
      {"https://api.example.test", true},
      {"HTTPS://api.example.test:8443/", true},
      {"https://127.0.0.1:9000/", true},
      {"https://[::1]:9000/", true},
      {"http://api.example.test/", false},
      {"https://api.example.test/v1/", false},
      {"https://user:pw@api.example.test/", false},
      {"https://api.example.test/?x=1", false},
      {"https://api.example.test/#top", false},
      {"https:///", false},
      {"api.example.test", false},
      {"", false},
  };
  for (const auto& [origin, configured] : cases) {
    EXPECT_EQ(CloudConfiguration::IsValidOrigin(origin), configured) << origin;
  }
}

TEST(BackendRecordsTest, WrittenInDeclarationOrderAndReadLeniently) {
  CloudLogin login;
  login.wallet = "W";
  login.accessToken = "T";
  const std::string text = common::ToJsonText(login);
  // The order is checked by where the keys stand in the text: the login's own accessToken comes
  // after the snapshot fields.
  EXPECT_LT(text.find("\"wallet\""), text.find("\"revision\""));
  EXPECT_LT(text.find("\"reward\""), text.find("\"accessToken\""));
  // An absent profile is written out as null and not left out.
  EXPECT_NE(text.find("\"profile\":null"), std::string::npos);

  // Unknown keys are ignored, null texts read as empty, missing fields take their defaults.
  const auto profile = common::FromJsonText<CloudProfile>(
      R"({"coins": 12, "displayName": null, "future": [1, 2], "heroes": [{"id": "recruit"}]})",
      "answer");
  EXPECT_EQ(profile.coins, 12);
  EXPECT_EQ(profile.displayName, "");
  EXPECT_EQ(profile.locale, "en");
  EXPECT_EQ(profile.selectedHero, "recruit");
  ASSERT_TRUE(profile.heroes.has_value());
  // The entry gives only an id, so the defaults apply inside list elements as well.
  EXPECT_EQ(profile.heroes->at(0).powerLevel, 1);
  EXPECT_FALSE(profile.season.has_value());
  // The lookup returns a pointer into the list itself, and null when no id matches exactly. Case
  // counts.
  EXPECT_EQ(profile.Hero("recruit"), &profile.heroes->at(0));
  EXPECT_EQ(profile.Hero("RECRUIT"), nullptr);
  // A value of the wrong type and, below, text that is not JSON both end in the same exception
  // type, so a caller has one failure to handle.
  EXPECT_THROW(common::FromJsonText<CloudProfile>(R"({"coins": "many"})", "answer"),
               engine::assets::AssetError);
  EXPECT_THROW(common::FromJsonText<CloudProfile>("{", "answer"), engine::assets::AssetError);

  CloudReward reward{10, 20, 3, 40, 2};
  // Five different numbers, so two fields swapped in the conversion would show.
  EXPECT_EQ(reward.ToLocal(), MatchProgressReward(10, 20, 3, 40, 2));
}

TEST(BackendRoutesTest, MethodsTokensAndTheChallengeQuery) {
  const BackendRoute* config = FindBackendRoute("config");
  ASSERT_NE(config, nullptr);
  EXPECT_FALSE(config->post);
  EXPECT_FALSE(config->authenticated);
  const BackendRoute* challenge = FindBackendRoute(ChallengePath("a+b/c", "login"));
  // The lookup ignores the query: the full challenge path still finds the plain auth/challenge
  // route.
  ASSERT_NE(challenge, nullptr);
  EXPECT_EQ(challenge->path, routes::AuthChallenge);
  // The plus sign and the slash of the wallet are percent-encoded, as a bare plus in a query is
  // often read as a space.
  EXPECT_EQ(ChallengePath("a+b/c", "login"), "auth/challenge?wallet=a%2Bb%2Fc&purpose=login");
  const BackendRoute* claimAll = FindBackendRoute("economy/claim-all");
  ASSERT_NE(claimAll, nullptr);
  EXPECT_TRUE(claimAll->post);
  EXPECT_TRUE(claimAll->authenticated);
  // Only a whole path matches; a prefix or an unknown name gives null.
  EXPECT_EQ(FindBackendRoute("economy/"), nullptr);
  EXPECT_EQ(FindBackendRoute("profile/unknown"), nullptr);
  int gets = 0;
  for (const BackendRoute& route : BackendRoutes()) gets += route.post ? 0 : 1;
  EXPECT_EQ(gets, 5);  // config, auth/challenge, profile, payments/pending, payments/history
}

}  // namespace
}  // namespace brasswold::cloud
