// The wallet and account panel as a player meets it: opened from the settings' wallet row in the
// lobby, every action run against the fake backend over TLS on 127.0.0.1 and the test wallet
// (real signatures), the two-step deletion, the latest purchase, the beta debug view, and the
// panel without any account client or wallet.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/curl_http_client.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/main_menu_controller.h"
#include "game/lobby/wallet_account_panel.h"
#include "game/lobby/wallet_panel_screen.h"
#include "game/lobby/wallet_settings_entry.h"
#include "game/localization/game_localization.h"
#include "game/match_ui/match_loading_controller.h"
#include "tests/fakes/fake_backend_https.h"
#include "tests/fakes/fresh_game.h"
#include "tests/fakes/real_time_frames.h"
#include "tests/game/cloud/wallet_fixture.h"
#include "tests/game/lobby/lobby_scene.h"

namespace brasswold::lobby {
namespace {

using cloud::CloudAccountService;
using cloud::CloudConnectionState;
using engine::core::FrameDriver;
using engine::core::GameObject;
using localization::GameLanguage;
using localization::GameLocalization;

// The server is real, so real time passes between the frames too.
using testing::StepFramesUntil;

// What the panel shows, read off its labels and buttons.
struct Shown {
  std::string status, primary, secondary;
  // The false defaults let a guest's or a busy panel be written as three texts alone.
  // ExpectShown(*p, {"GUEST · LOCAL SAVE", "CONNECT WALLET", "CLOSE"}) therefore also demands that
  // refresh, disconnect and delete are hidden.
  bool refresh = false, disconnect = false, remove = false;
};

// The braces fill Shown by position, so the last three must stay in the order refresh, disconnect,
// delete. Two of them swapped would still compile and compare the wrong buttons.
Shown Read(const WalletAccountPanel& p) {
  return {p.status->text(),
          p.primaryLabel->text(),
          p.secondaryLabel->text(),
          p.refresh->gameObject()->activeSelf(),
          p.disconnect->gameObject()->activeSelf(),
          p.deleteButton->gameObject()->activeSelf()};
}

// Takes a fresh snapshot at each call and compares it field by field with EXPECT, so one wrong
// label does not hide the others. The flags carry a name because a bare true or false would not
// say which button failed.
void ExpectShown(const WalletAccountPanel& p, const Shown& want) {
  const Shown got = Read(p);
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.primary, want.primary);
  EXPECT_EQ(got.secondary, want.secondary);
  EXPECT_EQ(got.refresh, want.refresh) << "refresh";
  EXPECT_EQ(got.disconnect, want.disconnect) << "disconnect";
  EXPECT_EQ(got.remove, want.remove) << "delete";
}

// Puts the real HTTP client and a TLS server between the fixture's account and its fake backend.
// The tests press the panel's buttons, step frames until the account has settled, then compare
// what the panel shows with what the backend received.
class WalletPanelTest : public testing::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    engine::core::Runtime::SetHeadless(true);
    engine::net::Http::SetClient(nullptr);  // the real client, to the server below
    // Trusts the authority behind the test server's certificate, so that the client accepts the
    // TLS connection. server_ is a member and was built before SetUp runs, so its certificate and
    // origin can already be asked for.
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests(server_.authorityPem());
    backend_.domain = "127.0.0.1";
    Configure(server_.origin());
  }
  void TearDown() override {
    // The trusted authority and the language are static settings that outlive the fixture, so both
    // are put back before the next test.
    engine::net::CurlHttpClient::SetExtraTrustedCaForTests("");
    GameLocalization::UseForThisRun(GameLanguage::English);
    WalletTest::TearDown();
  }

  // The lobby up, the settings opened from it and the panel opened by the wallet row.
  WalletAccountPanel* OpenFromSettings() {
    // Gives null when the lobby did not load, which is why the tests assert on the pointer first.
    // The row is kept in row_ so that a test can later open the panel from the same caller.
    MainMenuController* menu = LoadLobby();
    if (!menu) return nullptr;
    WalletAccountPanel* panel = OpenWalletPanelFromSettings(*menu, &row_);
    FrameDriver::Step();
    return panel;
  }
  std::string Wallet() const { return account_->WalletLabel(); }
  // Most waits ask for this together with a state, because the panel's buttons cannot be used
  // while the account is busy and the next press has to count.
  bool Idle() const { return !account_->Busy(); }
  // Connects by the primary button and, at a first login, imports the guest save by it too.
  void LogInThroughThePanel(WalletAccountPanel& p) {
    p.primary->Press();
    // A first login stops at MigrationRequired to ask about the guest save, while an account that
    // has already chosen goes straight to Synced. Either ends the wait. A failed ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(StepFramesUntil([&] {
      return Idle() && (account_->State() == CloudConnectionState::MigrationRequired ||
                        account_->State() == CloudConnectionState::Synced);
    })) << account_->LastError().value_or("");
    // The primary button changes its meaning with the state: here it imports the guest save, but
    // once synced it would refresh. So it is pressed only while the choice is open.
    if (account_->State() == CloudConnectionState::MigrationRequired) p.primary->Press();
    ASSERT_TRUE(StepFramesUntil(
        [&] { return account_->State() == CloudConnectionState::Synced && Idle(); }));
  }

  // backend_ belongs to the base class, so it is built before this server and destroyed after it.
  // The server can hold on to it for its whole life.
  testing::FakeBackendHttpsServer server_{backend_};
  // Null until OpenFromSettings has run.
  WalletSettingsEntry* row_ = nullptr;
};

