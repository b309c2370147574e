// Rigid bodies: simulation, constraints, moves, sweeps, teleports and determinism.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/world.h"
#include "tests/engine/physics/fixture.h"

namespace engine::physics::testing {
namespace {

// At this length 150 steps are three simulated seconds, the time most scenes here get to fall and
// settle.
constexpr double kStep = 0.02;  // one frame = one fixed step

// Runs a function in every fixed step, before the simulation.
class Driver : public core::Component {
 public:
  explicit Driver(std::function<void()> fn = {}) : fn_(std::move(fn)) {}
  // Calling an empty std::function throws, so a driver added without one has to do nothing here.
  void FixedUpdate() override {
    if (fn_) fn_();
  }

 private:
  std::function<void()> fn_;
};

class BodyTest : public PhysicsTest {
 protected:
  // A 40 x 1 x 40 floor whose top is at y = 0.
  static BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  // The body goes on the collider's own object, so the body's position is also the collider's
  // origin.
  static Rigidbody* Body(Collider* c) { return c->gameObject()->AddComponent<Rigidbody>(); }
  // Drops a mixed pile on a ramp; returns every body's pose afterwards.
  static std::vector<Vector3> RunPile();
  // Throws bodies of several colliders between tilted walls while triggers sweep through them,
  // optionally asking a long ray now and then; returns a fingerprint of every pose of every step.
  static uint64_t RunTumble(bool longRays);
};

TEST_F(BodyTest, ADynamicBodyFallsAndComesToRestOnTheFloor) {
  Floor();
  auto* ball = Sphere("Ball", {0, 3, 0}, 0.5f);
  Rigidbody* body = Body(ball);
  // One step must already show gravity in both height and velocity. The long run after it ends
  // with the centre one radius, 0.5, above the floor's top at 0.
  core::FrameDriver::Step(kStep);
  EXPECT_LT(body->position().y, 3.0f);
  EXPECT_LT(body->velocity().y, 0.0f);
  core::FrameDriver::StepFrames(150, kStep);
  EXPECT_NEAR(body->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f);
  // The transform is the body's pose.
  EXPECT_EQ(ball->transform().position(), body->position());
}

TEST_F(BodyTest, ABodyWithoutCollidersStillFallsAndOneAddedLaterLandsIt) {
  Floor();
  GameObject* g = Object("Bare", {0, 2, 0});
  auto* body = g->AddComponent<Rigidbody>();
  // A body with no shape has nothing to land on but is still simulated. Five steps are a short
  // fall, so the capsule added next is still clear of the floor.
  core::FrameDriver::StepFrames(5, kStep);
  EXPECT_LT(body->position().y, 2.0f);
  auto* capsule = g->AddComponent<CapsuleCollider>();  // added at run time
  capsule->SetRadius(0.4f);
  // The height includes both round caps, so a standing capsule of 1.8 rests with its centre at
  // 0.9.
  capsule->SetHeight(1.8f);
  core::FrameDriver::StepFrames(150, kStep);
  EXPECT_NEAR(body->position().y, 0.9f, 0.03f);
}

TEST_F(BodyTest, ChildCollidersFormOneBodyThatRestsOnItsLowestChild) {
  Floor();
  GameObject* root = Object("Tank", {0, 3, 0});
  auto* body = root->AddComponent<Rigidbody>();
  // Without rotation the resting height follows from the child offsets alone: the hull is 1 high
  // and centred 0.5 above the root, so its bottom is level with the root's origin.
  body->SetFreezeRotation(true);
  Box("Hull", {0, 0.5f, 0}, {2, 1, 3}, 0, root);
  Box("Turret", {0, 1.25f, 0}, {1, 0.5f, 1}, 0, root);
  core::FrameDriver::StepFrames(150, kStep);
  EXPECT_NEAR(body->position().y, 0.0f, 0.03f);  // the hull's bottom sits on the floor
  // The simulation moves the root only. A child's local position is compared exactly, since
  // writing the pose back must not disturb it.
  EXPECT_EQ(root->transform().Find("Turret")->localPosition(), Vector3(0, 1.25f, 0));
}

// Moving the body carries its lone collider without touching Bullet's compound; moving the
// collider on the body must still reach it.
TEST_F(BodyTest, ALoneColliderMovedOnItsBodyMovesWhereTheBodyRests) {
  // Both ways of raising the sphere change its offset from the body by the same 1 unit, one
  // through the child's transform and one through the collider's own centre.
  struct Case {
    const char* what;
    std::function<void(SphereCollider*)> raise;
  };
  const Case cases[] = {
      {"its object raised",
       [](SphereCollider* s) {
         s->transform().SetLocalPosition({0, 1, 0});
       }},
      {"its centre raised",
       [](SphereCollider* s) {
         s->SetCenter({0, 1, 0});
       }},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so each case clears the world itself; otherwise the
    // second hero would meet the first one's floor and body.
    core::Runtime::Reset();
    Floor();
    GameObject* hero = Object("Hero", {0, 2, 0});
    Rigidbody* body = hero->AddComponent<Rigidbody>();
    body->SetFreezeRotation(true);
    SphereCollider* feet = Sphere("Feet", {0, 0, 0}, 0.5f, 0, hero);
    core::FrameDriver::StepFrames(150, kStep);
    EXPECT_NEAR(body->position().y, 0.5f, 0.03f) << c.what;
    // Before this the sphere is centred on the body, which rests at 0.5. Raised by 1, the sphere's
    // lowest point is 0.5 above the body's origin, so the body has to sink to -0.5. A stale offset
    // would leave it at 0.5.
    c.raise(feet);
    core::FrameDriver::StepFrames(150, kStep);
    EXPECT_NEAR(body->position().y, -0.5f, 0.03f) << c.what;
  }
}

// A capsule driven at a low kerb: the contact is at its feet, which tips a free body over.
// A body with frozen rotation must not turn at all.
TEST_F(BodyTest, ABodyWithFrozenRotationNeverTipsOver) {
  struct Case {
    bool frozen;
  };
  // The free body is the control: it shows that the kerb really tips a capsule, without which the
  // frozen case would prove nothing.
  for (Case c : {Case{false}, Case{true}}) {
    core::Runtime::Reset();
    Floor();
    Box("Kerb", {3, 0.15f, 0}, {1, 0.3f, 10});
    auto* capsule = Capsule("Hero", {0, 1.0f, 0}, 0.4f, 2.0f);
    Rigidbody* body = Body(capsule);
    if (c.frozen) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    // The push is renewed in every fixed step, so the kerb, whose face is at x 2.5, cannot simply
    // stop the hero. Keeping v.y leaves falling and climbing to the simulation.
    capsule->gameObject()->AddComponent<Driver>([body] {
      Vector3 v = body->velocity();
      body->SetVelocity({6, v.y, 0});
    });
    // This is the smallest height of the body's up axis over the run: 1 is upright, and 0.9 is a
    // tilt of about 26 degrees.
    float lowestUp = 1;
    bool exact = true;
    for (int i = 0; i < 150; ++i) {
      core::FrameDriver::Step(kStep);
      Quaternion q = body->rotation();
      lowestUp = std::min(lowestUp, (q * math::kUp).y);
      // The comparison is exact and made after each step, so a turn that is later undone, or a
      // drift by rounding, also counts.
      exact = exact && q == math::Identity();
    }
    if (c.frozen) {
      EXPECT_TRUE(exact) << "a frozen body turned";
      EXPECT_EQ(body->angularVelocity(), Vector3(0));
    } else {
      EXPECT_LT(lowestUp, 0.9f) << "the scenario no longer tips a free body";
    }
  }
}

TEST_F(BodyTest, FrozenAxesStillTurnByMoveRotationAndByTheirFreeAxis) {
  auto* capsule = Capsule("Hero", {0, 1, 0}, 0.4f, 2.0f);
  Rigidbody* body = Body(capsule);
  body->SetUseGravity(false);
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  // Freezing all axes stops turns caused by velocity and contacts, but a requested rotation must
  // still be reached in full by the next step.
  const Quaternion target = math::Euler(0, 90, 0);
  body->MoveRotation(target);
  EXPECT_EQ(body->rotation(), math::Identity());  // applied in the step
  core::FrameDriver::Step(kStep);
  EXPECT_NEAR(glm::dot(body->rotation(), target), 1.0f, 1e-6f);

  // Only X and Z frozen: spinning about Y keeps the body upright.
  body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                       RigidbodyConstraints::FreezeRotationZ);
  // All three axes are given a spin. The frozen X and Z parts must be dropped to exactly 0, while
  // Y keeps its 3 radians a second.
  body->SetAngularVelocity({2, 3, 2});
  core::FrameDriver::StepFrames(10, kStep);
  Vector3 up = body->rotation() * math::kUp;
  EXPECT_NEAR(up.y, 1.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, hence the absolute value. Ten steps at
  // about 3 radians a second turn the body by some 0.6 radians, which brings the dot product down
  // to about 0.96.
  EXPECT_LT(std::fabs(glm::dot(body->rotation(), target)), 0.99f);  // it did turn
  EXPECT_EQ(body->angularVelocity().x, 0.0f);
  EXPECT_EQ(body->angularVelocity().z, 0.0f);
  // Nothing here sets the angular damping, so this also pins its default of 0.05. Each step
  // divides the spin by 1.001, which leaves about 2.97 after ten.
  EXPECT_NEAR(body->angularVelocity().y, 3.0f * std::pow(1.0f / (1.0f + 0.05f * kStep), 10.0f),
              1e-3f);
}

TEST_F(BodyTest, TurningKeepsTheBulletShapeAndAResizeStillReachesIt) {
  // A turning hero must stay in the broadphase with the shapes it has: taking it out to
  // rebuild drops its contacts every frame. A real change of size still gets a new shape.
  Floor();
  auto* capsule = Capsule("Hero", {0, 1, 0}, 0.4f, 2.0f);
  // A second collider on a child gives the body a compound of two shapes, so the test covers a
  // shape that sits off the turning axis as well as one on it.
  Box("Shield", {0.6f, 0, 0}, {0.2f, 1, 1}, 0, capsule->gameObject());
  Rigidbody* body = Body(capsule);
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  core::FrameDriver::Step(kStep);
  btRigidBody* bullet = detail::World::Get().BulletBody(body);
  ASSERT_NE(bullet, nullptr);
  auto* compound = static_cast<btCompoundShape*>(bullet->getCollisionShape());
  ASSERT_EQ(compound->getNumChildShapes(), 2);
  // The shapes are compared by address: the same pointer after a step means that the shape was
  // kept, not rebuilt with equal sizes.
  const btCollisionShape* capsuleShape = compound->getChildShape(0);
  const btCollisionShape* boxShape = compound->getChildShape(1);
  // Bullet gives each new broadphase proxy a new id, so taking the body out and adding it again
  // would show here even if its shapes survived.
  const int proxy = bullet->getBroadphaseHandle()->m_uniqueId;
  for (int i = 1; i <= 90; ++i) {
    // The angles run from 4.37 to 360.37 degrees, so the body passes through a full turn in 90
    // steps.
    body->MoveRotation(math::Euler(0, 4.0f * static_cast<float>(i) + 0.37f, 0));
    core::FrameDriver::Step(kStep);
    ASSERT_EQ(compound->getChildShape(0), capsuleShape) << "capsule rebuilt at step " << i;
    ASSERT_EQ(compound->getChildShape(1), boxShape) << "box rebuilt at step " << i;
    ASSERT_EQ(bullet->getBroadphaseHandle()->m_uniqueId, proxy) << "re-added at step " << i;
  }

  capsule->SetHeight(2.5f);
  core::FrameDriver::Step(kStep);
  // The compound is read from the body again, so the check does not depend on whether the resize
  // kept the old one.
  compound = static_cast<btCompoundShape*>(bullet->getCollisionShape());
  auto* resized = static_cast<const btCapsuleShape*>(compound->getChildShape(0));
  EXPECT_NE(resized, capsuleShape);
  // Bullet's half height covers only the straight part between the caps, so a full height of 2.5
  // with radius 0.4 must come out as 1.7.
  EXPECT_NEAR(2 * resized->getHalfHeight(), 2.5f - 2 * 0.4f, 1e-5f);
  EXPECT_NEAR(resized->getRadius(), 0.4f, 1e-6f);
}

TEST_F(BodyTest, ASwitchedOffBodyHoldsStillAndResumesWithItsVelocity) {
  Floor();
  auto* ball = Sphere("Ball", {0, 5, 0}, 0.5f);
  Rigidbody* body = Body(ball);
  body->SetVelocity({1, 0, 0});
  core::FrameDriver::StepFrames(10, kStep);
  btRigidBody* bullet = detail::World::Get().BulletBody(body);
  ASSERT_NE(bullet, nullptr);
  const Vector3 velocity = body->velocity();
  const Vector3 position = body->position();
  // The ball must be falling by now; with no downward velocity the later comparison would not show
  // that the fall was kept.
  ASSERT_LT(velocity.y, 0.0f);

  // Switching the object off takes the body out of the world at once, without waiting for a step,
  // so neither simulation nor queries can reach it.
  ball->gameObject()->SetActive(false);
  EXPECT_EQ(detail::World::Get().BulletBody(body), nullptr);
  core::FrameDriver::StepFrames(10, kStep);
  EXPECT_EQ(body->position(), position);
  EXPECT_FALSE(Physics::CheckSphere(position, 0.1f));

  ball->gameObject()->SetActive(true);
  // The same Bullet body returns, not a new one, and its velocity is back before any step has run.
  EXPECT_EQ(detail::World::Get().BulletBody(body), bullet);
  EXPECT_EQ(body->velocity(), velocity);
  EXPECT_TRUE(Physics::CheckSphere(position, 0.1f));
  core::FrameDriver::Step(kStep);
  EXPECT_LT(body->position().y, position.y);
  EXPECT_GT(body->position().x, position.x);
  core::FrameDriver::StepFrames(150, kStep);
  EXPECT_NEAR(body->position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, KinematicMovePositionArrivesInTheStepAndPushesDynamicBodies) {
  Floor();
  // The pusher's front is at x 0.5 and the crate's near face at 1.1, so the pusher crosses a gap
  // of 0.6 before it touches.
  auto* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1});
  Rigidbody* kin = Body(pusher);
  kin->SetIsKinematic(true);
  auto* crate = Box("Crate", {1.6f, 0.5f, 0}, {1, 1, 1});
  Rigidbody* dyn = Body(crate);
  // A few steps let the crate settle on the floor, so that its start is not taken while it is
  // still adjusting.
  core::FrameDriver::StepFrames(5, kStep);
  float crateStart = dyn->position().x;

