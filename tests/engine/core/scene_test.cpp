#include "fixture.h"

namespace engine::core::testing {
namespace {

using SceneTest = CoreTest;

struct Marker : Component {
  int value = 0;
  Ref<GameObject> target;
  void RemapReferences(const RefRemap& map) override { target.Remap(map); }
};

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
  Ref<GameObject> firstRoot(FindObjectByName("FirstRoot"));
  ASSERT_TRUE(firstRoot);

  auto op = SceneManager::LoadAsync("Assets/Test/Second.scene");
  ASSERT_NE(op, nullptr);
  op->SetAllowSceneActivation(false);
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
  int before = keeper->ticks;
  FrameDriver::StepFrames(2);
  EXPECT_EQ(keeper->ticks, before + 2);
  EXPECT_TRUE(keeperObject->scene()->persistent());
}

TEST_F(SceneTest, PathsResolveWithOrWithoutTheSceneExtensionOnly) {
  RegisterScenes();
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
  auto first = SceneManager::SubscribeSceneLoaded([&](Scene&) { calls.push_back("settings"); },
                                                  scene_loaded_order::kSettings);
  SceneManager::LoadImmediate("Assets/Test/First");
  EXPECT_EQ(calls, (std::vector<std::string>{"settings", "late:First"}));
  EXPECT_EQ(SceneManager::LoadAsync("Assets/Test/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Assets/Test/Missing"));
}

TEST_F(SceneTest, TemplatesInstantiateUnderParentNamedLikeTheTemplate) {
  auto tmpl = Templates::Register("Prefabs/Crate", [](GameObject* parent) {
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
  EXPECT_TRUE(cm->awoken());
}

TEST_F(SceneTest, StartupHooksRunByStage) {
  std::vector<std::string> calls;
  StartupHooks::Register(StartupHooks::Stage::Reset, "test.reset",
                         [&] { calls.push_back("reset"); });
  StartupHooks::Register(StartupHooks::Stage::BeforeFirstScene, "test.boot",
                         [&] { calls.push_back("boot"); });
  StartupHooks::Run(StartupHooks::Stage::Reset);
  StartupHooks::Run(StartupHooks::Stage::BeforeFirstScene);
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "boot"}));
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
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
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
  stamp = grandchild->transform().changeStamp();
  parent->transform().SetPosition({2, 0, 0});
  EXPECT_NE(grandchild->transform().changeStamp(), stamp);
  EXPECT_NEAR(grandchild->transform().position().x, 4, 1e-5);
}

}  // namespace
}  // namespace engine::core::testing
