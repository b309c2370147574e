#pragma once
// What the hero attack executor asks of the combatant's parts that are built on top of combat:
// its Battle Royale power state, the command source its aim comes from (the player's input
// router, else the bot), and the input presentation's cancel signal. Each part installs its
// answer when it registers; an answer not installed reads as "the combatant has no such part",
// which the executor skips.

#include <functional>
#include <optional>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace brasswold::input {
class ITankCommandSource;
}

namespace brasswold::hero_attacks {

class CharacterAttackLinks {
 public:
  using GameObject = engine::core::GameObject;

  struct Answers {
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

  // The player's side of the answers: the input router on a combatant is its aim source (for
  // any other combatant the answer installed before stands), and the cancel signal is the
  // input presentation's. Linking again keeps one layer.
  static void LinkPlayerInput();
};

}  // namespace brasswold::hero_attacks
