#pragma once
// Every engine object (game objects and components) owns a slot in one table; a slot's
// generation changes when its object is destroyed, so a Ref<T> taken earlier reads as gone at
// once while the object's memory lives on until the end of the frame. Nothing stores a raw
// pointer to another object across frames: it stores a Ref.

#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine::core {

class Object;

class ObjectTable {
 public:
  struct Entry {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static void Register(Object* object, uint32_t& slot, uint32_t& generation);
  static void Unregister(uint32_t slot);
  // Every handle check comes here, so it stays inline.
  static bool IsLive(uint32_t slot, uint32_t generation) {
    return slot < size_ && data_[slot].generation == generation && data_[slot].object != nullptr;
  }
  static Object* Get(uint32_t slot, uint32_t generation) {
    return IsLive(slot, generation) ? data_[slot].object : nullptr;
  }
  static size_t LiveCount();

 private:
  // The table outlives every object, including those still alive when the process exits, so
  // it is never destroyed.
  static std::vector<Entry>& entries();
  static std::vector<uint32_t>& freeSlots();
  // The table's storage as of its last growth: the checks read these constant-initialised
  // copies, where a lazily made table would put a guard test (and its register spills) into
  // every handle check.
  static inline constinit Entry* data_ = nullptr;
  static inline constinit size_t size_ = 0;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // A stable id for the object's lifetime; ids of destroyed objects are never handed out again
  // with the same generation.
  uint32_t instanceId() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // False from the moment the object is destroyed.
  bool alive() const { return ObjectTable::IsLive(slot_, generation_); }

 protected:
  Object();
  // Copying (for Instantiate) makes a new identity.
  struct CopyTag {};
  explicit Object(CopyTag) : Object() {}

 private:
  friend class Runtime;
  friend class GameObject;
  friend class Component;
  void Retire();  // the object reads as gone from now on
  // A retired object brought back (GameObject::Revive): it takes a slot as an object made now
  // would, so the handles taken before it retired never read it again.
  void RenewIdentity();
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// Old-to-new object mapping used when Instantiate clones a hierarchy; components remap their
// references to objects inside the copied tree.
class RefRemap {
 public:
  void Add(const Object* from, Object* to) { map_[from] = to; }
  Object* Find(const Object* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

// A generation-checked weak handle. T may be an object type or an interface implemented by a
// component (then the object is found with dynamic_cast).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Assign(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Assign(static_cast<T*>(other.get()));
  }

  T* get() const { return ptr_ && ObjectTable::IsLive(slot_, gen_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  // Identity of what was referenced, even after it is gone.
  bool SameAs(const Ref& other) const { return slot_ == other.slot_ && gen_ == other.gen_; }
  uint32_t slot() const { return slot_; }
  uint32_t generationTaken() const { return gen_; }
  void Reset() { *this = Ref(); }

  // Points the handle at the copy of its target when the target was copied with the tree.
  void Remap(const RefRemap& map) {
    if (!ptr_) return;
    const Object* old = ObjectOf(ptr_);
    if (Object* copy = map.Find(old)) Assign(Cast(copy));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  static const Object* ObjectOf(const T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(p);
    } else {
      return dynamic_cast<const Object*>(p);
    }
  }
  static T* Cast(Object* o) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<T*>(o);
    } else {
      return dynamic_cast<T*>(o);
    }
  }
  void Assign(T* p) {
    const Object* o = p ? ObjectOf(p) : nullptr;
    if (!o || !o->alive()) {
      ptr_ = nullptr;
      slot_ = gen_ = 0;
      return;
    }
    ptr_ = p;
    slot_ = o->instanceId();
    gen_ = o->generation();
  }
  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// Remaps a list of handles.
template <class T>
void RemapAll(std::vector<Ref<T>>& refs, const RefRemap& map) {
  for (auto& r : refs) r.Remap(map);
}

}  // namespace engine::core
