// Trigger callbacks: enter, stay and exit on both sides, how overlaps begin, and dispatch that
// stops for objects switched off by an earlier callback.
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/physics/fixture.h"

namespace engine::physics::testing {
namespace {

// The expected journals rely on one frame of this length running exactly one physics step:
// StepFrames(3, kStep) on a lasting overlap gives one Enter and two Stays.
constexpr double kStep = 0.02;
using Journal = std::vector<std::string>;

// Writes "<object>.<Event>(<other>)" into a journal and can act inside a callback.
class Listener : public core::Component, public ITriggerListener {
 public:
  using Action = std::function<void(const std::string& event, Collider* other)>;
  // The journal is borrowed and must outlive the component. An empty tag means the object's name
  // is used; a tag tells apart several listeners on one object.
  explicit Listener(Journal* journal, std::string tag = "", Action action = {})
      : journal_(journal), tag_(std::move(tag)), action_(std::move(action)) {}
  void OnTriggerEnter(Collider* other) override { Note("Enter", other); }
  void OnTriggerStay(Collider* other) override { Note("Stay", other); }
  void OnTriggerExit(Collider* other) override { Note("Exit", other); }

 private:
  // Writes the line before running the action, so an event is on record even when the action
  // throws, destroys the other object or switches this one off.
  void Note(const std::string& event, Collider* other) {
    std::string who = tag_.empty() ? gameObject()->name() : tag_;
    journal_->push_back(who + "." + event + "(" + NameOf(other) + ")");
    if (action_) action_(event, other);
  }
  Journal* journal_;
  std::string tag_;
  Action action_;
};

// Holds the one journal that the listeners of a scene share, so its order shows the dispatch order
// across objects. The helpers are public because the case lambdas reach them through a TriggerTest
// reference.
class TriggerTest : public PhysicsTest {
 public:
  // A body-less trigger zone at the origin.
  BoxCollider* Zone(Vector3 at = {0, 0, 0}) {
    auto* z = Box("Zone", at, {2, 2, 2});
    z->SetIsTrigger(true);
    z->gameObject()->AddComponent<Listener>(&j);
    return z;
  }
  // A kinematic body with a sphere, outside the zone.
  SphereCollider* Mover(Vector3 at = {-5, 0, 0}, const std::string& name = "Mover") {
    // Being kinematic, the mover goes only where a test puts it, so gravity cannot begin or end an
    // overlap by itself.
    auto* m = Sphere(name, at, 0.5f);
    m->gameObject()->AddComponent<Rigidbody>()->SetIsKinematic(true);
    m->gameObject()->AddComponent<Listener>(&j);
    return m;
  }
  // Hands over the lines written since the last call and leaves the journal empty, so each
  // expectation covers only the steps in between. The swap keeps j at the same address, which the
  // listeners point to.
  Journal Take() {
    Journal out;
    out.swap(j);
    return out;
  }
  Journal j;
};

TEST_F(TriggerTest, EnterStayAndExitReachBothSides) {
  Zone();
  SphereCollider* m = Mover();
  // At x = -5 with radius 0.5 the sphere reaches only to x = -4.5, far from the zone, so this step
  // must be silent.
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), Journal{});
  m->transform().SetPosition({0.5f, 0, 0});
  core::FrameDriver::Step(kStep);
  // The trigger's side is told first, then the other collider's side.
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Stay(Mover)", "Mover.Stay(Zone)"}));
  m->transform().SetPosition({5, 0, 0});
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Exit(Mover)", "Mover.Exit(Zone)"}));
  // An exit is sent once; the step after it has nothing left to report.
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), Journal{});
}

