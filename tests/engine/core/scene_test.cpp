/*
 * Exercises scene loading, templates, deep copies, startup hooks, transforms and hierarchy change
 * tracking on top of the CoreTest fixture. Scenes and templates are registered as builder
 * functions under a path, and loading or instantiating runs the builder to create the objects.
 * Scenes, hooks and the hierarchy version are reached through static calls, so tests share that
 * state and must register what they use. Asynchronous loads and routines are advanced by stepping
 * frames by hand, which lets a test check the state between steps.
 */
#include "fixture.h"

namespace engine::core::testing {
namespace {

using SceneTest = CoreTest;

// Carries a plain value and an object reference, so a copy can be checked for both copied data and
// redirected references.
struct Marker : Component {
  int value = 0;
  Ref<GameObject> target;
  // Passes the copy's map on to target. The deep copy test relies on this to point the copied
  // Marker at the copied label.
  void RemapReferences(const RefRemap& map) override { target.Remap(map); }
};

// Registers two builders without creating any objects; FirstRoot and SecondRoot appear once their
// scene is loaded.
void RegisterScenes() {
  SceneManager::Register("Assets/Test/First", [](Scene&) {
    auto* root = GameObject::Create("FirstRoot");
    root->AddComponent<Marker>()->value = 1;
  });
  SceneManager::Register("Assets/Test/Second", [](Scene&) {
    auto* root = GameObject::Create("SecondRoot");
    GameObject::Create("Child", root)->AddComponent<Marker>()->value = 2;
  });
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercentAndPersistentObjectsSurvive) {
  RegisterScenes();
  ASSERT_TRUE(SceneManager::LoadImmediate("Assets/Test/First"));
  EXPECT_EQ(SceneManager::activeScene()->name(), "First");

  // A persistent object whose routine keeps running across the load.
  struct Keeper : Component {
    int ticks = 0;
    void Start() override {
      // The lambda captures nothing and takes the component as a parameter. Parameters are copied
      // into the coroutine frame, while captures would live in the temporary lambda and be gone
      // when the routine resumes.
      StartRoutine([](Keeper* k) -> Routine {
        while (true) {
          co_await NextFrame();
          k->ticks++;
        }
      }(this));
    }
  };
  auto* keeperObject = GameObject::Create("Keeper");
  auto* keeper = keeperObject->AddComponent<Keeper>();
  SceneManager::DontDestroyOnLoad(keeperObject);
  // A Ref tests false once its object is destroyed, so it can be checked after the load, where a
  // raw pointer would dangle.
  Ref<GameObject> firstRoot(FindObjectByName("FirstRoot"));
  ASSERT_TRUE(firstRoot);

  auto op = SceneManager::LoadAsync("Assets/Test/Second.scene");
  ASSERT_NE(op, nullptr);
  // Must be set before the first step, or the load could activate the scene before the hold
  // applies.
  op->SetAllowSceneActivation(false);
  // However many frames pass, a held load stays at 0.9 and the old scene's objects stay alive.
  FrameDriver::StepFrames(3);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(firstRoot);
  op->SetAllowSceneActivation(true);
  FrameDriver::Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_FALSE(firstRoot);
  EXPECT_EQ(SceneManager::activeScene()->name(), "Second");
  EXPECT_NE(FindObjectByName("Child"), nullptr);
  // Sampled after the switch, so the two further ticks prove the routine still runs in the new
  // scene.
  int before = keeper->ticks;
  FrameDriver::StepFrames(2);
  EXPECT_EQ(keeper->ticks, before + 2);
  EXPECT_TRUE(keeperObject->scene()->persistent());
}

TEST_F(SceneTest, PathsResolveWithOrWithoutTheSceneExtensionOnly) {
  RegisterScenes();
  // Registered with the extension but stored without it, so both spellings resolve to
  // Assets/Test/Arena.v2.
  SceneManager::Register("Assets/Test/Arena.v2.scene", [](Scene&) {});
  const struct {
    const char* path;
    const char* resolved;
  } cases[] = {
      {"Assets/Test/First", "Assets/Test/First"},
      {"Assets/Test/First.scene", "Assets/Test/First"},
      {"Assets/Test/Arena.v2", "Assets/Test/Arena.v2"},  // a dot in the name stays
      {"Assets/Test/Arena.v2.scene", "Assets/Test/Arena.v2"},
      {"Assets/Test/First.level", ""},  // another extension names another file
      {"Assets/Test/Arena", ""},
      {".scene", ""},
  };
  // An empty result means no registered scene matches. Only a trailing .scene is removed: cutting
  // at the last dot would turn Arena.v2 into Arena and First.level into First.
  for (const auto& c : cases) EXPECT_EQ(SceneManager::Resolve(c.path), c.resolved) << c.path;
  SceneManager::LoadImmediate("Assets/Test/Arena.v2.scene");
  EXPECT_EQ(SceneManager::activeScene()->name(), "Arena.v2");
}

TEST_F(SceneTest, SceneLoadedHandlersRunByOrderAndUnknownPathsFail) {
  RegisterScenes();
  LogCapture log;
  std::vector<std::string> calls;
  auto late =
      SceneManager::SubscribeSceneLoaded([&](Scene& s) { calls.push_back("late:" + s.name()); });
  // Subscribed second but called first, because its explicit order places it ahead of the handler
  // with the default order.
  auto first = SceneManager::SubscribeSceneLoaded([&](Scene&) { calls.push_back("settings"); },
                                                  scene_loaded_order::kSettings);
  SceneManager::LoadImmediate("Assets/Test/First");
  EXPECT_EQ(calls, (std::vector<std::string>{"settings", "late:First"}));
  // An unknown path yields a null operation and an error naming the path, so callers must check
  // the result before using it.
  EXPECT_EQ(SceneManager::LoadAsync("Assets/Test/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Assets/Test/Missing"));
}

TEST_F(SceneTest, TemplatesInstantiateUnderParentNamedLikeTheTemplate) {
  auto tmpl = Templates::Register("Prefabs/Crate", [](GameObject* parent) {
    // The name given here is replaced on instantiation by the last part of the template path,
    // Crate.
    auto* root = GameObject::Create("built", parent);
    root->transform().SetLocalPosition({0, 1, 0});
    auto* lid = GameObject::Create("Lid", root);
    root->AddComponent<Marker>()->target = lid;
    return root;
  });
  auto* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({5, 0, 0});
  GameObject* crate = Instantiate(*tmpl, parent);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->name(), "Crate");
  EXPECT_EQ(crate->parent(), parent);
  // The local offset (0, 1, 0) is kept under the parent at (5, 0, 0), giving a world position of
  // (5, 1, 0).
  EXPECT_NEAR(crate->transform().position().x, 5, 1e-5);
  EXPECT_NEAR(crate->transform().position().y, 1, 1e-5);
  EXPECT_EQ(Templates::Find("Prefabs/Crate"), tmpl);
}

TEST_F(SceneTest, DeepCopyRemapsReferencesInsideTheTree) {
  auto* original = GameObject::Create("Card");
  auto* label = GameObject::Create("Label", original);
  auto* outside = GameObject::Create("Outside");
  auto* m = original->AddComponent<Marker>();
  m->value = 9;
  m->target = label;
  auto* n = label->AddComponent<Marker>();
  // Points out of the copied tree, so the map has no replacement for it and the copy must keep the
  // same object.
  n->target = outside;
  label->SetActive(false);

  GameObject* copy = Instantiate(original, nullptr);
  ASSERT_NE(copy, nullptr);
  auto* cm = copy->GetComponent<Marker>();
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(cm->value, 9);
  GameObject* copiedLabel = copy->transform().Find("Label")->gameObject();
  EXPECT_EQ(cm->target.get(), copiedLabel);                               // inside: remapped
  EXPECT_EQ(copiedLabel->GetComponent<Marker>()->target.get(), outside);  // outside: kept
  EXPECT_FALSE(copiedLabel->activeSelf());
  // The copied root is active, so its Marker is awoken within Instantiate, with no frame step
  // needed.
  EXPECT_TRUE(cm->awoken());
}

TEST_F(SceneTest, StartupHooksRunByStage) {
  std::vector<std::string> calls;
  StartupHooks::Register(StartupHooks::Stage::Reset, "test.reset",
                         [&] { calls.push_back("reset"); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "test.boot",
                         [&] { calls.push_back("boot"); });
  // Both hooks are already registered, so a Run that ignored its stage would add more than the two
  // expected entries.
  StartupHooks::Run(StartupHooks::Stage::Reset);
  StartupHooks::Run(StartupHooks::Stage::BeforeFirstScene);
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "boot"}));
  // The hooks hold a reference to the local calls vector, so they must be removed before the test
  // returns or a later Run would write to a dead object.
  StartupHooks::Unregister("test.reset");
  StartupHooks::Unregister("test.boot");
}

