/*
 * Ties one shop card to its catalogue offer and writes that offer into the card's labels. Bind has
 * to run first: it stores the controller, copies the offer, subscribes to the click and draws.
 * Refresh can then be called alone, and picks up the current language and whether the controller's
 * dialog is open. A click goes back to the controller by offer id.
 */
#include "game/lobby/shop_offer_card.h"

#include <cstdint>

#include "engine/text/format.h"
#include "game/lobby/lobby_widgets.h"
#include "game/lobby/offer_usdc_price.h"
#include "game/lobby/shop_controller.h"
#include "game/localization/game_localization.h"
#include "game/progression/local_hero_progression.h"

namespace brasswold::lobby {

namespace {

using localization::GameLocalization;
using progression::LocalHeroProgression;
using progression::ShopCurrency;
using progression::ShopReward;

// USDC has six decimals and the catalogue prices in US cents.

using widgets::Put;

}  // namespace

void ShopOfferCard::Bind(ShopController* controller, const progression::ShopCatalog* catalog) {
  owner_ = controller;
  const progression::ShopOffer* found = catalog ? catalog->Find(offerId) : nullptr;
  // The card keeps a copy, so it holds no pointer into the catalogue. A null catalogue or unknown
  // id leaves it empty.
  offer_ = found ? std::optional(*found) : std::nullopt;
  if (engine::ui::Button* b = button.get())
    clicked_ = b->onClick().Subscribe([this] { Request(); });
  Refresh();
}

void ShopOfferCard::Request() {
  if (ShopController* shop = owner_.get()) shop->OpenOffer(offerId);
}

void ShopOfferCard::Refresh() {
  const ShopController* shop = owner_.get();
  // Set before the early return, so a card without an offer also has its button switched off.
  if (engine::ui::Button* b = button.get())
    b->SetInteractable(offer_ && (!shop || !shop->IsDialogOpen()));
  if (!offer_) return;
  const progression::ShopOffer& offer = *offer_;
  const bool usdc = offer.Currency() == ShopCurrency::UsdComingSoon;
  Put(amountLabel, engine::text::Group(offer.Amount()));
  Put(priceLabel, usdc ? GameLocalization::T("BUY") + " " + UsdcPriceText() : offer.PriceLabel());
  Put(nameLabel, GameLocalization::T(offer.TitleKey()));
  Put(coinsRewardLabel,
      engine::text::Format("{0:N0} {1}", offer.CoinsReward(), GameLocalization::T("COINS")));
  Put(creditsRewardLabel, engine::text::Format("{0:N0} {1}", offer.HeroCreditsReward(),
                                               GameLocalization::T("HERO CREDITS")));
  engine::ui::Text* status = statusLabel.get();
  if (!status) return;
  status->gameObject()->SetActive(!usdc);
  if (usdc) {
    status->SetText("");
  } else if (offer.Reward() == ShopReward::Coins) {
    status->SetText(GameLocalization::T("LOCAL EXCHANGE"));
  } else {
    // An offer that is no chest keeps 0 and reads CONTAINS, as does a chest the player has none
    // of; three chests read "OWNED 3".
    const int32_t count =
        offer.IsChest() ? LocalHeroProgression::ShopChestCount(offer.Reward()) : 0;
    status->SetText(count > 0 ? engine::text::Format("{0} {1}", GameLocalization::T("OWNED"), count)
                              : GameLocalization::T("CONTAINS"));
  }
}

// The catalogue's price stands in until the server's is known.
std::string ShopOfferCard::UsdcPriceText() const {
  // Needs offer_ to be set, which Refresh checks before it calls. The product is formed in 64
  // bits.
  return UsdcPriceOr(offerId, std::to_string(int64_t(offer_->Price()) * kAtomicPerCent));
}

}  // namespace brasswold::lobby
