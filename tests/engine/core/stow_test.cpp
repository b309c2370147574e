// Stowed trees (pools of whole objects): put away as a destroyed tree would be, brought back as a
// tree made at that moment would come.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace engine::core::testing {
namespace {

using Journal = std::vector<std::string>;

// A recorder that also hears the pool's own two callbacks.
class Pooled : public Recorder {
 public:
  explicit Pooled(Journal* journal, std::string tag, int* alive = nullptr)
      : Recorder(journal, tag), journal_(journal), tag_(std::move(tag)), alive_(alive) {
    if (alive_) ++*alive_;
  }
  ~Pooled() override {
    if (alive_) --*alive_;
  }
  void OnStowed() override { journal_->push_back(tag_ + ".OnStowed"); }
  void OnRevived() override { journal_->push_back(tag_ + ".OnRevived"); }

 private:
  Journal* journal_;
  std::string tag_;
  int* alive_ = nullptr;
};

class StowTest : public CoreTest {
 protected:
  // "Root" (component "R") with a child "Child" (component "C").
  GameObject* Tree(GameObject* parent = nullptr, int* alive = nullptr) {
    GameObject* root = GameObject::Create("Root", parent);
    root->AddComponent<Pooled>(&j, "R", alive);
    GameObject::Create("Child", root)->AddComponent<Pooled>(&j, "C", alive);
    return root;
  }
  static GameObject* ChildOf(GameObject* g) { return g->transform().GetChild(0)->gameObject(); }
  // The slots of the tree, top down (object, its components, then its children).
  static std::vector<uint32_t> Slots(GameObject* root) {
    std::vector<uint32_t> out;
    root->VisitHierarchy([&](GameObject* g) {
      out.push_back(g->instanceId());
      for (const auto& c : g->components()) out.push_back(c->instanceId());
      return true;
    });
    return out;
  }
  Journal Take() {
    Journal out;
    out.swap(j);
    return out;
  }
  Journal Updates() {
    Journal out;
    for (const std::string& e : Take()) {
      if (e.ends_with(".Update")) out.push_back(e);
    }
    return out;
  }
};

TEST_F(StowTest, AStowedTreeReadsAsGoneAndNoWalkFindsIt) {
  GameObject* root = Tree();
  GameObject* child = ChildOf(root);
  Ref<GameObject> rootRef(root);
  Ref<GameObject> childRef(child);
  Ref<Pooled> componentRef(child->GetComponent<Pooled>());
  const size_t objects = Runtime::liveObjectCount();
  const size_t components = Runtime::liveComponentCount();
  FrameDriver::Step(0.01);
  Take();

  root->Stow();
  EXPECT_EQ(Take(), (Journal{"R.OnDisable", "C.OnDisable"}));
  EXPECT_FALSE(rootRef || childRef || componentRef);
  EXPECT_TRUE(root->stowed());
  EXPECT_EQ(FindObjectByName("Child", true), nullptr);
  const auto& all = Runtime::AllObjects(true);
  EXPECT_EQ(std::find(all.begin(), all.end(), root), all.end());
  EXPECT_EQ(Runtime::liveObjectCount(), objects - 2);
  EXPECT_EQ(Runtime::liveComponentCount(), components - 2);
  // Nothing wakes it but Revive, and Revive only after its frame has ended.
  root->SetActive(false);
  root->SetActive(true);
  GameObject::Destroy(child);
  EXPECT_FALSE(root->Revivable());
  EXPECT_FALSE(root->Revive());
  EXPECT_TRUE(Take().empty());

  FrameDriver::Step(0.01);
  EXPECT_EQ(Take(), (Journal{"R.OnStowed", "C.OnStowed"}));
  EXPECT_TRUE(root->Revivable());
  ASSERT_TRUE(root->Revive());
  EXPECT_EQ(Take(), (Journal{"R.OnRevived", "C.OnRevived", "R.OnEnable", "C.OnEnable"}))
      << "awake and started already: only enabled again";
  EXPECT_FALSE(rootRef || childRef || componentRef) << "old handles stay gone";
  EXPECT_TRUE(Ref<GameObject>(child));
  EXPECT_EQ(ChildOf(root), child);
  EXPECT_EQ(Runtime::liveObjectCount(), objects);
  EXPECT_EQ(Runtime::liveComponentCount(), components);
  EXPECT_EQ(FindObjectByName("Child", false), child);
  FrameDriver::Step(0.01);
  EXPECT_EQ(Updates(), (Journal{"R.Update", "C.Update"}));
}

// A fresh tree made at the moment of the revival would take the lowest free slots and the next
// serials: the revived one must too, or seeded runs that key off ids and creation order drift.
TEST_F(StowTest, ARevivedTreeTakesTheSlotsAndTheFrameOrderOfOneMadeNow) {
  GameObject* stowed = Tree();
  GameObject* parent = GameObject::Create("Parent");
  FrameDriver::Step(0.01);
  stowed->Stow();
  GameObject* later = GameObject::Create("Later");
  later->AddComponent<Pooled>(&j, "L");
  FrameDriver::Step(0.01);

  GameObject* fresh = Tree(parent);
  const std::vector<uint32_t> freshSlots = Slots(fresh);
  GameObject::Destroy(fresh);
  FrameDriver::Step(0.01);
  Take();

  ASSERT_TRUE(stowed->Revive(parent));
  EXPECT_EQ(Slots(stowed), freshSlots);
  EXPECT_EQ(stowed->parent(), parent);
  FrameDriver::Step(0.01);
  EXPECT_EQ(Updates(), (Journal{"L.Update", "R.Update", "C.Update"}))
      << "the revived components run after those made while they were away";

  // A revived root with no parent goes last among the roots, as a new one would.
  stowed->Stow();
  FrameDriver::Step(0.01);
  ASSERT_TRUE(stowed->Revive());
  const auto& roots = stowed->scene()->rootObjects();
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.back(), stowed);
}

