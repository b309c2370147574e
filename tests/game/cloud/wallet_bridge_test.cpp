// The wallet bridge on its own object, against the test wallet app: one request at a time, the
// reply matching, the deadline with pauses, the closing steps, destruction, the plug-in trace
// and the copy of a signed purchase.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/core.h"
#include "engine/net/base64.h"
#include "engine/net/secure_random.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/cloud/platform_wallet_service.h"
#include "game/updates/update_configuration.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/test_wallet.h"

namespace brasswold::cloud {
namespace {

using engine::core::Task;
using testing::TestWalletApp;
using Reply = PlatformWalletService::Reply;

// The test app plays the plug-in: it notes what the bridge asks, answers by message or poll as its
// delivery setting says, and records how requests are closed. Time moves only when a test changes
// now_, and work proceeds only when frames are stepped, so both are under the test's control.
class WalletBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartFreshGame();
    // The clock reads now_ through this fixture, so adding to now_ moves time at once. TearDown
    // must take the clock away again, because it would otherwise point into a destroyed fixture.
    engine::core::Time::SetUtcNowOverride([this] { return now_; });
    // Replies are addressed to an object by name; a reply sent to a different name is ignored, as
    // a test below shows.
    object_ = engine::core::GameObject::Create("QuellmarkCloudAccount");
    bridge_ = object_->AddComponent<PlatformWalletService>();
    bridge_->SetPlugin(app_);
  }
  void TearDown() override {
    engine::core::Runtime::Reset();
    engine::core::Time::SetUtcNowOverride(nullptr);
    engine::assets::Resources::UnloadAll();
  }

  // Call this before the requests to be traced. Begin() puts one entry of its own at the front,
  // which tests comparing the whole list have to allow for.
  static void EnableTrace() {
    auto config = std::make_shared<updates::UpdateConfiguration>();
    config->betaEnabled = true;
    engine::assets::Resources::Override<updates::UpdateConfiguration>(
        updates::UpdateConfiguration::kResourcePath, config);
    PaymentDiagnostics::Begin();
  }

  // Steps frames until the task ends or the limit is reached. It checks nothing itself, so the
  // caller has to look at Outcome() or IsCompleted() afterwards.
  template <class T>
  static void Run(const Task<T>& task, int frames = 30) {
    engine::core::RunUntilComplete([&] { return task.IsCompleted(); }, frames);
  }
  // The code of the task's failure: "" on success, "-" for a failure without a code.
  template <class T>
  static std::string Outcome(const Task<T>& task) {
    // A value that no code uses, so an unfinished task cannot pass for a success or a failure.
    if (!task.IsCompleted()) return "(running)";
    try {
      task.Result();
      return "";
    } catch (const CloudException& e) {
      return e.Code();
    } catch (...) {
      return "-";
    }
  }
  // Compares the whole list of endings, so it checks the order and also that nothing was closed
  // twice. The list has to be empty when the request starts; Connect() sees to that for the first
  // one.
  void ExpectClosed(const std::string& id) {
    EXPECT_EQ(bridge_->OpenRequestId(), "");
    EXPECT_EQ(bridge_->SignRequestId(), "");
    EXPECT_EQ(app_->endings, (std::vector<std::string>{"acknowledge " + id, "cancel " + id}));
  }
  void Connect() {
    auto connect = bridge_->ConnectAsync();
    Run(connect);
    // An assertion in a helper leaves the helper only; the calling test goes on.
    ASSERT_EQ(Outcome(connect), "");
    // The connect leaves its own closing steps, which would upset ExpectClosed(). The list of
    // requests is kept, so the connect still counts as the first of them.
    app_->endings.clear();
    app_->acknowledged.clear();
    app_->cancelled.clear();
  }
  static std::vector<std::string> Entries() {
    const auto& e = PaymentDiagnostics::Entries();
    return {e.begin(), e.end()};
  }

  // Seconds; the tests add the deadline constant and fractions of a second to it directly.
  double now_ = 1'800'000'000;
  // Shared with the bridge, so the app and its records can still be read after the bridge has been
  // destroyed.
  std::shared_ptr<TestWalletApp> app_ = std::make_shared<TestWalletApp>();
  engine::core::GameObject* object_ = nullptr;
  PlatformWalletService* bridge_ = nullptr;
};

