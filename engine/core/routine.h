#pragma once
// Routines: C++20 coroutines owned by a component. The body runs synchronously up to its
// first wait, inside the StartRoutine call; later segments resume in the routine phase of the
// frame (after every Update), or in the end-of-frame phase for WaitEndOfFrame. A routine never
// resumes in the frame it suspended in, except a WaitEndOfFrame.
//
//   Routine Blink() { while (true) { co_await Seconds(0.5f); Toggle(); } }
//   StartRoutine(Blink());

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine::core {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double until = 0;  // deadline for the timed waits
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr error;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Frames are recycled: routines start and end all through a match (one per attack).
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = other.handle_;
      other.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Identifies a started routine; stays valid (and reads as not running) after it ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t id() const { return id_; }
  bool IsRunning() const;
  explicit operator bool() const { return id_ != 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id_ == b.id_; }

 private:
  uint64_t id_ = 0;
};

// A routine handle a component keeps: a copy of the component (Instantiate) starts with none,
// because the routine belongs to the original.
struct UncopiedRoutine {
  RoutineHandle handle;
  UncopiedRoutine() = default;
  UncopiedRoutine(const UncopiedRoutine&) {}
  UncopiedRoutine& operator=(const UncopiedRoutine&) { return *this; }
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
detail::WaitAwaiter NextFrame();
// Resume once this many seconds of scaled game time have passed (negative counts as 0).
detail::WaitAwaiter Seconds(double seconds);
// Resume once this many seconds of unscaled time have passed.
detail::WaitAwaiter RealSeconds(double seconds);
// Resume in the first routine phase whose predicate check is true.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
// Resume in this frame's end-of-frame phase (after every Update and LateUpdate).
detail::WaitAwaiter WaitEndOfFrame();

}  // namespace engine::core