TEST_F(StowTest, ATreeBuiltAsleepWakesOnItsFirstRevivalAsANewOne) {
  GameObject* holder = GameObject::Create("Holder");
  holder->SetActive(false);
  GameObject* root = Tree(holder);
  root->Stow();
  GameObject::Destroy(holder);
  FrameDriver::Step(0.005);  // no fixed step in this test
  EXPECT_EQ(Take(), (Journal{"R.OnStowed", "C.OnStowed"}));

  ASSERT_TRUE(root->Revive());
  FrameDriver::Step(0.005);  // no fixed step in this test
  EXPECT_EQ(Take(), (Journal{"R.OnRevived", "C.OnRevived", "R.Awake", "C.Awake", "R.OnEnable",
                             "C.OnEnable", "R.Start", "C.Start", "R.Update", "C.Update",
                             "R.LateUpdate", "C.LateUpdate"}));
}

TEST_F(StowTest, StowedTreesAreDestroyedByTheirOwnerOrByTheReset) {
  int alive = 0;
  GameObject* first = Tree(nullptr, &alive);
  GameObject* second = Tree(nullptr, &alive);
  GameObject* third = Tree(nullptr, &alive);
  const size_t before = Runtime::liveObjectCount();
  first->Stow();
  second->Stow();
  third->Stow();
  // Destroyed in the frame that stowed it: it must not be settled once freed.
  GameObject::Destroy(first);
  FrameDriver::Step(0.01);
  EXPECT_EQ(alive, 4);
  Take();
  GameObject::Destroy(second);
  EXPECT_EQ(Take(), (Journal{"R.OnDestroy", "C.OnDestroy"}));
  FrameDriver::Step(0.01);
  EXPECT_EQ(alive, 2);
  EXPECT_EQ(Runtime::liveObjectCount(), before - 6);
  Runtime::Reset();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(Runtime::liveObjectCount(), 0u);
  EXPECT_EQ(ObjectTable::LiveCount(), 0u);
}

}  // namespace
}  // namespace engine::core::testing