TEST_F(TriggerTest, AnOverlapEntersHoweverItBegins) {
  struct Case {
    const char* how;
    bool zoneFirst;  // the zone exists from the start
    // Sets the scene up, may step, and begins the overlap; the next step must enter.
    std::function<void(TriggerTest&)> begin;
  };
  // Proves that no event comes before the overlap is begun, so the Enter seen later can only stem
  // from what the case does after settling.
  auto settle = [](TriggerTest& t) {
    core::FrameDriver::Step(kStep);
    EXPECT_EQ(t.Take(), Journal{});
  };
  const Case cases[] = {
      {"teleport onto the trigger", true,
       [&](TriggerTest& t) {
         SphereCollider* m = t.Mover();
         settle(t);
         m->transform().SetPosition({0, 0, 0});
       }},
      {"rigid body moved onto it", true,
       [&](TriggerTest& t) {
         SphereCollider* m = t.Mover();
         settle(t);
         // Moving through the body instead of the transform must enter just as soon, in the next
         // step.
         m->gameObject()->GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
       }},
      {"trigger activated under the body", false,
       [&](TriggerTest& t) {
         // The mover is created before the zone here, yet the shared expectation still has Zone
         // speak first: between a trigger and a solid collider, the trigger leads whatever their
         // order of creation.
         t.Mover({0, 0, 0});
         BoxCollider* z = t.Zone();
         // Switched off before the first step; otherwise settling would already report the
         // overlap.
         z->gameObject()->SetActive(false);
         settle(t);
         z->gameObject()->SetActive(true);
       }},
      {"body activated inside", true,
       [&](TriggerTest& t) {
         SphereCollider* m = t.Mover({0, 0, 0});
         m->gameObject()->SetActive(false);
         settle(t);
         m->gameObject()->SetActive(true);
       }},
      {"collider added at run time", true,
       [&](TriggerTest& t) {
         // This object has no rigid body, only a collider added later. It is named Mover so that
         // the expectation shared by the cases fits.
         GameObject* g = Object("Mover", {0.5f, 0, 0});
         g->AddComponent<Listener>(&t.j);
         settle(t);
         g->AddComponent<CapsuleCollider>();
       }},
      {"collider re-enabled", true,
       [&](TriggerTest& t) {
         SphereCollider* m = t.Mover({0, 0, 0});
         m->SetEnabled(false);
         settle(t);
         m->SetEnabled(true);
       }},
      {"deactivated and reactivated within one frame", true,
       [&](TriggerTest& t) {
         SphereCollider* m = t.Mover({0, 0, 0});
         // Lets the pair enter and drops those lines. Going off and on without a step in between
         // must then give a new Enter, not a Stay.
         core::FrameDriver::Step(kStep);
         t.Take();
         m->gameObject()->SetActive(false);
         m->gameObject()->SetActive(true);
       }},
      {"dynamic body falling in", true,
       [&](TriggerTest& t) {
         // With full edges of 2 the zone's top is at y = 1 and the sphere's bottom starts at 1.6 -
         // 0.5 = 1.1. One step at speed 10 covers 10 * 0.02 = 0.2, which brings the bottom to
         // about 0.9, inside the zone.
         SphereCollider* m = t.Mover({0, 1.6f, 0});
         auto* body = m->gameObject()->GetComponent<Rigidbody>();
         body->SetIsKinematic(false);
         body->SetVelocity({0, -10, 0});
       }},
  };
  for (const Case& c : cases) {
    // Each case needs an empty scene, as objects of the last one would add their own pairs. The
    // journal is cleared after the reset, so nothing from the old scene can remain in it.
    core::Runtime::Reset();
    j.clear();
    if (c.zoneFirst) Zone();
    c.begin(*this);
    core::FrameDriver::Step(kStep);
    EXPECT_EQ(Take(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"})) << c.how;
  }
}

TEST_F(TriggerTest, BodyLessTriggersPairWithStaticCollidersAndOtherTriggers) {
  Zone();
  // A solid box without a body. Wall and Other sit on opposite sides of the zone and do not touch,
  // so just two pairs are possible.
  auto* wall = Box("Wall", {1, 0, 0}, {1, 1, 1});
  wall->gameObject()->AddComponent<Listener>(&j);
  auto* other = Sphere("Other", {-1, 0, 0}, 0.5f);
  other->SetIsTrigger(true);
  other->gameObject()->AddComponent<Listener>(&j);
  core::FrameDriver::Step(kStep);
  // Pairs in creation order of their colliders; each trigger pair once.
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Wall)", "Wall.Enter(Zone)", "Zone.Enter(Other)",
                             "Other.Enter(Zone)"}));
}

