#pragma once
// The keyboard-and-mouse command source of the player's combatant: movement from the direction
// keys, aim from the pointer in screen space scaled about the screen centre by the stored aim
// sensitivity, the primary attack on the left mouse button and the ultimate on the right one
// (a pulse of one frame). It sits next to the touch source and is read through the player's
// router; one-shot touch actions do not exist here.
//
// Keys are bound by what they type in the current layout, with two composites so that both
// WASD and ZQSD move on any keyboard. When keys of both composites are held, each axis takes
// the stronger of the two composites' values, and the result is scaled down to length 1: Z
// with D is the same diagonal as W with D.

#include <array>
#include <memory>

#include "engine/core/component.h"
#include "engine/input/action.h"
#include "engine/input/key.h"
#include "engine/math/types.h"
#include "game/input/command_source.h"

namespace brasswold::input {

class PlayerTankInput : public engine::core::Component,
                        public ITankCommandSource,
                        public IHeroAimIntentSource {
 public:
  static constexpr const char* AimBinding = "<Pointer>/position";
  static constexpr const char* PrimaryFireBinding = "<Mouse>/leftButton";
  static constexpr const char* UltimateBinding = "<Mouse>/rightButton";
  // Parts "Up", "Down", "Left", "Right" of each "2DVector" composite of "Move", in order.
  static constexpr std::array<std::array<const char*, 4>, 2> MoveBindings{{
      {"<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/a", "<Keyboard>/d"},
      {"<Keyboard>/z", "<Keyboard>/s", "<Keyboard>/q", "<Keyboard>/d"},
  }};

  PlayerTankInput() = default;
  // A copy (Instantiate) makes its own actions on its first enable.
  PlayerTankInput(const PlayerTankInput& other);

  // ---- ITankCommandSource
  engine::Vector2 Move() const override { return move_; }
  engine::Vector2 AimScreenPosition() const override { return aimScreenPosition_; }
  bool HasAimInput() const override { return hasAimInput_; }
  engine::Vector3 AimWorldPosition() const override { return engine::Vector3(0, 0, 0); }
  bool HasWorldAim() const override { return false; }
  bool FireHeld() const override { return fireHeld_; }
  bool UltimatePressed() const override { return ultimatePressed_; }

  // ---- hero aim
  // Fire held, or the ultimate held or pressed this frame.
  bool HasActiveAimIntent() const override;
  // Desktop aim: the hero's pivot snaps to the pointer.
  bool SnapsHeroAim() const override { return true; }

  // c + (raw - c) x sensitivity, with c the screen centre; not clamped to the screen.
  static engine::Vector2 ApplyAimSensitivity(engine::Vector2 rawAimPosition,
                                             engine::Vector2 screenSize, float sensitivity);

  // Lets a script or a test drive the player: the values stand (no sampling) until the next
  // call or ClearExternalCommands. The aim is taken as given, without the sensitivity.
  void SetExternalCommands(engine::Vector2 requestedMove,
                           engine::Vector2 requestedAimScreenPosition, bool requestedFire,
                           bool requestedUltimate);
  void ClearExternalCommands();
  bool ExternalCommandsActive() const { return externalCommandsActive_; }

  // The actions, once made by the first enable; null before.
  const engine::input::InputAction* MoveAction() const { return moveAction_.get(); }
  const engine::input::InputAction* AimAction() const { return aimAction_.get(); }
  const engine::input::InputAction* FireAction() const { return fireAction_.get(); }
  const engine::input::InputAction* UltimateAction() const { return ultimateAction_.get(); }

  // Samples before the combatant's consumers read, so a key acts in the frame it goes down.
  int executionOrder() const override { return -100; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void CreateActions();
  engine::Vector2 ReadMove() const;

  std::unique_ptr<engine::input::InputAction> moveAction_;
  std::unique_ptr<engine::input::InputAction> aimAction_;
  std::unique_ptr<engine::input::InputAction> fireAction_;
  std::unique_ptr<engine::input::InputAction> ultimateAction_;
  // The keys of each composite, parts in binding order; None for a path that names no key.
  std::array<std::array<engine::input::Key, 4>, 2> moveKeys_{};
  bool externalCommandsActive_ = false;
  engine::Vector2 move_{0, 0};
  engine::Vector2 aimScreenPosition_{0, 0};
  bool hasAimInput_ = false;
  bool fireHeld_ = false;
  bool ultimatePressed_ = false;
  bool ultimateHeld_ = false;
};

}  // namespace brasswold::input
