#pragma once
// What a USDC offer costs on screen: the server's price once the account client has listed
// the offer's product, else the authored price standing in for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brasswold::lobby {

// Authored offers are priced in US cents; USDC counts six decimals.
inline constexpr int64_t kAtomicPerCent = 10000;

// None until the account client knows the product the offer sells.
std::optional<std::string> ServerUsdcPrice(std::string_view offerId);

// `authoredAtomic` is the stand-in price in atomic units of USDC.
std::string UsdcPriceOr(std::string_view offerId, const std::string& authoredAtomic);

}  // namespace brasswold::lobby
