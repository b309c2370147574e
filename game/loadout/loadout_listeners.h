#pragma once
// What the loadout switch tells a bot on the combatant's object. The bot lives above the
// characters in the code base, so it implements this view and the switch finds it on the
// object; a combatant without one is left alone.

#include <memory>

#include "engine/core/game_object.h"

namespace brasswold::characters {
class BotCombatProfile;
}  // namespace brasswold::characters

namespace brasswold::loadout {

// A bot: it aims along the new visual's pivot and plays the new hero (none for a plain tank).
class ILoadoutBotSource {
 public:
  virtual ~ILoadoutBotSource() = default;
  virtual void SetAimForward(engine::core::GameObject* pivot) = 0;
  virtual void SetHeroProfile(std::shared_ptr<characters::BotCombatProfile> profile) = 0;
};

}  // namespace brasswold::loadout