  kin->MovePosition({0.1f, 0.5f, 0});
  EXPECT_EQ(kin->position().x, 0.0f);  // not before the step
  core::FrameDriver::Step(kStep);
  EXPECT_NEAR(kin->position().x, 0.1f, 1e-6f);
  // A kinematic body's velocity follows from its move: 0.1 in a step of 0.02 s is 5 units a
  // second. It is this speed that lets the contact push the crate on.
  EXPECT_NEAR(kin->velocity().x, 0.1f / kStep, 1e-3f);
  for (int i = 2; i <= 20; ++i) {
    kin->MovePosition({0.1f * i, 0.5f, 0});
    core::FrameDriver::Step(kStep);
  }
  EXPECT_NEAR(kin->position().x, 2.0f, 1e-5f);
  EXPECT_GT(dyn->position().x, crateStart + 0.9f);  // pushed ahead, not passed through
  // Two boxes of width 1 that touch have centres 1.0 apart. With the pusher at 2.0 the crate must
  // be beyond 2.9, which allows a small overlap but no passing through.
  EXPECT_GT(dyn->position().x, kin->position().x + 0.9f);
  // Gravity does not move a kinematic body.
  EXPECT_NEAR(kin->position().y, 0.5f, 1e-6f);
}

TEST_F(BodyTest, SettingThePositionCancelsAPendingMove) {
  auto* c = Sphere("Ball", {0, 0, 0}, 0.5f);
  Rigidbody* body = Body(c);
  body->SetIsKinematic(true);
  body->MovePosition({5, 0, 0});
  // The later call wins. If the move stayed pending, the step would carry the body to x 5 after it
  // had been placed. Being kinematic, it cannot fall away from y 3 either.
  body->SetPosition({0, 3, 0});
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(body->position(), Vector3(0, 3, 0));
}

TEST_F(BodyTest, WritingTheTransformTeleportsADynamicBodyKeepingItsVelocity) {
  auto* c = Sphere("Ball", {0, 10, 0}, 0.5f);
  Rigidbody* body = Body(c);
  body->SetUseGravity(false);
  body->SetVelocity({1, 0, 0});
  core::FrameDriver::Step(kStep);
  c->transform().SetPosition({0, 50, 0});
  RaycastHit hit;
  // The ray is cast before any step, so it finds the ball only if queries take a written transform
  // into account straight away.
  ASSERT_TRUE(Physics::Raycast({0, 50, -5}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.collider, c);
  core::FrameDriver::Step(kStep);
  EXPECT_NEAR(body->position().y, 50.0f, 1e-5f);
  // The write put x back to 0, so only the second step's travel of 0.02 is left. Had the teleport
  // cleared the velocity, x would stay at 0.
  EXPECT_NEAR(body->position().x, 1.0f * kStep, 1e-5f);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);
}

TEST_F(BodyTest, DampingScalesVelocityByOneOverOnePlusDampingTimesStep) {
  auto* c = Sphere("Ball", {0, 0, 0}, 0.5f);
  Rigidbody* body = Body(c);
  body->SetUseGravity(false);
  body->SetLinearDamping(2.0f);
  body->SetAngularDamping(5.0f);
  body->SetVelocity({10, 0, 0});
  body->SetAngularVelocity({0, 4, 0});
  core::FrameDriver::Step(kStep);
  // With a step of 0.02 s, damping 2 gives 10 / 1.04, about 9.615, and angular damping 5 gives 4 /
  // 1.1, about 3.636.
  EXPECT_NEAR(body->velocity().x, 10.0f / (1.0f + 2.0f * kStep), 1e-4f);
  EXPECT_NEAR(body->angularVelocity().y, 4.0f / (1.0f + 5.0f * kStep), 1e-4f);
  // The body moves by the velocity that is already damped: about 9.615 * 0.02 = 0.192, where the
  // undamped speed would give 0.2.
  EXPECT_NEAR(body->position().x, 10.0f / (1.0f + 2.0f * kStep) * kStep, 1e-4f);
  // A negative value would speed the body up, so it is stored as 0.
  body->SetLinearDamping(-1.0f);
  EXPECT_EQ(body->linearDamping(), 0.0f);
}

TEST_F(BodyTest, KinematicBodiesIgnoreGravityUntilReleased) {
  auto* c = Sphere("Ball", {0, 5, 0}, 0.5f);
  Rigidbody* body = Body(c);
  body->SetIsKinematic(true);
  core::FrameDriver::StepFrames(10, kStep);
  EXPECT_EQ(body->position().y, 5.0f);
  EXPECT_EQ(body->velocity(), Vector3(0));
  // Releasing the body must be enough to make it fall; no velocity or other push is given to start
  // it.
  body->SetIsKinematic(false);
  core::FrameDriver::StepFrames(10, kStep);
  EXPECT_LT(body->position().y, 4.9f);
  // Frozen Y position holds against gravity.
  body->SetVelocity({0, 0, 0});
  body->SetConstraints(RigidbodyConstraints::FreezePositionY);
  // The height is compared exactly, since a frozen axis may not creep even by a rounding error.
  float y = body->position().y;
  core::FrameDriver::StepFrames(10, kStep);
  EXPECT_EQ(body->position().y, y);
}

TEST_F(BodyTest, PausedTimeRunsNoPhysicsSteps) {
  auto* c = Sphere("Ball", {0, 5, 0}, 0.5f);
  Rigidbody* body = Body(c);
  // Frames still run at time scale 0, but no simulated time passes, so no fixed step becomes due
  // and the height stays exactly as set.
  core::Time::SetTimeScale(0);
  core::FrameDriver::StepFrames(10, kStep);
  EXPECT_EQ(body->position().y, 5.0f);
}

// ------------------------------------------------------------ SweepTest

class SweepTest : public BodyTest {
 protected:
  // The hero's front is at x 0.5 and the wall's face at 4.5, which leaves 4.0 of free travel. The
  // table test also calls this by hand to rebuild the scene for each case.
  void SetUp() override {
    BodyTest::SetUp();
    hero = Capsule("Hero", {0, 1, 0}, 0.5f, 2.0f);
    body = Body(hero);
    body->SetUseGravity(false);
    Box("Wall", {5, 1, 0}, {1, 4, 4});  // face at x 4.5
  }
  // Both pointers belong to the current scene and are set again by each SetUp; a runtime reset
  // ends the objects they pointed to.
  CapsuleCollider* hero = nullptr;
  Rigidbody* body = nullptr;
};

TEST_F(SweepTest, TheSweepStopsShortOfTheWallAndIgnoresTriggersAndStartingOverlaps) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    Vector3 direction;
    float distance;
    const char* expected;  // nullptr: no hit
    float hitDistance;
  };
  // The distance is in world units whatever the direction's length: a direction of length 3 must
  // still report 4.0, not a third of it. A reach of 3.9 ends just before the wall.
  const Case cases[] = {
      {"wall ahead", [] {}, {1, 0, 0}, 10, "Wall", 4.0f},
      {"direction is normalised", [] {}, {3, 0, 0}, 10, "Wall", 4.0f},
      {"wall out of reach", [] {}, {1, 0, 0}, 3.9f, nullptr, 0},
      {"wall behind", [] {}, {-1, 0, 0}, 10, nullptr, 0},
      {"trigger in the way",
       [] {
         // The gate fills the path from x 1.75 to 2.25. As a trigger it must not stop the sweep,
         // or the distance would be 1.25.
         Box("Gate", {2, 1, 0}, {0.5f, 4, 4})->SetIsTrigger(true);
       },
       {1, 0, 0},
       10,
       "Wall",
       4.0f},
      {"overlapped at the start",
       [] {
         // This box spans x 0.35 to 0.85, so it already overlaps the hero's front at 0.5. It must
         // not be reported as a hit at distance 0 that hides the wall.
         Box("Stuck", {0.6f, 1, 0}, {0.5f, 4, 4});
       },
       {1, 0, 0},
       10,
       "Wall",
       4.0f},
      {"nearer obstacle",
       [] {
         // The post's near side is at x 2.5, so the hero's front reaches it after 2.0. The nearest
         // hit has to win, whatever the order of creation.
         Sphere("Post", {3, 1, 0}, 0.5f);
       },
       {1, 0, 0},
       10,
       "Post",
       2.0f},
  };
  for (const Case& c : cases) {
    core::Runtime::Reset();
    // The scene must exist before the case arranges its extras, and the sweep below must use the
    // body that this call has just made.
    SetUp();
    c.arrange();
    RaycastHit hit;
    bool got = body->SweepTest(c.direction, hit, c.distance);
    if (!c.expected) {
      EXPECT_FALSE(got) << c.what << ": hit " << NameOf(hit.collider);
      // Distance and normal have no expected value for a miss.
      continue;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(NameOf(hit.collider), c.expected) << c.what;
    EXPECT_NEAR(hit.distance, c.hitDistance, 2e-3f) << c.what;
    // The normal points from the obstacle back at the hero, against the sweep.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f) << c.what;
  }
}

