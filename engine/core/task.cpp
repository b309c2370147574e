/*
 * Holds suspended coroutines and posted work, and resumes them from the frame's task phase. Post,
 * At and NextFrame fill three queues in one shared state and install the frame hook on first use;
 * Pump then drains them in a fixed order.
 */
#include "engine/core/task.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine::core {
namespace detail {

void TaskStateBase::ReportDetachedFailure() {
  // `observed` makes the log happen at most once, and not at all if an awaiter has already
  // received the error.
  if (!error || observed) return;
  observed = true;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error("Task", label + " failed: " + typeid(e).name() + ": " + e.what());
  } catch (...) {
    Log::Error("Task", label + " failed with an unknown error");
  }
}

void TaskStateBase::Complete() {
  // Set before the callbacks run, so one that calls OnCompleted again is served inline instead of
  // joining a list nobody will read.
  done = true;
  auto cbs = std::move(callbacks);
  callbacks.clear();
  for (auto& cb : cbs) cb();
  if (detached) ReportDetachedFailure();
}

namespace {
struct Timer {
  double at;
  uint64_t seq;
  std::coroutine_handle<> h;
};
struct SchedulerState {
  std::vector<Timer> timers;
  std::vector<std::coroutine_handle<>> nextFrame;
  std::vector<std::function<void()>> posted;
  uint64_t seq = 0;
  int hook = 0;
};
SchedulerState& T() {
  static SchedulerState s;
  return s;
}
void EnsureHook() {
  auto& s = T();
  if (s.hook) return;
  s.hook = Runtime::AddHook(FramePhase::Tasks, [] { TaskScheduler::Pump(); });
  Runtime::AddResetCallback([] { TaskScheduler::Reset(); });
}
}  // namespace

void TaskScheduler::Post(std::function<void()> work) {
  EnsureHook();
  T().posted.push_back(std::move(work));
}
void TaskScheduler::At(double unscaledTime, std::coroutine_handle<> h) {
  EnsureHook();
  T().timers.push_back({unscaledTime, T().seq++, h});
}
void TaskScheduler::NextFrame(std::coroutine_handle<> h) {
  EnsureHook();
  T().nextFrame.push_back(h);
}

// Each queue is moved out before it runs, so work that requeues itself waits for the next Pump.
void TaskScheduler::Pump() {
  auto& s = T();
  auto posted = std::move(s.posted);
  s.posted.clear();
  for (auto& p : posted) {
    try {
      p();
    } catch (const std::exception& e) {
      Log::Error("Task", std::string("posted work threw: ") + e.what());
    }
  }
  auto frames = std::move(s.nextFrame);
  s.nextFrame.clear();
  for (auto h : frames) h.resume();
  double now = Time::unscaledTime();
  std::vector<Timer> due;
  auto& timers = s.timers;
  for (size_t i = 0; i < timers.size();) {
    // The tolerance absorbs rounding: a timer at 0.1 + 0.2 is due when the clock reads 0.3.
    if (timers[i].at <= now + 1e-9) {
      due.push_back(timers[i]);
      timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // Earliest deadline first; equal deadlines resume in the order they were scheduled.
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.at != b.at ? a.at < b.at : a.seq < b.seq;
  });
  for (auto& t : due) t.h.resume();
}

void TaskScheduler::Reset() {
  auto& s = T();
  // Suspended frames are abandoned with the run; their memory is reclaimed by destroying them.
  for (auto& t : s.timers) t.h.destroy();
  for (auto h : s.nextFrame) h.destroy();
  s.timers.clear();
  s.nextFrame.clear();
  s.posted.clear();
}

// Posted work is not counted.
size_t TaskScheduler::pendingCount() {
  return T().timers.size() + T().nextFrame.size();
}

}  // namespace detail

void Delay::await_suspend(std::coroutine_handle<> h) const {
  // A negative delay is treated as zero.
  detail::TaskScheduler::At(Time::unscaledTime() + std::max(0.0, seconds), h);
}

Task<void> DelayTask(double seconds) {
  co_await Delay(seconds);
}

bool RunUntilComplete(const std::function<bool()>& done, int maxFrames, double frameSeconds) {
  // `done` is tested before each frame, so a finished task costs none.
  for (int i = 0; i < maxFrames && !done(); ++i) FrameDriver::Step(frameSeconds);
  return done();
}

}  // namespace engine::core
