#include "game/input/mobile_tank_command_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/match/match_combatant.h"

namespace brasswold::input {

namespace {

using engine::Vector2;
using engine::Vector3;

// v / |v| for a flat vector; zero when it is too short to have a direction.
Vector3 FlatUnit(Vector3 v) {
  v.y = 0.0f;
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  return length > 1e-5f ? v / length : Vector3(0, 0, 0);
}

}  // namespace

MobileTankCommandSource::MobileTankCommandSource(const MobileTankCommandSource& other)
    : Component(other),
      ITankCommandSource(other),
      ITankDiscreteActionSource(other),
      tanks::IHeroAimIntentSource(other),
      aimCamera_(other.aimCamera_),
      worldAimDistance_(other.worldAimDistance_) {}

void MobileTankCommandSource::Awake() {
  if (!aimCamera_) aimCamera_ = engine::render::Camera::main();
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

Vector3 MobileTankCommandSource::AimOrigin() const {
  return transform().position() + Vector3(0, kAimHeight, 0);
}

Vector3 MobileTankCommandSource::ScreenDirectionToWorld(Vector2 direction,
                                                        const engine::core::Transform* view) {
  direction = ClampMoveCommand(direction);
  if (!view) {
    const Vector3 flat(direction.x, 0.0f, direction.y);
    const float length = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    return length > 1e-5f ? flat / length : Vector3(0, 0, 0);
  }
  const Vector3 right = FlatUnit(view->right());
  const Vector3 forward = FlatUnit(view->forward());
  const Vector3 v = right * direction.x + forward * direction.y;
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  return squared > 1e-4f ? v / std::sqrt(squared) : Vector3(0, 0, 1);
}

void MobileTankCommandSource::SetMove(Vector2 value) {
  move_ = ClampMoveCommand(value);
}

void MobileTankCommandSource::PressUltimate() {
  CancelAim();
  ultimatePressed_ = true;
  ultimateFrame_ = engine::core::Time::frameCount();
}

void MobileTankCommandSource::SetAttack(Vector2 direction, bool held) {
  fireHeld_ = held;
  if (direction.x * direction.x + direction.y * direction.y <= 1e-4f) {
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

bool MobileTankCommandSource::TryConsumeAction(TankDiscreteAction action) {
  if (!pending_ || action != pendingAction_) return false;
  // A pending shot only comes from an aim gesture, whose release, alignment and lapse rules
  // live with the gestures.
  return false;
}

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

void MobileTankCommandSource::EndOfFrame() {
  if (ultimateFrame_ < engine::core::Time::frameCount()) ultimatePressed_ = false;
}

}  // namespace brasswold::input
