#pragma once
// The component the rest of the game talks to when it wants a combatant to be some hero or
// tank: it applies the template's default loadout at creation (unless a loadout is already in
// use) and forwards Apply to the loadout switch (CharacterLoadoutController) on the same
// object, which it finds or adds on first use. Called by the match controller for the player,
// by the bot hero rotation and by the player's lobby hand-off.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace brasswold::loadout {
class CharacterLoadoutController;
}  // namespace brasswold::loadout

namespace brasswold::characters {
class TankLoadoutDefinition;
}  // namespace brasswold::characters

namespace brasswold::tanks {
class TankVisualRig;
}  // namespace brasswold::tanks

namespace brasswold::loadout {

class TankLoadoutController : public engine::core::Component {
 public:
  using GameObject = engine::core::GameObject;
  using LoadoutPtr = std::shared_ptr<characters::TankLoadoutDefinition>;
  using ObjectList = std::vector<engine::core::Ref<GameObject>>;

  TankLoadoutController() = default;
  explicit TankLoadoutController(LoadoutPtr defaultLoadout)
      : defaultLoadout_(std::move(defaultLoadout)) {}
  TankLoadoutController(const TankLoadoutController& other);

  // The applied loadout and the visual rig in use; none before the switch exists or acted.
  const LoadoutPtr& Current() const;
  tanks::TankVisualRig* Visual() const;
  const LoadoutPtr& DefaultLoadout() const { return defaultLoadout_; }
  CharacterLoadoutController* Application() const { return application_.get(); }

  // Throws what the switch throws for an incomplete loadout (nothing changes then).
  void Apply(LoadoutPtr loadout);
  // Authoring: the template's own loadout, the rig placed in the template for it and an older
  // authored visual to hide on the first switch.
  void Configure(LoadoutPtr defaultLoadout, tanks::TankVisualRig* authoredRig,
                 ObjectList authoredVisuals);

  void Awake() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  CharacterLoadoutController* FindApplication() const;

  LoadoutPtr defaultLoadout_;
  engine::core::Ref<tanks::TankVisualRig> authoredRig_;
  ObjectList authoredVisuals_;
  engine::core::Ref<CharacterLoadoutController> application_;
};

// Sits on the player's combatant and, at creation, applies the hero chosen in the lobby.
class FrontendPlayerTankHandoff : public engine::core::Component {
 public:
  // The selected hero (or the stored or default one when nothing was selected), resolved
  // through the hero catalog; an id the catalog does not know is logged and changes nothing.
  void ApplyFrontendSelection();

  void Awake() override { ApplyFrontendSelection(); }
};

}  // namespace brasswold::loadout
