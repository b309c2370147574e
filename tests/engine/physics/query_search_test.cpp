// The queries find every collider the exact geometry says they should, in a scattered scene of
// every shape, size and placement (negative coordinates, a floor wider than anything, parts of
// moving bodies, colliders moved far or a little between queries, casts wider than the search
// expects).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/random.h"
#include "engine/math/vector_math.h"
#include "engine/physics/geometry.h"
#include "tests/engine/physics/fixture.h"

namespace engine::physics::testing {
namespace {

struct Expected {
  std::string name;
  float distance;
};

float Uniform(math::Random& random, float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(random.NextDouble());
}

struct RandomQuery {
  Vector3 origin;
  Vector3 direction;
  float reach;
  float radius;
};

// The q-th query of a run: low and nearly level mostly, some along an axis or straight down,
// some without an end, with radii below, near and above the grid's margin.
RandomQuery NextQuery(math::Random& random, int q) {
  auto uniform = [&](float lo, float hi) { return Uniform(random, lo, hi); };
  const float radii[] = {0.0f, 0.35f, 0.99f, 1.9f};
  RandomQuery query;
  query.origin = Vector3(uniform(-90, 90), uniform(0.2f, 2), uniform(-90, 90));
  Vector3 direction(uniform(-1, 1), uniform(-0.2f, 0.2f), uniform(-1, 1));
  if (q % 10 == 0) direction = Vector3(q % 20 == 0 ? 1.0f : 0.0f, 0, q % 20 == 0 ? 0.0f : -1);
  if (q % 25 == 0) direction = Vector3(0, -1, 0);
  query.direction = math::Normalized(direction);
  query.reach = q % 7 == 0 ? kInfinity : uniform(1, 160);
  query.radius = radii[q % 4];
  return query;
}

class QuerySearchTest : public PhysicsTest {
 protected:
  void Scatter(math::Random& random) {
    auto uniform = [&](float lo, float hi) { return Uniform(random, lo, hi); };
    colliders.push_back(Box("Floor", {0, -0.5f, 0}, {300, 1, 300}));
    for (int i = 0; i < 400; ++i) {
      const Vector3 at(uniform(-70, 70), uniform(-1, 3), uniform(-70, 70));
      const std::string name = "C" + std::to_string(i);
      Collider* c;
      switch (i % 3) {
        case 0:
          c = Box(name, at,
                  {uniform(0.2f, i % 2 ? 9.0f : 1.0f), uniform(0.2f, 3), uniform(0.2f, 2)});
          break;
        case 1:
          c = Sphere(name, at, uniform(0.1f, 2.5f));
          break;
        default:
          c = Capsule(name, at, uniform(0.1f, 1), uniform(0.5f, 6));
          break;
      }
      c->transform().SetRotation(math::Euler(uniform(0, 360), uniform(0, 360), uniform(0, 360)));
      if (i % 17 == 0) c->SetIsTrigger(true);
      if (i % 23 == 0) c->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
      colliders.push_back(c);
    }
  }
  // Every collider the exact tests say the cast meets, nearest first.
  std::vector<Expected> Expect(Vector3 origin, Vector3 direction, float radius, float reach) {
    std::vector<Expected> out;
    const detail::WorldShape start =
        detail::MakeSphere(origin, std::max(0.0f, radius - kStartInsideTolerance));
    for (Collider* c : colliders) {
      const detail::WorldShape s = c->worldShape();
      float t;
      Vector3 point;
      Vector3 normal;
      if (radius == 0) {
        if (detail::ContainsPoint(s, origin, kStartInsideTolerance)) continue;
        if (!detail::RayCast(s, origin, direction, reach, t, normal)) continue;
      } else {
        if (detail::Overlaps(start, s)) continue;
        if (!detail::SphereCast(s, radius, origin, direction, reach, t, point, normal)) continue;
      }
      out.push_back({NameOf(c), t});
    }
    std::sort(out.begin(), out.end(), [](const Expected& a, const Expected& b) {
      return a.distance != b.distance ? a.distance < b.distance : a.name < b.name;
    });
    return out;
  }
  std::vector<Collider*> colliders;
};

TEST_F(QuerySearchTest, CastsAndOverlapsMissNothingTheGeometryMeets) {
  math::Random random(20260);
  Scatter(random);
  auto uniform = [&](float lo, float hi) { return Uniform(random, lo, hi); };
  for (int round = 0; round < 4; ++round) {
    for (int q = 0; q < 500; ++q) {
      const auto [origin, direction, reach, radius] = NextQuery(random, q);
      std::vector<RaycastHit> got(256);
      const int n = radius == 0
                        ? Physics::RaycastNonAlloc(origin, direction, got, reach)
                        : Physics::SphereCastNonAlloc(origin, radius, direction, got, reach);
      // The direction the query itself goes: it normalises what it is given once more.
      const Vector3 exact = direction / glm::length(direction);
      const std::vector<Expected> want = Expect(origin, exact, radius, reach);
      ASSERT_EQ(static_cast<size_t>(n), want.size()) << "round " << round << " query " << q;
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].distance, want[i].distance) << "round " << round << " query " << q;
      }

