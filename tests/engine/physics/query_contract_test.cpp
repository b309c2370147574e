// The query contract the game relies on: start-inside rule, saturation, trigger rule, masks,
// compound children, closest points, ordering and same-frame visibility.
#include <array>
#include <string>
#include <vector>

#include "tests/engine/physics/fixture.h"

namespace engine::physics::testing {
namespace {

using Names = std::vector<std::string>;

// Takes the container by reference and the count by value, so a call may pass a buffer together
// with the query that fills it: the query has returned before this body reads the first entry. The
// count must not exceed the buffer's size.
template <class Hits>
Names HitNames(const Hits& hits, int count) {
  Names out;
  for (int i = 0; i < count; ++i) out.push_back(NameOf(hits[i].collider));
  return out;
}

// Fixed to the 64-slot array the overlap tests share; slots from count onwards may still hold
// pointers from an earlier query and are not read.
Names ColliderNames(const std::array<Collider*, 64>& found, int count) {
  Names out;
  for (int i = 0; i < count; ++i) out.push_back(NameOf(found[i]));
  return out;
}

enum class Query { RayAll, RayFirst, SphereCast, OverlapSphere, OverlapCapsule, CheckSphere };

const char* QueryName(Query q) {
  switch (q) {
    case Query::RayAll:
      return "RaycastNonAlloc";
    case Query::RayFirst:
      return "Raycast";
    case Query::SphereCast:
      return "SphereCastNonAlloc";
    case Query::OverlapSphere:
      return "OverlapSphereNonAlloc";
    case Query::OverlapCapsule:
      return "OverlapCapsuleNonAlloc";
    case Query::CheckSphere:
      return "CheckSphere";
  }
  return "?";
}

// The mask test loops over this list, so a new query kind is covered only once it is added here as
// well as to Run and QueryName.
constexpr Query kAllQueries[] = {Query::RayAll,        Query::RayFirst,       Query::SphereCast,
                                 Query::OverlapSphere, Query::OverlapCapsule, Query::CheckSphere};

// ------------------------------------------------------------ masks and the trigger rule

// Along +X: a solid box on layer 2, a solid box on layer 0, a trigger box on layer 0. Every
// query kind below covers all three.
class MaskAndTriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, before the scene is filled. The boxes then span x 4.5..5.5,
    // 7.5..8.5 and 10.5..11.5, created from near to far so that one expected list serves both
    // distance order and creation order.
    PhysicsTest::SetUp();
    Box("L2", {5, 0, 0}, {1, 1, 1}, 2);
    Box("L0", {8, 0, 0}, {1, 1, 1}, 0);
    Box("Trig", {11, 0, 0}, {1, 1, 1}, 0)->SetIsTrigger(true);
  }

  // What the query reports, in its result order (CheckSphere: "any" or nothing).
  static Names Run(Query q, LayerMask mask, QueryTriggerInteraction rule) {
    // With 64 slots for three colliders the buffers cannot fill up, so a missing name is due to
    // the mask or the trigger rule.
    std::array<RaycastHit, 64> hits;
    std::array<Collider*, 64> found{};
    switch (q) {
      case Query::RayAll:
        return HitNames(hits, Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 20, mask, rule));
      case Query::RayFirst: {
        RaycastHit hit;
        // This form reports one hit at most, so the result is the nearest accepted name or an
        // empty list.
        if (!Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20, mask, rule)) return {};
        return {NameOf(hit.collider)};
      }
      case Query::SphereCast:
        // The 0.3 radius stays well short of the first face at x 4.5 when the sweep begins, so the
        // start-inside rule plays no part here.
        return HitNames(
            hits, Physics::SphereCastNonAlloc({0, 0, 0}, 0.3f, {1, 0, 0}, hits, 20, mask, rule));
      case Query::OverlapSphere:
        // Centred on the middle box with radius 3, the sphere spans x 5..11 and so reaches the
        // centres of both outer boxes.
        return ColliderNames(found,
                             Physics::OverlapSphereNonAlloc({8, 0, 0}, 3, found, mask, rule));
      case Query::OverlapCapsule:
        // The capsule's axis runs from the centre of the first box to the centre of the last,
        // passing through the middle one.
        return ColliderNames(
            found, Physics::OverlapCapsuleNonAlloc({5, 0, 0}, {11, 0, 0}, 0.2f, found, mask, rule));
      case Query::CheckSphere:
        return Physics::CheckSphere({8, 0, 0}, 3, mask, rule) ? Names{"any"} : Names{};
    }
    return {};
  }
};

