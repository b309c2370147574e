/*
 * Runs the shop screen: showing and leaving it, scrolling to a section, and taking an offer
 * through its purchase dialog. Enabling the screen subscribes to buttons, progression and
 * language, and a change in either of the last two redraws everything through Refresh. OpenOffer
 * records the offer's id, Confirm starts the request, and RunConfirm brings the answer to
 * ShowResult if the dialog still waits for that id. The dialog's look is derived from the pending
 * id, the last result and the stored-chest flag, so those are set before RefreshDialog runs.
 * CloseDialog resets them.
 */
#include "game/lobby/shop_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/audio/game_audio_service.h"
#include "game/cloud/cloud_account_service.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/offer_usdc_price.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"
#include "game/progression/progression_commands.h"

namespace brasswold::lobby {

namespace {

using engine::core::GameObject;
using engine::text::Format;
using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::ShopCurrency;
using progression::ShopPurchaseResult;
using progression::ShopReward;
using progression::ShopSection;

// The section block's left edge lands this far right of the viewport's left edge.
constexpr float kSectionLead = 44;
constexpr float kPulseSeconds = 0.6f;
constexpr float kPulseSwell = 0.08f;
// The pack the offer of the day is compared with.
constexpr const char* kComparedOffer = "gems-220";
constexpr const char* kComparisonFallback = "VS THE 220 GEM PACK AT 4.99 USDC";
constexpr const char* kComparisonPriced = "VS THE 220 GEM PACK AT {0}";

using widgets::Put;

// Moves the UI selection to the target. Without an event system or a target the selection stays
// where it is.
void Select(engine::ui::Selectable* target) {
  engine::ui::EventSystem* events = engine::ui::EventSystem::current();
  if (events && target) events->SetSelectedGameObject(target->gameObject());
}

// The noun is translated, the count is grouped and has no decimals: 1500 with "COINS" reads "1,500
// COINS" in English.
std::string Amount(int32_t count, const char* english) {
  return Format("{0:N0} {1}", count, GameLocalization::T(english));
}

}  // namespace

void ShopController::Show(std::function<void()> back) {
  onBack_ = std::move(back);
  gameObject()->SetActive(true);
  // Must come before SelectSection, which refuses to act while a dialog is open.
  CloseDialog();
  SelectSection(ShopSection::Daily);
  Select(backButton.get());
}

// Leaves without running the callback given to Show; only Back runs it.
void ShopController::Hide() {
  CloseDialog();
  gameObject()->SetActive(false);
}

void ShopController::Back() {
  if (IsDialogOpen()) {
    CloseDialog();
    return;
  }
  // The shop is already inactive when the callback runs, so the callback can show another screen
  // at once.
  Hide();
  // Calling an empty std::function would throw, so a shop shown without a callback just closes.
  if (onBack_) onBack_();
}

bool ShopController::IsVisible() const {
  // False also when the shop itself is switched on but a parent is inactive.
  return gameObject()->activeInHierarchy();
}

bool ShopController::IsPurchaseDialogOpen() const {
  const GameObject* d = dialog.get();
  // Looks at the dialog's own switch, whatever the state of its parents.
  return d && d->activeSelf();
}

bool ShopController::IsDialogOpen() const {
  const GoldPassDialog* checkout = premiumDialog.get();
  return IsPurchaseDialogOpen() || (checkout && checkout->IsVisible());
}

// Built afresh on each call and leaves out references that no longer lead to a card, so callers
// need no null check.
std::vector<ShopOfferCard*> ShopController::Cards() const {
  std::vector<ShopOfferCard*> shown;
  for (const auto& card : cards)
    if (ShopOfferCard* c = card.get()) shown.push_back(c);
  return shown;
}

// Each subscription goes into wiring_, which OnDisable empties. Otherwise a second showing would
// subscribe again and one click would run its handler twice.
void ShopController::OnEnable() {
  for (engine::ui::Button* back : {backButton.get(), homeButton.get()})
    if (back) wiring_ += back->onClick().Subscribe([this] { Back(); });
  for (size_t i = 0; i < tabs.size(); ++i)
    if (engine::ui::Button* tab = tabs[i].get())
      wiring_ += tab->onClick().Subscribe([this, i] { SelectSection(ShopSection(i)); });
  if (engine::ui::Button* b = confirmButton.get())
    wiring_ += b->onClick().Subscribe([this] { Confirm(); });
  if (engine::ui::Button* b = cancelButton.get())
    wiring_ += b->onClick().Subscribe([this] { CloseDialog(); });
  // What the checkout held or changed while it was open shows as it is now.
  if (GoldPassDialog* checkout = premiumDialog.get())
    wiring_ += checkout->Closed().Subscribe([this] { Refresh(); });
  // The catalogue is passed on at this moment, so it should be set before the shop is enabled; one
  // assigned later is not handed to the cards until the next enable.
  for (ShopOfferCard* card : Cards()) card->Bind(this, catalog.get());
  wiring_ += LocalHeroProgression::Changed().Subscribe([this] { Refresh(); });
  wiring_ += GameLocalization::Changed().Subscribe([this] { Refresh(); });
  // Changes made while the screen was disabled were not heard, so everything is redrawn once here.
  Refresh();
}

void ShopController::OnDisable() {
  // The subscriptions go first, so closing the checkout below cannot set off a Refresh of a screen
  // that is being disabled.
  wiring_.Clear();
  CloseDialog();
}

void ShopController::Refresh() {
  Put(titleLabel, GameLocalization::T("SHOP"));
  Put(coinsLabel, engine::text::Group(LocalHeroProgression::Coins()));
  Put(gemsLabel, engine::text::Group(LocalHeroProgression::Gems()));
  Put(demoLabel, GameLocalization::T("SOLANA MAINNET · REAL USDC"));
  for (size_t i = 0; i < kSectionCount; ++i) {
    const std::string name = GameLocalization::T(SectionKeys[i]);
    // The lists are filled from outside and may hold fewer than four entries, hence the bounds
    // checks.
    if (i < tabLabels.size()) Put(tabLabels[i], name);
    if (i < sectionLabels.size()) Put(sectionLabels[i], name);
  }
  RefreshDaily();
  for (ShopOfferCard* card : Cards()) card->Refresh();
  if (IsPurchaseDialogOpen()) RefreshDialog();
}

// Fixed texts: nothing in the panel is counted, timed or rotated. The comparison names the
// server's price of the pack once one is known, the catalogue's figure only until then.
void ShopController::RefreshDaily() {
  Put(dailyTitle, GameLocalization::T("OFFER OF THE DAY"));
  Put(dailySubtitle, GameLocalization::T("GEM CHEST"));
  Put(dailyBonus, GameLocalization::T("BONUS +230 GEMS"));
  // Asked for on each redraw, so a price that becomes known later appears with the next Refresh.
  const std::optional<std::string> price = ServerUsdcPrice(kComparedOffer);
  Put(dailyComparison, price ? Format(GameLocalization::T(kComparisonPriced), *price)
                             : GameLocalization::T(kComparisonFallback));
  Put(dailyDiscount, GameLocalization::T("2× VALUE"));
  Put(dailyRewardType, GameLocalization::T("GEMS"));
}

// Scrolls so that the section's left edge lands kSectionLead inside the viewport, then moves the
// tab highlight. Ignored while a dialog is open and for an index outside the four sections.
void ShopController::SelectSection(ShopSection section) {
  const auto index = static_cast<size_t>(section);
  if (IsDialogOpen() || index >= kSectionCount) return;
  selectedSection_ = section;
  // The widths and positions read below come from the layout, which may not have run yet when the
  // screen has only just been activated.
  engine::ui::Canvas::ForceUpdateCanvases();
  engine::ui::ScrollRect* view = scroll.get();
  engine::ui::RectTransform* block = index < sections.size() ? sections[index].get() : nullptr;
  if (view && view->content() && block) {
    const float viewport = view->viewRect() ? view->viewRect()->rect().width : 0.f;
    // The distance the page can scroll. If the content fits the viewport this is zero or less, and
    // the position stays 0 instead of dividing by it.
    const float range = view->content()->rect().width - viewport;
    float position = 0;
    if (range > 0) {
      // The local position is the pivot's, so the part of the width left of it is taken off: a
      // pivot at 1544 in the middle of a block 600 wide gives 1244. With a range of 2000 the
      // scroll position is then (1244 - 44) / 2000 = 0.6.
      const float left = block->gameObject()->transform().localPosition().x -
                         block->rect().width * block->pivot().x;
      position = std::clamp((left - kSectionLead) / range, 0.f, 1.f);
    }
    // Leftover scrolling speed would carry the page away from the position set next.
    view->StopMovement();
    view->SetHorizontalNormalizedPosition(position);
  }
  engine::ui::Text* label = index < tabLabels.size() ? tabLabels[index].get() : nullptr;
  if (engine::ui::RectTransform* highlight = focus.get(); highlight && label)
    highlight->SetAnchoredPosition(
        {label->rectTransform()->anchoredPosition().x, highlight->anchoredPosition().y});
  const engine::ui::Color idle = engine::ui::UiTheme::Default().shopTabIdle;
  for (size_t i = 0; i < tabLabels.size(); ++i)
    if (engine::ui::Text* t = tabLabels[i].get())
      t->SetColor(i == index ? engine::ui::kWhite : idle);
}

// Looks the offer up by id each time instead of keeping a pointer. Null when nothing is pending,
// no catalogue is set or the id is unknown.
const progression::ShopOffer* ShopController::PendingOffer() const {
  return pendingOfferId_ && catalog ? catalog->Find(*pendingOfferId_) : nullptr;
}

void ShopController::OpenOffer(const std::string& id) {
  const progression::ShopOffer* offer = catalog ? catalog->Find(id) : nullptr;
  if (IsDialogOpen() || !offer) return;
  // Offers in this currency go to the checkout and leave the shop's own pending state untouched.
  // Without a checkout nothing opens.
  if (offer->Currency() == ShopCurrency::UsdComingSoon) {
    if (GoldPassDialog* checkout = premiumDialog.get()) checkout->ShowOfferAndBuy(offer);
    return;
  }
  GameObject* d = dialog.get();
  if (!d) return;
  pendingOfferId_ = id;
  lastResult_.reset();
  d->SetActive(true);
  d->transform().SetAsLastSibling();
  // Decided once per opening and used by both the dialog and the request, so a chest count that
  // changes meanwhile does not turn an opening into a purchase or back.
  openingStored_ = offer->IsChest() && LocalHeroProgression::ShopChestCount(offer->Reward()) > 0;
  // Given up again in CloseDialog.
  hold_.Hold(dialog.get());
  RefreshDialog();
  Select(confirmButton.get());
}

void ShopController::RefreshDialog() {
  const progression::ShopOffer* offer = PendingOffer();
  if (!offer) return;
  const bool chest = offer->IsChest();
  // An empty optional compares unequal, so this is false before any answer.
  const bool purchased = lastResult_ == ShopPurchaseResult::Purchased;
  const int32_t gems = LocalHeroProgression::Gems();
  const std::string rewardName =
      GameLocalization::T(offer->Reward() == ShopReward::Coins  ? "COINS"
                          : offer->Reward() == ShopReward::Gems ? "GEMS"
                                                                : offer->TitleKey());
  Put(dialogTitle, GameLocalization::T(chest       ? offer->TitleKey()
                                       : purchased ? "PURCHASE COMPLETE"
                                                   : "CONFIRM PURCHASE"));
  if (engine::ui::Image* icon = dialogIcon.get()) {
    const auto reward = static_cast<size_t>(offer->Reward());
    // The offer's own picture comes first, then the one for its reward type, and none if the type
    // lies beyond the array.
    icon->SetSprite(offer->Illustration()         ? offer->Illustration()
                    : reward < rewardIcons.size() ? rewardIcons[reward]
                                                  : nullptr);
  }
  Put(dialogPrice, openingStored_ ? GameLocalization::T("ALREADY PURCHASED")
                                  : Format("{0} · {1} {2}", GameLocalization::T("PRICE"),
                                           offer->PriceLabel(), GameLocalization::T("GEMS")));
  if (engine::ui::Image* icon = dialogPriceIcon.get())
    icon->gameObject()->SetActive(!openingStored_);
  if (GameObject* rewards = dialogRewards.get()) rewards->SetActive(chest);
  if (chest) {
    Put(dialogCoins, Amount(offer->CoinsReward(), "COINS"));
    Put(dialogCredits, Amount(offer->HeroCreditsReward(), "HERO CREDITS"));
  }

  const char* status = chest ? "CONTAINS" : "LOCAL EXCHANGE";
  // Tested before the balance: buying for 80 out of 100 gems leaves 20, and the dialog would
  // otherwise report "NOT ENOUGH GEMS" after a successful purchase.
  if (purchased) {
    status = chest ? "REWARDS RECEIVED" : "PURCHASE COMPLETE";
  } else if (lastResult_ == ShopPurchaseResult::CapacityReached) {
    status = "WALLET FULL";
  } else if (!openingStored_ && gems < offer->Price()) {
    status = "NOT ENOUGH GEMS";
  }
  const std::string statusText = GameLocalization::T(status);
  // A chest shows only the status, since its contents have their own labels. Another offer adds
  // its amount above: 1000 coins read "1,000 COINS", then the status on the next line.
  Put(dialogBody,
      chest ? statusText
            : engine::text::Group(offer->Amount()) + " " + rewardName + "\n" + statusText);
  Put(confirmLabel, GameLocalization::T(chest ? "OPEN" : "CONFIRM"));
  // Any result, including the in-flight marker, keeps the button off. Before that a stored chest
  // needs no gems, while a purchase needs at least its price.
  if (engine::ui::Button* confirm = confirmButton.get())
    confirm->SetInteractable(!lastResult_ && (openingStored_ || gems >= offer->Price()));
  Put(cancelLabel, GameLocalization::T(lastResult_ ? "CLOSE" : "CANCEL"));
}

// A result of any kind blocks this, so after a failed attempt the player has to close the dialog
// and open the offer again.
void ShopController::Confirm() {
  if (!IsPurchaseDialogOpen() || lastResult_ || !pendingOfferId_ || pendingOfferId_->empty())
    return;
  if (engine::ui::Button* confirm = confirmButton.get()) confirm->SetInteractable(false);
  // The request is in flight until its answer replaces this.
  lastResult_ = ShopPurchaseResult::InvalidOffer;
  // The task gets a Ref to the screen, its own copy of the id and a share of the catalogue,
  // because the screen may be gone or changed before the answer arrives.
  RunConfirm(this, *pendingOfferId_, openingStored_, catalog).Detach("shop purchase");
}

engine::core::Task<void> ShopController::RunConfirm(
    engine::core::Ref<ShopController> self, std::string offerId, bool stored,
    std::shared_ptr<progression::ShopCatalog> offers) {
  const ShopPurchaseResult result =
      co_await progression::ProgressionCommands::Shop(offerId, stored, std::move(offers));
  // Empty if the screen was destroyed during the wait, so it is read only after the co_await.
  ShopController* screen = self.get();
  // The dialog may have closed, or moved on to another offer, meanwhile.
  if (!screen || !screen->IsPurchaseDialogOpen() || screen->pendingOfferId_ != offerId) co_return;
  screen->ShowResult(result);
}

void ShopController::ShowResult(ShopPurchaseResult result) {
  lastResult_ = result;
  if (result == ShopPurchaseResult::Purchased) {
    audio::GameAudioService::PlayReward(audio::GameUiReward::Purchase);
    if (const progression::ShopOffer* offer = PendingOffer(); offer && offer->IsChest())
      StartRoutine(ChestPulse());
  }
  RefreshDialog();
  // The confirm button is off from here on, so the selection moves to the one that closes the
  // dialog.
  Select(cancelButton.get());
}

// Swells the chest by 8 % and back over 0.6 s of unscaled time.
engine::core::Routine ShopController::ChestPulse() {
  float t = 0;
  while (t < kPulseSeconds) {
    t += engine::core::Time::unscaledDeltaTime();
    // Half a sine wave: at 0.3 s the sine is 1 and the scale 1.08. The clamp keeps a long last
    // frame from running past the end into a shrink.
    const float swell = 1 + kPulseSwell * std::sin(std::numbers::pi_v<float> *
                                                   std::clamp(t / kPulseSeconds, 0.f, 1.f));
    // Fetched again each frame, since the icon may disappear between frames.
    if (engine::ui::Image* icon = dialogIcon.get())
      icon->transform().SetLocalScale({swell, swell, swell});
    co_await engine::core::NextFrame();
  }
  if (engine::ui::Image* icon = dialogIcon.get()) icon->transform().SetLocalScale({1, 1, 1});
}

// Also runs when nothing is open, as from Show and OnDisable, and brings the dialog's state back
// to its start.
void ShopController::CloseDialog() {
  if (GoldPassDialog* checkout = premiumDialog.get()) checkout->Close();
  if (GameObject* d = dialog.get()) d->SetActive(false);
  // A pulse cut off midway would leave the icon swollen, so the routine is stopped before the
  // scale goes back to 1.
  StopAllRoutines();
  if (engine::ui::Image* icon = dialogIcon.get()) icon->transform().SetLocalScale({1, 1, 1});
  // With no id pending, an answer that arrives late no longer matches in RunConfirm and is
  // dropped.
  pendingOfferId_.reset();
  lastResult_.reset();
  openingStored_ = false;
  hold_.Release();
}

}  // namespace brasswold::lobby
