/*
 * Turns match enumeration values into text by searching each enumeration's own name table, so a
 * value with no entry still prints, as its number.
 */
#include "game/common/match_types.h"

namespace brasswold::common {

namespace {
template <class E>
std::string NameOf(E value) {
  for (const auto& [name, v] : engine::assets::EnumNamesOf<E>()) {
    if (v == value) return name;
  }
  return std::to_string(static_cast<int32_t>(value));
}
}  // namespace

std::string ToString(GameModeKind kind) {
  return NameOf(kind);
}
std::string ToString(MatchState state) {
  return NameOf(state);
}
std::string ToString(TeamId team) {
  return NameOf(team);
}

}  // namespace brasswold::common
