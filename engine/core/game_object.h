#pragma once
// Game objects: a name, a layer, an own active flag, a transform in a tree and an ordered list
// of components. The object is active in the hierarchy when it and all its ancestors are.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace engine::core {

class Scene;
class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // Local placement, relative to the parent.
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion r);
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(Vector3 degrees);

  // World placement.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion r);
  void SetEulerAngles(Vector3 degrees);
  void SetPositionAndRotation(Vector3 p, Quaternion r);
  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 forward() const;
  Vector3 right() const;
  Vector3 up() const;
  void SetForward(Vector3 f);

  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;  // rotation only
  Vector3 InverseTransformDirection(Vector3 d) const;
  Vector3 TransformVector(Vector3 v) const;  // rotation and scale
  Vector3 InverseTransformVector(Vector3 v) const;

  void Translate(Vector3 delta, bool worldSpace = false);
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
  void LookAt(Vector3 target, Vector3 worldUp = math::kUp);

  // Tree.
  Transform* parent() const;
  Transform* root() const;
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const;
  // Re-parents, keeping world placement (worldPositionStays) or local placement.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Child by name, or by a path of names separated by '/' ("Frame/Label"); inactive included.
  Transform* Find(std::string_view path) const;
  // This transform is `other` or lies under it.
  bool IsChildOf(const Transform* other) const;

  // Bumped whenever the world placement of this transform changes (its own or an
  // ancestor's): other systems compare it to see whether they must resync.
  uint64_t changeStamp() const;
  // This transform's own part of changeStamp(), without the walk up its ancestors. Read right
  // after the world placement (which brings it up to date), it changes with the next change
  // of that placement, its own or an ancestor's: the first change after an update always
  // reaches every transform below. A reader that caches something per object and reads the
  // placement whenever it refreshes compares this instead.
  uint64_t ownChangeStamp() const { return stamp_; }

  // A system that mirrors world placement (physics) sets this and is told when a watched
  // transform's world placement becomes stale; it reads the new placement when it needs it.
  using WatchCallback = void (*)(GameObject*);
  static void SetWatchCallback(WatchCallback callback);
  void SetWatched(bool watched) { watched_ = watched; }
  bool watched() const { return watched_; }

 private:
  friend class GameObject;
  void Invalidate();
  void UpdateWorld() const;

  // First, in the owner's first cache line (see GameObject): marking a subtree stale and
  // the renderers' per-frame check read only these.
  mutable uint64_t stamp_ = 1;
  mutable bool dirty_ = true;
  bool watched_ = false;
  std::vector<GameObject*> children_;
  GameObject* owner_;
  GameObject* parent_ = nullptr;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4x4 world_{1.0f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
};

class GameObject final : public Object {
 public:
  // Creates an active object under `parent` (keeping the given local placement), or at the
  // root of the scene being built or the active scene.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable / OnDisable of the whole affected subtree before it returns.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return transform_.parent_; }
  Scene* scene() const;

  // Adds a component. Required siblings (declared by a static `AddRequired(GameObject&)`)
  // are added first. On an active object outside a construction scope, Awake and OnEnable
  // run before this returns.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetOrAddComponent();

  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // This object, then its ancestors; inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // This object, then its descendants depth-first in hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Visits this object and its descendants depth-first in hierarchy order; returning false
  // from the visitor skips that object's children.
  template <class F>
  void VisitHierarchy(F&& visit, bool includeInactive = true);

  // `this` lies under (or is) `ancestor`.
  bool IsUnder(const GameObject* ancestor) const {
    return transform_.IsChildOf(&ancestor->transform_);
  }

  // Deactivates (OnDisable), calls OnDestroy, makes handles read as gone at once and frees
  // the memory at the end of the frame. A stowed tree can be destroyed too.
  static void Destroy(Object* object);