TEST_F(WalletBridge, ASecondRequestWhileOneIsOpenFailsAtOnceAndTouchesNothing) {
  Connect();
  // The app takes the request but gives no answer, which holds it open for as long as the test
  // needs.
  app_->delivery = TestWalletApp::Delivery::Never;
  auto signing = bridge_->SignMessageAsync({1, 2, 3});
  engine::core::FrameDriver::StepFrames(3);
  const std::string open = bridge_->OpenRequestId();
  ASSERT_FALSE(open.empty());

  auto login = bridge_->LoginAsync("https://backend.test/", "", {"backend.test", "Quellmark "});
  // No frame is stepped between the call and this check, so a refusal that took even one frame
  // would read "(running)".
  EXPECT_EQ(Outcome(login), "WALLET_BUSY");
  auto another = bridge_->SignTransactionAsync({4});
  EXPECT_EQ(Outcome(another), "WALLET_BUSY");
  EXPECT_EQ(app_->requests.size(), 2u);  // the connect and the open signing
  EXPECT_EQ(bridge_->OpenRequestId(), open);
  EXPECT_TRUE(app_->endings.empty());
  // A login that really starts shows Connecting at once, so this proves the refused one did not
  // touch the state.
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Connected);

  app_->delivery = TestWalletApp::Delivery::Message;
  // The fields are id, value, wallet, error and challenge id, in that order. The open request
  // began while the app was silent, so its answer has to be sent by hand.
  Reply reply{open, engine::net::Base64Encode(std::string_view("sig")), app_->PublicKey(), "", ""};
  app_->Deliver("QuellmarkCloudAccount", common::ToJsonText(reply));
  Run(signing);
  EXPECT_EQ(Outcome(signing), "");
  ExpectClosed(open);
}

TEST_F(WalletBridge, RequestIdsAreRandomHexAndEveryEndingIsAcknowledgedThenCancelled) {
  Connect();
  std::set<std::string> ids;
  for (int i = 0; i < 5; ++i) {
    // Each round compares the complete list of endings, so those of the round before must go.
    app_->endings.clear();
    // Rounds 1 and 3 are rejected and 0, 2 and 4 succeed, so both kinds of ending are held to the
    // same closing steps. The set failure serves one request, which lets the following round
    // succeed.
    if (i % 2) app_->failNext["message"] = "WALLET_REJECTED";
    auto signing = bridge_->SignMessageAsync({static_cast<uint8_t>(i)});
    Run(signing);
    EXPECT_EQ(Outcome(signing), i % 2 ? "WALLET_REJECTED" : "");
    const std::string id = app_->requests.back().id;
    // Sixteen bytes, written as two hex digits each.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(app_->requests.back().objectName, "QuellmarkCloudAccount");
    ExpectClosed(id);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 5u);
}

TEST_F(WalletBridge, RepliesCountOnlyFromTheAttachedPlugInForTheOpenIdAndTheAccountObject) {
  Connect();
  app_->delivery = TestWalletApp::Delivery::Never;
  auto signing = bridge_->SignMessageAsync({9});
  engine::core::FrameDriver::StepFrames(2);
  const std::string id = bridge_->OpenRequestId();
  const std::string value = engine::net::Base64Encode(std::string_view("signature"));
  // All but the id is right in these replies, so a refusal can only be due to the id, the receiver
  // or the plug-in.
  auto reply = [&](const std::string& forId) {
    return common::ToJsonText(Reply{forId, value, app_->PublicKey(), "", ""});
  };

  app_->Deliver("QuellmarkCloudAccount", reply(engine::net::NewHexId()));  // another id
  app_->Deliver("QuellmarkCloudAccount", reply(""));                       // no id
  // A near miss: the last digit changed (whatever the random id ends in).
  app_->Deliver("QuellmarkCloudAccount", reply(id.substr(0, 31) + (id.back() == '0' ? "1" : "0")));
  app_->Deliver("SomeOtherObject", reply(id));  // another receiver
  // A plug-in the bridge let go of cannot answer for the one it holds now.
  auto stale = std::make_shared<TestWalletApp>();
  // Exchanging the plug-in and putting the first one back leaves the request open; the reply from
  // the released one carries the right id and receiver and still must not count.
  bridge_->SetPlugin(stale);
  bridge_->SetPlugin(app_);
  stale->Deliver("QuellmarkCloudAccount", reply(id));
  engine::core::FrameDriver::StepFrames(3);
  // Without this check a wrongly accepted reply would go unnoticed, since it carries the same
  // signature as the right one.
  EXPECT_FALSE(signing.IsCompleted());

  app_->Deliver("QuellmarkCloudAccount", reply(id));
  app_->Deliver("QuellmarkCloudAccount", reply(id));  // twice is harmless
  Run(signing);
  ASSERT_EQ(Outcome(signing), "");
  // Signing a message returns the decoded bytes, not the base64 text that the reply carried.
  EXPECT_EQ(std::string(signing.Result().begin(), signing.Result().end()), "signature");
}

