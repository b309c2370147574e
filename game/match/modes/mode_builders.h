#pragma once
// Scene pieces of the objective modes, for the arena scene builders: the Reactor Rush cell
// producer, its cell and the team deposit zones, the Reactor Rush rule set wired to them, and
// the Battle Royale crates the rule set finds by name in its own scene.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "game/common/match_types.h"

namespace brasswold::match::modes {

class BattleRoyaleGameMode;
class EnergyCellSpawner;
class EnergyDepositZone;
class ReactorRushGameMode;

// The template paths registered by RegisterModeTemplates.
inline constexpr const char* kEnergyCellTemplatePath = "Brasswold/Match/EnergyCell";
inline constexpr const char* kPowerCubeVisualTemplatePath = "Brasswold/Match/PowerCubeVisual";

// Registers the energy cell and the power cube visual templates (idempotent).
void RegisterModeTemplates();

// "Energy Cell Spawner" at `center`, with its pool of cells.
EnergyCellSpawner* BuildEnergyCellSpawner(engine::core::GameObject* parent, engine::Vector3 center);
// "Blue Deposit" / "Red Deposit": a platform disc, its trigger and its ring.
EnergyDepositZone* BuildDepositZone(engine::core::GameObject* parent, common::TeamId team,
                                    engine::Vector3 position, float radius = 2.0f);
// The Reactor Rush rule set on `matchObject`, wired to the spawner and the two zones (which it
// switches off). Pass it to MatchController::Configure as the Reactor Rush rules.
ReactorRushGameMode* AddReactorRushRules(engine::core::GameObject* matchObject,
                                         EnergyCellSpawner* spawner, EnergyDepositZone* blue,
                                         EnergyDepositZone* red);
// The Battle Royale rule set on `matchObject`; pass it to MatchController::ConfigureBattleRoyale.
// Its settings come from "BW_BattleRoyaleSettings" when the match first selects it.
BattleRoyaleGameMode* AddBattleRoyaleRules(engine::core::GameObject* matchObject);
// A breakable crate: "Chest <index>", a box collider of `size` (centred half its height up) and
// a box look (drawn with `material`, or the default one). It must lie in the same scene as the
// Battle Royale rule set.
engine::core::GameObject* BuildBattleRoyaleCrate(
    engine::core::GameObject* parent, int index, engine::Vector3 position,
    engine::Vector3 size = engine::Vector3(1.2f),
    const std::shared_ptr<engine::render::Material>& material = nullptr);

}  // namespace brasswold::match::modes