      std::array<Collider*, 256> found{};
      const float r = uniform(0.1f, 12);
      const int k = Physics::OverlapSphereNonAlloc(origin, r, found);
      size_t overlapping = 0;
      for (Collider* c : colliders) {
        overlapping += detail::Overlaps(detail::MakeSphere(origin, r), c->worldShape()) ? 1 : 0;
      }
      ASSERT_EQ(static_cast<size_t>(k), overlapping) << "round " << round << " overlap " << q;
    }
    // Everything but the floor moves before the next round: far (into other columns) or a
    // little (mostly staying in its columns, whose copies of its bounds must follow).
    const float step = round % 2 == 0 ? 30.0f : 0.3f;
    for (size_t i = 1; i < colliders.size(); ++i) {
      core::Transform& t = colliders[i]->transform();
      t.SetPosition(t.position() + Vector3(uniform(-step, step), 0, uniform(-step, step)));
    }
    core::FrameDriver::Step(0.02);
  }
}

// The early-out queries against the full lists: "is anything the filter takes in the way?" and
// "the nearest hit it takes" must answer as the complete, sorted query would, while the walk
// stops early. A filter taking only some colliders makes the stop matter: the first hit found is
// often one it turns down.
TEST_F(QuerySearchTest, EarlyOutQueriesAnswerAsTheFullListWould) {
  math::Random random(4711);
  Scatter(random);
  auto uniform = [&](float lo, float hi) { return Uniform(random, lo, hi); };
  // Every third collider (by name) is "in the way"; the floor never is.
  auto takes = [](const Collider* c) {
    const std::string& name = c->gameObject()->name();
    return name != "Floor" && std::stoi(name.substr(1)) % 3 == 0;
  };
  int answeredYes = 0;
  int stoppedBeforeTheEnd = 0;
  for (int q = 0; q < 1500; ++q) {
    const auto [origin, direction, reach, radius] = NextQuery(random, q);
    const std::vector<Expected> want =
        Expect(origin, direction / glm::length(direction), radius, reach);
    auto isHit = [&](const RaycastHit& hit) {
      return std::any_of(want.begin(), want.end(), [&](const Expected& e) {
        return e.name == NameOf(hit.collider) && e.distance == hit.distance;
      });
    };
    const Expected* firstTaken = nullptr;
    for (const Expected& e : want) {
      if (e.name != "Floor" && std::stoi(e.name.substr(1)) % 3 == 0) {
        firstTaken = &e;
        break;
      }
    }
    const std::string where = "query " + std::to_string(q);

    int asked = 0;
    auto blocks = [&](const RaycastHit& hit) {
      ++asked;
      EXPECT_TRUE(isHit(hit)) << where << ": offered " << NameOf(hit.collider);
      return takes(hit.collider);
    };
    const bool any = radius == 0
                         ? Physics::RaycastAny(origin, direction, reach, kAllLayers,
                                               QueryTriggerInteraction::UseGlobal, blocks)
                         : Physics::SphereCastAny(origin, radius, direction, reach, kAllLayers,
                                                  QueryTriggerInteraction::UseGlobal, blocks);
    EXPECT_EQ(any, firstTaken != nullptr) << where;
    answeredYes += any ? 1 : 0;
    stoppedBeforeTheEnd += any && asked < static_cast<int>(want.size()) ? 1 : 0;

    RaycastHit nearest;
    const bool found =
        radius == 0
            ? Physics::RaycastNearest(origin, direction, nearest, reach, kAllLayers,
                                      QueryTriggerInteraction::UseGlobal, blocks)
            : Physics::SphereCastNearest(origin, radius, direction, nearest, reach, kAllLayers,
                                         QueryTriggerInteraction::UseGlobal, blocks);
    ASSERT_EQ(found, firstTaken != nullptr) << where;
    if (found) {
      EXPECT_EQ(nearest.distance, firstTaken->distance) << where;
      EXPECT_TRUE(takes(nearest.collider)) << where;
    }

    // Unfiltered, the nearest is the head of the full list.
    RaycastHit head;
    const bool hit = radius == 0 ? Physics::Raycast(origin, direction, head, reach)
                                 : Physics::SphereCast(origin, radius, direction, head, reach);
    ASSERT_EQ(hit, !want.empty()) << where;
    if (hit) {
      EXPECT_EQ(head.distance, want.front().distance) << where;
    }

    const Vector3 top = origin + Vector3(uniform(-3, 3), uniform(0, 4), uniform(-3, 3));
    const float r = uniform(0.1f, 6);
    bool overlapsTaken = false;
    bool overlapsAny = false;
    for (Collider* c : colliders) {
      if (!detail::Overlaps(detail::MakeCapsule(origin, top, r), c->worldShape())) continue;
      overlapsAny = true;
      overlapsTaken = overlapsTaken || takes(c);
    }
    EXPECT_EQ(
        Physics::OverlapCapsuleAny(origin, top, r, kAllLayers, QueryTriggerInteraction::UseGlobal,
                                   [&](Collider* c) { return takes(c); }),
        overlapsTaken)
        << where;
    EXPECT_EQ(
        Physics::OverlapCapsuleAny(origin, top, r, kAllLayers, QueryTriggerInteraction::UseGlobal),
        overlapsAny)
        << where;
    const bool touchesSphere = std::any_of(colliders.begin(), colliders.end(), [&](Collider* c) {
      return detail::Overlaps(detail::MakeSphere(top, r), c->worldShape());
    });
    EXPECT_EQ(Physics::CheckSphere(top, r), touchesSphere) << where;
  }
  // The scene must make both answers common, and the walk must really stop early.
  EXPECT_GT(answeredYes, 200);
  EXPECT_GT(stoppedBeforeTheEnd, 50);
}