struct MaskCase {
  const char* what;
  LayerMask mask;
  QueryTriggerInteraction rule;
  // Set before the row's queries run. It should change the answer only for UseGlobal; the last row
  // pairs an explicit Collide with false to show that the explicit rule wins.
  bool globalHitsTriggers;
  Names expected;  // in distance order, which is also creation order here
};

TEST_F(MaskAndTriggerTest, EveryQueryAppliesMaskAndTriggerRuleAsGiven) {
  using Q = QueryTriggerInteraction;
  const MaskCase cases[] = {
      {"all layers, triggers collide", kAllLayers, Q::Collide, true, {"L2", "L0", "Trig"}},
      {"all layers, triggers ignored", kAllLayers, Q::Ignore, true, {"L2", "L0"}},
      {"all but layer 2, ignored", AllLayersExcept(2), Q::Ignore, true, {"L0"}},
      {"all but layer 2, collide", AllLayersExcept(2), Q::Collide, true, {"L0", "Trig"}},
      {"layer 2 only", LayerBit(2), Q::Collide, true, {"L2"}},
      {"empty mask", kNoLayers, Q::Collide, true, {}},
      {"global rule, default on", kAllLayers, Q::UseGlobal, true, {"L2", "L0", "Trig"}},
      {"global rule switched off", kAllLayers, Q::UseGlobal, false, {"L2", "L0"}},
      {"explicit collide beats global off", kAllLayers, Q::Collide, false, {"L2", "L0", "Trig"}},
  };
  for (const MaskCase& c : cases) {
    // This is global state rather than a query argument, so it is written for every row; otherwise
    // a row would inherit the value of the row before.
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    for (Query q : kAllQueries) {
      Names expected = c.expected;
      // Raycast reports just the nearest hit: {"L0", "Trig"} becomes {"L0"}. The empty check
      // matters because resizing an empty list to 1 would add a blank name and turn "no hit" into
      // an expected hit.
      if (q == Query::RayFirst && !expected.empty()) expected.resize(1);
      // CheckSphere answers yes or no, so a non-empty list of any length becomes the single word
      // Run returns for yes.
      if (q == Query::CheckSphere) expected = c.expected.empty() ? Names{} : Names{"any"};
      EXPECT_EQ(Run(q, c.mask, c.rule), expected) << c.what << " / " << QueryName(q);
    }
  }
}

TEST_F(MaskAndTriggerTest, GlobalTriggerRuleDefaultsToCollideAfterReset) {
  // Moves the setting off its default first, so the check below can pass only if the reset really
  // restores it.
  Physics::SetQueriesHitTriggers(false);
  core::Runtime::Reset();
  EXPECT_TRUE(Physics::queriesHitTriggers());
}

// ------------------------------------------------------------ starting inside

struct InsideCase {
  const char* shape;
  Query query;
};

// A collider around the query's origin is skipped; the wall beyond it is still found.
TEST_F(PhysicsTest, QueriesStartingInsideAColliderDoNotReportIt) {
  const char* shapes[] = {"box", "sphere", "capsule", "rotated box"};
  for (const char* shape : shapes) {
    for (Query q : {Query::RayAll, Query::RayFirst, Query::SphereCast}) {
      // Starts each combination from an empty scene. Colliders left over from the previous shape
      // or query would add more names to the result.
      core::Runtime::Reset();
      // As a std::string the name is compared by its characters; comparing two const char pointers
      // would compare addresses.
      std::string s = shape;
      if (s == "box") Box("Around", {0, 0, 0}, {2, 2, 2});
      if (s == "sphere") Sphere("Around", {0, 0, 0}, 1.0f);
      if (s == "capsule") Capsule("Around", {0, 0, 0}, 0.5f, 2.0f);
      if (s == "rotated box") {
        // The centre is shifted by 0.5 and the box turned, yet the origin stays inside: in the
        // box's own axes it lies about 0.35 from the centre along two axes, against a half size of
        // 1.
        auto* b = Box("Around", {0.5f, 0, 0}, {2, 2, 2});
        b->transform().SetRotation(math::Euler(0, 45, 0));
      }
      Box("Wall", {5, 0, 0}, {1, 4, 4});
      std::array<RaycastHit, 8> hits;
      Names got;
      if (q == Query::RayAll) {
        got = HitNames(hits, Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 20));
      } else if (q == Query::RayFirst) {
        RaycastHit hit;
        if (Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20)) got = {NameOf(hit.collider)};
      } else {
        // A radius of 0.2 keeps the starting sphere wholly within every one of the four shapes, so
        // it overlaps "Around" from the outset.
        got = HitNames(hits, Physics::SphereCastNonAlloc({0, 0, 0}, 0.2f, {1, 0, 0}, hits, 20));
      }
      EXPECT_EQ(got, Names{"Wall"}) << shape << " / " << QueryName(q);
    }
  }
}