TEST_F(TriggerTest, TheBodysObjectHearsItsChildCollidersButNotItsOwnOverlaps) {
  Zone();
  GameObject* hero = Object("Hero", {-5, 0, 0});
  // The body and the listener sit on Hero while the colliders sit on its children, so Hero can
  // hear only through the body its children belong to.
  hero->AddComponent<Rigidbody>()->SetIsKinematic(true);
  hero->AddComponent<Listener>(&j);
  // The position is relative to Hero, so Feet starts at x = -5, outside the zone.
  Sphere("Feet", {0, 0, 0}, 0.5f, 0, hero);
  // A trigger child overlapping its own body's collider: not a pair.
  Sphere("Aura", {0, 0, 0}, 1.0f, 0, hero)->SetIsTrigger(true);
  // Feet and Aura overlap from the start. Silence here shows that two colliders of one body do not
  // pair, even if one is a trigger.
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), Journal{});
  hero->transform().SetPosition({0, 0, 0});
  core::FrameDriver::Step(kStep);
  // Hero hears the zone twice, once for each child collider. The zone is told the child's name,
  // not Hero's.
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Feet)", "Hero.Enter(Zone)", "Zone.Enter(Aura)",
                             "Hero.Enter(Zone)"}));
}

TEST_F(TriggerTest, LeavingTheWorldSendsNoExitAndComingBackEntersAgain) {
  Zone();
  SphereCollider* m = Mover({0, 0, 0});
  core::FrameDriver::Step(kStep);
  Take();
  // Deactivation drops the pair silently, unlike moving out, which sends an Exit to both sides.
  m->gameObject()->SetActive(false);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), Journal{});
  m->gameObject()->SetActive(true);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
  // Destroyed while the overlap lasts. Two steps follow, so that neither the first nor the second
  // may bring a late Stay or Exit.
  GameObject::Destroy(m->gameObject());
  core::FrameDriver::Step(kStep);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), Journal{});
}

// A pooled shot is switched off where it hit and comes back, in place or somewhere else: while
// off it is seen by nothing, and back on it enters anew and is found only where it now is.
TEST_F(TriggerTest, ASwitchedOffTriggerIsSeenByNothingAndComesBackWhereItNowIs) {
  using Names = std::vector<std::string>;
  // Asks two kinds of query about one point: a small overlap sphere, then a ray along x from 3
  // units before the point to 3 units past it. Ray hits get a prefix, so a collider that only one
  // of the queries still knows shows up.
  auto namesAt = [](Vector3 at) {
    std::array<Collider*, 8> found{};
    // Only the first n entries are filled; the rest of the array stays null and must not be named.
    int n = Physics::OverlapSphereNonAlloc(at, 0.1f, found, kAllLayers,
                                           QueryTriggerInteraction::Collide);
    Names names;
    for (int i = 0; i < n; ++i) names.push_back(NameOf(found[static_cast<size_t>(i)]));
    for (const RaycastHit& h : Physics::RaycastAll(at - Vector3(3, 0, 0), {1, 0, 0}, 6, kAllLayers,
                                                   QueryTriggerInteraction::Collide)) {
      names.push_back("ray:" + NameOf(h.collider));
    }
    return names;
  };
  Zone();
  auto* shot = Sphere("Shot", {0, 0, 0}, 0.3f);
  shot->SetIsTrigger(true);
  shot->gameObject()->AddComponent<Listener>(&j);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Shot)", "Shot.Enter(Zone)"}));

  shot->gameObject()->SetActive(false);
  // Two frames, so an Exit that came one step late would be caught too.
  core::FrameDriver::StepFrames(2, kStep);
  EXPECT_EQ(Take(), Journal{});
  // The zone is still found by both queries, so the missing Shot is not due to a query that finds
  // nothing.
  EXPECT_EQ(namesAt({0, 0, 0}), (Names{"Zone", "ray:Zone"}));
  shot->gameObject()->SetActive(true);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Shot)", "Shot.Enter(Zone)"}));

  // Moved while off: neither the old nor the new place may show it until it is active again.
  shot->gameObject()->SetActive(false);
  shot->transform().SetPosition({10, 0, 0});
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(namesAt({10, 0, 0}), Names{});
  shot->gameObject()->SetActive(true);
  // Asked before any step has run: a reactivated collider must be visible to queries at once, at
  // its present position.
  EXPECT_EQ(namesAt({10, 0, 0}), (Names{"Shot", "ray:Shot"}));
  EXPECT_EQ(namesAt({0, 0, 0}), (Names{"Zone", "ray:Zone"}));
  core::FrameDriver::Step(kStep);
  // The old overlap with the zone leaves no trace: no Exit for having left, and no Stay.
  EXPECT_EQ(Take(), Journal{});
}