// Walks one account through guest, connecting, the choice of profile, synced and back to guest. At
// each stop it checks that the same two main buttons have taken on the labels of that state.
TEST_F(WalletPanelTest, AGuestConnectsImportsAndSeesTheAccountButtons) {
  WalletAccountPanel* p = OpenFromSettings();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->title->text(), "WALLET & CLOUD ACCOUNT");
  ExpectShown(*p, {"GUEST · LOCAL SAVE", "CONNECT WALLET", "CLOSE"});
  EXPECT_EQ(p->details->text(),
            "Guest play is free. Connect using a compatible Solana wallet. "
            "Never share your seed phrase.");
  // This test never calls EnableTrace, and without it the panel has no debug button at all, not
  // merely a hidden one.
  EXPECT_FALSE(p->paymentDebugButton) << "not a beta build";
  EXPECT_NE(p->gameObject()->transform().parent()->gameObject()->GetComponent<engine::ui::Canvas>(),
            nullptr)
      << "under the root canvas";

  p->primary->Press();
  // Checked without stepping a frame: the press itself must make the account busy and redraw the
  // panel, or a second press could slip in.
  ASSERT_TRUE(account_->Busy());
  ExpectShown(*p, {"CONNECTING WALLET", "PLEASE WAIT", "CLOSE"});
  for (auto* button : {p->primary.get(), p->secondary.get(), p->close.get()})
    EXPECT_FALSE(button->interactable()) << button->gameObject()->name();
  // Calls the panel directly, past the disabled buttons, to show that Close and Open themselves
  // refuse while busy. The search includes inactive panels, so neither a closed nor a doubled one
  // would go unnoticed.
  p->Close();
  WalletAccountPanel::Open(row_->gameObject());  // nothing opens or closes while busy
  EXPECT_EQ(engine::core::FindObjectsByType<WalletAccountPanel>(true).size(), 1u);

  ASSERT_TRUE(StepFramesUntil([&] {
    return account_->State() == CloudConnectionState::MigrationRequired;
  })) << account_->LastError().value_or("");
  // While the choice is open the player can still disconnect, but there is no profile yet to
  // refresh or delete, hence false, true, false.
  ExpectShown(*p, {"CHOOSE CLOUD PROFILE  ·  " + Wallet(), "IMPORT GUEST SAVE", "START FRESH",
                   false, true, false});
  EXPECT_NE(p->details->text().find("Import this installation once"), std::string::npos);

  p->primary->Press();
  ASSERT_TRUE(
      StepFramesUntil([&] { return account_->State() == CloudConnectionState::Synced && Idle(); }));
  ASSERT_EQ(backend_.migrations.size(), 1u);
  EXPECT_TRUE(backend_.migrations[0].importLocal);
  ExpectShown(*p, {"CLOUD SYNCED  ·  " + Wallet(), "REFRESH CLOUD", "CLOSE", true, true, true});
  EXPECT_EQ(p->details->text(),
            "Server balances are authoritative. Disconnect returns to your separate guest save.");

  p->disconnect->Press();
  ASSERT_TRUE(
      StepFramesUntil([&] { return account_->State() == CloudConnectionState::Guest && Idle(); }));
  ExpectShown(*p, {"GUEST · LOCAL SAVE", "CONNECT WALLET", "CLOSE"});
  // As a guest the secondary button closes the panel. One frame passes before the search, so that
  // the closing has taken effect.
  p->secondary->Press();
  FrameDriver::Step();
  EXPECT_EQ(engine::core::FindObjectsByType<WalletAccountPanel>(true).size(), 0u);
}

