#pragma once
// Names of an enumeration's values, declared once next to the enumeration and found by
// argument-dependent lookup (so it lives in the enumeration's namespace):
//
//   inline engine::assets::EnumNames<HeroRarity> DescribeEnum(HeroRarity) {
//     return {{"Rare", HeroRarity::Rare}, {"SuperRare", HeroRarity::SuperRare}, ...};
//   }
//
// Kept apart from the JSON field lists so that a header declaring an enumeration does not pull
// the JSON library into everything that includes it.

#include <concepts>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::assets {

template <class E>
using EnumNames = std::vector<std::pair<std::string, E>>;

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
  { DescribeEnum(e) } -> std::convertible_to<EnumNames<E>>;
};

template <DescribedEnum E>
const EnumNames<E>& EnumNamesOf() {
  // Never destroyed: assets may be read or written during static destruction.
  static const EnumNames<E>* names = new EnumNames<E>(DescribeEnum(E{}));
  return *names;
}

}  // namespace engine::assets
