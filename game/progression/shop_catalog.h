#pragma once
// The shop's offers in display order.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/field_list.h"
#include "game/progression/shop_offer.h"

namespace brasswold::progression {

class ShopCatalog : public engine::assets::DataAsset {
 public:
  static constexpr std::string_view kAssetType = "ShopCatalog";
  static constexpr std::string_view ResourceName = "Brasswold/ShopCatalog";

  // None when the resource is missing; callers then refuse every offer.
  static std::shared_ptr<ShopCatalog> Load();

  const std::vector<ShopOffer>& Offers() const { return offers_; }
  // The first offer whose id equals the given one exactly; none for an empty id.
  const ShopOffer* Find(std::string_view id) const;

  void Configure(std::vector<ShopOffer> offers) { offers_ = std::move(offers); }

  static void DescribeFields(engine::assets::FieldList<ShopCatalog>& f);

 private:
  std::vector<ShopOffer> offers_;
};

}  // namespace brasswold::progression