// The secondary button at the choice of profile must still tell the server that a choice was made,
// but with importLocal false. One migration is therefore expected here as well, not none.
TEST_F(WalletPanelTest, StartFreshSendsNoGuestSave) {
  WalletAccountPanel* p = OpenFromSettings();
  ASSERT_NE(p, nullptr);
  p->primary->Press();
  ASSERT_TRUE(StepFramesUntil(
      [&] { return account_->State() == CloudConnectionState::MigrationRequired; }));
  p->secondary->Press();
  ASSERT_TRUE(
      StepFramesUntil([&] { return account_->State() == CloudConnectionState::Synced && Idle(); }));
  ASSERT_EQ(backend_.migrations.size(), 1u);
  EXPECT_FALSE(backend_.migrations[0].importLocal);
  // The same button reads "CLOSE" in the other settled states, so this guards against the press
  // also closing the panel.
  EXPECT_NE(engine::core::FindFirstObjectByType<WalletAccountPanel>(), nullptr)
      << "the fresh start keeps the panel open";
}

// Goes through the prompt twice, first taking it back and then confirming. The backend's count of
// deletions shows that only the second round reaches the server.
TEST_F(WalletPanelTest, DeletingTakesTheButtonThenTheConfirmation) {
  WalletAccountPanel* p = OpenFromSettings();
  ASSERT_NE(p, nullptr);
  LogInThroughThePanel(*p);
  const std::string synced = "CLOUD SYNCED  ·  " + Wallet();

  p->deleteButton->Press();
  // The prompt changes only the primary label and the details. The status and the three account
  // buttons stay as they were.
  ExpectShown(*p, {synced, "DELETE CLOUD PROFILE", "CLOSE", true, true, true});
  // rfind with position 0 can match only at the start, so this asks whether the details begin with
  // the question.
  EXPECT_EQ(p->details->text().rfind("Permanently delete this cloud profile?", 0), 0u);
  p->secondary->Press();  // the first "CLOSE" only takes the question back
  EXPECT_FALSE(p->deleteConfirmation);
  ExpectShown(*p, {synced, "REFRESH CLOUD", "CLOSE", true, true, true});
  EXPECT_NE(engine::core::FindFirstObjectByType<WalletAccountPanel>(), nullptr);
  EXPECT_EQ(backend_.deletions, 0);

  p->deleteButton->Press();
  p->primary->Press();
  // Looked at straight after the press, before any frame: the prompt has to go at once, or a
  // second press could confirm again.
  EXPECT_FALSE(p->deleteConfirmation) << "hidden before the deletion runs";
  ASSERT_TRUE(
      StepFramesUntil([&] { return account_->State() == CloudConnectionState::Guest && Idle(); }));
  EXPECT_EQ(backend_.deletions, 1);
  // One signature came from the login and one from the deletion, which makes two.
  EXPECT_EQ(wallet_->signedMessages.size(), 2u) << "a fresh signature for the deletion";
  ExpectShown(*p, {"GUEST · LOCAL SAVE", "CONNECT WALLET", "CLOSE"});
}

