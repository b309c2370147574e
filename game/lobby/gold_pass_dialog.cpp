/*
 * Runs the purchase dialog as a view over the account client: button clicks start coroutine flows,
 * and Refresh redraws everything from the client's state, the subject offer and a few flags.
 * Evaluate turns these into one Shown value that the header, button and message steps read, so
 * they agree within a redraw. checkout_ selects the checkout view, connecting_ covers wallet and
 * migration flows, and checkoutGeneration_ tells a returning flow whether its opening still
 * stands. Open holds the controls beneath and starts a fade; Dismiss fades out and ends in Close,
 * which gives them back.
 */
#include "game/lobby/gold_pass_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/text/format.h"
#include "engine/ui/event_system.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/offer_usdc_price.h"
#include "game/localization/game_localization.h"
#include "game/progression/season_definition.h"

namespace brasswold::lobby {

namespace {

using cloud::CloudAccountService;
using cloud::CloudConnectionState;
using cloud::PurchaseStage;
using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;
using localization::GameLocalization;
using progression::SeasonRewardKind;
using progression::ShopCurrency;
using progression::ShopOffer;

// The Gold Pass's fallback price, in atomic units of USDC (six decimals).
constexpr const char* kGoldPassAtomic = "9990000";
// Around the panel, both sides together.
constexpr Vector2 kFitMargin{96, 80};

using widgets::Put;

// A missing object is skipped, as every authored reference may be empty.
void SetShown(const engine::core::Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

// The message of a connection that ended with this error.
std::string ConnectionMessage(const std::string& error) {
  if (error == "PHANTOM_CONNECT_REJECTED" || error == "PHANTOM_CONNECT_INVALID")
    return "WALLET CONNECTION FAILED";
  if (error == "WALLET_REJECTED" || error == "WALLET_CANCELLED" || error == "WALLET_SESSION_CLOSED")
    return "WALLET CONNECTION CANCELLED";
  return "WALLET CONNECTION NOT COMPLETED";
}

// Having no service, no error and an empty error text all count as no error.
bool HasError(const CloudAccountService* service) {
  return service && service->LastError() && !service->LastError()->empty();
}

}  // namespace

// ---- opening and closing

void GoldPassDialog::Open(const ShopOffer* subject) {
  // Opening again while visible would replace the offer under a running flow and record the
  // dialog's own button as the previous selection.
  if (IsVisible()) return;
  offer_.reset();
  // The offer is copied, so the caller's pointer need not outlive this call.
  if (subject) offer_ = *subject;
  step_ = PremiumDialogStep::Product;
  // A flow abandoned by OnDisable returns without clearing connecting_, so each opening clears it
  // here.
  checkout_ = connecting_ = closing_ = false;
  connectionNotice_.reset();
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  // Read before the primary button is selected below, so Close can return the focus to where it
  // was.
  previousSelection_ = events ? events->currentSelectedGameObject() : nullptr;
  gameObject()->SetActive(true);
  gameObject()->transform().SetAsLastSibling();
  // The dialog's own object is the exception; without it the hold would also switch off the
  // dialog's buttons.
  hold_.Hold(gameObject());
  // Refresh sets the panel's size for the view, which the fit inside StartTransition then
  // measures.
  Refresh();
  StartTransition(true);
  if (events && primaryButton) events->SetSelectedGameObject(primaryButton->gameObject());
}

void GoldPassDialog::ShowOffer(const ShopOffer& subject) {
  if (subject.Currency() == ShopCurrency::UsdComingSoon) Open(&subject);
}

void GoldPassDialog::ShowOfferAndBuy(const ShopOffer* subject) {
  // Open ignores a visible dialog anyway; the further tests keep out offers in another currency
  // and openings during a running account operation.
  if (!subject || subject->Currency() != ShopCurrency::UsdComingSoon || IsVisible()) return;
  if (const CloudAccountService* service = CloudAccountService::Current();
      service && service->Busy())
    return;
  Open(subject);
}

// Only starts the fade. The object stays active until StepTransition reaches the end and calls
// Close. An opening fade does not block it: the new transition replaces the old one.
void GoldPassDialog::Dismiss() {
  if (!IsVisible() || closing_ || connecting_) return;
  if (const CloudAccountService* service = CloudAccountService::Current();
      service && service->Busy())
    return;
  closing_ = true;
  StartTransition(false);
}

// Works from any state and skips the fade. It also ends a closing transition, so both ways of
// closing share the same cleanup.
void GoldPassDialog::Close() {
  transition_.reset();
  closing_ = false;
  // Read before the object is switched off, so closing a dialog that was already hidden raises no
  // Closed event.
  const bool wasOpen = gameObject()->activeSelf();
  gameObject()->SetActive(false);
  // The controls are given back before the selection is restored and before Closed is raised, so
  // listeners find the screen usable again.
  hold_.Release();
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  // The earlier selection may have been destroyed or hidden in the meantime; then the focus is
  // left alone.
  if (GameObject* previous = previousSelection_.get();
      events && previous && previous->activeInHierarchy())
    events->SetSelectedGameObject(previous);
  previousSelection_ = nullptr;
  if (wasOpen) closed_.Raise();
}

bool GoldPassDialog::IsVisible() const {
  return gameObject()->activeInHierarchy();
}

// Each subscription goes into wiring_, which OnDisable clears, so enabling again does not make one
// click act twice. The two Changed events redraw the dialog when the language or the account state
// changes.
void GoldPassDialog::OnEnable() {
  if (engine::ui::Button* b = closeButton.get())
    wiring_ += b->onClick().Subscribe([this] { Dismiss(); });
  if (engine::ui::Button* b = secondaryButton.get())
    wiring_ += b->onClick().Subscribe([this] { Secondary(); });
  if (engine::ui::Button* b = primaryButton.get())
    wiring_ += b->onClick().Subscribe([this] { Advance(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  wiring_ += CloudAccountService::Changed().Subscribe([this] { Refresh(); });
}

void GoldPassDialog::OnDisable() {
  // Makes any flow still waiting stale: its attempt number no longer matches when it resumes.
  ++checkoutGeneration_;
  wiring_.Clear();
  transition_.reset();
  closing_ = false;
  // Covers the object being disabled by something other than Close. After Close the list may
  // already be empty, which does no harm.
  hold_.Release();
}

// ---- the buttons and the flows

void GoldPassDialog::Advance() {
  // Unlike Dismiss, this also refuses during the opening fade, so a purchase cannot start before
  // the dialog has fully appeared.
  if (!IsVisible() || closing_ || transition_) return;
  const CloudAccountService* service = CloudAccountService::Current();
  if (service && service->Busy()) return;
  const bool inCheckout = step_ == PremiumDialogStep::ComingSoon;
  // Migration is tested first, so the guest question is settled before a purchase can start.
  if (service && service->State() == CloudConnectionState::MigrationRequired) {
    StartFlow(Flow::MigrateImport);
  } else if (service && service->CheckoutReady()) {
    // The purchase stage counts only inside checkout. On the product view a stage left by an
    // earlier purchase is ignored and the button starts a new one. In checkout, Failed and
    // Cancelled fall through to another purchase.
    if (inCheckout && service->PurchaseState() == PurchaseStage::RecoveryRequired)
      StartFlow(Flow::Recover);
    else if (inCheckout && service->PurchaseState() == PurchaseStage::Granted)
      Dismiss();
    else
      StartFlow(Flow::Purchase);
  } else {
    StartFlow(Flow::Connect);
  }
}

void GoldPassDialog::Secondary() {
  const CloudAccountService* service = CloudAccountService::Current();
  if ((service && service->Busy()) || connecting_) return;
  // On the choice view this button means a fresh start; everywhere else it closes the dialog.
  if (step_ != PremiumDialogStep::ComingSoon && service &&
      service->State() == CloudConnectionState::MigrationRequired) {
    StartFlow(Flow::MigrateFresh);
    return;
  }
  Dismiss();
}

void GoldPassDialog::StartFlow(Flow flow) {
  const CloudAccountService* service = CloudAccountService::Current();
  if (!service || service->Busy()) return;
  // Recovery keeps the generation and the flags: the dialog is already in checkout, and its flow
  // ends with a plain redraw that needs no attempt check.
  if (flow == Flow::Recover) {
    RunFlow(this, flow, checkoutGeneration_).Detach("checkout recovery");
    return;
  }
  if (flow == Flow::Purchase) {
    // Checked before checkout_ is set, so an account that is not ready leaves the view unchanged.
    if (!service->CheckoutReady()) return;
    checkout_ = true;
    step_ = PremiumDialogStep::ComingSoon;
  } else {
    // A second connect or migration is refused while one is running, even if the service does not
    // report itself busy.
    if (connecting_) return;
    connectionNotice_.reset();
    checkout_ = false;
    connecting_ = true;
  }
  // Each start takes a new number. If a purchase starts as attempt 4 and the dialog is then
  // disabled, the counter becomes 5, and the flow that returns with 4 leaves the dialog alone.
  const int32_t attempt = ++checkoutGeneration_;
  // The flags are set by now, so this redraw shows the new view before the flow runs.
  Refresh();
  RunFlow(this, flow, attempt).Detach("checkout");
}

// Static and given a Ref instead of using this, because the dialog may be destroyed while an await
// is pending. After each await the dialog is fetched again through self.
engine::core::Task<void> GoldPassDialog::RunFlow(engine::core::Ref<GoldPassDialog> self, Flow flow,
                                                 int32_t attempt) {
  CloudAccountService* service = CloudAccountService::Current();
  if (!service) co_return;
  switch (flow) {
    case Flow::Connect:
      // A ReadOnly account is refreshed instead of being connected anew.
      if (service->State() == CloudConnectionState::ReadOnly)
        co_await service->RefreshAsync();
      else
        co_await service->ConnectAsync();
      break;
    case Flow::MigrateImport:
    case Flow::MigrateFresh:
      co_await service->MigrateAsync(flow == Flow::MigrateImport);
      break;
    case Flow::Purchase: {
      // Named before the await: this compiler mishandles temporaries that live across one.
      const std::string offerId = self ? self->OfferId() : std::string();
      std::optional<std::string> product = CloudAccountService::ProductId(offerId);
      co_await service->BuyAsync(std::move(product));
      break;
    }
    case Flow::Recover:
      co_await service->RecoverPaymentsAsync();
      // Needs no generation check because it changes no flags; redrawing a later opening from the
      // current state is harmless.
      if (GoldPassDialog* dialog = self.get(); dialog && dialog->IsVisible()) dialog->Refresh();
      co_return;
  }
  GoldPassDialog* dialog = self.get();
  // Past this line the flow belongs to the opening now on screen, so it may change that dialog's
  // flags.
  if (!dialog || !dialog->IsVisible() || attempt != dialog->checkoutGeneration_) co_return;
  // Purchases never set connecting_, and their outcome is read from the service's PurchaseState in
  // Evaluate, so they need only the redraw.
  if (flow != Flow::Purchase) {
    dialog->connecting_ = false;
    // Fetched again because the current service may have changed during the await.
    service = CloudAccountService::Current();
    if (HasError(service))
      dialog->connectionNotice_ = flow == Flow::Connect ? ConnectionMessage(*service->LastError())
                                                        : "WALLET CONNECTION NOT COMPLETED";
  }
  dialog->Refresh();
}

// ---- what the dialog shows

std::string GoldPassDialog::OfferId() const {
  if (!offer_ || offer_->Id().empty()) return kGoldPassOfferId;
  return offer_->Id();
}

// Without a dialog the fixed demo price is shown. Nothing here switches the price off once the
// pass is held.
void ShowGoldPass(const GoldPassControls& controls, bool held, const GoldPassDialog* dialog) {
  if (controls.name) controls.name->SetText(GameLocalization::T("GOLD PASS"));
  if (controls.unlock) controls.unlock->SetInteractable(!held);
  if (controls.unlockLabel)
    controls.unlockLabel->SetText(GameLocalization::T(held ? "GOLD PASS ACTIVE" : "UNLOCK"));
  if (controls.price)
    controls.price->SetText(dialog ? dialog->PriceLabel() : GoldPassDialog::kDemoPrice);
}

std::string GoldPassDialog::PriceLabel() const {
  return UsdcPriceOr(OfferId(), offer_ ? std::to_string(int64_t(offer_->Price()) * kAtomicPerCent)
                                       : kGoldPassAtomic);
}

// The one place where service state becomes display state. Changes nothing, and copes with having
// no service.
GoldPassDialog::Shown GoldPassDialog::Evaluate() const {
  const CloudAccountService* service = CloudAccountService::Current();
  Shown v;
  v.daily = offer_ && offer_->Section() == progression::ShopSection::Daily;
  // checkout_ wins over MigrationRequired, so a running or finished purchase keeps its view
  // whatever the account state turns to. Product is what remains.
  v.view = checkout_ ? PremiumDialogStep::ComingSoon
           : service && service->State() == CloudConnectionState::MigrationRequired
               ? PremiumDialogStep::Confirmation
               : PremiumDialogStep::Product;
  v.product = v.view == PremiumDialogStep::Product;
  v.choosing = v.view == PremiumDialogStep::Confirmation;
  v.inCheckout = v.view == PremiumDialogStep::ComingSoon;
  v.accountBusy = service && service->Busy();
  v.busy = connecting_ || v.accountBusy;
  // Outside checkout the stage is forced to Ready, so an old result cannot leak into the product
  // view. A checkout without a service counts as failed.
  v.stage = !v.inCheckout ? PurchaseStage::Ready
            : service     ? service->PurchaseState()
                          : PurchaseStage::Failed;
  v.recovery = v.stage == PurchaseStage::RecoveryRequired;
  v.granted = v.stage == PurchaseStage::Granted;
  // Recovery takes precedence: while a payment is still to be verified, the player must not be
  // told merely to add SOL and retry.
  v.insufficientSol = v.inCheckout && !v.busy && !v.recovery && service &&
                      service->LastError().value_or("") == "INSUFFICIENT_SOL";
  // Only the pass can be owned. Shop offers never count as owned and can be bought again.
  v.owned = !offer_ && service && service->OwnsProduct(kGoldPassProduct);
  v.ready = service && service->CheckoutReady();
  return v;
}

void GoldPassDialog::Refresh() {
  const Shown v = Evaluate();
  // Advance and Secondary act on step_, so it has to match the view being drawn.
  step_ = v.view;
  RefreshHeader(v);
  RefreshButtons(v);
  RefreshMessage(v);
  if (v.product) offer_ ? RefreshShopContent() : RefreshGoldContent();
  // The layout comes before Fit because it sets the panel size that Fit reads.
  ApplyLayout(v.view, !v.inCheckout);
  Fit();
  // During a transition StepTransition writes the scale, built on the new fittedScale_; writing it
  // here too would make the panel jump.
  if (!transition_)
    if (engine::ui::RectTransform* p = panel.get()) p->transform().SetLocalScale(fittedScale_);
}

// Title, season, picture, price, notice, and which areas show.
void GoldPassDialog::RefreshHeader(const Shown& v) {
  std::string heading = !offer_ ? "GOLD PASS" : v.daily ? "OFFER OF THE DAY" : "GEM PACK";
  // The view overrides the product heading. Both tests come from the same view value, so at most
  // one of them applies.
  if (v.choosing) heading = "CHOOSE CLOUD PROFILE";
  if (v.inCheckout) heading = v.insufficientSol ? "INSUFFICIENT SOL" : Status(v);
  Put(title, GameLocalization::T(heading));
  Put(seasonLabel, GameLocalization::T(offer_ ? std::string("PREMIUM") : SeasonName()));
  // The pass uses the ticket, the daily offer the chest, and other offers their own picture.
  if (engine::ui::Image* picture = illustration.get()) {
    auto sprite = !offer_ ? goldTicket : v.daily ? dailyChest : offer_->Illustration();
    // An offer without a picture of its own shows none rather than a blank block.
    picture->SetEnabled(sprite != nullptr);
    picture->SetSprite(std::move(sprite));
  }
  Put(price, PriceLabel());
  if (engine::ui::Text* p = price.get()) p->gameObject()->SetActive(v.product);
  // A connection failure takes the place of the network notice until the next connection,
  // migration or opening clears it.
  Put(previewNotice, GameLocalization::T(connectionNotice_.value_or(kNotice)));
  SetShown(productRoot, v.product);
  SetShown(goldContent, v.product && !offer_);
  SetShown(shopContent, v.product && offer_);
  SetShown(messageRoot, !v.product);
}

// Busy is tested first, so a retry shows as processing even while the stage still holds the
// previous failure. Stages without a line of their own, Failed among them, end as a failed
// payment.
std::string GoldPassDialog::Status(const Shown& v) {
  if (v.busy || v.stage == PurchaseStage::Confirming) return "PROCESSING PAYMENT...";
  if (v.granted) return "PURCHASE SUCCESSFUL";
  if (v.recovery) return "VERIFY PAYMENT";
  if (v.stage == PurchaseStage::Cancelled) return "PAYMENT CANCELLED";
  return "PAYMENT FAILED";
}

void GoldPassDialog::RefreshButtons(const Shown& v) {
  // Checkout has a single button; ApplyLayout leaves the secondary one unplaced in that view.
  if (engine::ui::Button* b = secondaryButton.get()) b->gameObject()->SetActive(!v.inCheckout);
  Put(secondaryLabel, GameLocalization::T(v.choosing ? "START FRESH"
                                          : offer_   ? "CANCEL"
                                                     : "LATER"));
  std::string primary;
  if (v.inCheckout) {
    primary = GameLocalization::T(v.busy       ? "PLEASE WAIT"
                                  : v.granted  ? "OK"
                                  : v.recovery ? "VERIFY PAYMENT"
                                               : "TRY AGAIN");
  } else if (v.owned) {
    primary = GameLocalization::T("OWNED");
  } else {
    primary = GameLocalization::T(v.busy       ? "CONNECTING..."
                                  : v.choosing ? "IMPORT GUEST SAVE"
                                  : v.ready    ? "BUY"
                                               : "CONNECT WALLET");
    // The price goes on a second line only when the label is BUY, so the player sees the amount on
    // the button that starts the payment.
    if (v.product && !v.busy && v.ready) primary += "\n" + PriceLabel();
  }
  Put(primaryLabel, primary);
  // In checkout the button stays usable for every settled stage, since it then retries, verifies
  // or finishes. Elsewhere owning the pass switches it off as well.
  if (engine::ui::Button* b = primaryButton.get())
    b->SetInteractable(v.inCheckout ? !v.busy : !v.owned && !v.accountBusy && !connecting_);
  // Matches the guards in Dismiss and Secondary, which refuse while a flow is running.
  for (engine::ui::Button* b : {closeButton.get(), secondaryButton.get()})
    if (b) b->SetInteractable(!v.busy);
}

// The branch order carries the meaning. insufficientSol already implies an idle checkout, busy
// hides the stage of an earlier attempt, and the last checkout branch takes what is left. The
// final else belongs to the product view, where messageRoot is hidden.
void GoldPassDialog::RefreshMessage(const Shown& v) {
  const char* heading = v.choosing     ? "FIRST CONNECTION"
                        : offer_       ? (v.inCheckout ? "GEMS" : "PURCHASE")
                        : v.inCheckout ? "GOLD PASS"
                                       : "UNLOCK PREMIUM REWARDS";
  Put(messageTitle, GameLocalization::T(heading));
  std::string body;
  if (v.choosing)
    body = GameLocalization::T(
        "Import your guest save once, or start fresh. Existing cloud saves are never overwritten.");
  else if (v.insufficientSol)
    body = GameLocalization::T("A small amount of SOL is needed for network fees.");
  else if (v.inCheckout && v.busy)
    body = GameLocalization::T("Approve or cancel in your wallet.");
  else if (v.inCheckout && v.granted)
    body = offer_ ? "+" + engine::text::Group(offer_->Amount()) + " " + GameLocalization::T("GEMS")
                  : GameLocalization::T("GOLD PASS ACTIVATED");
  else if (v.inCheckout && v.stage == PurchaseStage::Cancelled)
    body = GameLocalization::T("No reward was granted.");
  else if (v.inCheckout && v.recovery)
    body = GameLocalization::T("We are checking your purchase. Do not pay again.");
  else if (v.inCheckout)
    body = GameLocalization::T("Purchase could not be completed. Please try again.");
  else
    body = GameLocalization::T(offer_ ? "Continue with this offer?"
                                      : "Unlock the Gold Pass premium track?") +
           "\n" + GameLocalization::T(kNotice);
  Put(messageBody, body);
}

std::string GoldPassDialog::SeasonName() const {
  const auto season = progression::SeasonDefinition::Load();
  return season->DisplayName();
}

// Fills the pass's page from the season's Gold rewards, so amounts, heroes and tiers follow the
// season definition.
void GoldPassDialog::RefreshGoldContent() {
  Put(premiumTrack, GameLocalization::T("UNLOCK THE PREMIUM TRACK"));
  Put(includesLabel, GameLocalization::T("INCLUDES"));
  Put(heroesLabel, GameLocalization::T("PREMIUM PASS HEROES"));
  Put(retroactiveLabel,
      GameLocalization::T("You also receive all Gold Pass rewards from tiers already reached."));
  const auto season = progression::SeasonDefinition::Load();
  const auto& rewards = season->Rewards(progression::SeasonTrack::Gold);
  struct Sum {
    SeasonRewardKind kind;
    const char* label;
  };
  static constexpr Sum kSums[] = {{SeasonRewardKind::Gems, "EXTRA GEMS"},
                                  {SeasonRewardKind::Coins, "EXTRA COINS"},
                                  {SeasonRewardKind::HeroCredits, "EXTRA HERO CREDITS"}};
  // Adds up every reward of one kind across all tiers: Gems rewards of 100 and 150 would show as
  // 250. A kind without rewards shows zero, and a missing label slot is skipped.
  for (size_t i = 0; i < std::size(kSums); ++i) {
    int64_t total = 0;
    for (const progression::SeasonReward& r : rewards)
      if (r.kind == kSums[i].kind) total += r.amount;
    if (i < currencyAmounts.size()) Put(currencyAmounts[i], engine::text::Group(total));
    if (i < currencyLabels.size()) Put(currencyLabels[i], GameLocalization::T(kSums[i].label));
  }
  const auto catalog = characters::CharacterCatalog::Load();
  // Counts heroes shown, not rewards passed, so other rewards in between leave no gaps. With two
  // slots a third hero is not shown.
  size_t slot = 0;
  for (const progression::SeasonReward& r : rewards) {
    if (r.kind != SeasonRewardKind::Hero) continue;
    if (slot >= heroNames.size() || slot >= heroBadges.size()) break;
    // A hero the catalog cannot supply is shown by its id, with an empty rarity line above the
    // tier so the badge keeps its two lines.
    const auto hero = catalog ? catalog->FindHero(r.heroId) : nullptr;
    Put(heroNames[slot],
        hero ? GameLocalization::Hero(hero.get(), localization::HeroTextKind::Name) : r.heroId);
    Put(heroBadges[slot], (hero ? GameLocalization::T(hero->RarityLabel()) : std::string()) + "\n" +
                              GameLocalization::T("TIER") + " " + std::to_string(r.tier));
    ++slot;
  }
}

// Reads offer_ without a test; Refresh calls it only when there is an offer.
void GoldPassDialog::RefreshShopContent() {
  const bool daily = offer_->Section() == progression::ShopSection::Daily;
  Put(quantity, engine::text::Group(offer_->Amount()) + "\n" + GameLocalization::T("GEMS"));
  Put(bonus, GameLocalization::T(daily ? "BONUS +230 GEMS" : kNotice));
  Put(valueBadge, GameLocalization::T("2× VALUE"));
  // The label's parent is toggled, so whatever else lies under it appears and disappears with the
  // text.
  if (engine::ui::Text* badge = valueBadge.get())
    if (GameObject* holder = badge->gameObject()->parent()) holder->SetActive(daily);
  Put(shopNotice, GameLocalization::T("Wallet confirmation is required. No automatic payment."));
}

// ---- fitting and the transitions

void GoldPassDialog::Fit() {
  engine::ui::RectTransform* p = panel.get();
  const auto* area = gameObject()->GetComponent<engine::ui::RectTransform>();
  if (!p || !area) return;
  const Vector2 size = area->size();
  const Vector2 wanted = p->size();
  // Remembered so LateUpdate fits again only after the dialog's area changes size.
  lastParentSize_ = size;
  const float scale = widgets::FitScale(size, wanted, kFitMargin);
  fittedScale_ = Vector3(scale, scale, scale);
}

void GoldPassDialog::StartTransition(bool opening) {
  Fit();
  // Starts from the current alpha, so dismissing halfway through the opening fades out from there
  // without a jump. Without a fade group the start is 1.
  transition_ = Transition{opening, fade ? fade->alpha() : 1.f, 0};
  if (engine::ui::CanvasGroup* group = fade.get()) {
    // Clicks are blocked from reaching the screen beneath for the whole fade, while the dialog's
    // own controls wait until the opening ends.
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);
  }
}

void GoldPassDialog::StepTransition() {
  Transition& t = *transition_;
  // Tested before time is added, so the final pose stays for one frame before the transition ends.
  // With steps of 0.1 s and a length of 0.2 s, the second call reaches the end pose and the third
  // finishes.
  if (t.elapsed >= kTransitionSeconds) {
    // Copied out because the reset below destroys the object that t refers to.
    const bool opening = t.opening;
    transition_.reset();
    if (!opening) {
      Close();
      return;
    }
    if (engine::ui::CanvasGroup* group = fade.get()) {
      group->SetAlpha(1);
      group->SetInteractable(true);
    }
    if (engine::ui::RectTransform* p = panel.get()) p->transform().SetLocalScale(fittedScale_);
    return;
  }
  // Unscaled time lets the fade run even while game time is paused.
  t.elapsed += engine::core::Time::unscaledDeltaTime();
  const auto share = float(std::clamp(t.elapsed / kTransitionSeconds, 0.0, 1.0));
  // Smoothstep: it starts and ends gently. A share of 0.25 gives about 0.16, 0.5 gives 0.5 and 1
  // gives 1.
  const float k = share * share * (3 - 2 * share);
  const float target = t.opening ? 1.f : 0.f;
  if (engine::ui::CanvasGroup* group = fade.get())
    group->SetAlpha(t.start + (target - t.start) * k);
  // Opening grows the panel from 94% to 100% of the fitted scale; closing shrinks it to 96%.
  // Halfway through, these are 97% and 98%.
  const float grow = t.opening ? 0.94f + 0.06f * k : 1 - 0.04f * k;
  if (engine::ui::RectTransform* p = panel.get()) p->transform().SetLocalScale(fittedScale_ * grow);
}

void GoldPassDialog::Update() {
  if (transition_) StepTransition();
}

// Follows size changes of the dialog's area, such as a resized window, and animates the glow.
void GoldPassDialog::LateUpdate() {
  if (const auto* area = gameObject()->GetComponent<engine::ui::RectTransform>();
      area && area->size() != lastParentSize_) {
    Fit();
    if (!transition_)
      if (engine::ui::RectTransform* p = panel.get()) p->transform().SetLocalScale(fittedScale_);
  }
  if (engine::ui::Image* g = glow.get()) {
    const auto t = float(engine::core::Time::unscaledTime());
    // The alpha swings between 0.52 and 0.64, once about every 3.14 seconds.
    g->SetColor({1, 0.83f, 1, 0.58f + 0.06f * std::sin(2 * t)});
  }
}

// ---- the layout of each view

namespace {

struct Placement {
  Vector2 at;
  Vector2 size;
};

// The table below fills these fields by position. Many share a type, so reordering them here
// without reordering the rows would still compile and misplace controls.
struct ViewLayout {
  Vector2 panel;
  Placement primary;
  Placement secondary;
  Vector2 primaryLabel;
  Vector2 secondaryLabel;
  Vector2 price;
  Vector2 notice;
  Placement titleBlock;
  Vector2 close;
  Placement body;
};

// By view: product, choose profile, checkout.
constexpr ViewLayout kLayouts[] = {
    {{1760, 1120},
     {{280, -455}, {680, 134}},
     {{-390, -455}, {460, 134}},
     {632, 112},
     {424, 105},
     {0, -348},
     {0, -520},
     {{0, 484}, {1400, 138}},
     {812, 490},
     {{0, -64}, {1040, 145}}},
    {{1240, 760},
     {{270, -252}, {640, 126}},
     {{-370, -252}, {440, 126}},
     {600, 104},
     {404, 104},
     {0, 0},
     {0, -335},
     {{0, 300}, {1060, 138}},
     {560, 305},
     {{0, -96}, {1040, 200}}},
    {{1240, 760},
     {{0, -252}, {580, 126}},
     {{0, 0}, {0, 0}},
     {538, 104},
     {328, 104},
     {0, 0},
     {0, -335},
     {{0, 300}, {1060, 138}},
     {560, 305},
     {{0, -64}, {1040, 145}}},
};

// Passes null through, so callers need not test each authored reference before placing it.
engine::ui::RectTransform* RectOf(const engine::core::Component* c) {
  return c ? c->gameObject()->GetComponent<engine::ui::RectTransform>() : nullptr;
}

void Place(engine::ui::RectTransform* rt, Vector2 at) {
  if (rt) rt->SetAnchoredPosition(at);
}

void Place(engine::ui::RectTransform* rt, const Placement& p) {
  if (!rt) return;
  rt->SetAnchoredPosition(p.at);
  rt->SetSizeDelta(p.size);
}

void Resize(engine::ui::RectTransform* rt, Vector2 size) {
  if (rt) rt->SetSizeDelta(size);
}

}  // namespace

void GoldPassDialog::ApplyLayout(PremiumDialogStep view, bool secondaryShown) {
  // The view's numeric value is the row index, so the enum's order and the rows of kLayouts must
  // change together.
  const ViewLayout& l = kLayouts[static_cast<size_t>(view)];
  Resize(panel.get(), l.panel);
  Place(RectOf(primaryButton.get()), l.primary);
  // The checkout row holds zeros for this button, which would collapse it if they were applied.
  if (secondaryShown) Place(RectOf(secondaryButton.get()), l.secondary);
  Resize(RectOf(primaryLabel.get()), l.primaryLabel);
  Resize(RectOf(secondaryLabel.get()), l.secondaryLabel);
  // The price shows only on the product view; the other rows carry unused zeros for it.
  if (view == PremiumDialogStep::Product) Place(RectOf(price.get()), l.price);
  Place(RectOf(previewNotice.get()), l.notice);
  Place(titleBlock.get(), l.titleBlock);
  Place(RectOf(closeButton.get()), l.close);
  Place(RectOf(messageBody.get()), l.body);
}

}  // namespace brasswold::lobby
