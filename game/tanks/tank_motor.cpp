/*
 * Turns the move command into velocity and rotation of the rigid body. FixedUpdate hands the fixed
 * step to Step, which eases planarVelocity_ toward its target and then turns the body with
 * TurnTowards. Modifiers live in a map keyed by source, and Recompute folds them into two cached
 * multipliers, so Step does not walk the map. Awake has to run first: it finds the body, and Step
 * does nothing without one.
 */
#include "game/tanks/tank_motor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector_math.h"
#include "game/tanks/tank_aim.h"

namespace brasswold::tanks {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace math = engine::math;

namespace {
constexpr float kFacingEpsilon = 0.0001f;
}

Quaternion TurnTowards(Quaternion current, Quaternion target, float maxDegrees) {
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // dropped.
  const float dot = std::fabs(math::Dot(current, target));
  if (dot > 0.999999f) return target;
  // A dot of 0.7071 gives 90 degrees; with maxDegrees 9 the slerp fraction is then 0.1.
  const float angle = 2.0f * std::acos(std::min(1.0f, dot)) * math::kRad2Deg;
  if (!(angle > 0.0f)) return target;
  return math::Slerp(current, target, std::min(1.0f, maxDegrees / angle));
}

// Velocity, modifiers and the body and aim references are not copied; the copy starts at rest and
// finds its own components in Awake.
TankMotor::TankMotor(const TankMotor& other)
    : Component(other),
      ICharacterMotor(other),
      definition(other.definition),
      commandSource_(other.commandSource_.behaviour()),
      humanoid_(other.humanoid_) {}

void TankMotor::RemapReferences(const engine::core::RefRemap& map) {
  commandSource_.RemapReferences(map);
}

void TankMotor::Configure(std::shared_ptr<characters::TankDefinition> value,
                          engine::core::Component* source) {
  definition = std::move(value);
  commandSource_.Bind(source);
}

void TankMotor::Awake() {
  body_ = GetComponent<engine::physics::Rigidbody>();
  aim_ = GetComponent<TankAim>();
  commandSource_.Bind(commandSource_.behaviour());
  // One entry at a time, so the buckets are those the first modifier in play would make.
  spareModifiers_.reserve(2 * kPreparedModifiers);
  while (spareModifiers_.size() < kPreparedModifiers) {
    movementModifiers_.emplace(this, MovementModifier());
    // The motor's own address is only a temporary key: the entry leaves the map at once and
    // becomes a spare.
    Keep(movementModifiers_.extract(this));
  }
}

// An empty handle has no key to write to, so it must not get among the spares.
void TankMotor::Keep(ModifierMap::node_type node) {
  if (!node.empty()) spareModifiers_.push_back(std::move(node));
}

void TankMotor::SetHumanoid(bool value) {
  humanoid_ = value;
  ResetMotion();
}

float TankMotor::CurrentMoveSpeed() const {
  return definition ? definition->MoveSpeed() * speedMultiplier_ : 0.0f;
}

void TankMotor::SetMovementModifier(const void* source, float moveSpeedMultiplier,
                                    float accelerationScale) {
  if (!source) return;
  const MovementModifier modifier(std::max(0.0f, moveSpeedMultiplier),
                                  std::max(0.0f, accelerationScale));
  if (auto it = movementModifiers_.find(source); it != movementModifiers_.end()) {
    it->second = modifier;
  } else if (!spareModifiers_.empty()) {
    // A key can be changed only while its node is outside the map.
    ModifierMap::node_type node = std::move(spareModifiers_.back());
    spareModifiers_.pop_back();
    node.key() = source;
    node.mapped() = modifier;
    movementModifiers_.insert(std::move(node));
  } else {
    movementModifiers_.emplace(source, modifier);
  }
  Recompute();
}

void TankMotor::RemoveMovementModifier(const void* source) {
  if (!source) return;
  ModifierMap::node_type node = movementModifiers_.extract(source);
  if (node.empty()) return;
  Keep(std::move(node));
  Recompute();
}

// Multiplies afresh from 1 instead of dividing a removed factor out, so a factor of 0 can be taken
// away again. Speeds of 0.5 and 0.8 give 0.4.
void TankMotor::Recompute() {
  speedMultiplier_ = 1.0f;
  accelerationMultiplier_ = 1.0f;
  for (const auto& [key, modifier] : movementModifiers_) {
    speedMultiplier_ *= modifier.Speed;
    accelerationMultiplier_ *= modifier.Acceleration;
  }
}

void TankMotor::ResetMotion() {
  planarVelocity_ = Vector3(0, 0, 0);
  while (!movementModifiers_.empty()) Keep(movementModifiers_.extract(movementModifiers_.begin()));
  speedMultiplier_ = 1.0f;
  accelerationMultiplier_ = 1.0f;
  if (auto* body = body_.get(); body && !body->isKinematic()) {
    body->SetVelocity(Vector3(0, 0, 0));
    body->SetAngularVelocity(Vector3(0, 0, 0));
  }
}

// Stops planar motion but keeps the vertical speed, so a falling body goes on falling. Unlike
// ResetMotion, it leaves the modifiers in force.
void TankMotor::OnDisable() {
  planarVelocity_ = Vector3(0, 0, 0);
  if (auto* body = body_.get(); body && !body->isKinematic()) {
    body->SetVelocity(Vector3(0, body->velocity().y, 0));
  }
}

void TankMotor::FixedUpdate() {
  Step(engine::core::Time::fixedDeltaTime());
}

void TankMotor::Step(float dt) {
  auto* body = body_.get();
  const input::ITankCommandSource* source = commandSource_.source();
  if (!body || !definition || !source) return;
  // Covers an aim that was not there yet when Awake looked for it.
  if (humanoid_ && !aim_) aim_ = GetComponent<TankAim>();

  const Vector2 move = input::ClampMoveCommand(source->Move());
  const Vector3 target = Vector3(move.x, 0.0f, move.y) * CurrentMoveSpeed();

  // The largest change of velocity in this step: acceleration 20, multiplier 0.5 and dt 0.02 allow
  // 0.2.
  const float step = definition->Acceleration() * accelerationMultiplier_ * dt;
  const Vector3 toTarget = target - planarVelocity_;
  const float distance = math::Magnitude(toTarget);
  // Landing exactly on the target prevents overshoot, and the zero test keeps the division below
  // defined.
  if (distance == 0.0f || (step >= 0.0f && distance <= step)) {
    planarVelocity_ = target;
  } else {
    planarVelocity_ += toTarget / distance * step;
  }

  body->SetVelocity(Vector3(planarVelocity_.x, body->velocity().y, planarVelocity_.z));

  Vector3 facing(move.x, 0.0f, move.y);
  if (humanoid_) {
    const TankAim* aim = aim_.get();
    // An active aim wins over movement. With almost no move command, the aim's last direction
    // holds the body instead.
    if (aim && aim->HasActiveHeroAim()) facing = aim->DesiredHeroDirection();
    if (aim && math::SqrMagnitude(move) <= kFacingEpsilon) facing = aim->DesiredHeroDirection();
  }
  // The threshold applies to the squared length, so a vector of length 0.01 or less gives no
  // direction and the rotation stays as it is.
  if (math::SqrMagnitude(facing) <= kFacingEpsilon) return;

  const Quaternion goal = math::LookRotation(facing, math::kUp);
  const float rate =
      humanoid_ ? definition->TurretRotationSpeed() : definition->HullRotationSpeed();
  body->MoveRotation(TurnTowards(body->rotation(), goal, rate * dt));
}

}  // namespace brasswold::tanks
