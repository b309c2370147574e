#pragma once
// The per-combatant command feed. Combat components never look at a device or a bot brain:
// they read one of these, published by a component on the combatant's object (the player's
// router, the keyboard-and-mouse or touch source, or a bot), so a combatant plays the same
// whoever drives it.

#include <cstdint>

#include "engine/assets/enum_names.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/settings/player_input_mode.h"

namespace brasswold::input {

// One-shot touch actions that wait until the turret points the right way.
enum class TankDiscreteAction : int32_t { Primary = 0, Ultimate = 1 };

using settings::PlayerInputMode;

inline engine::assets::EnumNames<TankDiscreteAction> DescribeEnum(TankDiscreteAction) {
  return {{"Primary", TankDiscreteAction::Primary}, {"Ultimate", TankDiscreteAction::Ultimate}};
}

// The commands of the moment. Read by the motor every physics step, and by the aim, the
// weapon, the ability controller and the attack executor every frame.
class ITankCommandSource {
 public:
  virtual ~ITankCommandSource() = default;
  // x along world X, y along world Z; length at most 1, zero when idle.
  virtual engine::Vector2 Move() const = 0;
  // Screen pixels, origin bottom left; used only while HasWorldAim is false.
  virtual engine::Vector2 AimScreenPosition() const = 0;
  // An aim input exists this frame; the aim turns the turret only while it is true.
  virtual bool HasAimInput() const = 0;
  // Valid only while HasWorldAim is true.
  virtual engine::Vector3 AimWorldPosition() const = 0;
  // The world aim is valid and preferred over the screen aim.
  virtual bool HasWorldAim() const = 0;
  // The weapon tries to fire every frame while this is true.
  virtual bool FireHeld() const = 0;
  // The ability controller tries the ultimate in every frame in which this reads true.
  virtual bool UltimatePressed() const = 0;
};

// Pending one-shot actions (touch). Asked only at the end of the frame, after every update.
class ITankDiscreteActionSource {
 public:
  virtual ~ITankDiscreteActionSource() = default;
  // True exactly once for a pending action of that kind that may be carried out now; the
  // action is then spent. False: nothing pending for that action, or it must wait.
  virtual bool TryConsumeAction(TankDiscreteAction action) = 0;
};

// What a player's command source tells a hero's aim beyond the command feed. The player's
// router, the keyboard-and-mouse source and the touch source implement it; a source without it
// (a bot) always has aim intent while it has aim input, and turns at the turret rate.
class IHeroAimIntentSource {
 public:
  virtual ~IHeroAimIntentSource() = default;
  // The player is attacking or about to: the hero faces its aim.
  virtual bool HasActiveAimIntent() const = 0;
  // The pivot snaps to the aim at once (desktop aim) instead of turning at the turret rate.
  virtual bool SnapsHeroAim() const = 0;
};

// The parts that read a combatant's commands (motor, aim, weapon, abilities). The player's
// router hands itself to every one on its object.
class ICommandConsumer {
 public:
  virtual ~ICommandConsumer() = default;
  // The component publishing the commands; none stops reading.
  virtual void SetCommandSource(engine::core::Component* source) = 0;
};

// Scales a move command longer than 1 down to length 1; shorter ones pass unchanged. Every
// source applies it, and the motor again.
engine::Vector2 ClampMoveCommand(engine::Vector2 move);

// How a consumer holds its source: an authored component, viewed once as its interfaces.
// A component that implements neither leaves the views empty, and the consumer then reads
// nothing. Handles are generation-checked, so a destroyed source reads as none.
class CommandSourceBinding {
 public:
  CommandSourceBinding() = default;
  explicit CommandSourceBinding(engine::core::Component* behaviour) { Bind(behaviour); }

  // Replaces the component and both views at once.
  void Bind(engine::core::Component* behaviour);
  void Clear() { Bind(nullptr); }

  engine::core::Component* behaviour() const { return behaviour_.get(); }
  ITankCommandSource* source() const { return source_.get(); }
  ITankDiscreteActionSource* discrete() const { return discrete_.get(); }
  IHeroAimIntentSource* heroAim() const { return heroAim_.get(); }
  explicit operator bool() const { return source() != nullptr; }

  // For Instantiate copies: follow the source to its copy when it was copied with the tree.
  void RemapReferences(const engine::core::RefRemap& map);

 private:
  engine::core::Ref<engine::core::Component> behaviour_;
  engine::core::Ref<ITankCommandSource> source_;
  engine::core::Ref<ITankDiscreteActionSource> discrete_;
  engine::core::Ref<IHeroAimIntentSource> heroAim_;
};

}  // namespace brasswold::input
