// Movement and aim: the motor's acceleration per physics step, modifiers, turning of hull,
// turret and hero body, and the aim's world and screen aim.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/core.h"
#include "engine/math/vector_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/tanks/tank_aim.h"
#include "game/tanks/tank_motor.h"
#include "tests/fakes/scripted_source.h"

namespace brasswold::tanks::testing {
namespace {

using brasswold::testing::ScriptedPlayerSource;
using brasswold::testing::ScriptedSource;
using engine::Vector2;
using engine::Vector3;
using engine::core::FrameDriver;
using engine::core::GameObject;
using engine::core::Runtime;
namespace math = engine::math;

constexpr double kStep = 0.02;  // one frame = one physics step

// Yaw of a forward axis in degrees (+Z is 0, +X is 90).
float Yaw(Vector3 forward) {
  return math::SignedAngle(math::kForward, Vector3(forward.x, 0, forward.z), math::kUp);
}

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override { Runtime::Reset(); }

  // A floating body (no gravity, so nothing but the motor moves it) with a motor, an aim,
  // a turret child and a scripted source; the default definition.
  template <class Source = ScriptedSource>
  void Build(bool withBody = true) {
    engine::core::ConstructionScope scope;
    tank = GameObject::Create("Tank");
    if (withBody) {
      body = tank->AddComponent<engine::physics::Rigidbody>();
      body->SetUseGravity(false);
      tank->AddComponent<engine::physics::BoxCollider>();
    }
    turret = GameObject::Create("Turret", tank);
    turret->transform().SetLocalPosition(Vector3(0, 0.9f, 0));
    source = tank->AddComponent<Source>();
    definition = std::make_shared<characters::TankDefinition>();
    motor = tank->AddComponent<TankMotor>();
    motor->Configure(definition, source);
    aim = tank->AddComponent<TankAim>();
    aim->SetLoadout(definition, source, turret);
  }