TEST_F(SceneTest, TransformsComposeAndConvert) {
  auto* parent = GameObject::Create("P");
  parent->transform().SetPosition({1, 0, 0});
  parent->transform().SetRotation(math::Euler(0, 90, 0));
  parent->transform().SetLocalScale({2, 2, 2});
  auto* child = GameObject::Create("C", parent);
  child->transform().SetLocalPosition({0, 0, 1});
  // +90 yaw turns +Z toward +X; scale 2.
  Vector3 p = child->transform().position();
  // The local point (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and shifts by the parent's
  // position to (3, 0, 0).
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  // The inverse undoes these steps in reverse: subtract the position, turn back, then divide by
  // the scale, giving z = 1.
  Vector3 back = parent->transform().InverseTransformPoint(p);
  EXPECT_NEAR(back.z, 1, 1e-5);
  EXPECT_NEAR(child->transform().forward().x, 1, 1e-5);
  EXPECT_NEAR(child->transform().lossyScale().y, 2, 1e-5);
  uint64_t stamp = child->transform().changeStamp();
  parent->transform().SetPosition({0, 0, 0});
  EXPECT_NE(child->transform().changeStamp(), stamp);
  EXPECT_NEAR(child->transform().position().x, 2, 1e-5);
  // Moved twice with no read in between: the second move still shows two levels down.
  auto* grandchild = GameObject::Create("G", child);
  EXPECT_NEAR(grandchild->transform().position().x, 2, 1e-5);
  parent->transform().SetPosition({1, 0, 0});
  // The stamp is taken after the first move without reading a position. An update that skipped
  // descendants already marked as stale would leave it unchanged on the second move.
  stamp = grandchild->transform().changeStamp();
  parent->transform().SetPosition({2, 0, 0});
  EXPECT_NE(grandchild->transform().changeStamp(), stamp);
  EXPECT_NEAR(grandchild->transform().position().x, 4, 1e-5);
}

