#pragma once
// Components: behaviour attached to a game object. The engine calls the virtual callbacks
// below; a component overrides the ones it needs. Update-like callbacks that a component does
// not override cost nothing after the first frame (the base versions report themselves and
// the component leaves that list).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine::core {

class GameObject;
class Transform;
class Component;
Component* CloneComponentInto(const Component& original, GameObject* target);

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy: the component receives callbacks.
  bool isActiveAndEnabled() const;

  // Lookups forwarded to the object (defined in game_object.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Routines belong to this component: they start running synchronously inside the call,
  // and stop when the object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Order among components in every per-frame list; lower runs first, ties by creation order.
  // Read once when the component is added.
  virtual int executionOrder() const { return 0; }

  // Called on each copied component after Instantiate has copied a tree, so that references
  // to objects inside the tree point at the copies.
  virtual void RemapReferences(const RefRemap&) {}

  // Callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { wantsUpdate_ = false; }
  virtual void LateUpdate() { wantsLateUpdate_ = false; }
  virtual void FixedUpdate() { wantsFixedUpdate_ = false; }
  // Runs in the end-of-frame phase, after every Update and LateUpdate of the frame.
  virtual void EndOfFrame() { wantsEndOfFrame_ = false; }
  // The immediate-mode debug overlay pass.
  virtual void OnGUI() { wantsGui_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Pools (GameObject::Stow and Revive): the object was put away and the frame that did it has
  // ended; or it comes back, and the component takes its place as one made now would.
  virtual void OnStowed() {}
  virtual void OnRevived() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 protected:
  Component() = default;
  Component(const Component& other) : Object(CopyTag{}), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class ComponentLists;
  friend Component* CloneComponentInto(const Component&, GameObject*);

  GameObject* gameObject_ = nullptr;
  uint64_t serial_ = 0;  // creation order
  int order_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool started_ = false;
  bool destroyed_ = false;
  // In the per-frame lists or waiting to be merged into them; a component disabled at the end
  // of a frame leaves them until it is enabled again.
  bool listed_ = false;
  bool wantsUpdate_ = true;
  bool wantsLateUpdate_ = true;
  bool wantsFixedUpdate_ = true;
  bool wantsEndOfFrame_ = true;
  bool wantsGui_ = true;
  std::unique_ptr<Component> (*cloner_)(const Component&) = nullptr;
};

}  // namespace engine::core