TEST_F(WalletPanelTest, RefreshRecoversPaymentsOnlyWhenTheServerOffersIt) {
  for (const bool recovery : {false, true}) {
    SCOPED_TRACE(recovery ? "recovery enabled" : "recovery disabled");
    // Set before the login, since the panel acts on the capabilities read there. A change made
    // after it would not be seen by this pass.
    backend_.capabilities["paymentRecoveryEnabled"] = recovery;
    WalletAccountPanel* p = OpenFromSettings();
    ASSERT_NE(p, nullptr);
    LogInThroughThePanel(*p);  // the login reads what the server offers
    // Drops the requests of the login, so that the paths below belong to the refresh alone.
    backend_.ClearLog();
    p->refresh->Press();
    ASSERT_TRUE(StepFramesUntil([&] { return !backend_.Paths().empty() && Idle(); }));
    // With recovery on, this also waits for the one payment history request, as the account being
    // idle does not prove it has arrived. With recovery off the condition holds at once.
    ASSERT_TRUE(StepFramesUntil([&] {
      return !recovery || Received(std::string(cloud::routes::PaymentsHistory)).size() == 1;
    }));
    const std::vector<std::string> paths = backend_.Paths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), "profile") << "the profile first";
    EXPECT_EQ(Received(std::string(cloud::routes::PaymentsPending)).size(), recovery ? 1u : 0u);
    // Brings the account back to guest, so that the next pass logs in anew and reads the changed
    // capability.
    p->disconnect->Press();
    ASSERT_TRUE(StepFramesUntil(
        [&] { return account_->State() == CloudConnectionState::Guest && Idle(); }));
  }
}

TEST_F(WalletPanelTest, AnExpiredLoginOffersToConnectAgainAndShowsTheCode) {
  WalletAccountPanel* p = OpenFromSettings();
  ASSERT_NE(p, nullptr);
  LogInThroughThePanel(*p);
  // From here the server refuses the token, but the panel learns of it only with its next request.
  // The refresh below is what turns the state to Expired.
  backend_.tokenValid = false;
  p->primary->Press();  // "REFRESH CLOUD"
  ASSERT_TRUE(StepFramesUntil(
      [&] { return account_->State() == CloudConnectionState::Expired && Idle(); }));
  ExpectShown(*p, {"SESSION EXPIRED  ·  " + Wallet(), "CONNECT WALLET", "CLOSE", true, true, true});
  const std::string error = "\nACTION NOT COMPLETED · SESSION_EXPIRED";
  const std::string text = p->details->text();
  // Checked first because a text shorter than the error would make the subtraction below wrap
  // round and substr throw.
  ASSERT_GE(text.size(), error.size());
  EXPECT_EQ(text.substr(text.size() - error.size()), error);

  GameLocalization::SetLanguage(GameLanguage::French);  // the code stays as the server sent it
  // No frame is stepped after the language change, so the open panel must redraw from the change
  // itself. Only the words around the code are translated.
  EXPECT_NE(
      p->details->text().find(GameLocalization::T("ACTION NOT COMPLETED") + " · SESSION_EXPIRED"),
      std::string::npos);
  EXPECT_EQ(p->status->text(), GameLocalization::T("SESSION EXPIRED") + "  ·  " + Wallet());
  GameLocalization::SetLanguage(GameLanguage::English);

  p->primary->Press();
  ASSERT_TRUE(
      StepFramesUntil([&] { return account_->State() == CloudConnectionState::Synced && Idle(); }));
  // The first login and this one. The second ends in Synced without another choice of profile.
  EXPECT_EQ(backend_.logins, 2);
}

TEST_F(WalletPanelTest, TheLatestPurchaseShowsTheServersIdsAsPlainText) {
  // The treasury, the payments capability and the product are all in place before the login, which
  // reads what the server offers.
  backend_.treasury = kRecipient;
  backend_.capabilities["paymentsEnabled"] = true;
  // The price is in the token's smallest unit. USDC has six decimals, so 9990000 / 1000000 gives
  // the 9.99 expected in the details.
  backend_.AddProduct("GOLD_PASS_SEASON_1", "9990000");
  WalletAccountPanel* p = OpenFromSettings();
  ASSERT_NE(p, nullptr);
  LogInThroughThePanel(*p);
  auto purchase = account_->BuyAsync(std::string("GOLD_PASS_SEASON_1"));
  ASSERT_TRUE(StepFramesUntil([&] { return purchase.IsCompleted(); }));
  // Must hold before front() is called below, which is undefined on an empty history.
  ASSERT_FALSE(account_->PurchaseHistory().empty()) << account_->LastError().value_or("");
  const cloud::CloudOrder& order = account_->PurchaseHistory().front();
  EXPECT_NE(p->details->text().find("\nLATEST PURCHASE: GOLD_PASS_SEASON_1 · 9.99 USDC\n" +
                                    order.orderId + " · PURCHASE COMPLETE"),
            std::string::npos)
      << p->details->text();
  // With rich text off, an id that happened to contain markup would be shown letter by letter
  // instead of being styled.
  EXPECT_FALSE(p->details->supportRichText());
}

