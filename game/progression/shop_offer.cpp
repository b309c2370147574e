/*
 * Holds one offer's values, filled by the full constructor or field by field through
 * DescribeFields, and formats its price. What the price_ integer means depends on currency_, so
 * the two have to be read together.
 */
#include "game/progression/shop_offer.h"

#include <cstdio>
#include <utility>

#include "engine/render/sprite.h"

namespace brasswold::progression {

ShopOffer::ShopOffer(std::string id, ShopSection section, ShopReward reward, ShopCurrency currency,
                     int32_t amount, int32_t price, std::string titleKey,
                     std::shared_ptr<engine::render::Sprite> illustration, int32_t coinsReward,
                     int32_t heroCreditsReward)
    : id_(std::move(id)),
      section_(section),
      reward_(reward),
      currency_(currency),
      amount_(amount),
      price_(price),
      titleKey_(std::move(titleKey)),
      illustration_(std::move(illustration)),
      coinsReward_(coinsReward),
      heroCreditsReward_(heroCreditsReward) {}

std::string ShopOffer::PriceLabel() const {
  if (currency_ != ShopCurrency::UsdComingSoon) return std::to_string(price_);
  char text[48];
  // The price is in cents here: 499 gives "US $4.99" and 500 gives "US $5.00". The buffer has room
  // for any int32_t price, the longest result being 16 characters.
  std::snprintf(text, sizeof text, "US $%.2f", static_cast<double>(price_) / 100.0);
  return text;
}

void ShopOffer::DescribeFields(engine::assets::FieldList<ShopOffer>& f) {
  f.String("id", &ShopOffer::id_);
  f.Enum("section", &ShopOffer::section_);
  f.Enum("reward", &ShopOffer::reward_);
  f.Enum("currency", &ShopOffer::currency_);
  f.Int("amount", &ShopOffer::amount_);
  f.Int("price", &ShopOffer::price_);
  f.String("titleKey", &ShopOffer::titleKey_);
  f.Ref("illustration", &ShopOffer::illustration_);
  f.Int("coinsReward", &ShopOffer::coinsReward_);
  f.Int("heroCreditsReward", &ShopOffer::heroCreditsReward_);
}

}  // namespace brasswold::progression
