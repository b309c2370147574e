#pragma once
// What the match controller asks of the areas built above the match: the heroes the bots play
// this match and the Battle Royale spawn seed (the roster rotation of the bots), the scene's
// bush concealment (cover), the Battle Royale rule set of a scene that authored none (the rule
// sets) and the way out of a match scene the lobby did not ask for (the match screens). Each
// area installs its answer when it registers (RegisterGame); an answer not installed skips its
// step, as a test that builds a bare match wants.

#include <cstdint>
#include <functional>
#include <optional>

namespace brasswold::match {

class GameModeBase;
class MatchController;

class MatchControllerHooks {
 public:
  struct Hooks {
    // Before every match start, once the mode's rule set is reset: gives each bot its hero for
    // the active mode; may throw to abandon a start that cannot be played.
    std::function<void(const MatchController& match)> distributeLoadouts;
    // The spawn order's seed of a Battle Royale match, drawn anew every match and taken before
    // the heroes are distributed; none keeps the spawn system's own order.
    std::function<std::optional<int32_t>()> battleRoyaleSpawnSeed;
    // Once the roster is bound and the scene built: conceals the combatants in the scene's
    // bushes.
    std::function<void(MatchController& match)> setUpConcealment;
    // The Battle Royale rule set when the scene authored none; null refuses the mode.
    std::function<GameModeBase*(MatchController& match)> battleRoyaleRules;
    // The scene was entered without the lobby's request: shows the way back.
    std::function<void()> rejectUnrequestedEntry;
  };

  // Changes one hook, keeping the others; each area sets its own when it registers.
  static Hooks& Edit();
  static const Hooks& Get();
};

}  // namespace brasswold::match
