/*
 * Looks up an offer's product in the current account service and formats its atomic USDC amount,
 * or formats the authored amount the same way when that lookup yields nothing.
 */
#include "game/lobby/offer_usdc_price.h"

#include "game/cloud/cloud_account_service.h"

namespace brasswold::lobby {

using cloud::CloudAccountService;

std::optional<std::string> ServerUsdcPrice(std::string_view offerId) {
  const CloudAccountService* service = CloudAccountService::Current();
  const std::optional<std::string> product = CloudAccountService::ProductId(offerId);
  const cloud::CloudProduct* known = service && product ? service->Product(*product) : nullptr;
  // A listed product with an empty amount counts as unknown, so callers fall back on the authored
  // price.
  if (!known || known->amountAtomic.empty()) return std::nullopt;
  return CloudAccountService::UsdcPrice(known->amountAtomic);
}

std::string UsdcPriceOr(std::string_view offerId, const std::string& authoredAtomic) {
  return ServerUsdcPrice(offerId).value_or(CloudAccountService::UsdcPrice(authoredAtomic));
}

}  // namespace brasswold::lobby
