#include "game/lobby/gold_pass_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "game/characters/character_catalog.h"
#include "game/characters/hero_definition.h"
#include "game/cloud/cloud_account_service.h"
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
constexpr int64_t kAtomicPerCent = 10000;
constexpr float kFitMarginX = 96;
constexpr float kFitMarginY = 80;
constexpr float kMinimumScale = 0.1f;

void Put(const engine::core::Ref<engine::ui::Text>& label, const std::string& text) {
  if (engine::ui::Text* t = label.get()) t->SetText(text);
}

void SetShown(const engine::core::Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

// Whole numbers with "," between thousands, whatever the device's locale: the dialog shows
// amounts the way the server's receipts do.
std::string Thousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), ",");
  return value < 0 ? "-" + digits : digits;
}

// The message of a connection that ended with this error.
std::string ConnectionMessage(const std::string& error) {
  if (error == "PHANTOM_CONNECT_REJECTED" || error == "PHANTOM_CONNECT_INVALID")
    return "WALLET CONNECTION FAILED";
  if (error == "WALLET_REJECTED" || error == "WALLET_CANCELLED" || error == "WALLET_SESSION_CLOSED")
    return "WALLET CONNECTION CANCELLED";
  return "WALLET CONNECTION NOT COMPLETED";
}

bool HasError(const CloudAccountService* service) {
  return service && service->LastError() && !service->LastError()->empty();
}

}  // namespace

// ---- opening and closing

void GoldPassDialog::Open(const ShopOffer* subject) {
  if (IsVisible()) return;
  offer_.reset();
  if (subject) offer_ = *subject;
  step_ = PremiumDialogStep::Product;
  checkout_ = connecting_ = closing_ = false;
  connectionNotice_.reset();
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  previousSelection_ = events ? events->currentSelectedGameObject() : nullptr;
  gameObject()->SetActive(true);
  gameObject()->transform().SetAsLastSibling();
  HoldOtherControls();
  Refresh();
  StartTransition(true);
  if (events && primaryButton) events->SetSelectedGameObject(primaryButton->gameObject());
}

void GoldPassDialog::ShowOffer(const ShopOffer& subject) {
  if (subject.Currency() == ShopCurrency::UsdComingSoon) Open(&subject);
}

void GoldPassDialog::ShowOfferAndBuy(const ShopOffer* subject) {
  if (!subject || subject->Currency() != ShopCurrency::UsdComingSoon || IsVisible()) return;
  if (const CloudAccountService* service = CloudAccountService::Current();
      service && service->Busy())
    return;
  Open(subject);
}

void GoldPassDialog::Dismiss() {
  if (!IsVisible() || closing_ || connecting_) return;
  if (const CloudAccountService* service = CloudAccountService::Current();
      service && service->Busy())
    return;
  closing_ = true;
  StartTransition(false);
}

void GoldPassDialog::Close() {
  transition_.reset();
  closing_ = false;
  const bool wasOpen = gameObject()->activeSelf();
  gameObject()->SetActive(false);
  ReleaseHeldControls();
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (GameObject* previous = previousSelection_.get();
      events && previous && previous->activeInHierarchy())
    events->SetSelectedGameObject(previous);
  previousSelection_ = nullptr;
  if (wasOpen) closed_.Raise();
}

bool GoldPassDialog::IsVisible() const {
  return gameObject()->activeInHierarchy();
}

void GoldPassDialog::HoldOtherControls() {
  for (engine::ui::Selectable* s : engine::ui::Selectable::allSelectables()) {
    if (!s->gameObject()->activeInHierarchy() || !s->interactable()) continue;
    if (s->gameObject()->IsUnder(gameObject())) continue;
    s->SetInteractable(false);
    blocked_.push_back(s);
  }
}

void GoldPassDialog::ReleaseHeldControls() {
  for (const auto& held : blocked_)
    if (engine::ui::Selectable* s = held.get()) s->SetInteractable(true);
  blocked_.clear();
}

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
  ++checkoutGeneration_;
  wiring_.Clear();
  transition_.reset();
  closing_ = false;
  ReleaseHeldControls();
}

// ---- the buttons and the flows

