#pragma once
// Tasks: eager C++20 coroutines for asynchronous operations. A task runs synchronously until
// its first real wait; continuations run on the main thread (timers and completions resume in
// the frame's task phase); awaiting a finished task continues inline; exceptions travel
// through co_await; a detached task logs its failure and never ends the program.
//
//   Task<int> Fetch() { co_await Delay(0.1); co_return 42; }
//   Task<void> Run() { int v = co_await Fetch(); ... }
//   Run().Detach("fetch");

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::core {

namespace detail {

struct TaskStateBase {
  std::exception_ptr error;
  bool done = false;
  bool detached = false;
  bool observed = false;
  std::string label;
  std::coroutine_handle<> continuation;
  std::vector<std::function<void()>> callbacks;  // WhenAny and friends
  void ReportDetachedFailure();
  void Complete();
};

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
      // The frame frees itself; the shared state outlives it for whoever awaits.
      auto state = h.promise().state;
      h.destroy();
      auto next = state->continuation;
      state->continuation = {};
      state->Complete();
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->error = std::current_exception(); }
};

// Resumes suspended coroutines from the task phase; tests drive it through FrameDriver.
class TaskScheduler {
 public:
  static void Post(std::function<void()> work);  // runs in the next task phase
  static void At(double unscaledTime, std::coroutine_handle<> h);
  static void NextFrame(std::coroutine_handle<> h);
  static void Pump();
  static void Reset();
  static size_t pendingCount();
};

}  // namespace detail

// What every task offers, whatever its result type.
template <class T>
class TaskBase {
 public:
  using State = detail::TaskState<T>;

  bool valid() const { return static_cast<bool>(state_); }
  bool IsCompleted() const { return state_ && state_->done; }
  bool IsFaulted() const { return state_ && state_->done && state_->error; }
  std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }
  // Fire and forget: a failure is logged under the label.
  void Detach(std::string label = "task") const {
    if (!state_) return;
    state_->detached = true;
    state_->label = std::move(label);
    if (state_->done) state_->ReportDetachedFailure();
  }
  void OnCompleted(std::function<void()> fn) const {
    if (state_->done) {
      fn();
    } else {
      state_->callbacks.push_back(std::move(fn));
    }
  }

  bool await_ready() const noexcept { return !state_ || state_->done; }
  void await_suspend(std::coroutine_handle<> h) const { state_->continuation = h; }

 protected:
  TaskBase() = default;
  explicit TaskBase(std::shared_ptr<State> s) : state_(std::move(s)) {}
  // Marks the failure as seen and rethrows it.
  void Check() const {
    if (!state_) throw std::logic_error("awaited an empty task");
    state_->observed = true;
    if (state_->error) std::rethrow_exception(state_->error);
  }
  std::shared_ptr<State> state_;
};

template <class T = void>
class Task : public TaskBase<T> {
 public:
  struct promise_type : detail::PromiseBase<T> {
    Task get_return_object() { return Task(this->state); }
    template <class U>
    void return_value(U&& v) {
      this->state->value.emplace(std::forward<U>(v));
    }
  };

  Task() = default;
  explicit Task(std::shared_ptr<typename TaskBase<T>::State> s) : TaskBase<T>(std::move(s)) {}

  // The result of a finished task; rethrows its failure.
  T& Result() const {
    this->Check();
    return *this->state_->value;
  }
  T await_resume() const {
    this->Check();
    return std::move(*this->state_->value);
  }
};

template <>
class Task<void> : public TaskBase<void> {
 public:
  struct promise_type : detail::PromiseBase<void> {
    Task get_return_object() { return Task(this->state); }
    void return_void() {}
  };

  Task() = default;
  explicit Task(std::shared_ptr<State> s) : TaskBase<void>(std::move(s)) {}

  // An empty void task counts as done: there was nothing to wait for.
  void Result() const {
    if (state_) Check();
  }
  void await_resume() const {
    if (state_) Check();
  }
};

// Waits this many seconds of unscaled (real) time; resumes in a task phase.
struct Delay {
  double seconds;
  explicit Delay(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame's task phase.
struct Yield {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { detail::TaskScheduler::NextFrame(h); }
  void await_resume() const noexcept {}
};

// A task completed from outside (a callback, a plug-in reply).
template <class T = void>
class TaskCompletionSource {
 public:
  Task<T> task() const { return Task<T>(state_); }
  bool completed() const { return state_->done; }

  template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
  bool TrySetResult(U value) {
    if (state_->done) return false;
    state_->value.emplace(std::move(value));
    Finish();
    return true;
  }
  template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
  bool TrySetResult() {
    if (state_->done) return false;
    Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr e) {
    if (state_->done) return false;
    state_->error = e;
    Finish();
    return true;
  }

 private:
  void Finish() {
    auto keep = state_;
    auto next = keep->continuation;
    keep->continuation = {};
    keep->Complete();
    if (next) next.resume();
  }
  std::shared_ptr<detail::TaskState<T>> state_ = std::make_shared<detail::TaskState<T>>();
};

// Completes with the index (0 or 1) of the first of two tasks to finish.
template <class A, class B>
Task<int> WhenAny(Task<A> a, Task<B> b) {
  if (a.IsCompleted()) co_return 0;
  if (b.IsCompleted()) co_return 1;
  auto source = std::make_shared<TaskCompletionSource<int>>();
  a.OnCompleted([source] { source->TrySetResult(0); });
  b.OnCompleted([source] { source->TrySetResult(1); });
  co_return co_await source->task();
}

// A task that finishes after `seconds` of real time.
Task<void> DelayTask(double seconds);

// Runs the frames a test needs until the task finishes (or the frame budget runs out).
bool RunUntilComplete(const std::function<bool()>& done, int maxFrames = 10000,
                      double frameSeconds = 1.0 / 60.0);

}  // namespace engine::core