TEST_F(WalletBridge, ARepliedErrorIsTheCodeAndAnUndecodableSignatureIsAFailureWithoutOne) {
  EnableTrace();
  Connect();
  app_->failNext["sign"] = "WALLET_SESSION_CLOSED";
  auto rejected = bridge_->SignTransactionAsync({1, 2});
  Run(rejected);
  EXPECT_EQ(Outcome(rejected), "WALLET_SESSION_CLOSED");
  EXPECT_NE(std::find(Entries().begin(), Entries().end(),
                      "QM_PAY_08_SIGN_CALLBACK_ERROR: WALLET_SESSION_CLOSED"),
            Entries().end());

  // The id is left empty for the app to fill in: the bridge ignores a reply without one, yet this
  // request comes to an end.
  app_->scriptNext["sign"] = Reply{"", "not base64!", app_->PublicKey(), "", ""};
  auto garbled = bridge_->SignTransactionAsync({1, 2});
  Run(garbled);
  EXPECT_EQ(Outcome(garbled), "-");
  EXPECT_EQ(Entries().back(), "QM_PAY_08_SIGN_CALLBACK_ERROR: INVALID_CALLBACK");

  // An empty value would decode to zero bytes without complaint, so it has to be refused as a
  // signature on its own account.
  app_->scriptNext["message"] = Reply{"", "", app_->PublicKey(), "", ""};
  auto empty = bridge_->SignMessageAsync({1});
  Run(empty);
  EXPECT_EQ(Outcome(empty), "-");
}

TEST_F(WalletBridge, ASigningReplyLeavesItsTraceAndALateOneIsTracedButIgnored) {
  EnableTrace();
  Connect();
  // A signed transaction in outline: a count of one, a 64-byte signature and 10 more bytes. That
  // makes 75, the number in the last trace entry below.
  std::vector<uint8_t> wire(1 + 64 + 10, 0);
  wire[0] = 1;
  auto signing = bridge_->SignTransactionAsync(wire);
  Run(signing);
  ASSERT_EQ(Outcome(signing), "");
  const std::vector<std::string> expected = {
      "QM_PAY_10_ZARNIC_CALLBACK_RECEIVED: PENDING_MATCH",
      "QM_PAY_10_ZARNIC_CALLBACK_RECEIVED: REPLY_VALUE_PRESENT",
      "QM_PAY_10_ZARNIC_CALLBACK_RECEIVED: REPLY_ERROR_ABSENT",
      "QM_PAY_10_ZARNIC_CALLBACK_RECEIVED: TASK_COMPLETED",
      "QM_PAY_07_SIGN_CALLBACK_RECEIVED bytes=75",
  };
  auto entries = Entries();
  // Guards the step back of five entries in the next line; only the tail is compared, because the
  // opening of the trace and the sending of the request were recorded before it.
  ASSERT_GE(entries.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(entries.end() - 5, entries.end()), expected);

  // This id was right a moment ago, but its request is closed, so the reply finds nothing waiting.
  const std::string last = app_->requests.back().id;
  app_->Deliver("QuellmarkCloudAccount",
                common::ToJsonText(Reply{last, "c2ln", app_->PublicKey(), "", ""}));
  // The late reply is traced during the delivery itself; no frame is needed.
  EXPECT_EQ(Entries().back(), "QM_PAY_10_ZARNIC_CALLBACK_RECEIVED: PENDING_NOT_FOUND");
  EXPECT_EQ(bridge_->OpenRequestId(), "");
}