TEST_F(SweepTest, EveryOwnSolidColliderIsSweptButNoneIsHit) {
  // A child collider reaching further ahead meets the wall first; the body's own trigger
  // child is neither swept nor reported.
  Sphere("Shield", {1, 0, 0}, 0.3f, 0, hero->gameObject());
  // The aura reaches to x 3.0, so sweeping it would cut the distance to 1.5. The shield lies just
  // 0.2 ahead of the capsule and would be hit at once if the body's own colliders counted.
  Box("Aura", {2.5f, 0, 0}, {1, 1, 1}, 0, hero->gameObject())->SetIsTrigger(true);
  RaycastHit hit;
  ASSERT_TRUE(body->SweepTest({1, 0, 0}, hit, 10));
  EXPECT_EQ(NameOf(hit.collider), "Wall");
  // The shield is the foremost solid part, reaching to x 1.3, so it meets the wall after 3.2,
  // before the capsule's own 4.0.
  EXPECT_NEAR(hit.distance, 4.5f - 1.3f, 2e-3f);
}

TEST_F(SweepTest, MovingBySweepAndSetPositionNeverEntersTheWall) {
  // The combat displacement: sweep, keep 5 cm clear, write body and transform at once.
  for (int i = 0; i < 3; ++i) {
    RaycastHit hit;
    float travel = 3.0f;
    // The first round goes the full 3.0. The second finds the wall at 1.0 and moves 0.95, to x
    // 3.95. The third finds 0.05 left and stays. Without the lower limit of 0, a hit closer than 5
    // cm would move the body backwards.
    if (body->SweepTest({1, 0, 0}, hit, travel)) travel = std::max(0.0f, hit.distance - 0.05f);
    // No step runs between the rounds, so each sweep relies on the position written here being in
    // force at once.
    body->SetPosition(body->position() + Vector3(travel, 0, 0));
  }
  EXPECT_NEAR(body->position().x, 3.95f, 2e-3f);
  // The shape is taken from the collider after the moves, so the overlap test also shows that the
  // collider followed the body without a step.
  detail::WorldShape s = hero->worldShape();
  std::array<Collider*, 8> found{};
  int n = Physics::OverlapCapsuleNonAlloc(s.a, s.b, s.radius, found);
  ASSERT_EQ(n, 1);  // only itself
  EXPECT_EQ(found[0], hero);
  RaycastHit hit;
  ASSERT_TRUE(body->SweepTest({1, 0, 0}, hit, 1));
  EXPECT_NEAR(hit.distance, 0.05f, 2e-3f);
}

