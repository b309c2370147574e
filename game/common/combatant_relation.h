#pragma once
// How a combatant stands to the local player, and the one colour each relation is shown in. The
// floor markers, the overhead plates and the HUD all read these, so a player learns one code.

#include <cstdint>

#include "engine/assets/color.h"

namespace brasswold::common {

enum class CombatantRelation : int32_t {
  Own = 0,
  Ally = 1,
  Enemy = 2,
};

// Being the player's own combatant wins over hostility: in the free-for-all modes everyone but
// oneself is hostile, and the player must still read as the player.
constexpr CombatantRelation RelationToPlayer(bool isPlayer, bool hostile) {
  if (isPlayer) return CombatantRelation::Own;
  return hostile ? CombatantRelation::Enemy : CombatantRelation::Ally;
}

constexpr engine::assets::Color Color8(int32_t red, int32_t green, int32_t blue) {
  return engine::assets::Color(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
}

// The plate name colours: green for oneself, sky blue for allies, red for enemies.
inline constexpr engine::assets::Color kLocalNameColor = Color8(109, 255, 126);
inline constexpr engine::assets::Color kAllyNameColor = Color8(94, 190, 255);
inline constexpr engine::assets::Color kEnemyNameColor = Color8(255, 98, 98);

constexpr engine::assets::Color RelationColor(CombatantRelation relation) {
  switch (relation) {
    case CombatantRelation::Own:
      return kLocalNameColor;
    case CombatantRelation::Ally:
      return kAllyNameColor;
    case CombatantRelation::Enemy:
      break;
  }
  return kEnemyNameColor;
}

}  // namespace brasswold::common
