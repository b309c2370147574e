#pragma once
// The touch command source of the player's combatant, fed by the on-screen controls: the stick
// sets the movement, the ultimate button pulses the ultimate, and each aim pad runs an aim
// gesture for the primary attack or a directional ultimate.
//
// A released gesture does not fire by itself: it becomes a pending one-shot action that the
// weapon or the ability controller takes at the end of a frame, once the barrel points within
// 2 degrees of the shot's direction, and that lapses 0.75 s (unscaled) after it was made. Only
// one shot is pending at a time. Gestures are owned by tokens: a new gesture takes the aim, and
// the calls of an older one are then ignored (an ultimate gesture may take the aim from a
// primary one, never the other way round).
//
// Aim assistance: a tap fires at the nearest valid enemy (re-acquired at every check, so it
// follows the nearest one), a flick at the nearest valid enemy within 22.5 degrees of the flick
// (never for a lobbed attack, whose landing distance follows the drag length instead).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/characters/attack_pattern.h"
#include "game/input/command_source.h"
#include "game/input/discrete_action_parts.h"
#include "game/input/mobile_targeting.h"

namespace engine::core {
class Transform;
}
namespace engine::render {
class Camera;
}

namespace brasswold::input {

class MobileTankCommandSource : public engine::core::Component,
                                public ITankCommandSource,
                                public ITankDiscreteActionSource,
                                public IHeroAimIntentSource {
 public:
  static constexpr float kDefaultWorldAimDistance = 60.0f;
  // Attacks start, and aim, this far above the combatant.
  static constexpr float kAimHeight = 0.9f;
  // A pending shot goes once the barrel is this close to its direction, and lapses after this
  // long.
  static constexpr float kAlignmentDegrees = 2.0f;
  static constexpr double kPendingLifetime = 0.75;
  // Half the cone around a flick in which an enemy draws the shot.
  static constexpr float kFlickAssistDegrees = 22.5f;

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
  // An aim gesture is dragged out of its neutral zone.
  bool IsPreviewing() const { return isPreviewing_; }

  // ---- operations of the on-screen controls
  // Scaled down to length 1 when longer.
  void SetMove(engine::Vector2 value);
  // Starts an aim gesture and returns its token; 0 when refused (a primary gesture while an
  // ultimate one owns the aim). Drops any pending shot.
  int32_t BeginAim(TankDiscreteAction action);
  bool OwnsAim(int32_t token) const { return token != 0 && token == gestureOwner_; }
  // The gesture's screen direction, length 0 to 1 (the share of the pad's radius).
  void AimGesture(int32_t token, engine::Vector2 direction);
  // Releases the gesture: a tap (quickfire) or a flick (fireManual) becomes a pending shot when
  // the action can go; anything else, or an action that cannot go, fires nothing.
  void EndAim(int32_t token, bool quickfire, bool fireManual);
  void CancelGesture(int32_t token);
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

  // ---- what the aim preview and the controls read
  // The object's position raised to attack height.
  engine::Vector3 AimOrigin() const;
  float WorldAimDistance() const { return worldAimDistance_; }
  engine::Vector3 PreviewDirection() const { return aimDirection_; }
  // A lob's shot distance; for every other attack the reach up to the first wall.
  float PreviewRange();
  // The attack of the current gesture's action; none without one.
  const characters::AttackPattern* PreviewPattern() const;
  bool UltimateIsDirectional() const;
  // What the gesture's action reaches: the ultimate's range, else the weapon's, else the aim
  // line.
  float Range(TankDiscreteAction action) const;
  float ShotDistance() const { return shotDistance_; }
  TankDiscreteAction PendingAction() const { return pendingAction_; }
  // The enemy the pending shot is aimed at; none.
  engine::core::GameObject* Target() const { return target_.get(); }

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void EndOfFrame() override;
  void RemapReferences(const engine::core::RefRemap& map) override;

 private:
  void FindParts();
  void CancelAim();
  engine::render::Camera* Camera();
  IDiscreteActionPerformer* Performer(TankDiscreteAction action) const;
  bool Ready(TankDiscreteAction action) const;
  bool IsLob(TankDiscreteAction action) const;
  engine::Vector3 BarrelDirection() const;
  void ApplyAimPoint();
  void AimAt(const engine::core::GameObject& candidate);
  void FallBack(TankDiscreteAction action);
  void WatchLoadout();

  engine::core::Ref<engine::render::Camera> aimCamera_;
  float worldAimDistance_ = kDefaultWorldAimDistance;
  engine::Vector2 move_{0, 0};
  engine::Vector3 aimWorldPosition_{0, 0, 0};
  bool hasWorldAim_ = false;
  bool fireHeld_ = false;
  bool ultimatePressed_ = false;
  engine::core::Ref<IDiscreteActionPerformer> weapon_;
  engine::core::Ref<IDiscreteActionPerformer> abilities_;
  engine::core::Ref<IDiscreteShotAim> aim_;
  MobileTargeting targeting_;
  engine::Vector3 aimDirection_{0, 0, 0};
  engine::Vector3 fallbackDirection_{0, 0, 1};
  engine::Vector3 snapshot_{0, 0, 0};
  engine::core::Ref<engine::core::GameObject> target_;
  bool pending_ = false;
  bool autoTarget_ = false;
  bool quickfirePending_ = false;
  double expires_ = 0;
  TankDiscreteAction pendingAction_ = TankDiscreteAction::Primary;
  int32_t gestureSerial_ = 0;
  int32_t gestureOwner_ = 0;
  TankDiscreteAction gestureAction_ = TankDiscreteAction::Primary;
  uint64_t ultimateFrame_ = 0;
  engine::core::Ref<engine::core::GameObject> boundTurret_;
  const void* boundWeapon_ = nullptr;
  float shotDistance_ = 0;
  bool isPreviewing_ = false;
};

}  // namespace brasswold::input
