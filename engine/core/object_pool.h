#pragma once
// A generic pool of reusable instances. The pool owns only the idle ones: an instance handed out
// by Get belongs to the caller until it comes back through Release. T is whatever identifies an
// instance (a pointer, a handle, a shared pointer); it must be copyable and equality-comparable
// when the collection check is on.
//
// Callers pre-warm by taking N and releasing N; the default capacity only reserves storage.
// Exceptions thrown by the callbacks propagate to the caller of Get, Release or Clear.

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine::core {

template <class T>
class ObjectPool {
 public:
  using CreateFunc = std::function<T()>;
  using Action = std::function<void(T&)>;

  explicit ObjectPool(CreateFunc createFunc, Action actionOnGet = nullptr,
                      Action actionOnRelease = nullptr, Action actionOnDestroy = nullptr,
                      bool collectionCheck = true, int defaultCapacity = 10, int maxSize = 10000)
      : create_(std::move(createFunc)),
        onGet_(std::move(actionOnGet)),
        onRelease_(std::move(actionOnRelease)),
        onDestroy_(std::move(actionOnDestroy)),
        collectionCheck_(collectionCheck),
        maxSize_(maxSize) {
    if (!create_) throw std::invalid_argument("ObjectPool: createFunc is required");
    if (maxSize < 1) throw std::invalid_argument("ObjectPool: maxSize must be at least 1");
    if (defaultCapacity > 0) idle_.reserve(static_cast<size_t>(std::min(defaultCapacity, maxSize)));
  }

  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  ~ObjectPool() { Clear(); }

  // The most recently released idle instance, or a new one.
  T Get() {
    T item = [&] {
      if (idle_.empty()) {
        T created = create_();
        ++countAll_;
        return created;
      }
      T last = std::move(idle_.back());
      idle_.pop_back();
      return last;
    }();
    if (onGet_) onGet_(item);
    return item;
  }

  // Returning an instance that is already idle would hand it out twice later, so with the
  // collection check on it is refused and nothing changes.
  void Release(T item) {
    if (collectionCheck_ && std::find(idle_.begin(), idle_.end(), item) != idle_.end()) {
      throw std::logic_error(
          "ObjectPool: trying to release an object that has already been released to the pool");
    }
    if (onRelease_) onRelease_(item);
    if (static_cast<int>(idle_.size()) < maxSize_) {
      idle_.push_back(std::move(item));
    } else {
      --countAll_;
      if (onDestroy_) onDestroy_(item);
    }
  }

  // Destroys every idle instance. Instances still handed out stay counted as active.
  void Clear() {
    std::vector<T> idle = std::move(idle_);
    idle_.clear();
    countAll_ -= static_cast<int>(idle.size());
    if (onDestroy_) {
      for (T& item : idle) onDestroy_(item);
    }
  }

  int CountAll() const { return countAll_; }
  int CountInactive() const { return static_cast<int>(idle_.size()); }
  int CountActive() const { return countAll_ - CountInactive(); }

 private:
  CreateFunc create_;
  Action onGet_;
  Action onRelease_;
  Action onDestroy_;
  bool collectionCheck_;
  int maxSize_;
  int countAll_ = 0;
  std::vector<T> idle_;
};

}  // namespace engine::core
