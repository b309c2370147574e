#pragma once
// The developer's combat overlay, drawn with the immediate-mode GUI in development runs: a box
// at the top left with the player's combat numbers (health, ammunition and its recharge, shot
// cooldown, tactical and ultimate state, a practice target's health) and, with a match, a box
// at the top centre with the mode, scores, state and clock, the objective, the Reactor Rush
// control countdown, the player's kills, deaths and carried cells, the Solo FFA standings and
// the result. Fixed English debug texts; names are shown as they stand. It reads everything at
// every GUI pass and changes nothing; its key hints are texts only.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace brasswold::abilities {
class TankAbilityController;
}
namespace brasswold::combat {
class Health;
class TankWeapon;
class UltimateCharge;
}  // namespace brasswold::combat
namespace brasswold::match {
class MatchCombatant;
class MatchController;
}  // namespace brasswold::match

namespace brasswold::match_ui {

class PrototypeCombatHud : public engine::core::Component {
 public:
  template <class T>
  using Ref = engine::core::Ref<T>;

  // Authored.
  Ref<combat::Health> targetHealth;
  Ref<combat::Health> playerHealth;
  Ref<combat::TankWeapon> playerWeapon;
  Ref<abilities::TankAbilityController> playerAbilities;
  Ref<combat::UltimateCharge> playerUltimate;
  std::string playerLabel = "ASSAULT";
  Ref<match::MatchController> matchController;
  Ref<match::MatchCombatant> playerCombatant;
  // Takes the scene's match and its player at the first pass when none is wired.
  bool findSceneMatch = false;

  void Configure(combat::Health* target, combat::Health* player, combat::TankWeapon* weapon,
                 abilities::TankAbilityController* abilities, combat::UltimateCharge* ultimate,
                 std::string label);
  void ConfigureMatch(match::MatchController* match, match::MatchCombatant* player);

  // The lines of the two boxes, top to bottom, as the GUI pass draws them; the match box is
  // empty without a match. Each line says whether it takes the header style.
  struct Line {
    std::string text;
    bool header = false;
  };
  std::vector<Line> CombatLines() const;
  std::vector<Line> MatchLines() const;
  // The match box's width and height on a screen `screenWidth` wide.
  float MatchBoxWidth(float screenWidth) const;
  float MatchBoxHeight() const;

  void OnGUI() override;
  void RemapReferences(const engine::core::RefRemap& map) override;
};

}  // namespace brasswold::match_ui