  // Pools of whole trees. Stow puts this tree away as Destroy would: OnDisable runs, it leaves
  // its parent or scene (no scene walk finds it), and every handle to it or to anything in it
  // reads as gone at once; but it keeps its components and their state. Once the frame that
  // stowed it has ended (its components have then left every per-frame list and heard
  // OnStowed), Revive brings it back as a tree made at that moment would come: each object
  // takes a new identity and each component a new creation serial, in the order a build from
  // the top down makes them (an object, its components, then its children), each component
  // hears OnRevived, and the tree joins `parent` (or the end of the roots of the scene new
  // objects go to) and becomes active again if it was active when stowed. The owner of a
  // stowed tree keeps it by plain pointer (no handle can reach it) and destroys it when done.
  void Stow();
  bool stowed() const { return stowed_; }
  bool Revivable() const { return stowed_ && stowSettled_; }
  // False (and nothing done) when the tree is not revivable.
  bool Revive(GameObject* parent = nullptr);

  // The Runtime::hierarchyVersion() at which this object was last attached, moved among its
  // siblings, activated or deactivated, or given or rid of a component.
  uint64_t placedVersion() const { return placedVersion_; }
  // The same, for this object or anything below it: a system that depends on one subtree
  // (a canvas and what it draws) compares this and its ancestors' placedVersion() with the
  // version it last saw instead of reacting to every change anywhere in the scene.
  uint64_t subtreeVersion() const { return subtreeVersion_; }
  // Whether this object or an ancestor was placed after `version`.
  bool PlacedSince(uint64_t version) const;
  // Whether anything that subtreeVersion() and the ancestors' placedVersion() cover changed
  // after `version`.
  bool HierarchyChangedSince(uint64_t version) const {
    return subtreeVersion_ > version || (parent() && parent()->PlacedSince(version));
  }

 private:
  friend class Transform;
  friend class Runtime;
  friend class Component;
  friend class Scene;
  friend class SceneManager;
  friend Component* CloneComponentInto(const Component&, GameObject*);
  explicit GameObject(std::string name);

  Component* AttachComponent(std::unique_ptr<Component> component);
  // What GetComponent found for a type (nullptr: none), until the components change: per-frame
  // code asks the same object for the same types over and over, and a dynamic_cast per
  // component each time adds up.
  struct Lookup {
    const std::type_info* type;
    void* found;
  };
  void ForgetLookups() {
    inlineLookupCount_ = 0;
    lookups_.clear();
  }
  void PropagateActive(bool becameActive);
  void DestroyTree();
  void DetachFromParent();
  void AttachToParent(GameObject* parent, size_t index);
  void SettleStowed();

  std::string name_;
  Scene* scene_ = nullptr;  // set on roots only
  uint64_t subtreeVersion_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool stowed_ = false;       // the whole tree
  bool stowSettled_ = false;  // the root only: the frame that stowed it has ended
  // One cache line for what passes over many objects a frame read: these, then the
  // transform's stamp, stale flag and children.
  alignas(64) uint64_t placedVersion_ = 0;
  int layer_ = 0;
  bool activeInHierarchy_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  // The first answers live in the object itself: a prop or a wall first hit in play would
  // otherwise allocate (a prop struck by a slowing, pushing attack is asked for a dozen types).
  static constexpr uint8_t kInlineLookups = 16;
  mutable uint8_t inlineLookupCount_ = 0;
  mutable Lookup inlineLookups_[kInlineLookups];
  static constexpr size_t kSpilledLookups = 24;
  mutable std::vector<Lookup> lookups_;  // the answers beyond those
};

// Copies one component onto another object (Instantiate); nullptr when the type cannot be
// copied.
Component* CloneComponentInto(const Component& original, GameObject* target);

// Opens a construction scope: components added while one is open get Awake/OnEnable only
// when the outermost scope closes, once the whole built tree exists. Scene builds and
// Instantiate run inside one.
class ConstructionScope {
 public:
  ConstructionScope();
  ~ConstructionScope();
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};

// ---- template definitions ----