  GameObject* tank = nullptr;
  GameObject* turret = nullptr;
  engine::physics::Rigidbody* body = nullptr;
  ScriptedSource* source = nullptr;
  std::shared_ptr<characters::TankDefinition> definition;
  TankMotor* motor = nullptr;
  TankAim* aim = nullptr;
};

TEST_F(MotionTest, TheDefaultMotorGainsZeroPointFortyEightMetresPerSecondEachStep) {
  Build();
  source->move = Vector2(0, 1);
  for (int step = 1; step <= 10; ++step) {
    FrameDriver::Step(kStep);
    EXPECT_NEAR(motor->PlanarVelocity().z, 0.48f * float(step), 1e-4f) << step;
    EXPECT_NEAR(body->velocity().z, 0.48f * float(step), 1e-3f) << step;
  }
  FrameDriver::Step(kStep);  // the 11th step reaches the top speed and stops there
  EXPECT_FLOAT_EQ(motor->PlanarVelocity().z, 5.0f);
  FrameDriver::StepFrames(5, kStep);
  EXPECT_FLOAT_EQ(motor->PlanarVelocity().z, 5.0f);
  // Letting go slows it down at the same rate.
  source->move = Vector2(0, 0);
  FrameDriver::Step(kStep);
  EXPECT_NEAR(motor->PlanarVelocity().z, 5.0f - 0.48f, 1e-4f);
}

TEST_F(MotionTest, MoveCommandsSetTheTargetSpeedButNeverExceedIt) {
  struct Case {
    Vector2 move;
    Vector3 expected;
  };
  const float d = 5.0f / std::sqrt(2.0f);
  for (const Case& c :
       {Case{{0.5f, 0}, {2.5f, 0, 0}}, Case{{1, 1}, {d, 0, d}}, Case{{0, -3}, {0, 0, -5}}}) {
    Runtime::Reset();
    Build();
    source->move = c.move;
    FrameDriver::StepFrames(30, kStep);
    EXPECT_NEAR(math::Distance(motor->PlanarVelocity(), c.expected), 0.0f, 1e-4f)
        << c.move.x << "," << c.move.y;
  }
}

TEST_F(MotionTest, ModifiersMultiplyByKeyAndAZeroAccelerationFreezesTheVelocity) {
  Build();
  int slowA = 0, slowB = 0, never = 0;
  motor->SetMovementModifier(&slowA, 0.5f, 1.0f);
  motor->SetMovementModifier(&slowB, 0.8f, 1.0f);
  EXPECT_FLOAT_EQ(motor->CurrentMoveSpeed(), 0.4f * 5.0f);
  motor->SetMovementModifier(&slowA, 1.0f, 1.0f);  // replaces the first pair
  EXPECT_FLOAT_EQ(motor->CurrentMoveSpeed(), 0.8f * 5.0f);
  motor->RemoveMovementModifier(&never);
  EXPECT_FLOAT_EQ(motor->CurrentMoveSpeed(), 0.8f * 5.0f);
  motor->SetMovementModifier(&never, -2.0f, -1.0f);  // stored as 0
  EXPECT_FLOAT_EQ(motor->CurrentMoveSpeed(), 0.0f);
  motor->RemoveMovementModifier(&never);
  motor->RemoveMovementModifier(&slowB);
  EXPECT_FLOAT_EQ(motor->CurrentMoveSpeed(), 5.0f);
  motor->SetMovementModifier(nullptr, 0.0f, 0.0f);  // a missing key is ignored
  EXPECT_FLOAT_EQ(motor->CurrentMoveSpeed(), 5.0f);

  source->move = Vector2(1, 0);
  FrameDriver::StepFrames(3, kStep);
  const float reached = motor->PlanarVelocity().x;
  motor->SetMovementModifier(&slowA, 1.0f, 0.0f);
  source->move = Vector2(-1, 0);
  FrameDriver::StepFrames(10, kStep);
  EXPECT_FLOAT_EQ(motor->PlanarVelocity().x, reached);
}

TEST_F(MotionTest, ModifiersThatLeaveTakeNothingOfThemselvesToTheNextKey) {
  // The entry a key leaves behind serves the next key: neither the old key nor its values may
  // come back with it, also beyond the entries made ahead and after a reset.
  Build();
  int a = 0, b = 0, c = 0;
  int many[6] = {};
  motor->SetMovementModifier(&a, 0.5f, 0.25f);
  motor->RemoveMovementModifier(&a);
  motor->SetMovementModifier(&b, 0.8f, 1.0f);
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 0.8f);
  EXPECT_FLOAT_EQ(motor->AccelerationMultiplier(), 1.0f);
  motor->RemoveMovementModifier(&a);  // already gone
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 0.8f);
  for (int& key : many) motor->SetMovementModifier(&key, 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 0.8f / 64.0f);
  motor->ResetMotion();
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 1.0f);
  motor->SetMovementModifier(&c, 0.5f, 1.0f);
  motor->RemoveMovementModifier(&b);  // the reset dropped it
  motor->RemoveMovementModifier(&many[5]);
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 0.5f);
}

TEST_F(MotionTest, ResetMotionOnAKinematicBodyLeavesTheBodysVelocitiesAlone) {
  Build();
  int key = 0;
  motor->SetMovementModifier(&key, 0.5f, 0.5f);
  source->move = Vector2(1, 0);
  FrameDriver::StepFrames(3, kStep);
  body->SetIsKinematic(true);
  body->SetVelocity(Vector3(1, 2, 3));
  const Vector3 before = body->velocity();
  motor->ResetMotion();
  EXPECT_EQ(motor->PlanarVelocity(), Vector3(0));
  EXPECT_FLOAT_EQ(motor->SpeedMultiplier(), 1.0f);
  EXPECT_FLOAT_EQ(motor->AccelerationMultiplier(), 1.0f);
  EXPECT_EQ(body->velocity(), before);

  body->SetIsKinematic(false);
  body->SetVelocity(Vector3(1, 2, 3));
  motor->ResetMotion();
  EXPECT_EQ(body->velocity(), Vector3(0));
}

TEST_F(MotionTest, DisablingTheMotorStopsTheHorizontalMotionAndKeepsTheFall) {
  Build();
  source->move = Vector2(1, 0);
  FrameDriver::StepFrames(5, kStep);
  body->SetVelocity(Vector3(body->velocity().x, -3.0f, 0));
  motor->SetEnabled(false);
  EXPECT_EQ(motor->PlanarVelocity(), Vector3(0));
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-6f);
  EXPECT_NEAR(body->velocity().y, -3.0f, 1e-5f);
}

