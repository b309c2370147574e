#pragma once
// The touch command source of the player's combatant, fed by the on-screen controls: the stick
// sets the movement, the ultimate button pulses the ultimate, and an aim gesture released on a
// pad becomes a pending one-shot action that the weapon or the ability controller takes at the
// end of a frame once the turret points the right way.
//
// What stands so far is what the player's router and the keyboard-and-mouse play need: the
// command values, the stick, the ultimate pulse, the held attack, and ReleaseAll, which drops
// every touch command (mode switch, cancel, disable). The aim gestures with their pending
// shots and aim assistance come with the touch controls; until then nothing is ever pending.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/input/command_source.h"
#include "game/tanks/tank_aim.h"

namespace engine::core {
class Transform;
}
namespace engine::render {
class Camera;
}
namespace brasswold::match {
class MatchCombatant;
}

namespace brasswold::input {

class MobileTankCommandSource : public engine::core::Component,
                                public ITankCommandSource,
                                public ITankDiscreteActionSource,
                                public tanks::IHeroAimIntentSource {
 public:
  static constexpr float kDefaultWorldAimDistance = 60.0f;
  // Attacks start, and aim, this far above the combatant.
  static constexpr float kAimHeight = 0.9f;

  MobileTankCommandSource() = default;
  MobileTankCommandSource(const MobileTankCommandSource& other);

  // ---- ITankCommandSource
  engine::Vector2 Move() const override { return move_; }
  engine::Vector2 AimScreenPosition() const override { return engine::Vector2(0, 0); }
  bool HasAimInput() const override { return hasWorldAim_; }
  engine::Vector3 AimWorldPosition() const override { return aimWorldPosition_; }
  bool HasWorldAim() const override { return hasWorldAim_; }
  bool FireHeld() const override { return fireHeld_; }
  bool UltimatePressed() const override { return ultimatePressed_; }

  // ---- ITankDiscreteActionSource: true once for a pending shot of that action that may go.
  bool TryConsumeAction(TankDiscreteAction action) override;

  // ---- aim intent (read by the router and, when bound directly, by the aim)
  bool HasActiveAimIntent() const override { return pending_ || isPreviewing_ || fireHeld_; }
  bool SnapsHeroAim() const override { return false; }
  bool HasPendingAction() const { return pending_; }
  bool IsPreviewing() const { return isPreviewing_; }

  // ---- operations of the on-screen controls
  // Scaled down to length 1 when longer.
  void SetMove(engine::Vector2 value);
  // Drops the aim and raises the ultimate up to the end of the frame after this one, so the
  // ability controller sees it whichever of the two runs first.
  void PressUltimate();
  // Held attack along a screen direction (none: straight ahead once held).
  void SetAttack(engine::Vector2 direction, bool held);
  // Drops every touch command: aim, pending shot, gesture, held attack, ultimate pulse, move.
  void ReleaseAll();
  // Authoring: the aim camera and the aim line length (at least 1 m).
  void Configure(engine::render::Camera* camera, float aimDistance);

  // A screen direction (length up to 1) as a flat world direction seen through the camera's
  // placement: (x, 0, y) without one; world forward when the camera looks straight down its
  // own flat axes.
  static engine::Vector3 ScreenDirectionToWorld(engine::Vector2 direction,
                                                const engine::core::Transform* view);

  // The object's position raised to attack height.
  engine::Vector3 AimOrigin() const;
  float WorldAimDistance() const { return worldAimDistance_; }

  void Awake() override;
  void OnDisable() override;
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void CancelAim();
  engine::render::Camera* Camera();

  engine::core::Ref<engine::render::Camera> aimCamera_;
  float worldAimDistance_ = kDefaultWorldAimDistance;
  engine::Vector2 move_{0, 0};
  engine::Vector3 aimWorldPosition_{0, 0, 0};
  bool hasWorldAim_ = false;
  bool fireHeld_ = false;
  bool ultimatePressed_ = false;
  engine::Vector3 aimDirection_{0, 0, 0};
  engine::core::Ref<match::MatchCombatant> target_;
  bool pending_ = false;
  bool autoTarget_ = false;
  bool quickfirePending_ = false;
  TankDiscreteAction pendingAction_ = TankDiscreteAction::Primary;
  int32_t gestureOwner_ = 0;
  uint64_t ultimateFrame_ = 0;
  bool isPreviewing_ = false;
};

}  // namespace brasswold::input