TEST_F(WalletBridge, AnotherWalletMayAnswerAConnectOrLoginButNeverASigning) {
  Connect();
  const testing::TestWalletKey other(3);
  app_->answerAs = other.PublicKey();
  auto signing = bridge_->SignMessageAsync({1});
  Run(signing);
  EXPECT_EQ(Outcome(signing), "WALLET_CHANGED");
  // The refused answer must not replace the connected wallet either.
  EXPECT_EQ(bridge_->GetPublicKey(), app_->PublicKey());

  app_->scriptNext["login"] = Reply{"", "c2lnbmF0dXJl", other.PublicKey(), "", "challenge-9"};
  auto login = bridge_->LoginAsync("https://backend.test/", "", {"backend.test", "Quellmark "});
  Run(login);
  ASSERT_EQ(Outcome(login), "");
  EXPECT_EQ(login.Result().wallet, other.PublicKey());
  EXPECT_EQ(login.Result().challengeId, "challenge-9");
  // A login passes the signature on as the base64 text it got, unlike message signing, which
  // decodes it.
  EXPECT_EQ(login.Result().signature, "c2lnbmF0dXJl");
  // The login succeeded under another wallet, so the bridge adopts that one.
  EXPECT_EQ(bridge_->GetPublicKey(), other.PublicKey());
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Connected);
}

TEST_F(WalletBridge, AFailedLoginKeepsAnEarlierConnectionAndAFailedConnectLeavesNone) {
  Connect();
  app_->scriptNext["login"] = Reply{"", "c2ln", app_->PublicKey(), "", ""};  // no challenge id
  auto login = bridge_->LoginAsync("https://backend.test/", "", {"backend.test", "Quellmark "});
  // Set by the call itself, before any frame, although a wallet was connected. The failure below
  // has to put the earlier state back.
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Connecting);
  Run(login);
  EXPECT_EQ(Outcome(login), "INVALID_CHALLENGE");
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Connected);
  EXPECT_EQ(bridge_->GetPublicKey(), app_->PublicKey());

  // Connected already: a connect asks nothing.
  const size_t asked = app_->requests.size();
  Run(bridge_->ConnectAsync());
  EXPECT_EQ(app_->requests.size(), asked);

  // Drops the wallet first, so the failed connect that follows has no earlier connection to return
  // to.
  auto disconnect = bridge_->DisconnectAsync();
  Run(disconnect);
  app_->failNext["connect"] = "PHANTOM_CONNECT_REJECTED";
  auto connect = bridge_->ConnectAsync();
  Run(connect);
  EXPECT_EQ(Outcome(connect), "PHANTOM_CONNECT_REJECTED");
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Disconnected);
  EXPECT_EQ(bridge_->GetPublicKey(), "");

  const size_t before = app_->requests.size();
  Run(bridge_->DisconnectAsync());  // no wallet: the plug-in hears nothing
  EXPECT_EQ(app_->requests.size(), before);
  EXPECT_EQ(bridge_->ConnectionState(), WalletConnectionState::Disconnected);
}

TEST_F(WalletBridge, NoReplyForTenMinutesTimesOut) {
  Connect();
  app_->delivery = TestWalletApp::Delivery::Never;
  auto signing = bridge_->SignMessageAsync({1});
  engine::core::FrameDriver::StepFrames(5);
  const std::string id = bridge_->OpenRequestId();
  // The clock stands still between these changes, so the request is now exactly one second short
  // of its deadline. Adding that second reaches the limit without passing it, and that is enough
  // to time out.
  now_ += PlatformWalletService::kReplyDeadlineSeconds - 1;
  engine::core::FrameDriver::StepFrames(5);
  EXPECT_FALSE(signing.IsCompleted());
  now_ += 1;
  Run(signing);
  EXPECT_EQ(Outcome(signing), "WALLET_TIMEOUT");
  ExpectClosed(id);
  // The bridge also asks the plug-in for a reply while it waits, and does not rely on messages
  // alone.
  EXPECT_GT(app_->polls, 0);
}

