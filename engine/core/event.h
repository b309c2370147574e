#pragma once
// Multicast events. Handlers run in attach order; a raise sees the handler list as it was when
// it began, so handlers added during a raise run from the next raise, handlers removed during a
// raise are skipped if they have not run yet, and raises may nest. Copying an event (when a
// component is copied) gives an event with no handlers.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::core {

namespace detail {
struct EventSlotBase {
  uint64_t id = 0;
  bool removed = false;
};
struct EventListBase {
  virtual ~EventListBase() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Unsubscribes when destroyed (or on Reset). Copies are empty.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventListBase> list, uint64_t id)
      : list_(std::move(list)), id_(id) {}
  Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(o.id_) { o.id_ = 0; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      list_ = std::move(o.list_);
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  // A copied component starts with no subscriptions of its own.
  Subscription(const Subscription&) {}
  Subscription& operator=(const Subscription& o) {
    if (this != &o) Reset();
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (id_ == 0) return;
    if (auto l = list_.lock()) l->Remove(id_);
    id_ = 0;
    list_.reset();
  }
  bool active() const { return id_ != 0 && !list_.expired(); }
  // Keeps the handler attached for the event's lifetime.
  void Release() {
    id_ = 0;
    list_.reset();
  }

 private:
  std::weak_ptr<detail::EventListBase> list_;
  uint64_t id_ = 0;
};

// A set of subscriptions dropped together (a component's OnDisable).
class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) {}
  Subscriptions& operator=(const Subscriptions&) {
    Clear();
    return *this;
  }
  Subscriptions(Subscriptions&&) = default;
  Subscriptions& operator=(Subscriptions&&) = default;
  void Add(Subscription s) { items_.push_back(std::move(s)); }
  Subscriptions& operator+=(Subscription s) {
    Add(std::move(s));
    return *this;
  }
  void Clear() { items_.clear(); }
  size_t size() const { return items_.size(); }

 private:
  std::vector<Subscription> items_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) {}
  Event& operator=(const Event&) { return *this; }
  Event(Event&&) = default;
  Event& operator=(Event&&) = default;

  // Returns a token that detaches the handler when destroyed.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    uint64_t id = Add(std::move(handler));
    return Subscription(list_, id);
  }
  // Attaches for good, or until Remove(id).
  uint64_t Add(Handler handler) {
    Ensure();
    auto slot = std::make_shared<Slot>();
    slot->id = list_->nextId++;
    slot->handler = std::move(handler);
    list_->slots.push_back(slot);
    return slot->id;
  }
  void Remove(uint64_t id) {
    if (list_) list_->Remove(id);
  }
  void Clear() {
    if (!list_) return;
    for (auto& s : list_->slots) s->removed = true;
    if (list_->raising > 0) {
      list_->pendingErase = true;
    } else {
      list_->slots.clear();
    }
  }
  size_t handlerCount() const { return list_ ? list_->liveCount() : 0; }
  bool empty() const { return handlerCount() == 0; }

  void Raise(Args... args) const {
    if (!list_ || list_->slots.empty()) return;
    // Keep the list alive even if the event's owner is destroyed by a handler. Handlers added
    // during the raise sit past `count` and wait for the next raise; removed ones are only
    // flagged until the outermost raise ends, so nothing is copied or allocated here.
    auto keep = list_;
    List& list = *keep;
    const size_t count = list.slots.size();
    list.raising++;
    try {
      for (size_t i = 0; i < count; ++i) {
        Slot* slot = list.slots[i].get();
        if (!slot->removed) slot->handler(args...);
      }
    } catch (...) {
      list.EndRaise();
      throw;
    }
    list.EndRaise();
  }
  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Slot : detail::EventSlotBase {
    Handler handler;
  };
  struct List : detail::EventListBase {
    std::vector<std::shared_ptr<Slot>> slots;
    uint64_t nextId = 1;
    int raising = 0;
    bool pendingErase = false;
    void Remove(uint64_t id) override {
      for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]->id == id && !slots[i]->removed) {
          slots[i]->removed = true;
          if (raising > 0) {
            pendingErase = true;
          } else {
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
          }
          return;
        }
      }
    }
    void EndRaise() {
      if (--raising > 0 || !pendingErase) return;
      pendingErase = false;
      std::erase_if(slots, [](const std::shared_ptr<Slot>& s) { return s->removed; });
    }
    size_t liveCount() const {
      size_t n = 0;
      for (auto& s : slots) n += !s->removed;
      return n;
    }
  };
  void Ensure() {
    if (!list_) list_ = std::make_shared<List>();
  }
  std::shared_ptr<List> list_;
};

}  // namespace engine::core