// Bullet's own bounds of other bodies lag behind between steps; a sweep must still meet them
// where they are now.
TEST_F(SweepTest, ASweepMeetsWhatMovedSinceTheLastStep) {
  // The cart and its bumper start at z 8, well beside the sweep along z 0, so the first sweep
  // passes them and meets the wall.
  GameObject* cart = Object("Cart", {2.5f, 1, 8});
  Rigidbody* cartBody = cart->AddComponent<Rigidbody>();
  cartBody->SetUseGravity(false);
  auto* bumper = Sphere("Bumper", {0, 0, 0}, 0.5f, 0, cart);
  core::FrameDriver::StepFrames(1, kStep);
  RaycastHit hit;
  ASSERT_TRUE(body->SweepTest({1, 0, 0}, hit, 10));
  EXPECT_EQ(NameOf(hit.collider), "Wall");

  // Its child slides into the path without the body moving.
  bumper->transform().SetLocalPosition({0, 0, -8});
  // The bumper is now at x 2.5 on the hero's line. Its near side at 2.0 less the hero's front at
  // 0.5 gives 1.5.
  ASSERT_TRUE(body->SweepTest({1, 0, 0}, hit, 10));
  EXPECT_EQ(NameOf(hit.collider), "Bumper");
  EXPECT_NEAR(hit.distance, 1.5f, 2e-3f);

  // The step itself carries the body out of the path again.
  cartBody->SetVelocity({0, 0, 200});
  core::FrameDriver::StepFrames(1, kStep);
  ASSERT_GT(cart->transform().position().z, 3.0f);
  ASSERT_TRUE(body->SweepTest({1, 0, 0}, hit, 10));
  EXPECT_EQ(NameOf(hit.collider), "Wall");
}