TEST_F(PhysicsTest, SphereCastSkipsCollidersItOverlapsAtItsStartButHitsTouchedOnesLater) {
  // The sphere (r 0.5 at the origin) already reaches 0.2 m into "Overlapped"; its centre is
  // outside. "Ahead" is met during the sweep.
  Box("Overlapped", {0.8f, 0, 0.5f}, {1, 1, 1});
  // Its near face is at z 3.5 and it straddles the sweep's axis, so the sphere meets it head on.
  Box("Ahead", {0, 0, 4}, {1, 1, 1});
  std::array<RaycastHit, 8> hits;
  int n = Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {0, 0, 1}, hits, 10);
  ASSERT_EQ(HitNames(hits, n), Names{"Ahead"});
  EXPECT_NEAR(hits[0].distance, 3.0f, 2e-3f);  // the face at z 3.5 minus the radius
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-3f);
  // The distance is how far the sphere's centre has travelled, while the point lies on the surface
  // that was touched. Along this axis they differ by the radius: 3.0 + 0.5 = 3.5.
  EXPECT_NEAR(hits[0].point.z, 3.5f, 2e-3f);
}

TEST_F(PhysicsTest, RayStartingInsideItsOwnCapsuleSeesTheTargetBehind) {
  // A bot's sight line starts inside its own capsule.
  auto* self = Capsule("Bot", {0, 1, 0}, 0.5f, 2.0f);
  // The body does not change the outcome: the query is given no collider to ignore, so the bot is
  // left out purely because the ray starts inside it.
  self->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Capsule("Target", {0, 1, 6}, 0.5f, 2.0f);
  RaycastHit hit;
  // The capsule spans y 0..2 and its upper cap is centred at y 1.5, so this origin is 0.5 inside
  // the surface. The target's front at that height is at z 6 - 0.5 = 5.5.
  ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(NameOf(hit.collider), "Target");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

// ------------------------------------------------------------ saturation

class SaturationTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Created out of distance order: rays and sweeps must still come back nearest first.
    for (int x : {6, 2, 10, 4, 8}) {
      Box("B" + std::to_string(x), {static_cast<float>(x), 0, 0}, {1, 1, 1});
    }
  }
};

TEST_F(SaturationTest, AFullBufferReportsItsSizeAndKeepsTheFirstResultsInOrder) {
  struct Case {
    int buffer;
    int count;
  };
  // One slot too few, an exact fit, one to spare, and a single slot, against five colliders. The
  // count is the smaller of buffer size and colliders met, so a full buffer alone does not tell
  // whether something was left out.
  const Case cases[] = {{4, 4}, {5, 5}, {6, 5}, {1, 1}};
  // The two lists differ on purpose: casts sort by distance, overlaps by creation. With one slot a
  // ray must keep B2, although B6 was created first, while an overlap keeps B6.
  const Names byDistance = {"B2", "B4", "B6", "B8", "B10"};
  const Names byCreation = {"B6", "B2", "B10", "B4", "B8"};
  for (const Case& c : cases) {
    std::vector<RaycastHit> hits(static_cast<size_t>(c.buffer));
    std::array<Collider*, 64> found{};
    // Narrows what the query may write to the case's buffer size, while the backing array keeps
    // the 64 slots that ColliderNames expects.
    std::span<Collider*> overlapBuffer(found.data(), static_cast<size_t>(c.buffer));
    // For a buffer of 4 this gives B2, B4, B6, B8, so the farthest box is the one dropped. A query
    // that filled its slots in creation order and sorted afterwards would wrongly keep B10 and
    // lose B8.
    Names nearest(byDistance.begin(), byDistance.begin() + c.count);
    // For a buffer of 4 this gives B6, B2, B10, B4: the overlap drops the box created last,
    // wherever it lies.
    Names first(byCreation.begin(), byCreation.begin() + c.count);

    int n = Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 20);
    EXPECT_EQ(n, c.count) << "ray, buffer " << c.buffer;
    EXPECT_EQ(HitNames(hits, n), nearest) << "ray, buffer " << c.buffer;

    n = Physics::SphereCastNonAlloc({0, 0, 0}, 0.25f, {1, 0, 0}, hits, 20);
    EXPECT_EQ(n, c.count) << "sphere cast, buffer " << c.buffer;
    EXPECT_EQ(HitNames(hits, n), nearest) << "sphere cast, buffer " << c.buffer;

    // The sphere spans x 1..11 and the boxes x 1.5..10.5, so all five overlap and the buffer alone
    // limits the count.
    n = Physics::OverlapSphereNonAlloc({6, 0, 0}, 5, overlapBuffer);
    EXPECT_EQ(n, c.count) << "overlap sphere, buffer " << c.buffer;
    EXPECT_EQ(ColliderNames(found, n), first) << "overlap sphere, buffer " << c.buffer;

    n = Physics::OverlapCapsuleNonAlloc({1, 0, 0}, {11, 0, 0}, 0.1f, overlapBuffer);
    EXPECT_EQ(n, c.count) << "overlap capsule, buffer " << c.buffer;
    EXPECT_EQ(ColliderNames(found, n), first) << "overlap capsule, buffer " << c.buffer;
  }
}

