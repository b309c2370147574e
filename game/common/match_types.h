#pragma once
// The vocabulary every part of a match speaks: the mode kinds, the match phases and the teams.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/enum_names.h"

namespace brasswold::common {

enum class GameModeKind : int32_t {
  Annihilation = 0,
  ReactorRush = 1,
  SoloFFA = 2,
  BattleRoyale = 3,
};
inline constexpr size_t kGameModeKindCount = 4;

enum class MatchState : int32_t {
  Waiting = 0,
  Countdown = 1,
  Playing = 2,
  Finished = 3,
};

enum class TeamId : int32_t {
  None = 0,
  Blue = 1,
  Red = 2,
};

// In the free-for-all kinds every team is None and any two distinct combatants are hostile.
constexpr bool IsFreeForAll(GameModeKind kind) {
  return kind == GameModeKind::SoloFFA || kind == GameModeKind::BattleRoyale;
}

// The enumeration names ("SoloFFA", "Playing", "Blue"); the value as a number for one without.
std::string ToString(GameModeKind kind);
std::string ToString(MatchState state);
std::string ToString(TeamId team);

inline engine::assets::EnumNames<GameModeKind> DescribeEnum(GameModeKind) {
  return {{"Annihilation", GameModeKind::Annihilation},
          {"ReactorRush", GameModeKind::ReactorRush},
          {"SoloFFA", GameModeKind::SoloFFA},
          {"BattleRoyale", GameModeKind::BattleRoyale}};
}
inline engine::assets::EnumNames<MatchState> DescribeEnum(MatchState) {
  return {{"Waiting", MatchState::Waiting},
          {"Countdown", MatchState::Countdown},
          {"Playing", MatchState::Playing},
          {"Finished", MatchState::Finished}};
}
inline engine::assets::EnumNames<TeamId> DescribeEnum(TeamId) {
  return {{"None", TeamId::None}, {"Blue", TeamId::Blue}, {"Red", TeamId::Red}};
}

}  // namespace brasswold::common
