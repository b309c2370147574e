#pragma once
// The combatant of the arena scenes: one object carrying every combat component a hero or a
// plain tank needs (body, vitals, motor, aim, weapon with its projectile pool, rocket barrage,
// abilities with an indicator, attack executor, effects and sounds, spawn protection, carried
// cells, team, match hub, tank actor and loadout controller) and its command source.
//
// Which hero it plays comes from its loadout: bots start on the catalog's default hero until
// the hero rotation gives them theirs; the player's slot applies the hero chosen in the lobby.
// A bot-driven slot carries the bot brain; the player's own slot carries the player's input
// (keyboard and mouse, touch, and the router between them).

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/types.h"
#include "game/common/match_types.h"

namespace brasswold::bots {
class IBotEnergyCellSource;
}
namespace brasswold::match {
class MatchCombatant;
class TeamSystem;
}  // namespace brasswold::match

namespace brasswold::scenes {

inline constexpr std::string_view kArenaShotTemplate = "Brasswold/Arena/Shot";

struct ArenaCombatantSpec {
  std::string name;
  common::TeamId team = common::TeamId::None;
  bool player = false;
  // The slot is driven by the bot brain (every bot, and the player's slot in a bots-only or
  // headless match).
  bool botDriven = true;
  engine::Vector3 position{0, 0, 0};
  engine::Vector3 facing{0, 0, 1};
  match::TeamSystem* teams = nullptr;
  // The scene's energy-cell producer, for the bot's cell objectives (Reactor Rush).
  bots::IBotEnergyCellSource* energyCells = nullptr;
};

// Builds the combatant under `parent` (or at the scene root).
match::MatchCombatant* BuildArenaCombatant(const ArenaCombatantSpec& spec,
                                           engine::core::GameObject* parent = nullptr);

// The pooled shot of the arena combatants (registered on first use).
std::shared_ptr<engine::core::ObjectTemplate> ArenaShotTemplate();

}  // namespace brasswold::scenes
