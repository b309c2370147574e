#pragma once
// One offer of the shop on its card: amount, price, name, and what a gem offer holds or how
// many of its chests the player keeps. A click asks the shop to open the offer; the card
// decides nothing itself.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/default_controls.h"
#include "game/progression/shop_catalog.h"
#include "game/progression/shop_offer.h"

namespace brasswold::lobby {

class ShopController;

class ShopOfferCard : public engine::core::Component {
 public:
  // Authored: which offer of the catalogue this card sells.
  std::string offerId;
  engine::core::Ref<engine::ui::Button> button;
  // Each label may be missing.
  engine::core::Ref<engine::ui::Text> amountLabel;
  engine::core::Ref<engine::ui::Text> priceLabel;
  engine::core::Ref<engine::ui::Text> nameLabel;
  engine::core::Ref<engine::ui::Text> statusLabel;
  engine::core::Ref<engine::ui::Text> coinsRewardLabel;
  engine::core::Ref<engine::ui::Text> creditsRewardLabel;

  // Finds the card's offer in the catalogue and redraws.
  void Bind(ShopController* controller, const progression::ShopCatalog* catalog);
  void Refresh();
  const std::string& OfferId() const { return offerId; }
  // None when the catalogue holds no offer of that id.
  const progression::ShopOffer* Offer() const { return offer_ ? &*offer_ : nullptr; }

 private:
  void Request();
  std::string UsdcPriceText() const;

  engine::core::Ref<ShopController> owner_;
  std::optional<progression::ShopOffer> offer_;
  engine::core::Subscription clicked_;
};

}  // namespace brasswold::lobby
