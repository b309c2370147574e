/*
 * Loads the offer list as a data asset and finds single offers in it by a linear scan.
 */
#include "game/progression/shop_catalog.h"

#include <string>

#include "engine/assets/resources.h"

namespace brasswold::progression {

std::shared_ptr<ShopCatalog> ShopCatalog::Load() {
  return engine::assets::Resources::Load<ShopCatalog>(std::string(ResourceName));
}

const ShopOffer* ShopCatalog::Find(std::string_view id) const {
  if (id.empty()) return nullptr;
  for (const ShopOffer& offer : offers_) {
    // Points into offers_, so the result is good only until Configure replaces the list.
    if (offer.Id() == id) return &offer;
  }
  return nullptr;
}

void ShopCatalog::DescribeFields(engine::assets::FieldList<ShopCatalog>& f) {
  f.Array("offers", &ShopCatalog::offers_);
}

}  // namespace brasswold::progression