TEST_F(MotionTest, WithoutBodyDefinitionOrSourceTheMotorDoesNothing) {
  Build(false);
  source->move = Vector2(1, 0);
  FrameDriver::StepFrames(3, kStep);
  EXPECT_EQ(motor->PlanarVelocity(), Vector3(0));

  Runtime::Reset();
  Build();
  motor->SetCommandSource(tank->GetComponent<TankAim>());  // not a command source
  source->move = Vector2(1, 0);
  FrameDriver::StepFrames(3, kStep);
  EXPECT_EQ(motor->PlanarVelocity(), Vector3(0));
  motor->SetCommandSource(source);
  motor->SetDefinition(nullptr);
  FrameDriver::StepFrames(3, kStep);
  EXPECT_EQ(motor->PlanarVelocity(), Vector3(0));
}

TEST_F(MotionTest, APlainTankTurnsItsHullAndTurretAtTheirOwnRates) {
  Build();
  source->move = Vector2(1, 0);          // hull toward +X (90 degrees)
  source->AimAt(Vector3(-10, 0.9f, 0));  // turret toward -X (-90 degrees)
  FrameDriver::Step(kStep);
  EXPECT_NEAR(Yaw(tank->transform().forward()), 7.2f, 1e-3f);  // 360 deg/s
  // The turret turned 10.8 degrees (540 deg/s) from where the hull stood when it turned.
  FrameDriver::StepFrames(9, kStep);
  EXPECT_NEAR(Yaw(tank->transform().forward()), 72.0f, 1e-2f);
  FrameDriver::StepFrames(10, kStep);
  EXPECT_NEAR(Yaw(tank->transform().forward()), 90.0f, 1e-3f);
  EXPECT_NEAR(Yaw(turret->transform().forward()), -90.0f, 1e-2f);
}

TEST_F(MotionTest, ATurretTurnsTowardItsAimAtTheTurretRate) {
  Build();
  source->AimAt(Vector3(10, 0.9f, 0));
  for (int frame = 1; frame <= 5; ++frame) {
    FrameDriver::Step(kStep);
    EXPECT_NEAR(Yaw(turret->transform().forward()), 10.8f * float(frame), 1e-2f) << frame;
  }
  FrameDriver::StepFrames(10, kStep);
  EXPECT_NEAR(Yaw(turret->transform().forward()), 90.0f, 1e-3f);
  // The hull stands still: nothing asked it to move.
  EXPECT_NEAR(Yaw(tank->transform().forward()), 0.0f, 1e-4f);
}

TEST_F(MotionTest, AnAimPointWithinOneCentimetreOfTheTurretChangesNothing) {
  Build();
  source->AimAt(turret->transform().position() + Vector3(0.009f, 5.0f, 0.0f));
  FrameDriver::StepFrames(5, kStep);
  EXPECT_NEAR(Yaw(turret->transform().forward()), 0.0f, 1e-5f);
  // Without aim input nothing turns either.
  source->AimAt(Vector3(10, 0, 0));
  source->hasAim = false;
  FrameDriver::StepFrames(5, kStep);
  EXPECT_NEAR(Yaw(turret->transform().forward()), 0.0f, 1e-5f);
}

TEST_F(MotionTest, ScreenAimIsCastThroughTheCameraOntoTheAimPlane) {
  Build();
  auto* cameraObject = GameObject::Create("Camera");
  auto* camera = cameraObject->AddComponent<engine::render::Camera>();
  cameraObject->transform().SetPositionAndRotation(Vector3(0, 13, -9),
                                                   math::AngleAxis(55.0f, math::kRight));
  aim->SetCamera(camera);
  aim->aimPlaneHeight = 0.9f;
  // The screen point of a world point on the plane, due east of the turret.
  const Vector3 target(6, 0.9f, 0.9f);
  const Vector3 screen = camera->WorldToScreenPoint(target);
  source->hasAim = true;
  source->aimScreen = Vector2(screen.x, screen.y);
  FrameDriver::StepFrames(20, kStep);
  const Vector3 expected = math::Normalized(Vector3(6, 0, 0.9f));
  EXPECT_NEAR(Yaw(turret->transform().forward()), Yaw(expected), 0.05f);
}

