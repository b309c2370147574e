#pragma once
// One offer of the shop: what it grants (coins, gems or a chest with coins and hero credits
// inside) and what it costs (gems, or US cents for offers sold through the checkout).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/field_list.h"
#include "game/progression/economy_types.h"

namespace engine::render {
class Sprite;
}

namespace brasswold::progression {

class ShopOffer {
 public:
  ShopOffer() = default;
  ShopOffer(std::string id, ShopSection section, ShopReward reward, ShopCurrency currency,
            int32_t amount, int32_t price, std::string titleKey,
            std::shared_ptr<engine::render::Sprite> illustration, int32_t coinsReward,
            int32_t heroCreditsReward);

  const std::string& Id() const { return id_; }
  ShopSection Section() const { return section_; }
  ShopReward Reward() const { return reward_; }
  ShopCurrency Currency() const { return currency_; }
  int32_t Amount() const { return amount_; }  // coins of a coin offer; 1 for a chest
  int32_t Price() const { return price_; }    // gems, or US cents
  const std::string& TitleKey() const { return titleKey_; }
  const std::shared_ptr<engine::render::Sprite>& Illustration() const { return illustration_; }
  int32_t CoinsReward() const { return coinsReward_; }
  int32_t HeroCreditsReward() const { return heroCreditsReward_; }

  bool IsChest() const {
    return reward_ == ShopReward::LuckyChest || reward_ == ShopReward::EpicChest;
  }
  // Gems: the price as plain digits; USD: "US $" and the price in dollars with two decimals.
  std::string PriceLabel() const;

  static void DescribeFields(engine::assets::FieldList<ShopOffer>& f);

 private:
  std::string id_;
  ShopSection section_ = ShopSection::Daily;
  ShopReward reward_ = ShopReward::Coins;
  ShopCurrency currency_ = ShopCurrency::Gems;
  int32_t amount_ = 0;
  int32_t price_ = 0;
  std::string titleKey_;
  std::shared_ptr<engine::render::Sprite> illustration_;
  int32_t coinsReward_ = 0;
  int32_t heroCreditsReward_ = 0;
};

}  // namespace brasswold::progression
