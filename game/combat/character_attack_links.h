#pragma once
// What the hero attack executor asks of the combatant's other parts that live outside combat:
// the ultimate of its ability controller, its current loadout, the emission sockets of its
// hero visual, its Battle Royale power state, the command source its aim comes from, and the
// input presentation's cancel signal. Each part installs its answer when it registers; an
// answer not installed reads as "the combatant has no such part", which the executor skips.

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace brasswold::input {
class ITankCommandSource;
}
namespace brasswold::tanks {
class TankLoadoutDefinition;
}
namespace brasswold::vfx {
struct UltimateVfxProfile;
}

namespace brasswold::combat {

class CharacterAttackLinks {
 public:
  using GameObject = engine::core::GameObject;

  struct Answers {
    // The effect profile of the ultimate definition of the ability controller on the object
    // (TankAbilityController.UltimateDefinition's VfxProfile), or none.
    std::function<std::shared_ptr<vfx::UltimateVfxProfile>(const GameObject& combatant)>
        ultimateProfile;
    // The loadout currently applied by the object's loadout controller, or none.
    std::function<const tanks::TankLoadoutDefinition*(const GameObject& combatant)> loadout;
    // Where emission `index` leaves: the world position of socket index mod (number of
    // sockets) of the hero presenter on the loadout's visual; none without sockets.
    std::function<std::optional<engine::Vector3>(const GameObject& combatant, int index)>
        emissionSocket;
    // The damage multiplier of the Battle Royale power state on the object; none without one.
    std::function<std::optional<float>(const GameObject& combatant)> powerMultiplier;
    // The source the attack aims with: the player's input router on the object, else its bot
    // command source; none without either.
    std::function<input::ITankCommandSource*(const GameObject& combatant)> aimSource;
    // Attaches a handler to the input presentation's cancel signal (every held pointer
    // interaction is dropped); the subscription detaches it.
    std::function<engine::core::Subscription(std::function<void()> handler)> subscribeCancel;
  };

  // Replaces every answer at once.
  static void Install(Answers answers);
  // Changes one answer, keeping the others; for parts that register on their own.
  static Answers& Edit();
  static void Clear();
  static const Answers& Get();
};

}  // namespace brasswold::combat
