/*
 * Turns a turret about the vertical axis toward the aim point its command source gives, once per
 * Update. Step first decides whether the body is a hero, meaning its motor is humanoid. A hero
 * that is not actively aiming has its turret straightened while moving and held while standing;
 * other bodies leave the turret alone without aim input. AimPoint then supplies the target, either
 * the source's world position or the spot where the camera ray meets a horizontal plane. The motor
 * is looked up in Awake, and without one the body counts as no hero.
 */
#include "game/tanks/tank_aim.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/vector_math.h"
#include "game/tanks/tank_motor.h"

namespace brasswold::tanks {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
namespace math = engine::math;

namespace {
constexpr float kEpsilon = 0.0001f;
// A ray flatter than this never meets the aim plane in front of the camera.
constexpr float kParallel = 1e-6f;
}  // namespace

// The motor is not copied: Awake looks up the one on the copy's own object.
TankAim::TankAim(const TankAim& other)
    : Component(other),
      ICharacterAim(other),
      definition(other.definition),
      aimPlaneHeight(other.aimPlaneHeight),
      commandSource_(other.commandSource_.behaviour()),
      turret_(other.turret_),
      aimCamera_(other.aimCamera_) {}

void TankAim::RemapReferences(const engine::core::RefRemap& map) {
  commandSource_.RemapReferences(map);
  turret_.Remap(map);
  aimCamera_.Remap(map);
}

void TankAim::SetLoadout(std::shared_ptr<characters::TankDefinition> value,
                         engine::core::Component* source, engine::core::GameObject* pivot) {
  definition = std::move(value);
  commandSource_.Bind(source);
  turret_ = pivot;
}

void TankAim::Configure(std::shared_ptr<characters::TankDefinition> value,
                        engine::core::Component* source, engine::core::GameObject* pivot,
                        engine::render::Camera* camera) {
  SetLoadout(std::move(value), source, pivot);
  aimCamera_ = camera;
}

void TankAim::Awake() {
  commandSource_.Bind(commandSource_.behaviour());
  motor_ = GetComponent<TankMotor>();
  if (!aimCamera_) aimCamera_ = engine::render::Camera::main();
}

Vector3 TankAim::AimDirection() const {
  if (const auto* t = turret_.get()) return t->transform().forward();
  return transform().forward();
}

// Turns at once, with no speed limit. The direction is also remembered, so a hero that stands
// still without aiming keeps facing where it shot until it moves or aims again.
void TankAim::AlignDiscreteShot(Vector3 direction) {
  auto* turret = turret_.get();
  if (!turret) return;
  const Vector3 planar(direction.x, 0.0f, direction.z);
  if (math::SqrMagnitude(planar) < kEpsilon) return;
  desiredHeroDirection_ = math::Normalized(planar);
  hasActiveHeroAim_ = true;
  turret->transform().SetRotation(math::LookRotation(planar, math::kUp));
}

bool TankAim::HeroAimIntent(const input::ITankCommandSource& source) const {
  if (!source.HasAimInput()) return false;
  const input::IHeroAimIntentSource* intent = commandSource_.heroAim();
  // A source that cannot tell intent from input counts as aiming whenever it has aim input.
  return intent ? intent->HasActiveAimIntent() : true;
}

bool TankAim::AimPoint(const input::ITankCommandSource& source, Vector3& out) {
  if (source.HasWorldAim()) {
    out = source.AimWorldPosition();
    return true;
  }
  // The scene's camera may come up after this component; look again until one is found.
  if (!aimCamera_) aimCamera_ = engine::render::Camera::main();
  const auto* camera = aimCamera_.get();
  if (!camera) return false;
  const engine::render::Ray ray = camera->ScreenPointToRay(source.AimScreenPosition());
  if (std::fabs(ray.direction.y) < kParallel) return false;
  // Example: from a camera at height 10, with the plane at 1 and a ray whose y is -0.6, the
  // distance is -9 / -0.6 = 15. A ray pointing up gives a negative distance, meaning the plane
  // lies behind it, and is refused.
  const float distance = (aimPlaneHeight - ray.origin.y) / ray.direction.y;
  if (distance < 0.0f) return false;
  out = ray.GetPoint(distance);
  return true;
}

void TankAim::Update() {
  Step(engine::core::Time::deltaTime());
}

void TankAim::Step(float dt) {
  const input::ITankCommandSource* source = commandSource_.source();
  auto* turret = turret_.get();
  const TankMotor* motor = motor_.get();
  const bool hero = motor && motor->IsHumanoid();

  if (hero) {
    hasActiveHeroAim_ = source && HeroAimIntent(*source);
    if (!hasActiveHeroAim_ && turret) {
      const Vector2 move = source ? source->Move() : Vector2(0, 0);
      if (math::SqrMagnitude(move) > kEpsilon) {
        desiredHeroDirection_ = transform().forward();
        const float rate = definition ? definition->TurretRotationSpeed() : kDefaultHeroTurnRate;
        auto& t = turret->transform();
        // The local identity lines the turret up with its parent, reached at the limited rate
        // instead of in one jump.
        t.SetLocalRotation(TurnTowards(t.localRotation(), math::Identity(), rate * dt));
      } else if (math::SqrMagnitude(desiredHeroDirection_) > kEpsilon) {
        // Written again in world space on each step, so a body turning underneath does not carry
        // the turret with it.
        turret->transform().SetRotation(math::LookRotation(desiredHeroDirection_, math::kUp));
      }
    }
  } else {
    hasActiveHeroAim_ = false;
  }

  if (!definition || !source || !turret || !source->HasAimInput()) return;
  if (hero && !hasActiveHeroAim_) return;

  Vector3 aimPoint;
  if (!AimPoint(*source, aimPoint)) return;
  auto& t = turret->transform();
  Vector3 offset = aimPoint - t.position();
  offset.y = 0.0f;
  // Less than 0.01 units away on the plane there is no usable direction to look along, so the
  // turret keeps its rotation.
  if (math::SqrMagnitude(offset) < kEpsilon) return;

  if (hero) desiredHeroDirection_ = math::Normalized(offset);
  const Quaternion goal = math::LookRotation(offset, math::kUp);
  // The limit scales with the time step: 180 degrees per second over 0.02 s allows 3.6 degrees.
  const float maxDegrees = definition->TurretRotationSpeed() * dt;
  if (hero) {
    const input::IHeroAimIntentSource* intent = commandSource_.heroAim();
    if (intent && intent->SnapsHeroAim()) {
      t.SetRotation(goal);
      return;
    }
  }
  t.SetRotation(TurnTowards(t.rotation(), goal, maxDegrees));
}

}  // namespace brasswold::tanks
