/*
 * Keeps the object tree, its active flags and its version stamps in step while objects are
 * created, moved, switched, destroyed or pooled. Work on a subtree gathers its objects or
 * components into a list first and runs callbacks from that list, since callbacks may change the
 * tree. DestroyTree and Stow begin alike, with deactivation, retired identities and detachment
 * from the parent or scene; then the one hands the objects to Runtime for burial, while the other
 * keeps them until SettleStowed has run and Revive can bring them back.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine_scheduler.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine::core {

namespace {
constexpr size_t kRootRoom = 1024;
}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Components go first: their destructors may still look at the object.
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* g = owned.get();
  Runtime::Adopt(std::move(owned));
  g->AttachToParent(parent, SIZE_MAX);
  // Copied directly instead of through PropagateActive: a new object has no components or children
  // to notify.
  g->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  Runtime::OnHierarchyChanged(g);
  return g;
}

Scene* GameObject::scene() const {
  const GameObject* g = this;
  while (g->parent()) g = g->parent();
  return g->scene_;
}

void GameObject::SetLayer(int layer) {
  layer_ = std::clamp(layer, 0, 31);
}
void GameObject::SetLayerRecursively(int layer) {
  VisitHierarchy([layer](GameObject* g) {
    g->SetLayer(layer);
    return true;
  });
}

bool GameObject::PlacedSince(uint64_t version) const {
  for (const GameObject* g = this; g; g = g->parent())
    if (g->placedVersion_ > version) return true;
  return false;
}

// Leaves scene_ set on a root, so that AttachToParent can return it to the same scene. A stowed
// root has neither parent nor scene, and nothing is removed for it.
void GameObject::DetachFromParent() {
  // Stamped while still attached: the subtree it leaves changed too.
  Runtime::OnHierarchyChanged(this);
  if (GameObject* p = transform_.parent_) {
    auto& kids = p->transform_.children_;
    kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    transform_.parent_ = nullptr;
  } else if (scene_) {
    auto& roots = scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
}

void GameObject::AttachToParent(GameObject* parent, size_t index) {
  Scene* previous = scene_;
  scene_ = nullptr;
  if (parent) {
    auto& kids = parent->transform_.children_;
    // SIZE_MAX therefore means the end: with three children it becomes 3.
    index = std::min(index, kids.size());
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(index), this);
    transform_.parent_ = parent;
  } else {
    Scene* target = previous ? previous : SceneManager::sceneForNewObjects();
    auto& roots = target->roots_;
    // Shots leaving their pools and attack areas come and go as roots all through a match:
    // room for them from the scene's first root on.
    if (roots.capacity() < kRootRoom) roots.reserve(kRootRoom);
    index = std::min(index, roots.size());
    roots.insert(roots.begin() + static_cast<std::ptrdiff_t>(index), this);
    scene_ = target;
  }
  Runtime::OnHierarchyChanged(this);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->order_ = c->executionOrder();
  components_.push_back(std::move(component));
  // A cached "none" for this type would otherwise hide the new component from GetComponent.
  ForgetLookups();
  Runtime::OnComponentAttached(c);
  if (activeInHierarchy_ && !destroyed_) Runtime::QueueAwake(c);
  return c;
}

void GameObject::SetActive(bool active) {
  if (destroyed_ || stowed_ || activeSelf_ == active) return;
  activeSelf_ = active;
  // Switching on a child of an inactive parent gives now = false, which equals its present state:
  // the own flag is kept for later and no callback runs.
  bool parentActive = parent() ? parent()->activeInHierarchy_ : true;
  bool now = parentActive && active;
  if (now != activeInHierarchy_) PropagateActive(now);
}

// Flips the flags of the whole subtree before the first callback, so that callbacks never see it
// half switched.
void GameObject::PropagateActive(bool becameActive) {
  detail::ScratchList<GameObject*> changedList;
  std::vector<GameObject*>& changed = *changedList;
  if (becameActive) {
    VisitHierarchy(
        [&](GameObject* g) {
          // A descendant switched off by itself keeps its whole branch inactive. The starting
          // object is exempt because the callers have already settled its own flag.
          if (g != this && !g->activeSelf_) return false;
          if (g->activeInHierarchy_) return false;
          g->activeInHierarchy_ = true;
          changed.push_back(g);
          return true;
        },
        true);
  } else {
    VisitHierarchy(
        [&](GameObject* g) {
          if (!g->activeInHierarchy_) return false;
          g->activeInHierarchy_ = false;
          changed.push_back(g);
          return true;
        },
        true);
  }
  Runtime::OnHierarchyChanged(this);
  // Gives each object whose flag flipped the version this object now holds, so that PlacedSince
  // also answers for them.
  for (GameObject* g : changed) g->placedVersion_ = g->subtreeVersion_ = placedVersion_;
  detail::ScratchList<Component*> compList;
  std::vector<Component*>& comps = *compList;
  // Gathered before any callback, since a handler that adds or destroys a component changes the
  // components_ being walked.
  for (GameObject* g : changed)
    for (auto& c : g->components_)
      if (!c->destroyed_) comps.push_back(c.get());
  if (becameActive) {
    Runtime::ActivateComponents(comps);
  } else {
    // All routines in the subtree stop before the first OnDisable runs.
    for (Component* c : comps) RoutineScheduler::StopAll(c);
    for (Component* c : comps) Runtime::CallOnDisable(c);
  }
}

void GameObject::Destroy(Object* object) {
  if (!object) return;
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    // A stowed object no longer counts as alive, so its root is let through separately; an object
    // inside a stowed tree is left alone.
    if (g->alive() || (g->stowed_ && !g->parent())) g->DestroyTree();
    return;
  }
  auto* c = dynamic_cast<Component*>(object);
  if (!c || c->destroyed_ || !c->alive()) return;
  RoutineScheduler::StopAll(c);
  Runtime::CallOnDisable(c);
  Runtime::CallOnDestroy(c);
  c->destroyed_ = true;
  c->Retire();
  GameObject* owner = c->gameObject_;
  owner->ForgetLookups();
  auto& list = owner->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      // Ownership moves to Runtime first, so the erase drops only an empty pointer and the
      // component outlives this call. The erase invalidates the iterator, hence the break.
      Runtime::Bury(std::move(*it));
      list.erase(it);
      break;
    }
  }
  Runtime::OnHierarchyChanged(owner);
}

namespace {
void CollectTree(GameObject* root, std::vector<GameObject*>& tree) {
  root->VisitHierarchy(
      [&](GameObject* g) {
        tree.push_back(g);
        return true;
      },
      true);
}
}  // namespace

// Works in passes over the whole tree: every object is marked, then OnDestroy runs, and only then
// are identities retired. An OnDestroy handler can thus still reach components elsewhere in the
// tree.
void GameObject::DestroyTree() {
  if (destroyed_) return;
  if (activeInHierarchy_) PropagateActive(false);
  detail::ScratchList<GameObject*> treeList;
  std::vector<GameObject*>& tree = *treeList;
  // Must come before the marking below, because VisitHierarchy skips children that are already
  // destroyed.
  CollectTree(this, tree);
  if (stowed_) Runtime::Unstowed(this, tree.size());
  for (GameObject* g : tree) g->destroyed_ = true;
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      if (c->destroyed_) continue;
      RoutineScheduler::StopAll(c.get());
      Runtime::CallOnDestroy(c.get());
    }
  }
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      c->destroyed_ = true;
      c->Retire();
    }
    g->ForgetLookups();
    g->Retire();
  }
  // Only the top link is cut; the links inside the tree stay as they are.
  DetachFromParent();
  for (GameObject* g : tree) Runtime::Bury(Runtime::Release(g));
  Runtime::OnHierarchyChanged();
}

void GameObject::Stow() {
  if (destroyed_ || stowed_ || !alive()) return;
  if (activeInHierarchy_) PropagateActive(false);
  detail::ScratchList<GameObject*> treeList;
  std::vector<GameObject*>& tree = *treeList;
  CollectTree(this, tree);
  for (GameObject* g : tree) {
    g->stowed_ = true;
    for (auto& c : g->components_) c->Retire();
    g->Retire();
  }
  // Revive refuses the tree until SettleStowed sets this.
  stowSettled_ = false;
  DetachFromParent();
  // Forgotten so that a later Revive without a parent takes the scene for new objects, not the one
  // the tree left.
  scene_ = nullptr;
  Runtime::Stowed(this, tree.size());
  Runtime::OnHierarchyChanged();
}

void GameObject::SettleStowed() {
  detail::ScratchList<GameObject*> treeList;
  std::vector<GameObject*>& tree = *treeList;
  CollectTree(this, tree);
  for (GameObject* g : tree) {
    for (auto& c : g->components_) Runtime::CallOnStowed(c.get());
  }
  // Set last: a Revive called from an OnStowed handler still returns false.
  stowSettled_ = true;
}

bool GameObject::Revive(GameObject* parent) {
  // Only the root of a stowed tree can pass, as stowSettled_ is never set on the objects below it.
  if (!Revivable() || (parent && !parent->alive())) return false;
  detail::ScratchList<GameObject*> treeList;
  std::vector<GameObject*>& tree = *treeList;
  CollectTree(this, tree);
  // The identities and serials in the order the objects and components of a fresh build of
  // this tree would take them.
  for (GameObject* g : tree) {
    g->RenewIdentity();
    g->stowed_ = false;
    for (auto& c : g->components_) {
      c->RenewIdentity();
      Runtime::Renew(c.get());
    }
  }
  stowSettled_ = false;
  Runtime::Unstowed(this, tree.size());
  AttachToParent(parent, SIZE_MAX);
  // Stow cleared activeInHierarchy_ but left activeSelf_ alone, so a tree that was switched off
  // when stowed comes back switched off.
  if (activeSelf_ && (!parent || parent->activeInHierarchy_)) PropagateActive(true);
  Runtime::OnHierarchyChanged();
  return true;
}

}  // namespace engine::core