TEST_F(SaturationTest, AnEmptyBufferReportsNothing) {
  // A default span has size zero and no storage behind it, so the query has no slot to write to
  // even though five boxes lie in the ray's path.
  std::span<RaycastHit> none;
  EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, none, 20), 0);
}

// ------------------------------------------------------------ one hit per collider, order

TEST_F(PhysicsTest, ARayThroughAColliderReportsItOnceAtItsEntry) {
  Capsule("Through", {5, 0, 0}, 1.0f, 4.0f)->SetDirection(0);  // lies along X: 3..7
  std::array<RaycastHit, 8> hits;
  int n = Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 20);
  // Asserted rather than expected, because the checks below read the first entry. The ray also
  // leaves the capsule at x 7, and that exit must not count as a second hit.
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(hits[0].distance, 3.0f, 1e-3f);
  EXPECT_NEAR(hits[0].point.x, 3.0f, 1e-3f);
  EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
}

TEST_F(PhysicsTest, EqualDistancesComeInCreationOrder) {
  // Two identical boxes in the same place: identical distances, so creation order decides.
  Box("First", {5, 0, 0}, {1, 1, 1});
  Box("Second", {5, 0, 0}, {1, 1, 1});
  std::array<RaycastHit, 8> hits;
  int n = Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 20);
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // comma in the list would split the macro's arguments.
  EXPECT_EQ(HitNames(hits, n), (Names{"First", "Second"}));
  RaycastHit hit;
  // The single-hit query has to settle the tie the same way as the full list.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_EQ(NameOf(hit.collider), "First");
  // A collider re-enabled later keeps its place: the order is by creation, not registration.
  hits[0].collider->SetEnabled(false);
  hits[0].collider->SetEnabled(true);
  n = Physics::RaycastNonAlloc({0, 0, 0}, {1, 0, 0}, hits, 20);
  EXPECT_EQ(HitNames(hits, n), (Names{"First", "Second"}));
}

