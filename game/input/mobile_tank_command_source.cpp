/*
 * Turns touch gestures into the command feed and into one pending one-shot action. BeginAim issues
 * a token that the later calls of that gesture must present; EndAim picks a target and stores the
 * action, Update keeps its aim current or lets it expire, and TryConsumeAction spends it once the
 * barrel points the right way. A gesture, a pending action and the world aim share their state, so
 * CancelAim clears them together and a new gesture replaces an unspent action.
 */
#include "game/input/mobile_tank_command_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/vector_math.h"
#include "engine/render/camera.h"
#include "game/common/match_link.h"
#include "game/input/input_presentation_service.h"

namespace brasswold::input {

namespace {

using engine::Vector2;
using engine::Vector3;
using engine::core::GameObject;

// v / |v| for a flat vector; zero when it is too short to have a direction.
Vector3 FlatUnit(Vector3 v) {
  v.y = 0.0f;
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  return length > 1e-5f ? v / length : Vector3(0, 0, 0);
}

// The flat direction of v; world forward when v is (nearly) vertical or zero.
Vector3 Planar(Vector3 v) {
  const float squared = v.x * v.x + v.z * v.z;
  if (squared <= 1e-4f) return Vector3(0, 0, 1);
  return Vector3(v.x, 0.0f, v.z) / std::sqrt(squared);
}

double Now() {
  return engine::core::Time::unscaledTime();
}

bool IsLive(const engine::core::Component* component) {
  return component && component->isActiveAndEnabled();
}

}  // namespace

// Copies only the camera and the aim distance. Gestures, pending actions and found parts stay
// behind, because they belong to the original; Awake looks up the parts on the copy's own object.
MobileTankCommandSource::MobileTankCommandSource(const MobileTankCommandSource& other)
    : Component(other),
      ITankCommandSource(other),
      ITankDiscreteActionSource(other),
      IHeroAimIntentSource(other),
      aimCamera_(other.aimCamera_),
      worldAimDistance_(other.worldAimDistance_) {}

void MobileTankCommandSource::Awake() {
  if (!aimCamera_) aimCamera_ = engine::render::Camera::main();
  FindParts();
}

void MobileTankCommandSource::FindParts() {
  std::vector<IDiscreteActionPerformer*> performers;
  gameObject()->GetComponents(performers);
  for (IDiscreteActionPerformer* performer : performers) {
    auto& slot = performer->PerformedAction() == TankDiscreteAction::Primary ? weapon_ : abilities_;
    // The first performer found for a slot keeps it; later ones for the same action are ignored.
    if (!slot) slot = performer;
  }
  aim_ = GetComponent<IDiscreteShotAim>();
}

void MobileTankCommandSource::RemapReferences(const engine::core::RefRemap& map) {
  aimCamera_.Remap(map);
  target_.Remap(map);
}

engine::render::Camera* MobileTankCommandSource::Camera() {
  if (!aimCamera_) aimCamera_ = engine::render::Camera::main();
  return aimCamera_.get();
}

void MobileTankCommandSource::Configure(engine::render::Camera* camera, float aimDistance) {
  aimCamera_ = camera;
  worldAimDistance_ = std::max(aimDistance, 1.0f);
}

// ---------------------------------------------------------------- derived values

Vector3 MobileTankCommandSource::AimOrigin() const {
  return transform().position() + Vector3(0, kAimHeight, 0);
}

IDiscreteActionPerformer* MobileTankCommandSource::Performer(TankDiscreteAction action) const {
  return action == TankDiscreteAction::Ultimate ? abilities_.get() : weapon_.get();
}

// An ultimate without a definition falls through to the weapon's range, and a weapon without one
// to the configured aim distance.
float MobileTankCommandSource::Range(TankDiscreteAction action) const {
  if (action == TankDiscreteAction::Ultimate) {
    const IDiscreteActionPerformer* abilities = abilities_.get();
    if (abilities && abilities->ActionDefinition()) return abilities->ActionRange();
  }
  const IDiscreteActionPerformer* weapon = weapon_.get();
  if (weapon && weapon->ActionDefinition()) return weapon->ActionRange();
  return worldAimDistance_;
}

const characters::AttackPattern* MobileTankCommandSource::PreviewPattern() const {
  const IDiscreteActionPerformer* performer = Performer(gestureAction_);
  return performer ? performer->ActionPattern() : nullptr;
}

bool MobileTankCommandSource::IsLob(TankDiscreteAction action) const {
  const IDiscreteActionPerformer* performer = Performer(action);
  const characters::AttackPattern* pattern = performer ? performer->ActionPattern() : nullptr;
  return pattern && pattern->delivery == characters::AttackDelivery::Lob;
}

float MobileTankCommandSource::PreviewRange() {
  // A lob's preview ends at its chosen landing distance, while other attacks start from their full
  // range and take the distance DecorDistance returns.
  if (IsLob(gestureAction_)) return shotDistance_;
  return targeting_.DecorDistance(AimOrigin(), aimDirection_, Range(gestureAction_));
}

bool MobileTankCommandSource::UltimateIsDirectional() const {
  const IDiscreteActionPerformer* abilities = abilities_.get();
  return abilities && abilities->ActionDefinition() && abilities->ActionIsDirectional();
}

Vector3 MobileTankCommandSource::BarrelDirection() const {
  const IDiscreteShotAim* aim = aim_.get();
  const GameObject* turret = aim ? aim->Turret() : nullptr;
  return Planar(turret ? turret->transform().forward() : transform().forward());
}

// Asked at release, on each pending frame and again at consumption, so losing focus, dying or
// being disabled in between drops the action.
bool MobileTankCommandSource::Ready(TankDiscreteAction action) const {
  if (!isActiveAndEnabled() || !InputPresentationService::HasFocus()) return false;
  if (!common::MatchLink::IsAlive(gameObject())) return false;
  const IDiscreteActionPerformer* performer = Performer(action);
  return performer && performer->CanPerformAction();
}

void MobileTankCommandSource::ApplyAimPoint() {
  // A lob needs the point where it lands, while other attacks use a fixed distance along the
  // direction. gestureAction_ also names the pending action here, since BeginAim cancels a pending
  // one before changing it.
  const float distance = IsLob(gestureAction_) ? shotDistance_ : worldAimDistance_;
  aimWorldPosition_ = AimOrigin() + aimDirection_ * distance;
}

void MobileTankCommandSource::AimAt(const GameObject& candidate) {
  const Vector3 at = candidate.transform().position();
  aimDirection_ = Planar(at - AimOrigin());
  shotDistance_ = engine::math::Distance(transform().position(), at);
}

// Used when a target is lost while the action waits: the shot stays pending and goes at full range
// in the direction EndAim remembered.
void MobileTankCommandSource::FallBack(TankDiscreteAction action) {
  autoTarget_ = false;
  target_ = nullptr;
  aimDirection_ = fallbackDirection_;
  shotDistance_ = Range(action);
}

// ---------------------------------------------------------------- controls

Vector3 MobileTankCommandSource::ScreenDirectionToWorld(Vector2 direction,
                                                        const engine::core::Transform* view) {
  direction = ClampMoveCommand(direction);
  if (!view) {
    const Vector3 flat(direction.x, 0.0f, direction.y);
    const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    return length > 1e-5f ? flat / length : Vector3(0, 0, 0);
  }
  // Flattening each axis to unit length keeps the camera's tilt from weakening up and down on the
  // stick. With a camera facing world X, a stick of (0, 1) gives (1, 0, 0).
  const Vector3 right = FlatUnit(view->right());
  const Vector3 forward = FlatUnit(view->forward());
  const Vector3 v = right * direction.x + forward * direction.y;
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  // The result has unit length however far the stick is pushed, so callers that need the drag
  // length measure it themselves. A view straight down has no flat forward, and a push up then
  // yields world forward.
  return squared > 1e-4f ? v / std::sqrt(squared) : Vector3(0, 0, 1);
}

void MobileTankCommandSource::SetMove(Vector2 value) {
  move_ = ClampMoveCommand(value);
}

int32_t MobileTankCommandSource::BeginAim(TankDiscreteAction action) {
  // A primary gesture may not interrupt an ultimate being aimed and gets 0, the value that marks
  // no owner. Any other combination replaces the gesture in progress.
  if (action == TankDiscreteAction::Primary && gestureOwner_ != 0 &&
      gestureAction_ == TankDiscreteAction::Ultimate)
    return 0;
  // Has to precede the assignments below, because it zeroes gestureOwner_.
  CancelAim();
  gestureAction_ = action;
  shotDistance_ = Range(action);
  // Each gesture gets a fresh number, so a finger whose gesture was replaced holds an outdated
  // token.
  gestureOwner_ = ++gestureSerial_;
  return gestureOwner_;
}

void MobileTankCommandSource::AimGesture(int32_t token, Vector2 direction) {
  if (!OwnsAim(token)) return;
  const float squared = direction.x * direction.x + direction.y * direction.y;
  isPreviewing_ = squared > 1e-4f;
  // Returning the stick to its centre, within 0.01, hides the preview but keeps the last direction
  // and aim point.
  if (!isPreviewing_) return;
  engine::render::Camera* camera = Camera();
  aimDirection_ = ScreenDirectionToWorld(direction, camera ? &camera->transform() : nullptr);
  // Maps the drag onto 1 metre up to the full range: with a range of 9, a half drag gives 8 * 0.5
  // + 1 = 5.
  shotDistance_ = (Range(gestureAction_) - 1.0f) * std::min(std::sqrt(squared), 1.0f) + 1.0f;
  hasWorldAim_ = true;
  ApplyAimPoint();
}

void MobileTankCommandSource::EndAim(int32_t token, bool quickfire, bool fireManual) {
  if (!OwnsAim(token)) return;
  const TankDiscreteAction action = gestureAction_;
  // The token is spent before anything else, so a repeated end of the same gesture cannot queue a
  // second action.
  gestureOwner_ = 0;
  isPreviewing_ = false;
  if (!(quickfire || fireManual) || !Ready(action)) {
    CancelAim();
    return;
  }
  engine::render::Camera* camera = Camera();
  GameObject* candidate = nullptr;
  // Quickfire takes the closest target in any direction and remembers the barrel as its fallback.
  // A manual release remembers the dragged direction and looks for a target only near it; a lob
  // skips that search, which would move its chosen landing point.
  if (quickfire) {
    fallbackDirection_ = BarrelDirection();
    candidate = targeting_.FindClosest(gameObject(), camera, AimOrigin(), Range(action));
  } else {
    fallbackDirection_ = aimDirection_;
    if (fireManual && !IsLob(action)) {
      candidate = targeting_.FindClosestInDirection(
          gameObject(), camera, AimOrigin(), Range(action), aimDirection_, kFlickAssistDegrees);
    }
  }
  target_ = candidate;
  autoTarget_ = candidate != nullptr;
  if (candidate) {
    // Update aims at this stored position, so a manual shot does not follow a target that moves on
    // after the release.
    snapshot_ = candidate->transform().position();
    AimAt(*candidate);
  } else if (quickfire) {
    aimDirection_ = BarrelDirection();
    shotDistance_ = Range(action);
  }
  hasWorldAim_ = true;
  ApplyAimPoint();
  pendingAction_ = action;
  quickfirePending_ = quickfire;
  pending_ = true;
  // Measured in unscaled time, so slowing or stopping the game clock does not prolong a waiting
  // action.
  expires_ = Now() + kPendingLifetime;
}

void MobileTankCommandSource::CancelGesture(int32_t token) {
  if (OwnsAim(token)) CancelAim();
}

void MobileTankCommandSource::PressUltimate() {
  CancelAim();
  ultimatePressed_ = true;
  ultimateFrame_ = engine::core::Time::frameCount();
}

void MobileTankCommandSource::SetAttack(Vector2 direction, bool held) {
  fireHeld_ = held;
  if (direction.x * direction.x + direction.y * direction.y <= 1e-4f) {
    // A centred stick keeps an aim that already exists. Only when held without one does it aim
    // straight ahead, so that fire has a direction.
    if (hasWorldAim_ || !held) return;
    aimWorldPosition_ = transform().position() + transform().forward() * worldAimDistance_;
    hasWorldAim_ = true;
    return;
  }
  engine::render::Camera* camera = Camera();
  aimDirection_ = ScreenDirectionToWorld(direction, camera ? &camera->transform() : nullptr);
  aimWorldPosition_ = transform().position() + aimDirection_ * worldAimDistance_;
  hasWorldAim_ = true;
}

// ---------------------------------------------------------------- the pending shot

bool MobileTankCommandSource::TryConsumeAction(TankDiscreteAction action) {
  if (!pending_ || action != pendingAction_) return false;
  if (Now() > expires_ || !Ready(action)) {
    CancelAim();
    return false;
  }
  engine::render::Camera* camera = Camera();
  const Vector3 origin = AimOrigin();
  // A lost target does not cancel the shot, it only replaces the aim with the fallback.
  if (autoTarget_ &&
      !targeting_.IsValid(gameObject(), target_.get(), camera, origin, Range(action))) {
    FallBack(action);
    ApplyAimPoint();
  }
  if (quickfirePending_) {
    // Quickfire chooses again at the moment of firing, replacing both the target from the release
    // and a fallback set just above, and then turns the barrel at once instead of waiting for it.
    GameObject* candidate = targeting_.FindClosest(gameObject(), camera, origin, Range(action));
    target_ = candidate;
    autoTarget_ = candidate != nullptr;
    if (candidate) {
      AimAt(*candidate);
    } else {
      aimDirection_ = fallbackDirection_;
      shotDistance_ = Range(action);
    }
    ApplyAimPoint();
    IDiscreteShotAim* aim = aim_.get();
    // The interface is not a component type, hence the cast; a disabled aim is left alone, and the
    // alignment test below then decides.
    if (aim && IsLive(dynamic_cast<const engine::core::Component*>(aim)))
      aim->AlignDiscreteShot(aimDirection_);
  }
  // The action stays pending when the barrel is still off, so later calls retry until it aligns or
  // expires.
  if (engine::math::Angle(BarrelDirection(), aimDirection_) > kAlignmentDegrees) return false;
  // Clears less than CancelAim would: hasWorldAim_ and the aim point stay, so the action about to
  // run can still read them.
  target_ = nullptr;
  pending_ = false;
  quickfirePending_ = false;
  return true;
}

// Leaves movement, held fire and a pressed ultimate alone; ReleaseAll clears those too.
void MobileTankCommandSource::CancelAim() {
  target_ = nullptr;
  pending_ = false;
  autoTarget_ = false;
  quickfirePending_ = false;
  gestureOwner_ = 0;
  isPreviewing_ = false;
  hasWorldAim_ = false;
}

void MobileTankCommandSource::ReleaseAll() {
  CancelAim();
  fireHeld_ = false;
  ultimatePressed_ = false;
  move_ = Vector2(0, 0);
}

void MobileTankCommandSource::OnDisable() {
  ReleaseAll();
}

// ---------------------------------------------------------------- frames

void MobileTankCommandSource::WatchLoadout() {
  const IDiscreteShotAim* aim = aim_.get();
  if (!aim) return;
  const IDiscreteActionPerformer* weapon = weapon_.get();
  GameObject* turret = aim->Turret();
  const void* definition = weapon ? weapon->ActionDefinition() : nullptr;
  if (turret == boundTurret_.get() && definition == boundWeapon_) return;
  // The first weapon to be bound replaces nothing, so controls already held survive it. Later
  // changes of weapon or turret release everything, since a waiting shot was aimed with the old
  // range and pivot.
  if (boundWeapon_) ReleaseAll();
  boundTurret_ = turret;
  boundWeapon_ = definition;
}

void MobileTankCommandSource::Update() {
  // Runs first, so a shot queued for the previous loadout is gone before the pending checks use
  // the new one.
  WatchLoadout();
  if (pending_) {
    if (Now() > expires_ || !Ready(pendingAction_)) {
      CancelAim();
      return;
    }
    if (autoTarget_) {
      // The live target is only tested for validity here; the direction comes from the stored
      // position.
      if (!targeting_.IsValid(gameObject(), target_.get(), Camera(), AimOrigin(),
                              Range(pendingAction_))) {
        FallBack(pendingAction_);
      } else {
        // The remembered target position, seen from where the combatant now stands.
        aimDirection_ = Planar(snapshot_ - AimOrigin());
      }
    }
  }
  // Rebuilds the point from the current origin every frame, so it travels with a moving combatant
  // and the direction holds.
  if (hasWorldAim_ && aimDirection_ != Vector3(0, 0, 0)) ApplyAimPoint();
}

void MobileTankCommandSource::EndOfFrame() {
  // Keeps the press through the end of its own frame: pressed in frame 50, it is cleared at the
  // end of frame 51, so a reader that had already updated in frame 50 still sees it in the next.
  if (ultimateFrame_ < engine::core::Time::frameCount()) ultimatePressed_ = false;
}

}  // namespace brasswold::input