// A stowed trigger (a pool's) leaves as a destroyed one would and comes back as one made anew:
// it pairs again, and pairs and ties order it after the colliders made while it was away.
TEST_F(TriggerTest, AStowedTriggerComesBackAsAColliderMadeAnew) {
  // Returns the hits in the order the query gives them, which is what shows how ties at equal
  // distance are settled.
  auto rayNames = [] {
    std::vector<std::string> names;
    for (const RaycastHit& h : Physics::RaycastAll({-3, 0, 0}, {1, 0, 0}, 6, kAllLayers,
                                                   QueryTriggerInteraction::Collide)) {
      names.push_back(NameOf(h.collider));
    }
    return names;
  };
  Zone();
  auto* cube = Sphere("Cube", {0, 0, 0}, 0.3f);
  cube->SetIsTrigger(true);
  cube->gameObject()->AddComponent<Listener>(&j);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Cube)", "Cube.Enter(Zone)"}));

  // Stowed while it overlaps the zone, so an Exit would show below if stowing sent one.
  cube->gameObject()->Stow();
  // The same place and size: every query ties the two.
  auto* later = Sphere("Later", {0, 0, 0}, 0.3f);
  // Later gets no listener, so its pairs leave a line only on the other side.
  later->SetIsTrigger(true);
  core::FrameDriver::StepFrames(2, kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Later)", "Zone.Stay(Later)"})) << "no exit, as destroyed";
  // Zone comes first because the ray meets its face before the smaller sphere; the stowed Cube is
  // not hit at all.
  EXPECT_EQ(rayNames(), (std::vector<std::string>{"Zone", "Later"}));

  // The checks below need the cube back in the scene, so the test stops here if reviving fails.
  ASSERT_TRUE(cube->gameObject()->Revive());
  // The new serial puts Cube behind Later although its object was created first. The order of
  // pairs and of tied hits below follows from it.
  EXPECT_GT(cube->serial(), later->serial());
  core::FrameDriver::Step(kStep);
  // The pairs run Zone with Later, Zone with Cube, Later with Cube. Had Cube kept its old serial,
  // its Enter would come before Zone.Stay(Later).
  EXPECT_EQ(Take(), (Journal{"Zone.Stay(Later)", "Zone.Enter(Cube)", "Cube.Enter(Zone)",
                             "Cube.Enter(Later)"}));
  EXPECT_EQ(rayNames(), (std::vector<std::string>{"Zone", "Later", "Cube"}));
  // Stowing again and then destroying the stowed object must both be silent: the two steps bring
  // only the lasting pair of Zone and Later.
  cube->gameObject()->Stow();
  core::FrameDriver::Step(kStep);
  GameObject::Destroy(cube->gameObject());
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Stay(Later)", "Zone.Stay(Later)"}));
}

// Made asleep for a pool and stowed before it was ever enabled: its slot is made at the stow,
// and its first return still pairs and sorts as a new collider's.
TEST_F(TriggerTest, ATriggerStowedBeforeItsFirstEnableComesBackAsANewOne) {
  Zone();
  GameObject* holder = GameObject::Create("Holder");
  // An inactive parent keeps the cube from ever being enabled, so it reaches Stow without having
  // taken part in a step.
  holder->SetActive(false);
  auto* cube = Sphere("Cube", {0, 0, 0}, 0.3f, 0, holder);
  cube->SetIsTrigger(true);
  cube->gameObject()->AddComponent<Listener>(&j);
  cube->gameObject()->Stow();
  // The stowed cube must outlive its former parent, or the Revive below would fail.
  GameObject::Destroy(holder);
  auto* later = Sphere("Later", {0, 0, 0}, 0.3f);
  later->SetIsTrigger(true);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Later)"}));
  ASSERT_TRUE(cube->gameObject()->Revive());
  core::FrameDriver::Step(kStep);
  // The same order as for a cube that had been active before: it counts as newer than Later.
  EXPECT_EQ(Take(), (Journal{"Zone.Stay(Later)", "Zone.Enter(Cube)", "Cube.Enter(Zone)",
                             "Cube.Enter(Later)"}));
}

