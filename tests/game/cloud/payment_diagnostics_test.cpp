/*
 * Checks the payment trace: which stages enter it, how an entry is worded, when a purchase counts
 * as running, and how error codes are reduced to a known list. The trace is static state shared by
 * the whole process, so the fixture resets it around each test and installs a beta configuration,
 * without which nothing is recorded. Begin or BeginWallet opens a fresh trace, Record adds to it,
 * and the tests read the result through Entries, DisplayText, the captured log and the Changed
 * event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "game/cloud/cloud_exception.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/updates/update_configuration.h"

namespace brasswold::cloud {
namespace {

using engine::assets::Resources;
using updates::UpdateConfiguration;

class PaymentDiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PaymentDiagnostics::Reset();
    Configure(true, "beta");
  }
  void TearDown() override {
    PaymentDiagnostics::Reset();
    // Drops the configuration override, which would otherwise remain for whichever test runs next.
    Resources::UnloadAll();
  }
  // Both values count: the trace is on with true and "beta", and off if either one differs.
  static void Configure(bool betaEnabled, const std::string& channel) {
    auto config = std::make_shared<UpdateConfiguration>();
    config->betaEnabled = betaEnabled;
    config->channel = channel;
    Resources::Override<UpdateConfiguration>(UpdateConfiguration::kResourcePath, config);
  }
  engine::core::LogCapture log_;
};

TEST_F(PaymentDiagnosticsTest, AnEntryIsTheStageWithItsSafeCodeAndAByteCountInRange) {
  struct Case {
    const char* stage;
    const char* code;
    // A count of -1 stands for none. Counts from 0 to 1500 are shown, and 1501 is left out while
    // the stage is still recorded.
    int bytes;
    const char* entry;
  } cases[] = {
      {"QM_PAY_02_ORDER_CREATED", "OK", -1, "QM_PAY_02_ORDER_CREATED"},
      {"QM_PAY_19_FAILED", "ORDER_EXPIRED", -1, "QM_PAY_19_FAILED: ORDER_EXPIRED"},
      {"QM_PAY_07_SIGN_CALLBACK_RECEIVED", "OK", 412, "QM_PAY_07_SIGN_CALLBACK_RECEIVED bytes=412"},
      {"QM_PAY_07_SIGN_CALLBACK_RECEIVED", "OK", 0, "QM_PAY_07_SIGN_CALLBACK_RECEIVED bytes=0"},
      {"QM_PAY_07_SIGN_CALLBACK_RECEIVED", "OK", 1500,
       "QM_PAY_07_SIGN_CALLBACK_RECEIVED bytes=1500"},
      {"QM_PAY_07_SIGN_CALLBACK_RECEIVED", "OK", 1501, "QM_PAY_07_SIGN_CALLBACK_RECEIVED"},
      {"QM_PAY_08_SIGN_CALLBACK_ERROR", "WALLET_TIMEOUT", -1,
       "QM_PAY_08_SIGN_CALLBACK_ERROR: WALLET_TIMEOUT"},
      {"QM_PAY_19_FAILED", "wallet 7xKXtg2 refused", 3,
       "QM_PAY_19_FAILED: UNCLASSIFIED_ERROR bytes=3"},
      {"QM_PAY_19_FAILED", "", -1, "QM_PAY_19_FAILED: UNCLASSIFIED_ERROR"},
  };
  for (const auto& c : cases) {
    // Begin clears the trace and adds an entry of its own, so each case ends with exactly two.
    PaymentDiagnostics::Begin();
    PaymentDiagnostics::Record(c.stage, c.code, c.bytes);
    ASSERT_EQ(PaymentDiagnostics::Entries().size(), 2u) << c.entry;
    EXPECT_EQ(PaymentDiagnostics::Entries().back(), c.entry);
    EXPECT_TRUE(log_.Contains(std::string("[QuellmarkPayment] ") + c.entry));
  }
  // The free text in one of the codes was replaced by UNCLASSIFIED_ERROR before logging, so no
  // part of it may appear.
  EXPECT_FALSE(log_.Contains("7xKXtg2"));
}

TEST_F(PaymentDiagnosticsTest, TheTraceKeepsTheLastTwentyAndShowsThemWithoutPrefixes) {
  EXPECT_EQ(PaymentDiagnostics::DisplayText(),
            "WALLET / PAYMENT DEBUG \xc2\xb7 BETA \xc2\xb7 PURCHASE=0\nNO PURCHASE TRACE");
  PaymentDiagnostics::Begin();  // the first entry, BUY_TAPPED
  // With the entry from Begin that makes 21 for 20 places. The oldest falls out, which leaves
  // bytes=0 at the front, while the event count stays at 21.
  for (int i = 0; i < 20; ++i) PaymentDiagnostics::Record("QM_PAY_16_VERIFY_STARTED", "OK", i);
  const auto& entries = PaymentDiagnostics::Entries();
  ASSERT_EQ(entries.size(), PaymentDiagnostics::kCapacity);
  EXPECT_EQ(entries.front(), "QM_PAY_16_VERIFY_STARTED bytes=0");
  EXPECT_EQ(PaymentDiagnostics::PurchaseEventCount(), 21);
  std::string text = PaymentDiagnostics::DisplayText();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(
      text.rfind(
          "WALLET / PAYMENT DEBUG \xc2\xb7 BETA \xc2\xb7 PURCHASE=21\n16_VERIFY_STARTED bytes=0\n",
          0),
      0u)
      << text;
  // One heading and 20 entries make 21 lines, hence 20 line breaks and none at the end.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
  EXPECT_EQ(text.find("QM_PAY_"), std::string::npos);
}

TEST_F(PaymentDiagnosticsTest, PurchaseStagesNeedARunningPurchaseAndUnknownStagesNeverEnter) {
  PaymentDiagnostics::Record("QM_PAY_03_PREPARED", "OK");    // before any Begin
  PaymentDiagnostics::Record("WALLET_LOGIN_SIGNED", "OK");   // a wallet stage by its prefix
  PaymentDiagnostics::Record("PHANTOM_CONNECT_OK", "OK");    // a listed wallet stage
  PaymentDiagnostics::Record("WALLET_SOMETHING_NEW", "OK");  // wallet-like, but not listed
  PaymentDiagnostics::Record("", "OK");
  // Five records were made and two entered. An unlisted name is dropped without a trace, even when
  // it looks like a wallet stage.
  EXPECT_EQ(PaymentDiagnostics::Entries(),
            (std::deque<std::string>{"WALLET_LOGIN_SIGNED", "PHANTOM_CONNECT_OK"}));
  EXPECT_EQ(PaymentDiagnostics::PurchaseEventCount(), 0);

  // Starts over with its own entry but opens no purchase, so the QM_PAY stages on either side of
  // WalletConnected are still dropped.
  PaymentDiagnostics::BeginWallet();
  PaymentDiagnostics::Record("QM_PAY_03_PREPARED", "OK");
  PaymentDiagnostics::WalletConnected();
  PaymentDiagnostics::Record("QM_PAY_03_PREPARED", "OK");
  EXPECT_EQ(PaymentDiagnostics::Entries(),
            (std::deque<std::string>{"CONNECT_CLICKED", "WALLET_CONNECTED"}));
  EXPECT_FALSE(PaymentDiagnostics::HasPurchase());

  PaymentDiagnostics::Begin();
  PaymentDiagnostics::Record("QM_PAY_03_PREPARED", "OK");
  EXPECT_TRUE(PaymentDiagnostics::HasPurchase());
  EXPECT_EQ(PaymentDiagnostics::PurchaseEventCount(), 2);
  PaymentDiagnostics::WalletConnected();
  // Connecting a wallet ends the running purchase and sets its count from 2 to 0. Its own entry
  // joins the two already there.
  EXPECT_EQ(PaymentDiagnostics::PurchaseEventCount(), 0);
  EXPECT_EQ(PaymentDiagnostics::Entries().size(), 3u);  // the entries stay
}

TEST_F(PaymentDiagnosticsTest, OnlyABetaConfigurationEnablesTheTrace) {
  int raised = 0;
  auto subscription = PaymentDiagnostics::Changed().Subscribe([&] { ++raised; });
  // Each pair breaks one of the two conditions and keeps the other.
  const std::pair<bool, const char*> disabled[] = {{true, "production"}, {false, "beta"}};
  for (auto [beta, channel] : disabled) {
    PaymentDiagnostics::Reset();
    Configure(beta, channel);
    PaymentDiagnostics::Begin();
    PaymentDiagnostics::Record("WALLET_CONNECTED", "OK");
    EXPECT_FALSE(PaymentDiagnostics::Enabled());
    EXPECT_FALSE(PaymentDiagnostics::HasPurchase());
    EXPECT_TRUE(PaymentDiagnostics::Entries().empty());
  }
  // Neither the resets nor the ignored records may wake a listener.
  EXPECT_EQ(raised, 0);

  // A missing configuration is looked for again at the next read.
  PaymentDiagnostics::Reset();
  Resources::Remove(UpdateConfiguration::kResourcePath);
  EXPECT_FALSE(PaymentDiagnostics::Enabled());
  Resources::UnloadAll();
  Configure(true, "beta");
  // There was no Reset since the failed read, so the earlier false cannot have been remembered.
  EXPECT_TRUE(PaymentDiagnostics::Enabled());
}

TEST_F(PaymentDiagnosticsTest, AFailingListenerDoesNotReachTheRecorder) {
  int raised = 0;
  auto throwing = PaymentDiagnostics::Changed().Subscribe([&] {
    // Counted before the throw, so the total shows that the listener is called again after its
    // first failure.
    ++raised;
    throw std::runtime_error("view broke");
  });
  EXPECT_NO_THROW(PaymentDiagnostics::BeginWallet());
  EXPECT_NO_THROW(PaymentDiagnostics::Record("WALLET_CONNECTED", "OK"));
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(PaymentDiagnostics::Entries().size(), 2u);
}

TEST(PaymentDiagnosticsCodes, ErrorCodeKeepsListedCloudCodesOnly) {
  // The parameter keeps the concrete type of the failure. Taking a std::exception by value would
  // slice off the CloudException that ErrorCode looks for.
  auto code = [](auto failure) {
    return PaymentDiagnostics::ErrorCode(std::make_exception_ptr(failure));
  };
  EXPECT_EQ(code(CloudException("ORDER_EXPIRED")), "ORDER_EXPIRED");
  EXPECT_EQ(code(CloudException("SOME_SERVER_CODE")), "UNCLASSIFIED_ERROR");
  // The type decides, not the text: a listed code inside another exception is ignored.
  EXPECT_EQ(code(std::runtime_error("ORDER_EXPIRED")), "SERVICE_UNAVAILABLE");
  EXPECT_EQ(PaymentDiagnostics::ErrorCode(nullptr), "SERVICE_UNAVAILABLE");
  EXPECT_EQ(PaymentDiagnostics::SafeCode("INSUFFICIENT_SOL"), "INSUFFICIENT_SOL");
  // Codes are matched with their case.
  EXPECT_EQ(PaymentDiagnostics::SafeCode("insufficient_sol"), "UNCLASSIFIED_ERROR");
}

}  // namespace
}  // namespace brasswold::cloud