// The walk along the columns may stop only once the next column starts beyond the nearest hit
// so far. Here the first hit found lies far ahead (a large sphere grazed at its rim, filed in
// the column before its centre's), and a nearer small sphere sits alone in the column after:
// a walk stopping early reports the far one.
TEST_F(QuerySearchTest, TheNearestHitInALaterColumnWins) {
  const float rim = 2.5f;
  const float graze = 2.492f;  // the ray meets the big sphere 0.2 m before its centre
  Sphere("Far", {10, 1, 1 + graze}, rim);
  Sphere("Near", {9.7f, 1, 1}, 0.2f);
  const Vector3 origin(0.5f, 1, 1);
  const Vector3 east(1, 0, 0);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(origin, east, hit, 50));
  EXPECT_EQ(NameOf(hit.collider), "Near");
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
  ASSERT_TRUE(Physics::SphereCast(origin, 0.05f, east, hit, 50));
  EXPECT_EQ(NameOf(hit.collider), "Near");
  auto everything = [](const RaycastHit&) { return true; };
  ASSERT_TRUE(Physics::RaycastNearest(origin, east, hit, 50, kAllLayers,
                                      QueryTriggerInteraction::UseGlobal, everything));
  EXPECT_EQ(NameOf(hit.collider), "Near");
  auto onlyFar = [](const RaycastHit& h) { return NameOf(h.collider) == "Far"; };
  ASSERT_TRUE(Physics::RaycastNearest(origin, east, hit, 50, kAllLayers,
                                      QueryTriggerInteraction::UseGlobal, onlyFar));
  EXPECT_EQ(NameOf(hit.collider), "Far");
}

// Two colliders met at the same distance: the nearest-hit queries report the one the full,
// sorted list puts first (what gets hit must not depend on the order of the walk).
TEST_F(QuerySearchTest, ATieGoesToTheHeadOfTheFullList) {
  for (const char* first : {"A", "B"}) {
    core::Runtime::Reset();
    const std::string second = std::string(first) == "A" ? "B" : "A";
    // Both orders of creation: the answer follows the full list, not the order of filing.
    Box(first, {6, 1, 0}, {2, 2, 2});
    Box(second, {6, 1, 0}, {2, 2, 30});
    std::vector<RaycastHit> all(8);
    const Vector3 origin(-3, 1, 0);
    const Vector3 east(1, 0, 0);
    ASSERT_EQ(Physics::RaycastNonAlloc(origin, east, all, 50), 2);
    ASSERT_EQ(all[0].distance, all[1].distance);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(origin, east, hit, 50));
    EXPECT_EQ(hit.collider, all[0].collider) << first;
    ASSERT_TRUE(Physics::RaycastNearest(origin, east, hit, 50, kAllLayers,
                                        QueryTriggerInteraction::UseGlobal,
                                        [](const RaycastHit&) { return true; }));
    EXPECT_EQ(hit.collider, all[0].collider) << first;
  }
}

}  // namespace
}  // namespace engine::physics::testing
