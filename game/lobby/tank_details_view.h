#pragma once
// The selected hero's details beside the collection grid: its name, rarity and power, its
// combat numbers at its current power, its attack and ultimate, and what the next power level
// adds. Movement is never scaled by power.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/lobby/tank_selection_data.h"

namespace brasswold::lobby {

class TankDetailsView : public engine::core::Component {
 public:
  // Authored (each may be missing).
  engine::core::Ref<engine::ui::Text> nameLabel;
  engine::core::Ref<engine::ui::Text> healthValue;
  engine::core::Ref<engine::ui::Text> movementValue;
  engine::core::Ref<engine::ui::Text> damageValue;
  engine::core::Ref<engine::ui::Text> reloadValue;
  engine::core::Ref<engine::ui::Text> abilityValue;
  engine::core::Ref<engine::ui::Text> abilityCaption;
  engine::core::Ref<engine::ui::Text> ultimateValue;
  engine::core::Ref<engine::ui::Text> rarityLabel;
  engine::core::Ref<engine::ui::Text> powerSummaryLabel;
  engine::core::Ref<engine::ui::Text> attackDescriptionLabel;
  engine::core::Ref<engine::ui::Text> ultimateDescriptionLabel;

  void Show(const TankSelectionData* data);
  // Two lines, health and damage now and at the next power level ("POWER 11 · MAX" at the
  // top); empty without a body or weapon.
  static std::string UpgradePreview(const TankSelectionData* data, int power);

 private:
  void ShowBaseValues(const TankSelectionData& data);
};

}  // namespace brasswold::lobby