// Which objects of the tree Root { A { A1 }, B } see a change of their own subtree or of their
// ancestors' places: systems that watch one subtree rely on every relevant change showing.
TEST_F(SceneTest, HierarchyChangesShowOnTheChangedSubtreeAndBelowMovedAncestorsOnly) {
  // The change is a plain function pointer, so the table's lambdas must not capture. The four
  // flags are the expected HierarchyChangedSince answers for the objects of the same name.
  struct Case {
    const char* what;
    void (*change)(GameObject* root, GameObject* a, GameObject* a1, GameObject* b);
    bool root, a, a1, b;
  };
  const Case cases[] = {
      {"an object created under A1",
       [](GameObject*, GameObject*, GameObject* a1, GameObject*) { GameObject::Create("N", a1); },
       true, true, true, false},
      {"A1 moved under B",
       [](GameObject*, GameObject*, GameObject* a1, GameObject* b) {
         // Both the old and the new parent change, so A and B report it as well as the moved A1.
         a1->transform().SetParent(&b->transform());
       },
       true, true, true, true},
      {"B put before A",
       [](GameObject*, GameObject*, GameObject*, GameObject* b) {
         // A's index shifts from 0 to 1, yet A and A1 report nothing: only the object that was
         // moved and its ancestors do.
         b->transform().SetSiblingIndex(0);
       },
       true, false, false, true},
      {"A deactivated",
       [](GameObject*, GameObject* a, GameObject*, GameObject*) { a->SetActive(false); }, true,
       true, true, false},
      {"A1 destroyed",
       [](GameObject*, GameObject*, GameObject* a1, GameObject*) { GameObject::Destroy(a1); }, true,
       true, true, false},
      {"a component added to B",
       [](GameObject*, GameObject*, GameObject*, GameObject* b) { b->AddComponent<Marker>(); },
       true, false, false, true},
      {"the root moved among the roots",
       [](GameObject* root, GameObject*, GameObject*, GameObject*) {
         root->transform().SetSiblingIndex(0);
       },
       true, true, true, true},
      {"an unrelated root created",
       [](GameObject*, GameObject*, GameObject*, GameObject*) { GameObject::Create("Other"); },
       false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime::Reset();
    // Occupies the first root position, so moving Root to index 0 is a real change of order.
    GameObject::Create("Before");
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", root);
    auto* a1 = GameObject::Create("A1", a);
    auto* b = GameObject::Create("B", root);
    // Taken once the tree is built, so its construction does not count as a change.
    uint64_t seen = Runtime::hierarchyVersion();
    c.change(root, a, a1, b);
    // The global version rises in every row, even for an unrelated root where all four flags stay
    // false, so it alone cannot tell which subtree changed.
    EXPECT_GT(Runtime::hierarchyVersion(), seen);
    EXPECT_EQ(root->HierarchyChangedSince(seen), c.root);
    EXPECT_EQ(a->HierarchyChangedSince(seen), c.a);
    // The row that destroys A1 still queries it here, so the object must remain readable after
    // Destroy returns.
    EXPECT_EQ(a1->HierarchyChangedSince(seen), c.a1);
    EXPECT_EQ(b->HierarchyChangedSince(seen), c.b);
  }
}

}  // namespace
}  // namespace engine::core::testing
