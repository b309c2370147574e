/*
 * Runs the account panel as a loop between its buttons and the account client. `Open` finds or
 * instantiates the panel and `OnEnable` subscribes it. A press starts a detached task on the
 * client, and `Changed` leads back to `Refresh`, which picks the texts and buttons for the new
 * state. The panel's own part of that state is `deleteConfirmation`, which outranks the client's
 * state both in `Refresh` and in the press handlers. Those two sides choose by the same conditions
 * separately, so a change to one needs the same change in the other, or a button will do something
 * other than its label says.
 */
#include "game/lobby/wallet_account_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "game/cloud/cloud_account_service.h"
#include "game/cloud/payment_diagnostics.h"
#include "game/input/escape_press.h"
#include "game/lobby/lobby_widgets.h"
#include "game/localization/game_localization.h"

namespace brasswold::lobby {

namespace {

using cloud::CloudAccountService;
using cloud::CloudConnectionState;
using cloud::PaymentDiagnostics;
using engine::Vector2;
using engine::core::GameObject;
using localization::GameLocalization;
namespace ui = engine::ui;

constexpr const char* kLogTag = "WalletPanel";
// These texts stay in English here and go through `T` at each redraw, so a language change shows
// with the next `Refresh`.
constexpr const char* kCloudDetails =
    "Server balances are authoritative. Disconnect returns to your separate guest save.";
constexpr const char* kGuestDetails =
    "Guest play is free. Connect using a compatible Solana wallet. Never share your seed phrase.";
constexpr const char* kMigrationDetails =
    "Import this installation once, or start fresh. Local premium entitlements are never "
    "imported. Existing cloud saves are never overwritten.";
constexpr const char* kDeleteDetails =
    "Permanently delete this cloud profile? Your wallet and public blockchain records are not "
    "deleted. A fresh wallet signature is required.";
constexpr const char* kConnect = "CONNECT WALLET";
constexpr const char* kRefresh = "REFRESH CLOUD";
constexpr const char* kDelete = "DELETE CLOUD PROFILE";
// Around the card, both sides together.
constexpr Vector2 kFitMargin{80, 60};

std::string T(const char* english) {
  return GameLocalization::T(english);
}

// Guest leaves the switch and shares the final return, which also catches a value outside the
// enumeration. With no default label, a compiler can warn when a new state is not handled.
const char* StatusText(CloudConnectionState state) {
  switch (state) {
    case CloudConnectionState::Connecting:
      return "CONNECTING WALLET";
    case CloudConnectionState::MigrationRequired:
      return "CHOOSE CLOUD PROFILE";
    case CloudConnectionState::Synced:
      return "CLOUD SYNCED";
    case CloudConnectionState::ReadOnly:
      return "CLOUD READ-ONLY";
    case CloudConnectionState::Expired:
      return "SESSION EXPIRED";
    case CloudConnectionState::Guest:
      break;
  }
  return "GUEST · LOCAL SAVE";
}

// The latest order: product, price, order id and whether it was granted. Ids and the price are
// the server's and stay untranslated.
std::string LatestPurchase(const cloud::CloudOrder& order) {
  // Starts with a line break because `Refresh` appends it to the details text.
  return "\n" + T("LATEST PURCHASE") + ": " + order.productId + " · " +
         CloudAccountService::UsdcPrice(order.amountAtomic) + "\n" + order.orderId + " · " +
         T(order.Granted() ? "PURCHASE COMPLETE" : "PAYMENT PENDING — REFRESH TO VERIFY");
}

using widgets::Put;

// Tolerates an unassigned button, so a template may omit one. Hidden buttons get their
// interactable state too and are right when shown again.
void SetButton(const engine::core::Ref<ui::Button>& button, bool shown, bool interactable) {
  ui::Button* b = button.get();
  if (!b) return;
  b->gameObject()->SetActive(shown);
  b->SetInteractable(interactable);
}

// A copy of `source` under `parent` with its own name, place, size and label.
ui::Button* CopyButton(ui::Button* source, GameObject* parent, const std::string& name,
                       Vector2 position, Vector2 size, const std::string& label, Vector2 labelSize,
                       int minFont, int maxFont) {
  // The copy takes its look, anchors and pivot from the source, so `position` is measured from the
  // source's anchor. It also takes the source's momentary state: the source may be disabled by a
  // busy client, hence the explicit activation below.
  GameObject* copy = engine::core::Instantiate(source->gameObject(), parent);
  copy->SetName(name);
  copy->SetActive(true);
  auto* button = copy->GetComponent<ui::Button>();
  button->SetInteractable(true);
  auto* rect = copy->GetComponent<ui::RectTransform>();
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  // Searches inactive children as well. Best fit then picks a size between `minFont` and
  // `maxFont`, so a longer label shrinks before it overflows.
  if (ui::Text* text = copy->GetComponentInChildren<ui::Text>(true)) {
    text->SetText(label);
    text->SetFontSize(float(maxFont));
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(minFont);
    text->SetResizeTextMaxSize(maxFont);
    text->rectTransform()->SetSizeDelta(labelSize);
  }
  return button;
}

}  // namespace

// Goes up to the root canvas before searching down, so callers in different nested canvases of one
// root find the same panel.
WalletAccountPanel* WalletAccountPanel::Find(GameObject* caller) {
  ui::Canvas* canvas = caller ? caller->GetComponentInParent<ui::Canvas>(true) : nullptr;
  if (canvas) canvas = canvas->rootCanvas();
  if (!canvas) return nullptr;
  return canvas->gameObject()->GetComponentInChildren<WalletAccountPanel>(true);
}

bool WalletAccountPanel::IsOpenOver(GameObject* caller) {
  const WalletAccountPanel* open = Find(caller);
  // A panel that is switched off, or stands under an inactive parent, counts as closed although
  // `Find` returns it.
  return open && open->gameObject()->activeInHierarchy();
}

void WalletAccountPanel::Open(GameObject* caller) {
  ui::Canvas* canvas = caller ? caller->GetComponentInParent<ui::Canvas>(true) : nullptr;
  if (canvas) canvas = canvas->rootCanvas();
  if (!canvas) return;
  // A busy client stops the opening before anything is changed. Otherwise a payment prepared
  // earlier is dropped, as in `Close`, so none is carried across an opening.
  if (CloudAccountService* client = CloudAccountService::Current()) {
    if (client->Busy()) return;
    client->CancelPreparedPayment();
  }
  WalletAccountPanel* opened = Find(caller);
  if (opened) {
    opened->gameObject()->SetActive(true);
  } else {
    std::shared_ptr<engine::core::ObjectTemplate> tmpl =
        engine::core::Templates::Find(kTemplatePath);
    GameObject* created = tmpl ? engine::core::Instantiate(*tmpl, canvas->gameObject()) : nullptr;
    opened = created ? created->GetComponent<WalletAccountPanel>() : nullptr;
    // A template without the panel component is handled like a missing one, and its useless
    // instance is destroyed so that it does not stay on the canvas.
    if (!opened) {
      if (created) GameObject::Destroy(created);
      engine::core::Log::Error(kLogTag, kMissingTemplate);
      return;
    }
  }
  // Needed for a reused panel that was already active: `SetActive` has nothing to switch on there,
  // so `OnEnable` cannot be relied on to redraw.
  opened->Refresh();
}

// Everything subscribed here goes into `wiring_`, which `OnDisable` clears. Without that pairing,
// each switching off and on would add a second handler and one press would act twice.
void WalletAccountPanel::OnEnable() {
  const struct {
    engine::core::Ref<ui::Button>& button;
    void (WalletAccountPanel::*action)();
  } actions[] = {{primary, &WalletAccountPanel::PressPrimary},
                 {secondary, &WalletAccountPanel::PressSecondary},
                 {refresh, &WalletAccountPanel::PressRefresh},
                 {disconnect, &WalletAccountPanel::PressDisconnect},
                 {deleteButton, &WalletAccountPanel::PressDelete},
                 {close, &WalletAccountPanel::Close}};
  // Unassigned buttons are skipped. The member pointer is copied into the lambda because the table
  // is local and gone when the press comes.
  for (const auto& [button, action] : actions)
    if (ui::Button* b = button.get())
      wiring_ += b->onClick().Subscribe([this, action = action] { (this->*action)(); });
  wiring_ += CloudAccountService::Changed().Subscribe([this] { Refresh(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  // Changes raised while the panel was disabled were not heard, so it catches up here.
  Refresh();
  wiring_ += PaymentDiagnostics::Changed().Subscribe([this] { RefreshPaymentDebug(); });
}

void WalletAccountPanel::OnDisable() {
  wiring_.Clear();
}

// Escape takes back the delete question first, then closes the panel; a busy account keeps the
// panel, and the press, so the screen beneath does not close under it.
void WalletAccountPanel::Update() {
  if (!input::EscapePress::Take()) return;
  // One press undoes one layer, topmost first. With the debug view open over a pending delete
  // question, three presses are needed: view, question, panel.
  if (paymentDebugOverlay) {
    ClosePaymentDebug();
  } else if (deleteConfirmation) {
    deleteConfirmation = false;
    Refresh();
  } else {
    Close();
  }
}

void WalletAccountPanel::LateUpdate() {
  ui::RectTransform* card = panel.get();
  ui::RectTransform* own = GetComponent<ui::RectTransform>();
  if (!card || !own) return;
  // Fits again only when the area or the card has changed size. Setting the scale leaves
  // `sizeDelta` alone, so a fit does not trigger the next one, and the negative starting sizes
  // make the first pass go through.
  if (own->size() == fittedArea_ && card->sizeDelta() == fittedCard_) return;
  fittedArea_ = own->size();
  fittedCard_ = card->sizeDelta();
  const float scale = widgets::FitScale(fittedArea_, fittedCard_, kFitMargin);
  card->transform().SetLocalScale({scale, scale, 1});
}

void WalletAccountPanel::Refresh() {
  // `BuildWalletPanel` adds the component before it assigns the labels, so a redraw in between
  // must do nothing.
  if (!title) return;
  const CloudAccountService* client = CloudAccountService::Current();
  const CloudConnectionState state = client ? client->State() : CloudConnectionState::Guest;
  const bool busy = client && client->Busy();
  const bool cloud = CloudAccountService::UsesCloud();
  const bool migration = state == CloudConnectionState::MigrationRequired;

  EnsurePaymentDebugButton();
  Put(title, T("WALLET & CLOUD ACCOUNT"));
  std::string statusText = T(StatusText(state));
  if (cloud) statusText += "  ·  " + client->WalletLabel();
  Put(status, statusText);

  // Later steps override earlier ones. The account text gives way to the migration text, the
  // purchase is appended, the delete question replaces all of it, and the error is appended last.
  // A synced account with one order, a pending delete and an error thus shows the question and the
  // error, without the purchase.
  std::string detailsText = T(cloud ? kCloudDetails : kGuestDetails);
  const char* primaryText = cloud ? kRefresh : kConnect;
  if (migration) {
    detailsText = T(kMigrationDetails);
    primaryText = "IMPORT GUEST SAVE";
  } else if (state == CloudConnectionState::Expired) {
    primaryText = kConnect;
  }
  // The front entry is presented as the latest, so the history has to be ordered newest first.
  if (cloud && !client->PurchaseHistory().empty())
    detailsText += LatestPurchase(client->PurchaseHistory().front());
  if (deleteConfirmation) {
    detailsText = T(kDeleteDetails);
    primaryText = kDelete;
  }
  if (client && client->LastError() && !client->LastError()->empty())
    detailsText += "\n" + T("ACTION NOT COMPLETED") + " · " + *client->LastError();
  Put(details, detailsText);

  Put(primaryLabel, T(busy ? "PLEASE WAIT" : primaryText));
  Put(secondaryLabel, T(migration && !deleteConfirmation ? "START FRESH" : "CLOSE"));
  Put(refreshLabel, T(kRefresh));
  Put(disconnectLabel, T("DISCONNECT WALLET"));
  Put(deleteLabel, T(kDelete));
  for (const auto* button : {&close, &secondary, &primary}) SetButton(*button, true, !busy);
  // While the migration choice is open, refresh and delete are hidden but disconnect stays,
  // leaving a way out without choosing. Being busy hides nothing and only disables.
  const bool manage = cloud && !migration;
  SetButton(refresh, manage, !busy);
  SetButton(deleteButton, manage, !busy);
  SetButton(disconnect, cloud, !busy);
}

void WalletAccountPanel::PressPrimary() {
  CloudAccountService* client = CloudAccountService::Current();
  if (!client || client->Busy()) return;
  if (deleteConfirmation) {
    // Cleared before the deletion starts, so a redraw raised by it no longer asks the question.
    deleteConfirmation = false;
    client->DeleteAsync().Detach("wallet panel delete");
  } else if (client->State() == CloudConnectionState::MigrationRequired) {
    // True imports the guest save; `PressSecondary` passes false for the fresh start.
    client->MigrateAsync(true).Detach("wallet panel import");
  } else if (!CloudAccountService::UsesCloud() ||
             client->State() == CloudConnectionState::Expired) {
    client->ConnectAsync().Detach("wallet panel connect");
  } else {
    client->RefreshAsync().Detach("wallet panel refresh");
  }
}

// While the delete question is pending, this only withdraws it and the panel stays. Testing that
// first also keeps the press from starting a migration.
void WalletAccountPanel::PressSecondary() {
  if (deleteConfirmation) {
    deleteConfirmation = false;
    Refresh();
    return;
  }
  CloudAccountService* client = CloudAccountService::Current();
  if (client && client->State() == CloudConnectionState::MigrationRequired) {
    client->MigrateAsync(false).Detach("wallet panel fresh start");
    return;
  }
  Close();
}

// Static, so the coroutine holds no pointer to a panel that may be destroyed while it waits.
engine::core::Task<void> WalletAccountPanel::RefreshAndRecover() {
  // The account client is persistent, so it outlives the panel that started this.
  engine::core::Ref<CloudAccountService> client = CloudAccountService::Current();
  if (!client) co_return;
  co_await client->RefreshAsync();
  // The client may have gone during the wait, so the reference is tested again.
  if (!client) co_return;
  // Read after the refresh, so the decision rests on what the refresh left. Absent capabilities
  // mean no recovery.
  const auto& capabilities = client->Capabilities();
  if (capabilities && capabilities->paymentRecoveryEnabled) co_await client->RecoverPaymentsAsync();
}

void WalletAccountPanel::PressRefresh() {
  // Goes further than the primary button's refresh, which does not try payment recovery.
  if (CloudAccountService::Current()) RefreshAndRecover().Detach("wallet panel refresh");
}

void WalletAccountPanel::PressDisconnect() {
  if (CloudAccountService* client = CloudAccountService::Current())
    client->DisconnectAsync().Detach("wallet panel disconnect");
}

// Only raises the question; nothing is sent until `PressPrimary` confirms it.
void WalletAccountPanel::PressDelete() {
  const CloudAccountService* client = CloudAccountService::Current();
  if (!client || client->Busy()) return;
  deleteConfirmation = true;
  Refresh();
}

void WalletAccountPanel::Close() {
  CloudAccountService* client = CloudAccountService::Current();
  if (client && client->Busy()) return;
  if (client) client->CancelPreparedPayment();
  GameObject::Destroy(gameObject());
}

// ---- the payment debug view of beta builds

void WalletAccountPanel::EnsurePaymentDebugButton() {
  if (paymentDebugButton || !PaymentDiagnostics::Enabled()) return;
  ui::Button* source = secondary.get();
  ui::RectTransform* card = panel.get();
  if (!source || !card) return;
  // From the card's centre, the button spans x 485 to 935 and y -615 to -549. The action row ends
  // at -420 - 60 = -480, so 69 units stay free between them.
  paymentDebugButton = CopyButton(source, card->gameObject(), kDebugButtonName, {710, -582},
                                  {450, 66}, "PAYMENT DEBUG", {418, 56}, 22, 28);
  // Kept apart from `wiring_` because `OnEnable` wires only the template's buttons again; in
  // there, this action would be lost at the first disable.
  debugWiring_ += paymentDebugButton->onClick().Subscribe([this] { OpenPaymentDebug(); });
}

void WalletAccountPanel::OpenPaymentDebug() {
  ui::RectTransform* card = panel.get();
  if (paymentDebugOverlay || !card || !details || !secondary) return;
  const ui::UiTheme& theme = ui::UiTheme::Default();
  const ui::Image* cardImage = card->GetComponent<ui::Image>();
  // A child of the card, so it takes part in the scaling done in `LateUpdate`.
  ui::Image* back = ui::controls::CreateImage(kDebugViewName, card->gameObject(),
                                              cardImage ? cardImage->sprite() : nullptr,
                                              theme.paymentDebugBackground);
  back->SetType(ui::Image::Type::Sliced);
  back->SetRaycastTarget(true);  // the card beneath takes no clicks
  back->rectTransform()->SetStretch();
  GameObject* view = back->gameObject();
  paymentDebugOverlay = view;

  // Copied from the details text to inherit its font, then given its own layout. The anchors are
  // fractions of the view: 6% free at each side, 8% below and 7% above.
  GameObject* textObject = engine::core::Instantiate(details->gameObject(), view);
  textObject->SetName("SafeSteps");
  auto* text = textObject->GetComponent<ui::Text>();
  text->rectTransform()->SetStretch({0.06f, 0.08f}, {0.94f, 0.93f});
  text->SetAlignment(ui::TextAnchor::UpperLeft);
  // The trace is shown literally, even where it contains something that looks like markup.
  text->SetSupportRichText(false);
  text->SetFontSize(34);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(25);
  text->SetResizeTextMaxSize(34);
  text->SetColor(ui::kWhite);
  text->SetRaycastTarget(false);
  paymentDebugText = text;

  ui::Button* closeView = CopyButton(secondary.get(), view, "ClosePaymentDebug", {765, 551},
                                     {300, 76}, T("CLOSE"), {270, 68}, 24, 34);
  debugWiring_ += closeView->onClick().Subscribe([this] { ClosePaymentDebug(); });
  // Fills the text at once, since the next diagnostics change may be long in coming.
  RefreshPaymentDebug();
}

void WalletAccountPanel::ClosePaymentDebug() {
  if (GameObject* view = paymentDebugOverlay.get()) GameObject::Destroy(view);
  // Emptied at once instead of waiting for the destruction, so Escape and `OpenPaymentDebug` treat
  // the view as closed from here on.
  paymentDebugOverlay = nullptr;
  paymentDebugText = nullptr;
}

void WalletAccountPanel::RefreshPaymentDebug() {
  // Does nothing while the view is closed, so the subscription in `OnEnable` can stay in place
  // throughout.
  if (ui::Text* text = paymentDebugText.get()) text->SetText(PaymentDiagnostics::DisplayText());
}

}  // namespace brasswold::lobby