TEST_F(WalletBridge, APauseStopsTheDeadlineAndAReplyAtResumeStillCompletes) {
  Connect();
  app_->delivery = TestWalletApp::Delivery::Never;
  auto signing = bridge_->SignMessageAsync({1});
  engine::core::FrameDriver::StepFrames(3);
  const std::string id = bridge_->OpenRequestId();

  engine::core::Runtime::BroadcastPause(true);
  // Read after the pause has begun, so polls from the first frames do not count against the check
  // below.
  const int polls = app_->polls;
  // Twenty minutes, twice the ten a request is given, so a deadline that kept running would have
  // ended it.
  now_ += 20 * 60;
  engine::core::FrameDriver::StepFrames(30);
  EXPECT_FALSE(signing.IsCompleted());
  EXPECT_EQ(app_->polls, polls);  // not polled while paused

  // The clock does not move from here on, so the reply arrives within the short grace after a
  // resume that the next test measures.
  engine::core::Runtime::BroadcastPause(false);
  engine::core::FrameDriver::StepFrames(2);
  app_->Deliver("QuellmarkCloudAccount",
                common::ToJsonText(Reply{id, "c2ln", app_->PublicKey(), "", ""}));
  Run(signing);
  EXPECT_EQ(Outcome(signing), "");
  ExpectClosed(id);
}

TEST_F(WalletBridge, WithoutAReplyByOneSecondAfterTheResumeTheRequestTimesOut) {
  Connect();
  app_->delivery = TestWalletApp::Delivery::Never;
  auto signing = bridge_->SignMessageAsync({1});
  engine::core::FrameDriver::StepFrames(3);
  engine::core::Runtime::BroadcastPause(true);
  now_ += 20 * 60;
  engine::core::FrameDriver::StepFrames(3);
  engine::core::Runtime::BroadcastPause(false);
  // The pause outlasted the deadline, so just one second of grace is left. At 0.9 the request
  // still waits; the further 0.1 completes the second and ends it.
  now_ += 0.9;
  engine::core::FrameDriver::StepFrames(3);
  EXPECT_FALSE(signing.IsCompleted());
  now_ += 0.1;
  Run(signing);
  EXPECT_EQ(Outcome(signing), "WALLET_TIMEOUT");
}

TEST_F(WalletBridge, APolledReplyCompletesAndAMalformedOneIsRecordedAndIgnored) {
  EnableTrace();
  Connect();
  app_->delivery = TestWalletApp::Delivery::PollOnly;
  // The text breaks off before its value. Such a reply cannot be matched to a request, so it is
  // recorded and the open request goes on waiting.
  app_->rawNext = "{\"id\": ";
  auto signing = bridge_->SignTransactionAsync({1});
  engine::core::FrameDriver::StepFrames(20);
  EXPECT_FALSE(signing.IsCompleted());
  EXPECT_EQ(Entries().back(), "QM_PAY_08_SIGN_CALLBACK_ERROR: INVALID_CALLBACK");
  // The wallet app's valid reply, picked up by the next poll.
  const std::string id = bridge_->OpenRequestId();
  std::vector<uint8_t> wire(1 + 64 + 3, 0);
  wire[0] = 1;
  // Stored under its request's id, where a poll finds it; nothing is sent to the bridge.
  app_->held[id] =
      common::ToJsonText(Reply{id, engine::net::Base64Encode(wire), app_->PublicKey(), "", ""});
  Run(signing);
  EXPECT_EQ(Outcome(signing), "");
  ExpectClosed(id);
}

TEST_F(WalletBridge, DestroyingTheBridgeCancelsTheOpenSigningAndStillClosesIt) {
  Connect();
  app_->delivery = TestWalletApp::Delivery::Never;
  auto signing = bridge_->SignTransactionAsync({1});
  engine::core::FrameDriver::StepFrames(2);
  const std::string id = bridge_->OpenRequestId();
  ASSERT_EQ(bridge_->SignRequestId(), id);
  // The request is still open here. Its task has to be finished by the destruction, or the code
  // waiting for the signature would wait for good.
  engine::core::GameObject::Destroy(object_);
  Run(signing);
  EXPECT_EQ(Outcome(signing), "WALLET_CANCELLED");
  // Read from the app instead of through ExpectClosed(), which would call the bridge that no
  // longer exists.
  EXPECT_EQ(app_->endings, (std::vector<std::string>{"acknowledge " + id, "cancel " + id}));
}

