/*
 * Gives the economy enumerations fixed numbers and text names, and converts between the two. The
 * DescribeEnum overloads hold the name tables; NameOf, IsDefined and ParseName search the table of
 * whichever enumeration they are called with. A new enumerator has to go into its table too, or
 * the helpers treat it as undefined.
 */
#pragma once
// The economy and season enumerations; names and values are stored and sent as they stand.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/enum_names.h"

namespace brasswold::progression {

enum class HeroUnlockCurrency : int32_t { HeroCredits = 0, Gems = 1 };
enum class ShopSection : int32_t { Daily = 0, Chest = 1, GoldPack = 2, GemPack = 3 };
enum class ShopReward : int32_t { Coins = 0, Gems = 1, LuckyChest = 2, EpicChest = 3 };
// Gems is 0 here but 1 in HeroUnlockCurrency, so a number must not be carried from one currency
// type to the other.
enum class ShopCurrency : int32_t { Gems = 0, UsdComingSoon = 1 };
// Purchased is 0, so a zero-initialised result reads as a success; set failures explicitly.
enum class ShopPurchaseResult : int32_t {
  Purchased = 0,
  NotEnoughGems = 1,
  ComingSoon = 2,
  InvalidOffer = 3,
  CapacityReached = 4,
};
enum class SeasonTrack : int32_t { Free = 0, Gold = 1 };
enum class SeasonRewardKind : int32_t { Coins = 0, HeroCredits = 1, Gems = 2, Hero = 3 };
// Zero is Locked, so a zero-initialised state grants nothing.
enum class SeasonRewardState : int32_t { Locked = 0, Available = 1, Claimed = 2 };

// The unnamed parameter serves to pick the overload by type; its value is not used.
inline engine::assets::EnumNames<HeroUnlockCurrency> DescribeEnum(HeroUnlockCurrency) {
  return {{"HeroCredits", HeroUnlockCurrency::HeroCredits}, {"Gems", HeroUnlockCurrency::Gems}};
}
inline engine::assets::EnumNames<ShopSection> DescribeEnum(ShopSection) {
  return {{"Daily", ShopSection::Daily},
          {"Chest", ShopSection::Chest},
          {"GoldPack", ShopSection::GoldPack},
          {"GemPack", ShopSection::GemPack}};
}
inline engine::assets::EnumNames<ShopReward> DescribeEnum(ShopReward) {
  return {{"Coins", ShopReward::Coins},
          {"Gems", ShopReward::Gems},
          {"LuckyChest", ShopReward::LuckyChest},
          {"EpicChest", ShopReward::EpicChest}};
}
inline engine::assets::EnumNames<ShopCurrency> DescribeEnum(ShopCurrency) {
  return {{"Gems", ShopCurrency::Gems}, {"UsdComingSoon", ShopCurrency::UsdComingSoon}};
}
inline engine::assets::EnumNames<ShopPurchaseResult> DescribeEnum(ShopPurchaseResult) {
  return {{"Purchased", ShopPurchaseResult::Purchased},
          {"NotEnoughGems", ShopPurchaseResult::NotEnoughGems},
          {"ComingSoon", ShopPurchaseResult::ComingSoon},
          {"InvalidOffer", ShopPurchaseResult::InvalidOffer},
          {"CapacityReached", ShopPurchaseResult::CapacityReached}};
}
inline engine::assets::EnumNames<SeasonTrack> DescribeEnum(SeasonTrack) {
  return {{"Free", SeasonTrack::Free}, {"Gold", SeasonTrack::Gold}};
}
inline engine::assets::EnumNames<SeasonRewardKind> DescribeEnum(SeasonRewardKind) {
  return {{"Coins", SeasonRewardKind::Coins},
          {"HeroCredits", SeasonRewardKind::HeroCredits},
          {"Gems", SeasonRewardKind::Gems},
          {"Hero", SeasonRewardKind::Hero}};
}
inline engine::assets::EnumNames<SeasonRewardState> DescribeEnum(SeasonRewardState) {
  return {{"Locked", SeasonRewardState::Locked},
          {"Available", SeasonRewardState::Available},
          {"Claimed", SeasonRewardState::Claimed}};
}

// The value's name ("HeroCredits"); the decimal value for one without a name.
template <engine::assets::DescribedEnum E>
std::string NameOf(E value) {
  // The tables are short, so a straight search in table order is enough.
  for (const auto& [name, v] : engine::assets::EnumNamesOf<E>()) {
    if (v == value) return name;
  }
  // An enum class does not convert to a number by itself, hence the cast. ShopPurchaseResult 9
  // gives "9", a text that ParseName does not turn back into a value.
  return std::to_string(static_cast<int64_t>(value));
}

// Whether the value is one the enumeration defines.
template <engine::assets::DescribedEnum E>
bool IsDefined(E value) {
  // Useful for a number cast from stored or received data: SeasonTrack 2 converts without
  // complaint but is not in the table.
  for (const auto& entry : engine::assets::EnumNamesOf<E>()) {
    if (entry.second == value) return true;
  }
  return false;
}

// The value named exactly so; none otherwise.
template <engine::assets::DescribedEnum E>
std::optional<E> ParseName(std::string_view name) {
  // Case counts, so "gems" finds nothing. The same text can stand for different numbers: "Gems" is
  // 1 as a ShopReward and 2 as a SeasonRewardKind.
  for (const auto& [n, v] : engine::assets::EnumNamesOf<E>()) {
    if (n == name) return v;
  }
  return std::nullopt;
}

}  // namespace brasswold::progression
