#pragma once
// The overhead plates' view: a layer under the HUD's panels holding one plate per combatant,
// cloned from a hidden template (name, health bar with figures, magazine row, carried count).

#include "engine/core/game_object.h"
#include "game/match_ui/combatant_overhead_hud_controller.h"

namespace engine::ui {
class Canvas;
}

namespace brasswold::match_ui {

// Builds the layer first under `parent` (so that it draws below the HUD) with its template.
CombatantOverheadHudController* BuildOverheadPlates(engine::ui::Canvas* canvas,
                                                    engine::core::GameObject* parent);

}  // namespace brasswold::match_ui