TEST_F(MotionTest, AHeroThatAimsWhileRunningFacesItsAimAndStrafes) {
  Build<ScriptedPlayerSource>();
  auto* player = static_cast<ScriptedPlayerSource*>(source);
  motor->SetHumanoid(true);
  player->move = Vector2(0, 1);
  player->intent = true;
  player->snaps = true;
  // Far off to the east, so that running north barely changes its bearing.
  player->AimAt(Vector3(1000, 0.9f, 0));
  FrameDriver::Step(kStep);
  // A desktop hero's pivot snaps to the aim; the body follows at the turret rate.
  EXPECT_NEAR(Yaw(turret->transform().forward()), 90.0f, 0.01f);
  EXPECT_TRUE(aim->HasActiveHeroAim());
  FrameDriver::Step(kStep);
  EXPECT_NEAR(Yaw(tank->transform().forward()), 10.8f, 0.01f);
  FrameDriver::StepFrames(20, kStep);
  EXPECT_NEAR(Yaw(tank->transform().forward()), 90.0f, 0.2f);
  EXPECT_GT(motor->PlanarVelocity().z, 4.9f);  // still running along +Z
}

TEST_F(MotionTest, ABotHerosPivotTurnsTowardItsAimAtTheTurretRate) {
  Build();  // a plain source counts as a bot: aim intent whenever it aims, no snapping
  motor->SetHumanoid(true);
  source->AimAt(Vector3(10, 0.9f, 0));
  FrameDriver::Step(kStep);
  EXPECT_TRUE(aim->HasActiveHeroAim());
  EXPECT_NEAR(Yaw(turret->transform().forward()), 10.8f, 1e-2f);
  EXPECT_NEAR(math::Distance(aim->DesiredHeroDirection(), math::kRight), 0.0f, 1e-5f);
}

TEST_F(MotionTest, AHeroThatStopsWithoutAimingKeepsFacingItsLastMovement) {
  Build<ScriptedPlayerSource>();
  auto* player = static_cast<ScriptedPlayerSource*>(source);
  motor->SetHumanoid(true);
  player->move = Vector2(-1, 0);
  FrameDriver::StepFrames(30, kStep);
  EXPECT_NEAR(Yaw(tank->transform().forward()), -90.0f, 1e-3f);
  EXPECT_FALSE(aim->HasActiveHeroAim());
  player->move = Vector2(0, 0);
  FrameDriver::StepFrames(30, kStep);
  EXPECT_NEAR(Yaw(tank->transform().forward()), -90.0f, 1e-3f);
  EXPECT_NEAR(Yaw(turret->transform().forward()), -90.0f, 1e-3f);
  EXPECT_NEAR(math::Distance(aim->DesiredHeroDirection(), math::kLeft), 0.0f, 1e-4f);
}

TEST_F(MotionTest, AMovingHeroWithoutAimTurnsItsPivotBackInLineWithTheBody) {
  Build<ScriptedPlayerSource>();
  auto* player = static_cast<ScriptedPlayerSource*>(source);
  motor->SetHumanoid(true);
  turret->transform().SetLocalRotation(math::AngleAxis(36.0f, math::kUp));
  player->move = Vector2(0, 1);
  FrameDriver::Step(kStep);
  // 540 deg/s for 0.02 s: 10.8 degrees back toward the body's axis.
  EXPECT_NEAR(Yaw(turret->transform().forward()), 36.0f - 10.8f, 1e-2f);
  FrameDriver::StepFrames(5, kStep);
  EXPECT_NEAR(Yaw(turret->transform().forward()), 0.0f, 1e-3f);
}

TEST_F(MotionTest, ADiscreteShotTurnsTheHeroAtOnce) {
  Build();
  motor->SetHumanoid(true);
  aim->AlignDiscreteShot(Vector3(0, 5, 0));  // no planar direction: nothing
  EXPECT_FALSE(aim->HasActiveHeroAim());
  aim->AlignDiscreteShot(Vector3(-3, 1, 0));
  EXPECT_TRUE(aim->HasActiveHeroAim());
  EXPECT_NEAR(Yaw(turret->transform().forward()), -90.0f, 1e-3f);
  EXPECT_NEAR(math::Distance(aim->DesiredHeroDirection(), math::kLeft), 0.0f, 1e-5f);
  EXPECT_NEAR(math::Distance(aim->AimDirection(), math::kLeft), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace brasswold::tanks::testing
