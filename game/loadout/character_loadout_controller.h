#pragma once
// The loadout switch: applies a TankLoadoutDefinition to a combatant. It replaces the visual
// child, turns the body into a hero (capsule collider, hero animation, the player's power
// scaling) or a plain tank (box collider from the loadout), and hands every combat component
// on the combatant's object its part of the loadout. Components keep their identity across a
// switch; their state is reset. Collaborators missing from the object are skipped.
//
// The rest of the game talks to TankLoadoutController, which forwards here.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brasswold::characters {
class TankLoadoutDefinition;
}  // namespace brasswold::characters

namespace brasswold::tanks {
class TankVisualRig;
}  // namespace brasswold::tanks

namespace brasswold::loadout {

// A refused argument: the message, and the name of the argument at fault.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string argument)
      : std::invalid_argument(message), argument_(std::move(argument)) {}
  const std::string& ParamName() const { return argument_; }

 private:
  std::string argument_;
};

class CharacterLoadoutController : public engine::core::Component {
 public:
  using GameObject = engine::core::GameObject;
  using LoadoutPtr = std::shared_ptr<characters::TankLoadoutDefinition>;
  using ObjectList = std::vector<engine::core::Ref<GameObject>>;

  static constexpr const char* kIncompleteLoadoutMessage = "A complete tank loadout is required.";
  static constexpr const char* kVisualPrefix = "Visual_";
  // The hero body's capsule.
  static constexpr float kHeroCapsuleHeight = 1.8f;
  static constexpr float kHeroCapsuleRadius = 0.42f;

  CharacterLoadoutController() = default;
  CharacterLoadoutController(const CharacterLoadoutController& other);

  // The applied loadout; none before the first switch.
  const LoadoutPtr& Current() const { return current_; }
  // The visual rig in use; none before the first switch.
  tanks::TankVisualRig* Visual() const { return visual_.get(); }
  const LoadoutPtr& DefaultLoadout() const { return defaultLoadout_; }
  tanks::TankVisualRig* AuthoredRig() const { return authoredRig_.get(); }
  const ObjectList& AuthoredVisuals() const { return authoredVisuals_; }

  // Applies the loadout. An incomplete one (no visual, body or weapon) throws ArgumentError
  // with kIncompleteLoadoutMessage (argument "loadout") before anything changes; the loadout in
  // use again only refreshes the match combatant's renderers.
  void Apply(LoadoutPtr loadout);
  // Stores the three authored fields: the template's own loadout, the rig placed in the
  // template for it (may be none) and an older authored visual hidden on the first switch.
  void ConfigureLegacy(LoadoutPtr fallbackLoadout, tanks::TankVisualRig* rig, ObjectList visuals);

  // The player's hero power on top of the applied body: health maximum and regeneration scaled
  // by the hero's power multiplier. Nothing for a bot, a plain tank or before the first switch.
  // Apply does it; a body applied again after a switch (a tank actor created later) asks again.
  void ApplyPlayerPower();

  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void HideBuiltInModel();
  tanks::TankVisualRig* ChooseRig(const characters::TankLoadoutDefinition& loadout,
                                  bool firstSwitch);
  void RefreshCombatantRenderers();
  void ApplyBody(const characters::TankLoadoutDefinition& loadout);

  LoadoutPtr defaultLoadout_;
  engine::core::Ref<tanks::TankVisualRig> authoredRig_;
  ObjectList authoredVisuals_;
  LoadoutPtr current_;
  engine::core::Ref<tanks::TankVisualRig> visual_;
};

}  // namespace brasswold::loadout