TEST_F(WalletPanelTest, BetaBuildsOfferThePaymentTraceOverTheCard) {
  EnableTrace();
  cloud::PaymentDiagnostics::Reset();
  EnableTrace();
  WalletAccountPanel* p = OpenFromSettings();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->paymentDebugButton);
  EXPECT_EQ(p->paymentDebugButton->gameObject()->name(), WalletAccountPanel::kDebugButtonName);
  EXPECT_EQ(p->paymentDebugButton->GetComponentInChildren<engine::ui::Text>()->text(),
            "PAYMENT DEBUG");
  // The seven are primary, secondary, refresh, disconnect, delete, close and debug. Hidden ones
  // are counted too, so an eighth would mean the debug button had been made twice.
  EXPECT_EQ(p->panel->gameObject()->GetComponentsInChildren<engine::ui::Button>(true).size(), 7u)
      << "one debug button, made once";

  p->paymentDebugButton->Press();
  ASSERT_TRUE(p->paymentDebugOverlay);
  EXPECT_EQ(p->paymentDebugText->text(), cloud::PaymentDiagnostics::DisplayText());
  EXPECT_FALSE(p->paymentDebugText->supportRichText());
  p->primary->Press();  // connecting records wallet stages into the open view
  ASSERT_TRUE(StepFramesUntil(
      [&] { return account_->State() == CloudConnectionState::MigrationRequired; }));
  // The view was opened before the connection began. Equality here means that it followed the new
  // entries without being reopened.
  EXPECT_EQ(p->paymentDebugText->text(), cloud::PaymentDiagnostics::DisplayText());
  EXPECT_NE(p->paymentDebugText->text().find("WALLET"), std::string::npos);

  p->ClosePaymentDebug();
  EXPECT_FALSE(p->paymentDebugOverlay);
  p->paymentDebugButton->Press();
  EXPECT_TRUE(p->paymentDebugOverlay) << "it opens again";
}

// ---- without the backend and wallet

class WalletPanelAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::StartFreshGame();
    engine::core::Runtime::SetHeadless(true);
    canvas_ = engine::ui::controls::CreateCanvas("Canvas");
    caller_ = engine::ui::controls::CreateButton("Caller", canvas_->gameObject(), "")->gameObject();
  }
  void TearDown() override { engine::core::Runtime::Reset(); }

  // Opens from caller_ and looks the panel up the same way, so the result is null when nothing was
  // opened and the existing panel when there was one.
  WalletAccountPanel* Opened() {
    WalletAccountPanel::Open(caller_);
    FrameDriver::Step();
    return WalletAccountPanel::Find(caller_);
  }

  engine::ui::Canvas* canvas_ = nullptr;
  GameObject* caller_ = nullptr;
};

TEST_F(WalletPanelAlone, WithoutAnAccountClientOnlyClosingDoesAnything) {
  ASSERT_EQ(CloudAccountService::Current(), nullptr);
  WalletAccountPanel* p = Opened();
  ASSERT_NE(p, nullptr);
  ExpectShown(*p, {"GUEST · LOCAL SAVE", "CONNECT WALLET", "CLOSE"});
  for (auto* b : {p->primary.get(), p->deleteButton.get(), p->refresh.get()}) {
    b->gameObject()->SetActive(true);  // even a button shown by mistake does nothing
    b->Press();
  }
  EXPECT_FALSE(p->deleteConfirmation) << "no prompt without an account";
  // Three account buttons may have been shown by hand above. Refresh has to hide them again, which
  // the omitted flags in the next check demand.
  p->Refresh();
  ExpectShown(*p, {"GUEST · LOCAL SAVE", "CONNECT WALLET", "CLOSE"});

  WalletAccountPanel::Open(caller_);
  EXPECT_EQ(engine::core::FindObjectsByType<WalletAccountPanel>(true).size(), 1u)
      << "a second open reuses the panel";
  p->gameObject()->SetActive(false);
  // The same pointer comes back, so the references held by a caller stay good after the panel was
  // switched off.
  EXPECT_EQ(Opened(), p) << "an inactive panel is woken, not copied";
  EXPECT_TRUE(p->gameObject()->activeSelf());
  p->close->Press();
  FrameDriver::Step();
  EXPECT_EQ(WalletAccountPanel::Find(caller_), nullptr);
}