TEST_F(PhysicsTest, RaysWithoutAnEndReachEveryCollider) {
  Box("Far", {0, 0, 900}, {1, 1, 1});
  RaycastHit hit;
  // Leaving out the reach means no end. The distance stays in world units whatever the direction's
  // length: the face is at 900 - 0.5 = 899.5, not a fifth of that.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 5}, hit));  // direction need not be unit
  EXPECT_NEAR(hit.distance, 899.5f, 1e-2f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
  // A zero direction gives no line to follow and a zero reach covers no ground; both count as a
  // miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 0.0f));
}

// Short queries walk the grid without first being clipped to the world's box; long ones are
// clipped. Either way a query that starts outside everything finds what it reaches, and only
// that.
TEST_F(PhysicsTest, QueriesFromOutsideTheWorldFindWhatTheyReach) {
  Box("Lone", {0, 0, 0}, {2, 2, 2});
  struct Case {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    // Measured along the path of the origin, or of the sphere's centre when a radius is used.
    float reach;
    float distance;  // negative: no hit
  };
  const Case cases[] = {
      {"short, toward it", {-30, 0, 0}, {1, 0, 0}, 40, 29},
      {"short, away from it", {-30, 0, 0}, {-1, 0, 0}, 40, -1},
      {"short, falling short", {-30, 0, 0}, {1, 0, 0}, 20, -1},
      {"short, passing beside it", {-30, 5, 0}, {1, 0, 0}, 40, -1},
      {"long, toward it", {-150, 0, 0}, {1, 0, 0}, 200, 149},
      {"long, away from it", {-150, 0, 0}, {-1, 0, 0}, 200, -1},
      {"endless, from far off", {0, 0, 500}, {0, 0, -1}, kInfinity, 499},
  };
  for (const Case& c : cases) {
    // Zero stands for the ray queries and 0.5 for the sphere casts, so both families run through
    // the same table.
    for (float radius : {0.0f, 0.5f}) {
      // A sphere touches the face one radius sooner: from x -30 the face at x -1 is 29 away for a
      // ray and 28.5 for the sphere. Misses keep -1, so the radius is not subtracted from the
      // marker.
      const float expected = c.distance < 0 ? -1 : c.distance - radius;
      RaycastHit hit;
      const bool found = radius == 0
                             ? Physics::Raycast(c.origin, c.direction, hit, c.reach)
                             : Physics::SphereCast(c.origin, radius, c.direction, hit, c.reach);
      ASSERT_EQ(found, expected >= 0) << c.name << ", radius " << radius;
      if (found) {
        EXPECT_NEAR(hit.distance, expected, 1e-3f) << c.name << ", radius " << radius;
      }
      // The yes-or-no forms must agree with the nearest-hit forms on the same input, misses
      // included.
      const bool any = radius == 0
                           ? Physics::RaycastAny(c.origin, c.direction, c.reach, kAllLayers,
                                                 QueryTriggerInteraction::UseGlobal)
                           : Physics::SphereCastAny(c.origin, radius, c.direction, c.reach,
                                                    kAllLayers, QueryTriggerInteraction::UseGlobal);
      EXPECT_EQ(any, found) << c.name << ", radius " << radius;
    }
  }
}

// The world's box clips long queries; what moved out of it since Bullet last saw it (a trigger,
// a body's child collider) still widens it before a query is clipped.
TEST_F(PhysicsTest, LongQueriesReachWhatMovedBeyondTheWorldsBox) {
  Box("Lone", {0, 0, 0}, {2, 2, 2});
  auto* shot = Sphere("Shot", {0, 0, -10}, 0.5f);
  shot->SetIsTrigger(true);
  GameObject* cart = Object("Cart", {0, 0, 10});
  cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* bumper = Sphere("Bumper", {0, 0, 0}, 0.5f, 0, cart);
  // Lets the world take in the starting positions, all close to the origin, before anything is
  // moved far away.
  core::FrameDriver::StepFrames(2, 0.02);
  RaycastHit hit;
  // The baseline: nothing lies beyond x 100 yet, so the hit further down can only come from the
  // move.
  ASSERT_FALSE(Physics::Raycast({100, 0, 0}, {1, 0, 0}, hit, 400));

  // No step follows this write, so the query itself has to notice the new place. The near side is
  // at 300 - 0.5, which is 199.5 from x 100.
  shot->transform().SetPosition({300, 0, 0});
  ASSERT_TRUE(Physics::Raycast({100, 0, 0}, {1, 0, 0}, hit, 400));
  EXPECT_EQ(hit.collider, shot);
  EXPECT_NEAR(hit.distance, 199.5f, 1e-3f);

  core::FrameDriver::StepFrames(1, 0.02);
  // The position is local to the cart at z 10, so the z of -10 cancels it and the bumper lands at
  // world (-300, 0, 0), on the ray's line. Here the collider moves while its body stays put.
  bumper->transform().SetLocalPosition({-300, 0, -10});
  ASSERT_TRUE(Physics::Raycast({-100, 0, 0}, {-1, 0, 0}, hit, 400));
  EXPECT_EQ(hit.collider, bumper);
  EXPECT_NEAR(hit.distance, 199.5f, 1e-3f);
}

// ------------------------------------------------------------ compound children

class CompoundTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    GameObject* root = Object("Body", {5, 0, 0});
    body = root->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    // Positions are relative to the parent, which puts Hull at world (5, 0, 0), Turret at (5, 0,
    // 3) and Wheel at (5, 0, 6), all on one line along Z.
    hull = Box("Hull", {0, 0, 0}, {1, 1, 1}, 0, root);
    // The one child on layer 2, so that a mask can leave it out while its siblings stay.
    turret = Sphere("Turret", {0, 0, 3}, 0.5f, 2, root);
    // A nested body owns its own subtree.
    GameObject* nested = Object("Nested", {0, 0, 6}, 0, root);
    nestedBody = nested->AddComponent<Rigidbody>();
    nestedBody->SetIsKinematic(true);
    wheel = Box("Wheel", {0, 0, 0}, {1, 1, 1}, 0, nested);
  }
  Rigidbody* body = nullptr;
  Rigidbody* nestedBody = nullptr;
  Collider* hull = nullptr;
  Collider* turret = nullptr;
  Collider* wheel = nullptr;
};

