#include <algorithm>
#include <functional>
#include <utility>

#include "fixture.h"

namespace engine::core::testing {
namespace {

using Journal = std::vector<std::string>;

using LifecycleTest = CoreTest;

TEST_F(LifecycleTest, AddingToActiveObjectRunsAwakeAndOnEnableAtOnceAndStartBeforeFirstUpdate) {
  auto* go = GameObject::Create("A");
  go->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable"}));
  FrameDriver::Step(0.01);  // below one fixed step
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ConstructionScopeDefersAwakeUntilTheWholeTreeExists) {
  // A root component that looks at its children in Awake must see every child component.
  struct Root : Component {
    size_t seen = 0;
    void Awake() override { seen = gameObject()->GetComponentsInChildren<Recorder>(true).size(); }
  };
  Root* root = nullptr;
  {
    ConstructionScope scope;
    auto* r = GameObject::Create("Root");
    root = r->AddComponent<Root>();
    auto* a = GameObject::Create("A", r);
    a->AddComponent<Recorder>();
    auto* b = GameObject::Create("B", a);
    b->SetActive(false);
    b->AddComponent<Recorder>();
    EXPECT_FALSE(root->awoken());
  }
  EXPECT_TRUE(root->awoken());
  EXPECT_EQ(root->seen, 2u);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationOnly) {
  auto* go = GameObject::Create("A");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>(&j);
  EXPECT_TRUE(j.empty());
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(j, (Journal{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}));
  EXPECT_TRUE(r->awoken());
}

TEST_F(LifecycleTest, DisableCascadesThroughSubtreeSynchronously) {
  auto* parent = GameObject::Create("P");
  auto* child = GameObject::Create("C", parent);
  auto* grandchild = GameObject::Create("G", child);
  auto* hidden = GameObject::Create("H", child);
  hidden->SetActive(false);
  parent->AddComponent<Recorder>(&j);
  child->AddComponent<Recorder>(&j);
  grandchild->AddComponent<Recorder>(&j);
  hidden->AddComponent<Recorder>(&j);
  j.clear();
  parent->SetActive(false);
  EXPECT_EQ(j, (Journal{"P.OnDisable", "C.OnDisable", "G.OnDisable"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());
  EXPECT_TRUE(grandchild->activeSelf());
  j.clear();
  parent->SetActive(true);
  // The object that is inactive itself stays asleep.
  EXPECT_EQ(j, (Journal{"P.OnEnable", "C.OnEnable", "G.OnEnable"}));
  EXPECT_FALSE(hidden->activeInHierarchy());
}

TEST_F(LifecycleTest, EnableAndDisableInsideCallbacks) {
  // A component that turns its own object off in OnEnable, and one that re-enables a sibling
  // from OnDisable: the cascades must nest without losing or duplicating a callback.
  struct SelfOff : Component {
    int enables = 0, disables = 0;
    void OnEnable() override {
      if (++enables == 1) gameObject()->SetActive(false);
    }
    void OnDisable() override { disables++; }
  };
  auto* go = GameObject::Create("A");
  auto* c = go->AddComponent<SelfOff>();
  EXPECT_EQ(c->enables, 1);
  EXPECT_EQ(c->disables, 1);
  EXPECT_FALSE(go->activeSelf());
  go->SetActive(true);
  EXPECT_EQ(c->enables, 2);
  EXPECT_EQ(c->disables, 1);

  struct Toggler : Component {
    Component* other = nullptr;
    void OnDisable() override { other->SetEnabled(false); }
  };
  auto* b = GameObject::Create("B");
  auto* rec = b->AddComponent<Recorder>(&j);
  auto* t = b->AddComponent<Toggler>();
  t->other = rec;
  j.clear();
  t->SetEnabled(false);
  EXPECT_EQ(j, (Journal{"B.OnDisable"}));
  EXPECT_FALSE(rec->enabled());
}

TEST_F(LifecycleTest, ComponentDisabledSkipsUpdateAndStartWaitsUntilEnabled) {
  auto* go = GameObject::Create("A");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  FrameDriver::StepFrames(3);
  EXPECT_EQ(r->updates, 0);
  EXPECT_FALSE(r->started());
  r->SetEnabled(true);
  FrameDriver::Step();
  EXPECT_TRUE(r->started());
  EXPECT_EQ(r->updates, 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredButHandlesReadGoneAtOnce) {
  auto* go = GameObject::Create("A");
  auto* child = GameObject::Create("B", go);
  auto* r = child->AddComponent<Recorder>(&j);
  Ref<GameObject> ref(go);
  Ref<Recorder> cref(r);
  GameObject::Destroy(go);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(j, (Journal{"B.Awake", "B.OnEnable", "B.OnDisable", "B.OnDestroy"}));
  // Memory lives until the end of the frame: the raw pointer is still readable here.
  EXPECT_EQ(child->name(), "B");
  EXPECT_EQ(FindObjectByName("A"), nullptr);
  FrameDriver::Step();
  EXPECT_EQ(Runtime::liveObjectCount(), 0u);
  // A new object never inherits the old handle, even if it reuses the slot.
  auto* fresh = GameObject::Create("C");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

// Handles check the table through a copy of where its storage lies: growing it moves that.
TEST_F(LifecycleTest, HandlesReadTrueWhileTheObjectTableGrowsUnderThem) {
  auto* first = GameObject::Create("First");
  Ref<GameObject> firstRef(first);
  std::vector<Ref<GameObject>> more;
  const size_t grown = ObjectTable::LiveCount() * 4 + 4096;
  for (size_t i = 0; i < grown; ++i) more.emplace_back(GameObject::Create("More"));
  EXPECT_EQ(firstRef.get(), first);
  EXPECT_EQ(more.back()->name(), "More");
  GameObject::Destroy(first);
  GameObject::Destroy(more.back().get());
  EXPECT_FALSE(firstRef);
  EXPECT_FALSE(more.back());
  EXPECT_TRUE(more.front());
}

TEST_F(LifecycleTest, DestroyDuringUpdateOfAnotherSkipsItsRemainingCallbacks) {
  struct Killer : Component {
    Ref<GameObject> victim;
    void Update() override { GameObject::Destroy(victim.get()); }
  };
  auto* k = GameObject::Create("K");
  k->AddComponent<Killer>();
  auto* v = GameObject::Create("V");
  v->AddComponent<Recorder>(&j);
  k->GetComponent<Killer>()->victim = v;
  j.clear();
  FrameDriver::Step(0.001);
  // The killer updates first, so the victim never gets its Update or LateUpdate.
  EXPECT_EQ(j, (Journal{"V.Start", "V.OnDisable", "V.OnDestroy"}));
  FrameDriver::Step();
  EXPECT_EQ(Runtime::liveObjectCount(), 1u);
}

TEST_F(LifecycleTest, UpdateOrderIsExecutionOrderThenCreationOrder) {
  struct Early : Recorder {
    using Recorder::Recorder;
    int executionOrder() const override { return -10; }
  };
  GameObject::Create("First")->AddComponent<Recorder>(&j);
  GameObject::Create("Second")->AddComponent<Recorder>(&j);
  GameObject::Create("Early")->AddComponent<Early>(&j);
  j.clear();
  FrameDriver::Step(0.001);
  Journal updates;
  for (auto& e : j)
    if (e.ends_with(".Update")) updates.push_back(e);
  EXPECT_EQ(updates, (Journal{"Early.Update", "First.Update", "Second.Update"}));
}

TEST_F(LifecycleTest, ReEnabledComponentsKeepTheirUpdateOrder) {
  // Disabled components leave the frame lists; coming back they take their old place.
  GameObject* first = GameObject::Create("First");
  first->AddComponent<Recorder>(&j);
  GameObject* second = GameObject::Create("Second");
  auto* middle = second->AddComponent<Recorder>(&j);
  GameObject::Create("Third")->AddComponent<Recorder>(&j);
  FrameDriver::Step(0.001);
  second->SetActive(false);
  FrameDriver::StepFrames(2, 0.001);
  middle->SetEnabled(false);
  second->SetActive(true);  // the object is back but its component stays off
  FrameDriver::Step(0.001);
  first->SetActive(false);
  first->SetActive(true);  // off and on within one frame
  middle->SetEnabled(true);
  j.clear();
  FrameDriver::Step(0.001);
  Journal updates;
  for (auto& e : j)
    if (e.ends_with(".Update")) updates.push_back(e);
  EXPECT_EQ(updates, (Journal{"First.Update", "Second.Update", "Third.Update"}));
  EXPECT_EQ(middle->updates, 2) << "one frame before it went off, one after";
}

TEST_F(LifecycleTest, AComponentMadeAheadAndRenewedRunsWhereOneMadeAtItsFirstUseWould) {
  // A pool makes an object ahead, inactive; at its first use it is renewed and switched on, and
  // must then update after everything made before that moment, as a new one would. Renewed
  // still pending (the frame it was made) or long after; a woken one keeps its place.
  for (const int framesBeforeUse : {0, 3}) {
    SCOPED_TRACE(framesBeforeUse);
    j.clear();
    GameObject* ahead = GameObject::Create("Ahead");
    ahead->SetActive(false);
    auto* pooled = ahead->AddComponent<Recorder>(&j);
    GameObject* first = GameObject::Create("First");
    first->AddComponent<Recorder>(&j);
    FrameDriver::StepFrames(framesBeforeUse, 0.001);
    GameObject* later = GameObject::Create("Later");
    later->AddComponent<Recorder>(&j);
    Runtime::RenewCreationOrder(pooled);
    ahead->SetActive(true);
    FrameDriver::Step(0.001);
    // Used again after a rest: renewing a woken one changes nothing.
    ahead->SetActive(false);
    GameObject::Create("Last")->AddComponent<Recorder>(&j);
    Runtime::RenewCreationOrder(pooled);
    ahead->SetActive(true);
    j.clear();
    FrameDriver::Step(0.001);
    Journal updates;
    for (auto& e : j)
      if (e.ends_with(".Update")) updates.push_back(e);
    EXPECT_EQ(updates, (Journal{"First.Update", "Later.Update", "Ahead.Update", "Last.Update"}));
    EXPECT_EQ(pooled->updates, 2);
    // Its new place in creation order is one it can be destroyed from.
    const size_t live = Runtime::liveComponentCount();
    GameObject::Destroy(ahead);
    FrameDriver::Step(0.001);
    EXPECT_EQ(Runtime::liveComponentCount(), live - 1);
    Runtime::Reset();
  }
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    Recorder* spawned = nullptr;
    void Update() override {
      if (!spawned) spawned = GameObject::Create("New")->AddComponent<Recorder>();
    }
  };
  auto* s = GameObject::Create("S")->AddComponent<Spawner>();
  FrameDriver::Step();
  ASSERT_NE(s->spawned, nullptr);
  EXPECT_EQ(s->spawned->updates, 0);
  FrameDriver::Step();
  EXPECT_EQ(s->spawned->updates, 1);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedWithObjectNameAndFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  LogCapture log;
  auto* before = GameObject::Create("Before")->AddComponent<Recorder>();
  GameObject::Create("Bad")->AddComponent<Thrower>();
  auto* ok = GameObject::Create("Good")->AddComponent<Recorder>();
  FrameDriver::Step();
  FrameDriver::Step();
  EXPECT_EQ(before->updates, 2);
  EXPECT_EQ(ok->updates, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Bad\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST_F(LifecycleTest, RequiredSiblingIsAddedFirst) {
  struct Needed : Component {};
  struct Needs : Component {
    static void AddRequired(GameObject& g) { g.GetOrAddComponent<Needed>(); }
    bool sawSibling = false;
    void Awake() override { sawSibling = GetComponent<Needed>() != nullptr; }
  };
  auto* go = GameObject::Create("A");
  auto* n = go->AddComponent<Needs>();
  EXPECT_TRUE(n->sawSibling);
  go->AddComponent<Needs>();
  EXPECT_EQ(go->GetComponents<Needed>().size(), 1u);
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatorAndStopAtTimeScaleZero) {
  auto* r = GameObject::Create("A")->AddComponent<Recorder>();
  FrameDriver::Step(0.05);  // 2.5 steps of 0.02
  EXPECT_EQ(r->fixedUpdates, 2);
  FrameDriver::Step(0.01);  // accumulated 0.5 + 0.5 step
  EXPECT_EQ(r->fixedUpdates, 3);
  Time::SetTimeScale(0);
  FrameDriver::StepFrames(5, 0.05);
  EXPECT_EQ(r->fixedUpdates, 3);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(r->updates, 5);  // frames still run
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
}

TEST_F(LifecycleTest, TimeScalesGameTimeButNotUnscaledTime) {
  Time::SetTimeScale(0.5f);
  FrameDriver::StepFrames(10, 0.1);
  EXPECT_NEAR(Time::time(), 0.5, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-6);
  EXPECT_EQ(Time::frameCount(), 10u);
  Time::SetTimeScale(-3);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(LifecycleTest, HierarchyQueries) {
  auto* root = GameObject::Create("Root");
  auto* a = GameObject::Create("A", root);
  auto* b = GameObject::Create("B", a);
  auto* off = GameObject::Create("Off", root);
  off->SetActive(false);
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  auto* roff = off->AddComponent<Recorder>();
  EXPECT_EQ(b->GetComponentInParent<Recorder>(), rb);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(false).size(), 2u);
  auto all = root->GetComponentsInChildren<Recorder>(true);
  EXPECT_EQ(all, (std::vector<Recorder*>{ra, rb, roff}));
  EXPECT_EQ(root->transform().Find("A/B"), &b->transform());
  EXPECT_EQ(root->transform().Find("A/X"), nullptr);
  EXPECT_TRUE(b->IsUnder(root));
  EXPECT_FALSE(root->IsUnder(b));
  EXPECT_EQ(FindObjectsByType<Recorder>(false).size(), 2u);
  EXPECT_EQ(FindObjectsByType<Recorder>(true).size(), 3u);
  EXPECT_EQ(FindFirstObjectByType<Recorder>(), ra);
  EXPECT_EQ(FindObjectByName("Off"), nullptr);
  EXPECT_EQ(FindObjectByName("Off", true), off);
}

TEST_F(LifecycleTest, InterfaceLookupAndRefs) {
  struct ISource {
    virtual ~ISource() = default;
    virtual int Value() const = 0;
  };
  struct Source : Component, ISource {
    int Value() const override { return 7; }
  };
  auto* go = GameObject::Create("A");
  go->AddComponent<Source>();
  ISource* s = go->GetComponent<ISource>();
  ASSERT_NE(s, nullptr);
  Ref<ISource> ref(s);
  EXPECT_EQ(ref->Value(), 7);
  GameObject::Destroy(go);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, LookupsFollowComponentsComingAndGoing) {
  // Answers are remembered per object and type until its components change.
  struct ISource {
    virtual ~ISource() = default;
  };
  struct Source : Component, ISource {};
  auto* go = GameObject::Create("A");
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(go->GetComponent<ISource>(), nullptr);
  auto* first = go->AddComponent<Recorder>();
  auto* source = go->AddComponent<Source>();
  EXPECT_EQ(go->GetComponent<Recorder>(), first);
  EXPECT_EQ(go->GetComponent<ISource>(), static_cast<ISource*>(source));
  EXPECT_EQ(go->GetComponent<Component>(), first);
  auto* second = go->AddComponent<Recorder>();
  EXPECT_EQ(go->GetComponent<Recorder>(), first);
  GameObject::Destroy(first);
  EXPECT_EQ(go->GetComponent<Recorder>(), second);
  EXPECT_EQ(go->GetComponent<Component>(), source);
  GameObject::Destroy(source);
  EXPECT_EQ(go->GetComponent<ISource>(), nullptr);
  GameObject::Destroy(go);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a destroyed object holds nothing";
}

template <int N>
struct Kind : Component {};

// The answers of GetComponent for Kind<0> ... Kind<N - 1>, asked in that order.
template <size_t... I>
std::vector<Component*> AskKinds(GameObject* go, std::index_sequence<I...>) {
  return {go->GetComponent<Kind<static_cast<int>(I)>>()...};
}

TEST_F(LifecycleTest, LookupsKeptInTheObjectAndBeyondFollowNewComponents) {
  // More types than an object keeps answers for in itself: every remembered "none", near or
  // far, must give way once the component arrives, and come back when it goes.
  constexpr size_t kKinds = 24;  // an object keeps sixteen answers in itself
  auto* go = GameObject::Create("A");
  auto askAll = [go] { return AskKinds(go, std::make_index_sequence<kKinds>()); };
  const std::vector<Component*> none(kKinds, nullptr);
  EXPECT_EQ(askAll(), none);
  Component* first = go->AddComponent<Kind<0>>();
  Component* far = go->AddComponent<Kind<19>>();
  Component* last = go->AddComponent<Kind<23>>();
  std::vector<Component*> want = none;
  want[0] = first;
  want[19] = far;
  want[23] = last;
  EXPECT_EQ(askAll(), want);
  EXPECT_EQ(askAll(), want) << "asked again, from the remembered answers";
  GameObject::Destroy(far);
  want[19] = nullptr;
  EXPECT_EQ(askAll(), want);
  GameObject::Destroy(first);
  GameObject::Destroy(last);
  EXPECT_EQ(askAll(), none);
}

TEST_F(LifecycleTest, ComponentsLeavingAndRejoiningTheListsUpdateOncePerFrame) {
  // Lists are tidied only after something left them; whatever the order of comings and
  // goings, every component updates exactly once per frame it is on.
  struct Idle : Component {};  // leaves the update list after its first call
  auto* a = GameObject::Create("A")->AddComponent<Recorder>();
  auto* b = GameObject::Create("B")->AddComponent<Recorder>();
  GameObject::Create("Idle")->AddComponent<Idle>();
  FrameDriver::Step(0.001);
  struct Frame {
    std::function<void()> change;
    int a, b;
  } frames[] = {
      {[] {}, 2, 2},
      {[&] { a->SetEnabled(false); }, 2, 3},
      {[&] { a->SetEnabled(true); }, 3, 4},
      {[&] {
         b->gameObject()->SetActive(false);
         b->gameObject()->SetActive(true);
       },
       4, 5},
      {[&] {
         a->SetEnabled(false);
         GameObject::Create("C")->AddComponent<Recorder>();
       },
       4, 6},
      {[&] {
         a->SetEnabled(true);
         a->SetEnabled(false);
         a->SetEnabled(true);
       },
       5, 7},
      {[] {}, 6, 8},
  };
  int frame = 0;
  for (const Frame& f : frames) {
    f.change();
    FrameDriver::Step(0.001);
    EXPECT_EQ(a->updates, f.a) << "frame " << frame;
    EXPECT_EQ(a->lateUpdates, f.a) << "frame " << frame;
    EXPECT_EQ(b->updates, f.b) << "frame " << frame;
    EXPECT_EQ(b->lateUpdates, f.b) << "frame " << frame;
    ++frame;
  }
}

TEST_F(LifecycleTest, OneSwitchedOnOffAndOnAgainWithinAFrameGetsTheRestOfThatFrame) {
  // B has left the lists (switched off a frame ago). A, listed before it, switches it on and off
  // in its Update and on again in its LateUpdate: B joined the lists at the merge between, so
  // the LateUpdate walk still reaches it that frame, and from then on it runs every frame.
  struct Switcher : Component {
    Component* other = nullptr;
    bool act = false;
    void Update() override {
      if (!act) return;
      other->SetEnabled(true);
      other->SetEnabled(false);
    }
    void LateUpdate() override {
      if (act) other->SetEnabled(true);
      act = false;
    }
  };
  auto* a = GameObject::Create("A")->AddComponent<Switcher>();
  auto* b = GameObject::Create("B")->AddComponent<Recorder>();
  a->other = b;
  FrameDriver::Step(0.001);
  b->SetEnabled(false);
  FrameDriver::StepFrames(2, 0.001);
  ASSERT_EQ(b->lateUpdates, 1);
  a->act = true;
  FrameDriver::Step(0.001);
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(b->lateUpdates, 2);
  FrameDriver::StepFrames(2, 0.001);
  EXPECT_EQ(b->updates, 3);
  EXPECT_EQ(b->lateUpdates, 4);
}

TEST_F(LifecycleTest, WhateverLeavesTheListsInOneFrameTheRestKeepTheirOrder) {
  // A few leavers leave by a search each, many by a pass over the lists: either way everything
  // else updates once, in order, and the leavers come back to their places.
  struct Case {
    const char* what;
    std::vector<int> leavers;
    bool destroy;
  };
  const Case cases[] = {
      {"three switched off", {5, 6, 20}, false},
      {"thirty switched off", {}, false},
      {"three destroyed", {1, 10, 39}, true},
      {"thirty destroyed", {}, true},
  };
  constexpr int kCount = 40;
  for (Case c : cases) {
    if (c.leavers.empty()) {
      for (int i = 0; i < 30; ++i) c.leavers.push_back(i);
    }
    Runtime::Reset();
    j.clear();
    std::vector<Recorder*> all;
    for (int i = 0; i < kCount; ++i) {
      all.push_back(GameObject::Create("R" + std::to_string(i))->AddComponent<Recorder>(&j));
    }
    // One attached while its object is off updates only once the object is on, after the rest.
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    late->AddComponent<Recorder>(&j);
    FrameDriver::Step(0.001);
    auto updates = [&] {
      Journal out;
      for (const std::string& e : j)
        if (e.ends_with(".Update")) out.push_back(e.substr(0, e.size() - 7));
      j.clear();
      return out;
    };
    auto names = [&](bool withLeavers, bool withLate) {
      Journal out;
      for (int i = 0; i < kCount; ++i) {
        const bool leaver = std::find(c.leavers.begin(), c.leavers.end(), i) != c.leavers.end();
        if (withLeavers || !leaver) out.push_back("R" + std::to_string(i));
      }
      if (withLate) out.push_back("Late");
      return out;
    };
    EXPECT_EQ(updates(), names(true, false)) << c.what;
    for (int i : c.leavers) {
      if (c.destroy) {
        GameObject::Destroy(all[i]->gameObject());
      } else {
        all[i]->SetEnabled(false);
      }
    }
    FrameDriver::StepFrames(2, 0.001);
    const Journal two = names(false, false);
    Journal expected = two;
    expected.insert(expected.end(), two.begin(), two.end());
    EXPECT_EQ(updates(), expected) << c.what;
    const size_t living = kCount + 1 - (c.destroy ? c.leavers.size() : 0);
    EXPECT_EQ(Runtime::liveComponentCount(), living) << c.what;
    if (!c.destroy) {
      for (int i : c.leavers) all[i]->SetEnabled(true);
    }
    late->SetActive(true);
    for (int frame = 0; frame < 2; ++frame) {
      FrameDriver::Step(0.001);
      EXPECT_EQ(updates(), names(!c.destroy, true)) << c.what << ", frame " << frame;
    }
  }
}

TEST_F(LifecycleTest, OnlyComponentsWithAnOnGuiToRunKeepTheGuiPassBusy) {
  // The render system opens no GUI frame when nobody would draw in it: a type without an
  // OnGUI of its own must never count, one that inherits an override must.
  struct Plain : Component {};
  struct Box : Component {
    void OnGUI() override { ++calls; }
    int calls = 0;
  };
  struct InheritedBox : Box {};
  auto* plain = GameObject::Create("Plain");
  plain->AddComponent<Plain>();
  plain->AddComponent<Recorder>();
  FrameDriver::Step(0.001);
  EXPECT_FALSE(Runtime::HasGuiWork());
  Instantiate(plain);
  FrameDriver::Step(0.001);
  EXPECT_FALSE(Runtime::HasGuiWork()) << "a copy of a component without OnGUI";

  auto* box = GameObject::Create("Box")->AddComponent<InheritedBox>();
  EXPECT_FALSE(Runtime::HasGuiWork()) << "not started: the pass would skip it";
  FrameDriver::Step(0.001);
  EXPECT_TRUE(Runtime::HasGuiWork());
  auto* copy = Instantiate(box->gameObject())->GetComponent<InheritedBox>();
  FrameDriver::Step(0.001);
  Runtime::RunGuiPass();
  EXPECT_EQ(box->calls, 1);
  EXPECT_EQ(copy->calls, 1) << "a copy of a component with OnGUI draws too";

  box->SetEnabled(false);
  copy->gameObject()->SetActive(false);
  FrameDriver::Step(0.001);
  EXPECT_FALSE(Runtime::HasGuiWork()) << "disabled or inactive";
  copy->gameObject()->SetActive(true);
  FrameDriver::Step(0.001);
  EXPECT_TRUE(Runtime::HasGuiWork());
  GameObject::Destroy(copy->gameObject());
  EXPECT_FALSE(Runtime::HasGuiWork()) << "destroyed";
}

TEST_F(LifecycleTest, HooksAddedOrRemovedWhileHooksRunTakeEffectInOrder) {
  // A hook that removes a later one of its phase stops it at once; one added for a later phase
  // runs in the same frame, one added for its own phase from the next run on.
  Journal calls;
  int late = -1;
  int added = -1;
  std::vector<int> ids;
  ids.push_back(Runtime::AddHook(FramePhase::Tasks, [&] {
    calls.push_back("first");
    if (late >= 0) {
      Runtime::RemoveHook(late);
      late = -1;
    }
    if (added < 0) {
      added = Runtime::AddHook(FramePhase::Tasks, [&] { calls.push_back("added"); });
      ids.push_back(added);
      ids.push_back(Runtime::AddHook(FramePhase::Render, [&] { calls.push_back("render"); }));
    }
  }));
  late = Runtime::AddHook(FramePhase::Tasks, [&] { calls.push_back("late"); });
  ids.push_back(late);
  FrameDriver::Step(0.001);
  EXPECT_EQ(calls, (Journal{"first", "render"}));
  calls.clear();
  FrameDriver::Step(0.001);
  EXPECT_EQ(calls, (Journal{"first", "added", "render"}));
  for (int id : ids) Runtime::RemoveHook(id);
  calls.clear();
  FrameDriver::Step(0.001);
  EXPECT_EQ(calls, Journal{});
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisablesAndKeepsWorldPlacement) {
  auto* off = GameObject::Create("Off");
  off->transform().SetPosition({10, 0, 0});
  off->SetActive(false);
  auto* go = GameObject::Create("A");
  go->transform().SetPosition({1, 2, 3});
  go->AddComponent<Recorder>(&j);
  j.clear();
  go->transform().SetParent(&off->transform(), true);
  EXPECT_EQ(j, (Journal{"A.OnDisable"}));
  EXPECT_NEAR(go->transform().position().x, 1, 1e-5);
  EXPECT_NEAR(go->transform().localPosition().x, -9, 1e-5);
  go->transform().SetParent(nullptr, false);
  EXPECT_NEAR(go->transform().position().x, -9, 1e-5);
  EXPECT_TRUE(go->activeInHierarchy());
}

TEST_F(LifecycleTest, IdsAfterAFullResetRepeatThoseOfTheFirstRun) {
  // Seeded runs replay exactly only if objects get the same ids each time.
  auto run = [] {
    std::vector<uint32_t> ids;
    for (int i = 0; i < 5; ++i) {
      auto* g = GameObject::Create("G");
      ids.push_back(g->instanceId());
      ids.push_back(g->AddComponent<Recorder>()->instanceId());
      if (i == 2) GameObject::Destroy(g);
    }
    FrameDriver::Step();
    ids.push_back(GameObject::Create("After")->instanceId());
    return ids;
  };
  auto first = run();
  Runtime::Reset();
  EXPECT_EQ(run(), first);
}

TEST_F(LifecycleTest, SiblingOrder) {
  auto* p = GameObject::Create("P");
  auto* a = GameObject::Create("A", p);
  auto* b = GameObject::Create("B", p);
  auto* c = GameObject::Create("C", p);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(p->transform().GetChild(0)->gameObject(), b);
  EXPECT_EQ(p->transform().GetChild(2)->gameObject(), a);
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(c->transform().GetSiblingIndex(), 0u);
  EXPECT_EQ(a->transform().GetSiblingIndex(), 2u);
}

}  // namespace
}  // namespace engine::core::testing