TEST_F(WalletBridge, ThePlugInTraceIsImportedOnceInItsOrderAboveTheHighestSequence) {
  EnableTrace();
  using Entry = PlatformWalletService::NativeEntry;
  // Each entry holds a sequence number, a name, a result and a byte count. After 3 the highest
  // seen is 3, so the entry numbered 2 is passed over and 5 is taken. A result of OK and a count
  // of -1 add nothing to the text; WALLET_TIMEOUT and 120 do.
  app_->traceEntries = {Entry{3, "QM_PAY_05_ANDROID_MWA_STARTED", "OK", -1},
                        Entry{2, "QM_PAY_ANDROID_SIGN_CALLED", "OK", -1},
                        Entry{5, "PHANTOM_TRANSACTION_CALLBACK", "WALLET_TIMEOUT", 120}};
  engine::core::FrameDriver::StepFrames(2);
  auto entries = Entries();
  // Leaves out the first entry, which Begin() wrote.
  EXPECT_EQ(std::vector<std::string>(entries.begin() + 1, entries.end()),
            (std::vector<std::string>{"QM_PAY_05_ANDROID_MWA_STARTED",
                                      "PHANTOM_TRANSACTION_CALLBACK: WALLET_TIMEOUT bytes=120"}));
  // Nothing again, also after the plug-in began a fresh trace of its own.
  PaymentDiagnostics::Begin();
  bridge_->ResetPaymentDiagnostics();
  EXPECT_EQ(app_->diagnosticsBegun, std::vector<bool>{true});
  // The highest number, 5, outlives the reset: 4 is dropped and 6 is imported. The three older
  // entries are still in the app's list and must not come in again.
  app_->traceEntries.push_back(Entry{4, "QM_PAY_ANDROID_AUTHORIZE_OK", "OK", -1});
  app_->traceEntries.push_back(Entry{6, "QM_PAY_ANDROID_MWA_CONNECTED", "OK", -1});
  // Lets enough time pass for the bridge to read the trace again.
  engine::core::FrameDriver::StepSeconds(1.0);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"QM_PAY_01_BUY_TAPPED", "QM_PAY_ANDROID_MWA_CONNECTED"}));
}

TEST_F(WalletBridge, TheSignedPurchaseCopyReadsAsNoneWhenEmptyAndAsItsRecordOtherwise) {
  const std::string wallet = app_->PublicKey();
  // The app holds nothing for this wallet yet, and that must read as no purchase instead of as a
  // record with empty fields.
  EXPECT_FALSE(bridge_->ReadSignedPurchase(wallet));
  app_->purchases[wallet] = {"order-1", "", "AAEC"};
  auto kept = bridge_->ReadSignedPurchase(wallet);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->orderId, "order-1");
  EXPECT_EQ(kept->signedTransactionBase64, "AAEC");
  bridge_->PreparePurchase("order-2", wallet, "2030-01-01T00:00:00Z");
  EXPECT_EQ(app_->prepared.back().expiresAt, "2030-01-01T00:00:00Z");
  // Copies are looked up by wallet but cleared by order, and preparing order-2 in between does not
  // stop order-1 from being cleared.
  bridge_->ClearSignedPurchase("order-1");
  EXPECT_FALSE(bridge_->ReadSignedPurchase(wallet));
}

TEST_F(WalletBridge, ReplyTextsParseOrAreRefused) {
  // The word null is valid JSON that holds no reply, so it gives an empty result, whereas the
  // texts at the end of this test throw.
  EXPECT_FALSE(PlatformWalletService::ParseReply("null"));
  // A null field reads as empty text and an unknown field is skipped, so neither costs the rest of
  // the reply.
  auto reply = PlatformWalletService::ParseReply(
      R"({"id":"a","value":null,"wallet":"w","error":"","challengeId":"c","extra":1})");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->id, "a");
  EXPECT_EQ(reply->value, "");
  EXPECT_EQ(reply->challengeId, "c");
  // In turn: nothing at all, a list, a bare string, an id of the wrong type and an object that
  // breaks off.
  for (const char* bad : {"", "[1]", "\"text\"", "{\"id\": 5}", "{\"id\""})
    EXPECT_THROW(PlatformWalletService::ParseReply(bad), std::exception) << bad;
}

}  // namespace
}  // namespace brasswold::cloud
