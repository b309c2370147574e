#pragma once
// What the loadout switch tells command sources on the combatant's object. The touch source and
// the bot live above the characters in the code base, so they implement these views and the
// switch finds them on the object; a source that implements neither is left alone.

#include <memory>

#include "engine/core/game_object.h"

namespace brasswold::characters {

class BotCombatProfile;

// A touch source: held touch actions are dropped when the combatant becomes something else.
class ILoadoutTouchSource {
 public:
  virtual ~ILoadoutTouchSource() = default;
  virtual void ReleaseAll() = 0;
};

// A bot: it aims along the new visual's pivot and plays the new hero (none for a plain tank).
class ILoadoutBotSource {
 public:
  virtual ~ILoadoutBotSource() = default;
  virtual void SetAimForward(engine::core::GameObject* pivot) = 0;
  virtual void SetHeroProfile(std::shared_ptr<BotCombatProfile> profile) = 0;
};

}  // namespace brasswold::characters