namespace detail {
// A cleared vector lent for the length of a scope: walks of the hierarchy need a list of
// their own (they nest through callbacks) and would otherwise allocate one each time.
template <class T>
class ScratchList {
 public:
  ScratchList() {
    auto& spare = Spare();
    if (!spare.empty()) {
      list_ = std::move(spare.back());
      spare.pop_back();
    }
  }
  ~ScratchList() {
    list_.clear();
    Spare().push_back(std::move(list_));
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  // Never destroyed: lists may still be lent while the process exits.
  static std::vector<std::vector<T>>& Spare() {
    static auto* spare = new std::vector<std::vector<T>>();
    return *spare;
  }
  std::vector<T> list_;
};

// Whether T has an OnGUI of its own (or an intermediate base's): the base version only takes
// the component out of the GUI pass, so without one the component never needs to enter it.
// An override the caller cannot name counts as one.
template <class T>
constexpr bool kHasOwnGui = !requires {
  requires std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>;
};
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
  return std::make_unique<T>(static_cast<const T&>(c));
}
template <class T>
T* CastComponent(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    if constexpr (std::is_same_v<T, Component>) return c;
    return dynamic_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
  if constexpr (requires(GameObject & g) { T::AddRequired(g); }) T::AddRequired(*this);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  // Known now, instead of after a first GUI frame the debug overlay would open only for it.
  if constexpr (!detail::kHasOwnGui<T>) component->wantsGui_ = false;
  if constexpr (std::is_copy_constructible_v<T>) {
    component->cloner_ = &detail::CloneAs<T>;
  }
  return static_cast<T*>(AttachComponent(std::move(component)));
}

template <class T>
T* GameObject::GetOrAddComponent() {
  if (T* existing = GetComponent<T>()) return existing;
  return AddComponent<T>();
}

template <class T>
T* GameObject::GetComponent() const {
  const std::type_info* type = &typeid(T);
  for (uint8_t i = 0; i < inlineLookupCount_; ++i) {
    if (inlineLookups_[i].type == type) return static_cast<T*>(inlineLookups_[i].found);
  }
  for (const Lookup& l : lookups_) {
    if (l.type == type) return static_cast<T*>(l.found);
  }
  T* found = nullptr;
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    if (T* t = detail::CastComponent<T>(c.get())) {
      found = t;
      break;
    }
  }
  if (inlineLookupCount_ < kInlineLookups) {
    inlineLookups_[inlineLookupCount_++] = {type, static_cast<void*>(found)};
  } else {
    // A hero is asked for a score of types: one allocation for the rest, not one per doubling.
    if (lookups_.capacity() == 0) lookups_.reserve(kSpilledLookups);
    lookups_.push_back({type, static_cast<void*>(found)});
  }
  return found;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  for (auto& c : components_) {
    if (c->destroyed_) continue;
    if (T* t = detail::CastComponent<T>(c.get())) out.push_back(t);
  }
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* g = this; g; g = g->parent()) {
    if (!includeInactive && !g->activeInHierarchy_) continue;
    if (T* t = g->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class F>
void GameObject::VisitHierarchy(F&& visit, bool includeInactive) {
  if (!includeInactive && !activeInHierarchy_) return;
  if (!visit(this)) return;
  // Children may be re-parented by the visitor; walk a copy.
  detail::ScratchList<GameObject*> children;
  children->assign(transform_.children_.begin(), transform_.children_.end());
  for (GameObject* child : *children) {
    if (child->destroyed_) continue;
    child->VisitHierarchy(visit, includeInactive);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : transform_.children_) {
    if (child->destroyed_) continue;
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents(out);
  for (GameObject* child : transform_.children_) {
    if (child->destroyed_) continue;
    child->GetComponentsInChildren(out, includeInactive);
  }
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

inline Transform& Component::transform() const {
  return gameObject_->transform();
}
inline const std::string& Component::name() const {
  return gameObject_->name();
}

}  // namespace engine::core