TEST_F(WalletPanelAlone, WithoutAWalletAppConnectingSaysTheWalletIsUnavailable) {
  CloudAccountService::Bootstrap();  // the account client as the desktop starts it
  ASSERT_NE(CloudAccountService::Current(), nullptr);
  WalletAccountPanel* p = Opened();
  ASSERT_NE(p, nullptr);
  p->primary->Press();
  // The state stays Guest throughout a failed connection, so only Busy can tell that the attempt
  // has ended.
  ASSERT_TRUE(StepFramesUntil([] { return !CloudAccountService::Current()->Busy(); }));
  ExpectShown(*p, {"GUEST · LOCAL SAVE", "CONNECT WALLET", "CLOSE"});
  const std::string text = p->details->text();
  EXPECT_NE(text.find("\nACTION NOT COMPLETED · WALLET_NOT_AVAILABLE"), std::string::npos) << text;
}

TEST_F(WalletPanelAlone, NoRootCanvasOrNoTemplateOpensNothing) {
  engine::core::LogCapture log;
  // An object without a canvas above it gives the panel nowhere to live, so Open must leave
  // nothing behind.
  WalletAccountPanel::Open(GameObject::Create("Loose"));
  EXPECT_EQ(engine::core::FindObjectsByType<WalletAccountPanel>(true).size(), 0u);

  // Replaces the panel's template by null. The caller has a canvas this time, so the template is
  // the only thing lacking, and the log must say so.
  engine::core::Templates::Register(WalletAccountPanel::kTemplatePath, nullptr);
  WalletAccountPanel::Open(caller_);
  EXPECT_EQ(engine::core::FindObjectsByType<WalletAccountPanel>(true).size(), 0u);
  EXPECT_TRUE(log.Contains(WalletAccountPanel::kMissingTemplate));
  // Registers the real template again, which both proves recovery and lets Opened() work.
  RegisterWalletPanel();
  EXPECT_NE(Opened(), nullptr);
}

TEST_F(WalletPanelAlone, TheCardScalesToFitTheScreen) {
  const struct {
    engine::Vector2 screen, card;
    float scale;
  } cases[] = {
      {{1000, 700}, {1840, 1040}, 0.5f},   // the width limits
      {{100, 80}, {1840, 1040}, 0.1f},     // never below a tenth
      {{4000, 3000}, {1840, 1040}, 1.0f},  // never above its design size
  };
  // The margins come off the screen first, then the tighter side decides. For 1000 x 700: (1000 -
  // 80) / 1840 = 0.5 and (700 - 60) / 1040 = 0.62, so 0.5. For 100 x 80 the width gives about
  // 0.01, raised to 0.1. For 4000 x 3000 both sides exceed 2, cut to 1.
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(widgets::FitScale(c.screen, c.card, {80, 60}), c.scale);

  WalletAccountPanel* p = Opened();
  ASSERT_NE(p, nullptr);
  const float scale = p->panel->transform().localScale().x;
  EXPECT_FLOAT_EQ(scale, (720.0f - 60) / kWalletCardHeight) << "a 1280 x 720 canvas";

  // The fit is kept between frames, and taken again once the card's size changes.
  FrameDriver::Step();
  EXPECT_FLOAT_EQ(p->panel->transform().localScale().x, scale);
  // Doubling the height halves the scale, as the height is the side that limits: 660 / (2 *
  // height) instead of 660 / height.
  p->panel->SetSizeDelta({kWalletCardWidth, 2 * kWalletCardHeight});
  FrameDriver::Step();
  EXPECT_FLOAT_EQ(p->panel->transform().localScale().x, (720.0f - 60) / (2 * kWalletCardHeight));
}

}  // namespace
}  // namespace brasswold::lobby
