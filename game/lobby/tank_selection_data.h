#pragma once
// One hero of the collection as the screen is authored with it: the hero's loadout and the
// card that shows it. What the loadout lacks reads as none.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "game/characters/tank_loadout_definition.h"

namespace brasswold::lobby {

class TankCardView;

enum class TankSelectionContext : int32_t { Collection = 0, PreMatch = 1 };

struct TankSelectionData {
  std::shared_ptr<characters::TankLoadoutDefinition> loadout;
  engine::core::Ref<TankCardView> card;

  const characters::HeroDefinition* Hero() const {
    return loadout ? loadout->Hero().get() : nullptr;
  }
  const characters::TankDefinition* Tank() const {
    return loadout ? loadout->Tank().get() : nullptr;
  }
  const characters::WeaponDefinition* Weapon() const {
    return loadout ? loadout->Weapon().get() : nullptr;
  }
  const characters::AbilityDefinition* Tactical() const {
    return loadout ? loadout->Tactical().get() : nullptr;
  }
  const characters::AbilityDefinition* Ultimate() const {
    return loadout ? loadout->Ultimate().get() : nullptr;
  }
  // The hero's id; empty without a loadout.
  std::string TankId() const { return loadout ? loadout->TankId() : std::string(); }
  std::shared_ptr<engine::core::ObjectTemplate> VisualTemplate() const {
    return loadout ? loadout->Visual() : nullptr;
  }
  TankCardView* Card() const { return card.get(); }
};

}  // namespace brasswold::lobby