void GoldPassDialog::Advance() {
  if (!IsVisible() || closing_ || transition_) return;
  const CloudAccountService* service = CloudAccountService::Current();
  if (service && service->Busy()) return;
  const bool inCheckout = step_ == PremiumDialogStep::ComingSoon;
  if (service && service->State() == CloudConnectionState::MigrationRequired) {
    StartFlow(Flow::MigrateImport);
  } else if (service && service->CheckoutReady()) {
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
  if (flow == Flow::Recover) {
    RunFlow(this, flow, checkoutGeneration_).Detach("checkout recovery");
    return;
  }
  if (flow == Flow::Purchase) {
    if (!service->CheckoutReady()) return;
    checkout_ = true;
    step_ = PremiumDialogStep::ComingSoon;
  } else {
    if (connecting_) return;
    connectionNotice_.reset();
    checkout_ = false;
    connecting_ = true;
  }
  const int32_t attempt = ++checkoutGeneration_;
  Refresh();
  RunFlow(this, flow, attempt).Detach("checkout");
}

engine::core::Task<void> GoldPassDialog::RunFlow(engine::core::Ref<GoldPassDialog> self, Flow flow,
                                                 int32_t attempt) {
  CloudAccountService* service = CloudAccountService::Current();
  if (!service) co_return;
  switch (flow) {
    case Flow::Connect:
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
      if (GoldPassDialog* dialog = self.get(); dialog && dialog->IsVisible()) dialog->Refresh();
      co_return;
  }
  GoldPassDialog* dialog = self.get();
  if (!dialog || !dialog->IsVisible() || attempt != dialog->checkoutGeneration_) co_return;
  if (flow != Flow::Purchase) {
    dialog->connecting_ = false;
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

std::string GoldPassDialog::PriceLabel() const {
  if (const CloudAccountService* service = CloudAccountService::Current()) {
    if (const auto product = CloudAccountService::ProductId(OfferId())) {
      if (const cloud::CloudProduct* known = service->Product(*product);
          known && !known->amountAtomic.empty())
        return CloudAccountService::UsdcPrice(known->amountAtomic);
    }
  }
  const std::string fallback =
      offer_ ? std::to_string(int64_t(offer_->Price()) * kAtomicPerCent) : kGoldPassAtomic;
  return CloudAccountService::UsdcPrice(fallback);
}

void GoldPassDialog::Refresh() {
  const CloudAccountService* service = CloudAccountService::Current();
  const bool daily = offer_ && offer_->Section() == progression::ShopSection::Daily;
  step_ = checkout_ ? PremiumDialogStep::ComingSoon
          : service && service->State() == CloudConnectionState::MigrationRequired
              ? PremiumDialogStep::Confirmation
              : PremiumDialogStep::Product;
  const bool inCheckout = step_ == PremiumDialogStep::ComingSoon;
  const bool choosing = step_ == PremiumDialogStep::Confirmation;
  const bool product = step_ == PremiumDialogStep::Product;
  const bool busy = connecting_ || (service && service->Busy());
  const PurchaseStage stage = !inCheckout ? PurchaseStage::Ready
                              : service   ? service->PurchaseState()
                                          : PurchaseStage::Failed;
  const bool recovery = stage == PurchaseStage::RecoveryRequired;
  const bool granted = stage == PurchaseStage::Granted;
  const bool insufficientSol = inCheckout && !busy && !recovery && service &&
                               service->LastError().value_or("") == "INSUFFICIENT_SOL";
  const bool owned = !offer_ && service && service->OwnsProduct(kGoldPassProduct);
  const bool ready = service && service->CheckoutReady();

  std::string status;
  if (busy || stage == PurchaseStage::Confirming)
    status = "PROCESSING PAYMENT...";
  else if (granted)
    status = "PURCHASE SUCCESSFUL";
  else if (recovery)
    status = "VERIFY PAYMENT";
  else if (stage == PurchaseStage::Cancelled)
    status = "PAYMENT CANCELLED";
  else
    status = "PAYMENT FAILED";

  // Title, season, illustration, price and notice.
  std::string heading = !offer_ ? "GOLD PASS" : daily ? "OFFER OF THE DAY" : "GEM PACK";
  if (choosing) heading = "CHOOSE CLOUD PROFILE";
  if (inCheckout) heading = insufficientSol ? "INSUFFICIENT SOL" : status;
  Put(title, GameLocalization::T(heading));
  Put(seasonLabel, GameLocalization::T(offer_ ? std::string("PREMIUM") : SeasonName()));
  if (engine::ui::Image* picture = illustration.get()) {
    auto sprite = !offer_ ? goldTicket : daily ? dailyChest : offer_->Illustration();
    // An offer without a picture of its own shows none rather than a blank block.
    picture->SetEnabled(sprite != nullptr);
    picture->SetSprite(std::move(sprite));
  }
  Put(price, PriceLabel());
  if (engine::ui::Text* p = price.get()) p->gameObject()->SetActive(product);
  Put(previewNotice, GameLocalization::T(connectionNotice_.value_or(kNotice)));
  SetShown(productRoot, product);
  SetShown(goldContent, product && !offer_);
  SetShown(shopContent, product && offer_);
  SetShown(messageRoot, !product);

  // The buttons.
  const bool secondaryShown = !inCheckout;
  if (engine::ui::Button* b = secondaryButton.get()) b->gameObject()->SetActive(secondaryShown);
  Put(secondaryLabel, GameLocalization::T(choosing ? "START FRESH" : offer_ ? "CANCEL" : "LATER"));
  std::string primary;
  if (inCheckout) {
    primary = GameLocalization::T(busy       ? "PLEASE WAIT"
                                  : granted  ? "OK"
                                  : recovery ? "VERIFY PAYMENT"
                                             : "TRY AGAIN");
  } else if (owned) {
    primary = GameLocalization::T("OWNED");
  } else {
    primary = GameLocalization::T(busy       ? "CONNECTING..."
                                  : choosing ? "IMPORT GUEST SAVE"
                                  : ready    ? "BUY"
                                             : "CONNECT WALLET");
    if (product && !busy && ready) primary += "\n" + PriceLabel();
  }
  Put(primaryLabel, primary);
  if (engine::ui::Button* b = primaryButton.get())
    b->SetInteractable(inCheckout ? !busy
                                  : !owned && !(service && service->Busy()) && !connecting_);
  for (engine::ui::Button* b : {closeButton.get(), secondaryButton.get()})
    if (b) b->SetInteractable(!busy);

  // The message area.
  std::string heading2 = choosing     ? "FIRST CONNECTION"
                         : offer_     ? (inCheckout ? "GEMS" : "PURCHASE")
                         : inCheckout ? "GOLD PASS"
                                      : "UNLOCK PREMIUM REWARDS";
  Put(messageTitle, GameLocalization::T(heading2));
  std::string body;
  if (choosing)
    body = GameLocalization::T(
        "Import your guest save once, or start fresh. Existing cloud saves are never overwritten.");
  else if (insufficientSol)
    body = GameLocalization::T("A small amount of SOL is needed for network fees.");
  else if (inCheckout && busy)
    body = GameLocalization::T("Approve or cancel in your wallet.");
  else if (inCheckout && granted)
    body = offer_ ? "+" + Thousands(offer_->Amount()) + " " + GameLocalization::T("GEMS")
                  : GameLocalization::T("GOLD PASS ACTIVATED");
  else if (inCheckout && stage == PurchaseStage::Cancelled)
    body = GameLocalization::T("No reward was granted.");
  else if (inCheckout && recovery)
    body = GameLocalization::T("We are checking your purchase. Do not pay again.");
  else if (inCheckout)
    body = GameLocalization::T("Purchase could not be completed. Please try again.");
  else
    body = GameLocalization::T(offer_ ? "Continue with this offer?"
                                      : "Unlock the Gold Pass premium track?") +
           "\n" + GameLocalization::T(kNotice);
  Put(messageBody, body);

  if (product) offer_ ? RefreshShopContent() : RefreshGoldContent();
  ApplyLayout(step_, secondaryShown);
  Fit();
  if (!transition_)
    if (engine::ui::RectTransform* p = panel.get()) p->transform().SetLocalScale(fittedScale_);
}

std::string GoldPassDialog::SeasonName() const {
  const auto season = progression::SeasonDefinition::Load();
  return season->DisplayName();
}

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
  for (size_t i = 0; i < std::size(kSums); ++i) {
    int64_t total = 0;
    for (const progression::SeasonReward& r : rewards)
      if (r.kind == kSums[i].kind) total += r.amount;
    if (i < currencyAmounts.size()) Put(currencyAmounts[i], Thousands(total));
    if (i < currencyLabels.size()) Put(currencyLabels[i], GameLocalization::T(kSums[i].label));
  }
  const auto catalog = characters::CharacterCatalog::Load();
  size_t slot = 0;
  for (const progression::SeasonReward& r : rewards) {
    if (r.kind != SeasonRewardKind::Hero) continue;
    if (slot >= heroNames.size() || slot >= heroBadges.size()) break;
    const auto hero = catalog ? catalog->FindHero(r.heroId) : nullptr;
    Put(heroNames[slot],
        hero ? GameLocalization::Hero(hero.get(), localization::HeroTextKind::Name) : r.heroId);
    Put(heroBadges[slot], (hero ? GameLocalization::T(hero->RarityLabel()) : std::string()) + "\n" +
                              GameLocalization::T("TIER") + " " + std::to_string(r.tier));
    ++slot;
  }
}

void GoldPassDialog::RefreshShopContent() {
  const bool daily = offer_->Section() == progression::ShopSection::Daily;
  Put(quantity, Thousands(offer_->Amount()) + "\n" + GameLocalization::T("GEMS"));
  Put(bonus, GameLocalization::T(daily ? "BONUS +230 GEMS" : kNotice));
  Put(valueBadge, GameLocalization::T("2× VALUE"));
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
  lastParentSize_ = size;
  float scale = 1;
  if (wanted.x > 0) scale = std::min(scale, (size.x - kFitMarginX) / wanted.x);
  if (wanted.y > 0) scale = std::min(scale, (size.y - kFitMarginY) / wanted.y);
  scale = std::max(scale, kMinimumScale);
  fittedScale_ = Vector3(scale, scale, scale);
}

void GoldPassDialog::StartTransition(bool opening) {
  Fit();
  transition_ = Transition{opening, fade ? fade->alpha() : 1.f, 0};
  if (engine::ui::CanvasGroup* group = fade.get()) {
    group->SetBlocksRaycasts(true);
    group->SetInteractable(false);
  }
}

void GoldPassDialog::StepTransition() {
  Transition& t = *transition_;
  if (t.elapsed >= kTransitionSeconds) {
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
  t.elapsed += engine::core::Time::unscaledDeltaTime();
  const auto share = float(std::clamp(t.elapsed / kTransitionSeconds, 0.0, 1.0));
  const float k = share * share * (3 - 2 * share);
  const float target = t.opening ? 1.f : 0.f;
  if (engine::ui::CanvasGroup* group = fade.get())
    group->SetAlpha(t.start + (target - t.start) * k);
  const float grow = t.opening ? 0.94f + 0.06f * k : 1 - 0.04f * k;
  if (engine::ui::RectTransform* p = panel.get()) p->transform().SetLocalScale(fittedScale_ * grow);
}

void GoldPassDialog::Update() {
  if (transition_) StepTransition();
}

void GoldPassDialog::LateUpdate() {
  if (const auto* area = gameObject()->GetComponent<engine::ui::RectTransform>();
      area && area->size() != lastParentSize_) {
    Fit();
    if (!transition_)
      if (engine::ui::RectTransform* p = panel.get()) p->transform().SetLocalScale(fittedScale_);
  }
  if (engine::ui::Image* g = glow.get()) {
    const auto t = float(engine::core::Time::unscaledTime());
    g->SetColor({1, 0.83f, 1, 0.58f + 0.06f * std::sin(2 * t)});
  }
}

// ---- the layout of each view

namespace {

struct Placement {
  Vector2 at;
  Vector2 size;
};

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
  const ViewLayout& l = kLayouts[static_cast<size_t>(view)];
  Resize(panel.get(), l.panel);
  Place(RectOf(primaryButton.get()), l.primary);
  if (secondaryShown) Place(RectOf(secondaryButton.get()), l.secondary);
  Resize(RectOf(primaryLabel.get()), l.primaryLabel);
  Resize(RectOf(secondaryLabel.get()), l.secondaryLabel);
  if (view == PremiumDialogStep::Product) Place(RectOf(price.get()), l.price);
  Place(RectOf(previewNotice.get()), l.notice);
  Place(titleBlock.get(), l.titleBlock);
  Place(RectOf(closeButton.get()), l.close);
  Place(RectOf(messageBody.get()), l.body);
}

}  // namespace brasswold::lobby