// ------------------------------------------------------------ determinism

std::vector<Vector3> BodyTest::RunPile() {
  core::Runtime::Reset();
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Box("Ramp", {0, 0.5f, 0}, {2, 1, 2})->transform().SetRotation(math::Euler(20, 30, 0));
  std::vector<Rigidbody*> bodies;
  // Shapes alternate between sphere, box and capsule, 1.1 apart in height, with small sideways
  // offsets that make them land on each other unevenly.
  for (int i = 0; i < 8; ++i) {
    Collider* c;
    Vector3 p(0.3f * static_cast<float>(i % 3), 2.0f + 1.1f * static_cast<float>(i),
              0.2f * static_cast<float>(i % 2));
    if (i % 3 == 0) {
      c = Sphere("S" + std::to_string(i), p, 0.5f);
    } else if (i % 3 == 1) {
      c = Box("B" + std::to_string(i), p, {0.8f, 0.8f, 0.8f});
    } else {
      c = Capsule("C" + std::to_string(i), p, 0.3f, 1.2f);
    }
    bodies.push_back(c->gameObject()->AddComponent<Rigidbody>());
  }
  core::FrameDriver::StepFrames(120, kStep);
  std::vector<Vector3> out;
  // Each body gives two entries, its position and then its forward direction, so the last body's
  // position is at size - 2. That body starts at 2.0 + 1.1 * 7 = 9.7.
  for (Rigidbody* b : bodies) {
    out.push_back(b->position());
    out.push_back(b->rotation() * math::kForward);
  }
  return out;
}

