#pragma once
// The command source the player's combatant actually uses. It sits next to the
// keyboard-and-mouse source and the touch source and forwards every value to the one of the
// active input mode; at creation it binds the combatant's motor, aim, weapon and ability
// controller to itself, so the rest of the combatant never learns which device is in use. It
// follows the run-wide presentation unless its object asks for a fixed mode, and while it is
// not live (disabled, or its object inactive: countdown, death, pause, end of match) the
// combatant stands still and neither fires nor uses its ultimate, whatever the devices say.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/input/command_source.h"

namespace brasswold::input {

class MobileTankCommandSource;
class PlayerTankInput;

class PlayerInputRouter : public engine::core::Component,
                          public ITankCommandSource,
                          public ITankDiscreteActionSource,
                          public IHeroAimIntentSource {
 public:
  PlayerInputRouter() = default;
  explicit PlayerInputRouter(PlayerInputMode requested) : inputMode_(requested) {}
  PlayerInputRouter(const PlayerInputRouter& other);

  PlayerInputMode RequestedMode() const { return inputMode_; }
  // PC or Mobile once resolved; Auto only before the first resolution.
  PlayerInputMode ActiveMode() const { return activeMode_; }
  bool IsMobile() const { return activeMode_ == PlayerInputMode::Mobile; }
  PlayerTankInput* DesktopSource() const;
  MobileTankCommandSource* MobileSource() const;
  // Enabled with its object active.
  bool IsLive() const { return isActiveAndEnabled(); }

  // ---- ITankCommandSource: the active source's values while live
  engine::Vector2 Move() const override;
  // The device's aim is reported while not live too.
  engine::Vector2 AimScreenPosition() const override;
  bool HasAimInput() const override;
  engine::Vector3 AimWorldPosition() const override;
  bool HasWorldAim() const override;
  bool FireHeld() const override;
  bool UltimatePressed() const override;

  // ---- ITankDiscreteActionSource: the touch source's, in touch mode only
  bool TryConsumeAction(TankDiscreteAction action) override;

  // ---- hero aim
  bool HasActiveAimIntent() const override;
  // Desktop aim snaps; touch aim turns.
  bool SnapsHeroAim() const override { return !IsMobile(); }

  // Makes this router the command source of the motor, aim, weapon and ability controller on
  // its object.
  void BindGameplayConsumers();
  void SetModeOverride(PlayerInputMode mode);
  void Configure(PlayerTankInput* desktop, MobileTankCommandSource* mobile, PlayerInputMode mode);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  const ITankCommandSource* ActiveSource() const;
  void FindSources();
  void ResolveMode();
  void CancelCommands();

  PlayerInputMode inputMode_ = PlayerInputMode::Auto;
  engine::core::Ref<PlayerTankInput> desktopSource_;
  engine::core::Ref<MobileTankCommandSource> mobileSource_;
  PlayerInputMode activeMode_ = PlayerInputMode::Auto;
  engine::core::Subscriptions subscriptions_;
};

}  // namespace brasswold::input