TEST_F(TriggerTest, AZoneMadeSolidEndsItsOverlapsAndMadeATriggerAgainEntersAnew) {
  BoxCollider* zone = Zone();
  Mover({0, 0, 0});
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
  // The mover stays inside the zone. The overlap ends only because neither collider is a trigger
  // any more, and this ending does send an Exit, just once over two steps.
  zone->SetIsTrigger(false);
  core::FrameDriver::StepFrames(2, kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Exit(Mover)", "Mover.Exit(Zone)"}));
  zone->SetIsTrigger(true);
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
  core::FrameDriver::Step(kStep);
  EXPECT_EQ(Take(), (Journal{"Zone.Stay(Mover)", "Mover.Stay(Zone)"}));
}

// A callback switches something off; nothing it switched off hears anything further.
TEST_F(TriggerTest, NoCallbacksReachWhatAnEarlierCallbackSwitchedOff) {
  // Each case acts during the first callback of a pair, when the other side has not been told yet,
  // so that side's line is missing if the act silenced it.
  struct Case {
    const char* what;
    // Acts from the zone's first listener on its first Enter.
    std::function<void(Collider* zone, Collider* other)> act;
    Journal expected;
  };
  const Case cases[] = {
      {"zone deactivates itself",
       [](Collider* zone, Collider*) { zone->gameObject()->SetActive(false); },
       {"Zone.Enter(Mover)"}},
      {"zone deactivates the mover",
       [](Collider*, Collider* other) { other->gameObject()->SetActive(false); },
       {"Zone.Enter(Mover)"}},
      {"zone destroys the mover",
       [](Collider*, Collider* other) { GameObject::Destroy(other->gameObject()); },
       {"Zone.Enter(Mover)"}},
      {"zone disables its own collider",
       [](Collider* zone, Collider*) { zone->SetEnabled(false); },
       {"Zone.Enter(Mover)"}},
      {"zone disables its second listener",
       [](Collider* zone, Collider*) {
         // Components are listed in the order they were added, so index 1 is the listener tagged
         // Zone2, which is next in line when this runs.
         zone->gameObject()->GetComponents<Listener>()[1]->SetEnabled(false);
       },
       // "Zone2" (the second listener) never speaks.
       {"Zone.Enter(Mover)", "Mover.Enter(Zone)", "Zone.Enter(Mover2)", "Mover2.Enter(Zone)"}},
  };
  for (const Case& c : cases) {
    core::Runtime::Reset();
    j.clear();
    auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->SetIsTrigger(true);
    // The callback refers to locals of this iteration, so no step may run between its end and the
    // Reset of the next. The flag limits the act to one run, as Mover2 would otherwise trigger it
    // again.
    bool acted = false;
    zone->gameObject()->AddComponent<Listener>(&j, "",
                                               [&](const std::string& event, Collider* other) {
                                                 if (acted || event != "Enter") return;
                                                 acted = true;
                                                 c.act(zone, other);
                                               });
    zone->gameObject()->AddComponent<Listener>(&j, "Zone2");
    Mover({0, 0, 0});
    // A second mover shows that the disabled listener stays silent for later pairs too, while the
    // first one keeps hearing them.
    if (std::string(c.what) == "zone disables its second listener") {
      Mover({0, 0.2f, 0}, "Mover2");
    }
    core::FrameDriver::Step(kStep);
    EXPECT_EQ(Take(), c.expected) << c.what;
    core::FrameDriver::Step(kStep);
    Journal later = Take();
    if (std::string(c.what) == "zone disables its second listener") {
      EXPECT_EQ(later, (Journal{"Zone.Stay(Mover)", "Mover.Stay(Zone)", "Zone.Stay(Mover2)",
                                "Mover2.Stay(Zone)"}))
          << c.what;
    } else {
      // The pair is gone for good: the following step brings neither a Stay nor an Exit for it.
      EXPECT_EQ(later, Journal{}) << c.what;
    }
  }
}

// Who hears a pair is not found anew for every event: a change of listeners between two steps
// of one overlap must reach the very next event.
TEST_F(TriggerTest, ListenersThatComeOrGoWhileAPairLastsHearTheNextEvent) {
  // Each case changes who listens without touching the overlap itself, so the next event must be a
  // Stay and not a new Enter.
  struct Case {
    const char* what;
    std::function<void(GameObject* zone, GameObject* hero)> change;
    Journal expected;
  };
  const Case cases[] = {
      {"a listener joins the zone",
       [&](GameObject* zone, GameObject*) { zone->AddComponent<Listener>(&j, "Zone2"); },
       {"Zone.Stay(Feet)", "Zone2.Stay(Feet)", "Hero.Stay(Zone)"}},
      {"a listener joins the body's object",
       [&](GameObject*, GameObject* hero) { hero->AddComponent<Listener>(&j, "Hero2"); },
       {"Zone.Stay(Feet)", "Hero.Stay(Zone)", "Hero2.Stay(Zone)"}},
      {"the zone's listener is destroyed",
       [](GameObject* zone, GameObject*) { GameObject::Destroy(zone->GetComponent<Listener>()); },
       {"Hero.Stay(Zone)"}},
      {"the body goes: its object no longer hears the feet",
       [](GameObject*, GameObject* hero) { GameObject::Destroy(hero->GetComponent<Rigidbody>()); },
       {"Zone.Stay(Feet)"}},
  };
  for (const Case& c : cases) {
    core::Runtime::Reset();
    j.clear();
    GameObject* zone = Zone()->gameObject();
    GameObject* hero = Object("Hero", {0, 0, 0});
    hero->AddComponent<Rigidbody>()->SetIsKinematic(true);
    hero->AddComponent<Listener>(&j);
    Sphere("Feet", {0, 0, 0}, 0.5f, 0, hero);
    // Two steps, so the pair has already delivered both an Enter and a Stay to the old listeners
    // before the change.
    core::FrameDriver::StepFrames(2, kStep);
    EXPECT_EQ(Take(), (Journal{"Zone.Enter(Feet)", "Hero.Enter(Zone)", "Zone.Stay(Feet)",
                               "Hero.Stay(Zone)"}))
        << c.what;
    c.change(zone, hero);
    core::FrameDriver::Step(kStep);
    // In the last case Feet has no listener of its own and no body leads to Hero any more, so only
    // the zone's line remains.
    EXPECT_EQ(Take(), c.expected) << c.what;
  }
}

TEST_F(TriggerTest, ManyListenersOnOneObjectAllHearInTheirOrder) {
  GameObject* zone = Zone()->gameObject();
  // Adds five listeners to the one Zone() brings, six in all.
  for (int i = 2; i <= 6; ++i) zone->AddComponent<Listener>(&j, "Zone" + std::to_string(i));
  Mover({0, 0, 0});
  Journal expected;
  // Each event reaches all six zone listeners in the order they were added and then the mover: 7
  // lines a step, 21 over three steps.
  for (const char* event : {"Enter", "Stay", "Stay"}) {
    expected.push_back(std::string("Zone.") + event + "(Mover)");
    for (int i = 2; i <= 6; ++i) {
      expected.push_back("Zone" + std::to_string(i) + "." + event + "(Mover)");
    }
    expected.push_back(std::string("Mover.") + event + "(Zone)");
  }
  core::FrameDriver::StepFrames(3, kStep);
  EXPECT_EQ(Take(), expected);
}

TEST_F(TriggerTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
  // Must exist before the step, so that it catches the error logged during dispatch.
  core::LogCapture log;
  auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->SetIsTrigger(true);
  zone->gameObject()->AddComponent<Listener>(
      &j, "", [](const std::string&, Collider*) { throw std::runtime_error("boom"); });
  zone->gameObject()->AddComponent<Listener>(&j, "Zone2");
  Mover({0, 0, 0});
  core::FrameDriver::Step(kStep);
  // The throwing listener's own line is there because it is written before the action runs. The
  // exception stops neither the next listener on that object nor the other side.
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Mover)", "Zone2.Enter(Mover)", "Mover.Enter(Zone)"}));
  EXPECT_TRUE(log.Contains(core::LogLevel::Error, "boom"));
}

TEST_F(TriggerTest, PausedTimeDeliversNothing) {
  Zone();
  Mover({0, 0, 0});
  // Frames still pass at scale 0, but no physics step comes of them.
  core::Time::SetTimeScale(0);
  core::FrameDriver::StepFrames(3, kStep);
  EXPECT_EQ(Take(), Journal{});
  core::Time::SetTimeScale(1);
  core::FrameDriver::Step(kStep);
  // An Enter, not a Stay: the paused frames did not count as the start of the overlap.
  EXPECT_EQ(Take(), (Journal{"Zone.Enter(Mover)", "Mover.Enter(Zone)"}));
}

}  // namespace
}  // namespace engine::physics::testing