// Each run resets the runtime and builds the same pile in the same order. The results are compared
// exactly, since a tolerance would hide the small differences that grow over time.
TEST_F(BodyTest, TheSimulationIsDeterministicForTheSameInputs) {
  std::vector<Vector3> first = RunPile();
  std::vector<Vector3> second = RunPile();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "entry " << i;
  // The pile really moved (the comparison is not of untouched values).
  EXPECT_LT(first[first.size() - 2].y, 9.0f);
}

uint64_t BodyTest::RunTumble(bool longRays) {
  core::Runtime::Reset();
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  Box("WallA", {6, 1, 0}, {1, 4, 20})->transform().SetRotation(math::Euler(0, 35, 10));
  Box("WallB", {-6, 1, 0}, {1, 4, 20})->transform().SetRotation(math::Euler(5, -25, 0));
  Box("Ramp", {0, 0.5f, 0}, {2, 1, 2})->transform().SetRotation(math::Euler(20, 30, 0));
  std::vector<Rigidbody*> bodies;
  // Each body has an off-centre toe and a core, and those with an even index also an arm, so
  // shapes and mass are uneven. They start 1.3 apart in height and arrive one after another.
  for (int i = 0; i < 24; ++i) {
    const float f = static_cast<float>(i);
    GameObject* g = Object("Body" + std::to_string(i),
                           {0.7f * static_cast<float>(i % 4) - 1.0f, 1.5f + 1.3f * f,
                            0.4f * static_cast<float>(i % 3) - 0.4f});
    g->transform().SetRotation(math::Euler(13.0f * f, 29.0f * f, 7.0f * f));
    Sphere("Toe" + std::to_string(i), {-0.4f, -0.3f, -0.2f}, 0.2f, 0, g);
    Box("Core" + std::to_string(i), {0, 0, 0}, {0.6f, 0.6f, 0.6f}, 0, g);
    if (i % 2 == 0) Sphere("Arm" + std::to_string(i), {0.5f, 0.2f, 0}, 0.25f, 0, g);
    Rigidbody* body = g->AddComponent<Rigidbody>();
    // Odd bodies fly towards one wall and even ones towards the other, with a sideways speed of
    // -3, 0 or 3.
    body->SetVelocity({i % 2 ? 6.0f : -5.0f, 0, static_cast<float>(i % 3 - 1) * 3.0f});
    bodies.push_back(body);
  }
  std::vector<Collider*> sweepers;
  for (int i = 0; i < 4; ++i) {
    auto* s =
        Sphere("Sweeper" + std::to_string(i), {-20.0f + static_cast<float>(i), 0.5f, 0}, 0.3f);
    s->SetIsTrigger(true);
    sweepers.push_back(s);
  }
  int frame = 0;
  // The function refers to this method's local variables, so no step may run after the method
  // returns until the runtime has been reset.
  Object("Driver", {0, 0, 0})->AddComponent<Driver>([&] {
    ++frame;
    for (size_t i = 0; i < sweepers.size(); ++i) {
      // Each sweeper advances 3 to 6 tenths of a unit a step by its index, from x -20 up to 19.9,
      // and then jumps back. Integer arithmetic keeps the path identical in each run.
      const int x = (frame * static_cast<int>(3 + i)) % 400;
      sweepers[i]->transform().SetPosition(
          {-20.0f + 0.1f * static_cast<float>(x), 0.5f, static_cast<float>(i)});
    }
    RaycastHit hit;
    // The ray is cast in every seventh step and its result is dropped: only the asking may matter,
    // and it must not.
    if (longRays && frame % 7 == 0) (void)Physics::Raycast({-100, 0.5f, 0}, {1, 0, 0}, hit, 400);
  });
  uint64_t print = 1469598103934665603ull;
  // The raw bits are mixed in, not the value, so the smallest difference counts. The unsigned
  // product wraps by definition, and the order of the values affects the result.
  auto mix = [&print](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    print = (print ^ bits) * 1099511628211ull;
  };
  for (int step = 0; step < 600; ++step) {
    core::FrameDriver::StepFrames(1, kStep);
    for (Rigidbody* b : bodies) {
      const Vector3 p = b->position();
      const Quaternion q = b->rotation();
      // Seven numbers for each of 24 bodies over 600 steps go in, so a difference that later evens
      // out still changes the fingerprint.
      for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(v);
    }
  }
  return print;
}