TEST_F(CompoundTest, EachHitNamesItsOwnChildColliderAndTheBodyItBelongsTo) {
  std::array<RaycastHit, 8> hits;
  // Runs along the line of children: Hull's face at z -0.5 is 4.5 away and Turret's front at z 2.5
  // is 7.5 away.
  int n = Physics::RaycastNonAlloc({5, 0, -5}, {0, 0, 1}, hits, 20);
  ASSERT_EQ(HitNames(hits, n), (Names{"Hull", "Turret", "Wheel"}));
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hits[1].distance, 7.5f, 1e-3f);
  EXPECT_EQ(hits[0].rigidbody(), body);
  EXPECT_EQ(hits[1].rigidbody(), body);
  EXPECT_EQ(hits[2].rigidbody(), nestedBody);
  // A hit on a child reports the transform of the body, not that of the child's own object.
  EXPECT_EQ(hits[1].transform(), &body->transform());
  EXPECT_EQ(turret->attachedRigidbody(), body);
  EXPECT_EQ(wheel->attachedRigidbody(), nestedBody);

  std::array<Collider*, 64> found{};
  // Spans z -1..7, enough to take in all three children.
  n = Physics::OverlapSphereNonAlloc({5, 0, 3}, 4, found);
  EXPECT_EQ(ColliderNames(found, n), (Names{"Hull", "Turret", "Wheel"}));
  // The child's own layer counts, not the body's.
  n = Physics::OverlapSphereNonAlloc({5, 0, 3}, 4, found, AllLayersExcept(2));
  EXPECT_EQ(ColliderNames(found, n), (Names{"Hull", "Wheel"}));
}

TEST_F(CompoundTest, ChildrenFollowTheBodyAndLeaveItWhenDisabled) {
  body->transform().SetPosition({-5, 0, 0});
  RaycastHit hit;
  // Coming from the far end, the ray meets Wheel first, which shows that the nested body moved
  // along with its parent.
  ASSERT_TRUE(Physics::Raycast({-5, 0, 10}, {0, 0, -1}, hit, 20));
  EXPECT_EQ(NameOf(hit.collider), "Wheel");
  // Starts in the gap between Wheel, which begins at z 5.5, and Turret, which ends at z 3.5. With
  // Turret disabled, the same ray goes on to Hull.
  ASSERT_TRUE(Physics::Raycast({-5, 0, 4.5f}, {0, 0, -1}, hit, 20));
  EXPECT_EQ(NameOf(hit.collider), "Turret");
  turret->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({-5, 0, 4.5f}, {0, 0, -1}, hit, 20));
  EXPECT_EQ(NameOf(hit.collider), "Hull");
  // Without its body the child collider stands alone, static, and is still hit.
  GameObject::Destroy(body);
  ASSERT_TRUE(Physics::Raycast({-5, 0, -5}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(NameOf(hit.collider), "Hull");
  EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(CompoundTest, AColliderAddedAtRunTimeJoinsTheBodyAtOnce) {
  // The setters run after the component has joined the body, so each change must reach the body's
  // shape without a frame being stepped.
  auto* capsule = body->gameObject()->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.4f);
  capsule->SetHeight(4.0f);
  capsule->SetCenter({0, 3, 0});
  RaycastHit hit;
  // The capsule is centred at world (5, 3, 0) and spans y 1..5. At y 4 the ray crosses its
  // straight part, so it enters at x 5 - 0.4 = 4.6.
  ASSERT_TRUE(Physics::Raycast({0, 4, 0}, {1, 0, 0}, hit, 20));
  EXPECT_EQ(hit.collider, capsule);
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_NEAR(hit.distance, 4.6f, 1e-3f);
}

TEST_F(CompoundTest, AChildTurnedTriggerLeavesTheSolidShapeButStaysWithTheBody) {
  turret->SetIsTrigger(true);
  std::array<Collider*, 64> found{};
  // The sphere covers z 2..4, between Hull's end at 0.5 and Wheel's start at 5.5, so Turret is the
  // only candidate.
  int n = Physics::OverlapSphereNonAlloc({5, 0, 3}, 1, found, kAllLayers,
                                         QueryTriggerInteraction::Ignore);
  EXPECT_EQ(ColliderNames(found, n), Names{});
  n = Physics::OverlapSphereNonAlloc({5, 0, 3}, 1, found, kAllLayers,
                                     QueryTriggerInteraction::Collide);
  EXPECT_EQ(ColliderNames(found, n), Names{"Turret"});
  EXPECT_EQ(turret->attachedRigidbody(), body);
  // It still moves with the body.
  body->transform().SetPosition({5, 20, 0});
  n = Physics::OverlapSphereNonAlloc({5, 20, 3}, 1, found);
  EXPECT_EQ(ColliderNames(found, n), Names{"Turret"});
}

TEST_F(PhysicsTest, ARigidbodyAddedAtRunTimeTakesOverTheStaticColliders) {
  auto* crate = Box("Crate", {0, 0, 0}, {1, 1, 1});
  // Lid spans y 0.5..1.0 and rests on the crate's top. It sits on a child object and has no body
  // of its own.
  Box("Lid", {0, 0.75f, 0}, {1, 0.5f, 1}, 0, crate->gameObject());
  EXPECT_EQ(crate->attachedRigidbody(), nullptr);
  auto* body = crate->gameObject()->AddComponent<Rigidbody>();
  RaycastHit hit;
  // At y 0.75 the ray passes above the crate, whose top is at 0.5, and can meet only Lid.
  ASSERT_TRUE(Physics::Raycast({0, 0.75f, -5}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(NameOf(hit.collider), "Lid");
  EXPECT_EQ(hit.rigidbody(), body);
  // Ten frames of 0.02 s make 0.2 s; at a gravity of about 9.8 that is a fall of roughly 0.2 m, so
  // the limit of -0.1 leaves some slack.
  core::FrameDriver::StepFrames(10, 0.02);
  EXPECT_LT(body->position().y, -0.1f);  // both fall together
  // Aims at the body's new height plus Lid's offset of 0.75, so it hits only if Lid has come down
  // with the crate.
  ASSERT_TRUE(Physics::Raycast({0, body->position().y + 0.75f, -5}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(NameOf(hit.collider), "Lid");
}

// ------------------------------------------------------------ closest point

struct ClosestCase {
  const char* what;
  Vector3 query;
  Vector3 expected;
};

TEST_F(PhysicsTest, ClosestPointIsOnTheSurfaceOutsideAndThePointItselfInside) {
  auto* sphere = Sphere("Sphere", {0, 0, 0}, 1.0f);
  auto* box = Box("Box", {20, 0, 0}, {2, 2, 2});
  // Turned by 45 degrees, the box points an edge along +X. That edge lies half a diagonal from the
  // centre, √2 instead of 1, hence the 20 + r2 below.
  box->transform().SetRotation(math::Euler(0, 45, 0));
  auto* capsule = Capsule("Capsule", {40, 0, 0}, 0.5f, 2.0f);
  auto* scaled = Sphere("Scaled", {60, 0, 0}, 0.5f);
  scaled->transform().SetLocalScale({2, 1, 1});  // radius follows the largest axis: 1
  auto* offset = Box("Offset", {80, 0, 0}, {1, 1, 1});
  // Shifts the box within its object, so it spans x 80.5..81.5 while the transform stays at 80.
  offset->SetCenter({1, 0, 0});
  const float r2 = std::sqrt(2.0f);
  struct Row {
    Collider* collider;
    std::vector<ClosestCase> cases;
  };
  // Each outside point has one nearest surface point that can be worked out by hand. The inside
  // point at 60.9 is within Scaled only if the scale is applied, as the unscaled sphere ends at
  // 60.5.
  const Row rows[] = {
      {sphere,
       {{"outside", {3, 0, 0}, {1, 0, 0}},
        {"inside", {0.2f, 0.1f, 0}, {0.2f, 0.1f, 0}},
        {"centre", {0, 0, 0}, {0, 0, 0}}}},
      {box,
       {{"outside, toward a corner", {25, 0, 0}, {20 + r2, 0, 0}},
        {"outside, above", {20, 5, 0}, {20, 1, 0}},
        {"inside", {20.5f, 0.5f, 0}, {20.5f, 0.5f, 0}}}},
      {capsule,
       {{"above the cap", {40, 3, 0}, {40, 1, 0}},
        {"beside the middle", {42, 0, 0}, {40.5f, 0, 0}},
        {"inside the cap", {40.2f, 0.6f, 0}, {40.2f, 0.6f, 0}}}},
      {scaled, {{"outside", {63, 0, 0}, {61, 0, 0}}, {"inside", {60.9f, 0, 0}, {60.9f, 0, 0}}}},
      {offset, {{"outside", {85, 0, 0}, {81.5f, 0, 0}}, {"inside", {81.2f, 0, 0}, {81.2f, 0, 0}}}},
  };
  for (const Row& row : rows) {
    for (const ClosestCase& c : row.cases) {
      Vector3 p = Physics::ClosestPoint(row.collider, c.query);
      EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << NameOf(row.collider) << " " << c.what;
      EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << NameOf(row.collider) << " " << c.what;
      EXPECT_NEAR(p.z, c.expected.z, 1e-4f) << NameOf(row.collider) << " " << c.what;
    }
  }
  // Without a collider the query point comes back unchanged.
  EXPECT_EQ(Physics::ClosestPoint(nullptr, Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

// ------------------------------------------------------------ same-frame visibility

TEST_F(PhysicsTest, TransformWritesAreSeenByTheNextQuery) {
  auto* wall = Box("Wall", {5, 0, 0}, {1, 1, 1});
  auto* bodyCollider = Capsule("Hero", {0, 0, 8}, 0.5f, 2.0f);
  auto* hero = bodyCollider->gameObject()->AddComponent<Rigidbody>();
  hero->SetUseGravity(false);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  // No frame is stepped anywhere in this test, so every query has to pick up the writes made just
  // before it.
  wall->transform().SetPosition({3, 0, 0});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

  // Moving the parent moves the child collider.
  GameObject* holder = Object("Holder", {0, 0, 0});
  // Passing true keeps the wall at its world position (3, 0, 0) while it changes parent, so
  // raising the holder by 10 takes it to (3, 10, 0).
  wall->transform().SetParent(&holder->transform(), true);
  holder->transform().SetPosition({0, 10, 0});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {1, 0, 0}, hit, 20));
  EXPECT_EQ(hit.collider, wall);

  // A body moved through its transform or its position is found at once.
  hero->SetPosition({7, 0, 0});
  // The wall is now up at y 10, so the hero at x 7 is the first thing on this line, at 7 - 0.5 =
  // 6.5.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_EQ(hit.collider, bodyCollider);
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  hero->transform().SetPosition({0, 0, 8});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
}

TEST_F(PhysicsTest, SizeChangesAndDisablingApplyAtOnce) {
  auto* ball = Sphere("Ball", {5, 0, 0}, 0.5f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  ball->SetRadius(2.0f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  // Scale and radius multiply: 1.5 * 2 = 3, so the near side moves to x 2 and the bounds reach y
  // 3.
  ball->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
  EXPECT_NEAR(ball->bounds().max().y, 3.0f, 1e-4f);

  ball->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  ball->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  ball->gameObject()->SetActive(false);
  // Overlap queries have no start-inside rule: this small sphere lies wholly within the ball and
  // still counts while the ball is active.
  EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 0.1f));
  ball->gameObject()->SetActive(true);
  EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.1f));
  // The destroyed object must be gone for the very next query, not just from the next frame on.
  GameObject::Destroy(ball->gameObject());
  EXPECT_FALSE(Physics::CheckSphere({5, 0, 0}, 0.1f));
}

TEST_F(PhysicsTest, InstantiatedCopiesCarryTheirColliders) {
  auto* original = Box("Crate", {5, 0, 0}, {1, 2, 1});
  original->SetIsTrigger(true);
  original->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* copy = core::Instantiate(original->gameObject(), nullptr);
  // Moves the copy off the original, so the ray along Z can meet only the copy and the original
  // stays on the X axis.
  copy->transform().SetPosition({0, 0, 5});
  auto* copied = copy->GetComponent<BoxCollider>();
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, original);
  EXPECT_TRUE(copied->isTrigger());
  // The size is read from the copied component, so the copy carries the collider's settings as
  // well as its presence.
  EXPECT_EQ(copied->size(), Vector3(1, 2, 1));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider, copied);
  // The copy counts as created later than its source.
  EXPECT_GT(copied->serial(), original->serial());
}

}  // namespace
}  // namespace engine::physics::testing