// A query reads the world and nothing else: a long ray (one clipped to the world's box) asked
// between steps must leave every pose as it would have been, to the bit.
TEST_F(BodyTest, QueriesBetweenStepsLeaveTheSimulationAsItWas) {
  const uint64_t quiet = RunTumble(false);
  // Two runs without rays must agree first; otherwise a difference in the run with rays would say
  // nothing about the rays.
  EXPECT_EQ(RunTumble(false), quiet);
  EXPECT_EQ(RunTumble(true), quiet);
}

TEST_F(BodyTest, CopiesKeepSettingsAndJoinTheWorld) {
  auto* c = Sphere("Ball", {0, 5, 0}, 0.5f);
  Rigidbody* body = Body(c);
  body->SetMass(3);
  body->SetIsKinematic(true);
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  // The whole object is copied, so body and collider are both new and have to be joined to each
  // other, not to the source.
  GameObject* copy = core::Instantiate(c->gameObject(), nullptr);
  auto* copied = copy->GetComponent<Rigidbody>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->mass(), 3.0f);
  EXPECT_TRUE(copied->isKinematic());
  EXPECT_TRUE(copied->freezeRotation());
  // The copied collider must belong to the copied body; a link to the source's body would make it
  // move with the wrong object.
  EXPECT_EQ(copy->GetComponent<SphereCollider>()->attachedRigidbody(), copied);
  core::FrameDriver::Step(kStep);
  // Staying at exactly 5.0 through a step shows that the copy is simulated as kinematic and does
  // not merely report the setting.
  EXPECT_EQ(copied->position().y, 5.0f);
}

}  // namespace
}  // namespace engine::physics::testing
