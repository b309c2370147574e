#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine::core {

namespace {

struct RoutineState {
  uint64_t id = 0;
  Component* owner = nullptr;
  Routine::Handle handle;
  bool running = false;
  bool stopped = false;
  bool finished = false;
  uint64_t suspendSerial = 0;  // when it last suspended
};

struct SchedulerState {
  std::vector<std::unique_ptr<RoutineState>> routines;
  std::unordered_map<uint64_t, RoutineState*> byId;
  uint64_t nextId = 1;
  uint64_t serial = 1;
};

SchedulerState& R() {
  static SchedulerState s;
  return s;
}

void Finish(RoutineState* s) {
  if (s->finished) return;
  s->finished = true;
  if (s->handle) s->handle.destroy();
  s->handle = {};
  R().byId.erase(s->id);
}

std::string OwnerName(const RoutineState* s) {
  return s->owner && s->owner->gameObject() ? s->owner->gameObject()->name() : std::string("?");
}

void RunSegment(RoutineState* s) {
  s->running = true;
  s->handle.promise().wait = RoutineWait{};
  s->handle.resume();
  s->running = false;
  if (auto error = s->handle.promise().error) {
    s->handle.promise().error = nullptr;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Log::Error("Engine", "routine of \"" + OwnerName(s) + "\" threw: " + e.what());
    } catch (...) {
      Log::Error("Engine", "routine of \"" + OwnerName(s) + "\" threw an unknown error");
    }
    Finish(s);
    return;
  }
  if (s->stopped || s->handle.done()) {
    Finish(s);
    return;
  }
  s->suspendSerial = R().serial++;
  RoutineWait& w = s->handle.promise().wait;
  if (w.kind == WaitKind::None) w.kind = WaitKind::NextFrame;  // a bare co_await of nothing
}

bool Ready(RoutineState* s, uint64_t passStart, bool endOfFrame) {
  if (s->finished || s->stopped || s->running || s->suspendSerial >= passStart) return false;
  RoutineWait& w = s->handle.promise().wait;
  if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
  switch (w.kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Seconds:
      return Time::time() >= w.until;
    case WaitKind::RealSeconds:
      return Time::unscaledTime() >= w.until;
    case WaitKind::Until:
      try {
        return !w.predicate || w.predicate();
      } catch (const std::exception& e) {
        Log::Error("Engine", "routine wait of \"" + OwnerName(s) + "\" threw: " + e.what());
        s->stopped = true;
        Finish(s);
        return false;
      }
    case WaitKind::EndOfFrame:
    case WaitKind::None:
      return false;
  }
  return false;
}

void Pass(bool endOfFrame) {
  SchedulerState& st = R();
  // Routines that suspend during this pass wait for a later one.
  uint64_t passStart = st.serial++;
  size_t n = st.routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = st.routines[i].get();
    if (Ready(s, passStart, endOfFrame)) RunSegment(s);
  }
}

}  // namespace

bool RoutineHandle::IsRunning() const {
  return RoutineScheduler::IsRunning(*this);
}

detail::WaitAwaiter NextFrame() {
  return {RoutineWait{WaitKind::NextFrame, 0, nullptr}};
}
detail::WaitAwaiter Seconds(double seconds) {
  return {RoutineWait{WaitKind::Seconds, Time::time() + std::max(0.0, seconds), nullptr}};
}
detail::WaitAwaiter RealSeconds(double seconds) {
  return {
      RoutineWait{WaitKind::RealSeconds, Time::unscaledTime() + std::max(0.0, seconds), nullptr}};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
  return {RoutineWait{WaitKind::Until, 0, std::move(predicate)}};
}
detail::WaitAwaiter WaitEndOfFrame() {
  return {RoutineWait{WaitKind::EndOfFrame, 0, nullptr}};
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine) return {};
  if (!owner || !owner->alive() || !owner->gameObject() ||
      !owner->gameObject()->activeInHierarchy()) {
    Log::Error("Engine",
               "a routine cannot start on \"" +
                   (owner && owner->gameObject() ? owner->gameObject()->name() : std::string("?")) +
                   "\": its object is inactive or destroyed");
    return {};
  }
  SchedulerState& st = R();
  auto state = std::make_unique<RoutineState>();
  RoutineState* s = state.get();
  s->id = st.nextId++;
  s->owner = owner;
  s->handle = routine.Release();
  st.byId[s->id] = s;
  st.routines.push_back(std::move(state));
  RoutineHandle handle(s->id);
  RunSegment(s);
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  auto& byId = R().byId;
  auto it = byId.find(handle.id());
  if (it == byId.end()) return;
  RoutineState* s = it->second;
  s->stopped = true;
  // A routine that stops itself is freed once it suspends.
  if (!s->running) Finish(s);
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& s : R().routines) {
    if (s->owner != owner || s->finished) continue;
    s->stopped = true;
    if (!s->running) Finish(s.get());
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) {
  auto& byId = R().byId;
  auto it = byId.find(handle.id());
  return it != byId.end() && !it->second->stopped && !it->second->finished;
}

size_t RoutineScheduler::runningCount() {
  return R().byId.size();
}

void RoutineScheduler::ResumeFrame() {
  Pass(false);
}
void RoutineScheduler::ResumeEndOfFrame() {
  Pass(true);
}

void RoutineScheduler::Collect() {
  auto& v = R().routines;
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& s) { return s->finished; }), v.end());
}

void RoutineScheduler::Reset() {
  for (auto& s : R().routines) {
    s->stopped = true;
    if (!s->running) Finish(s.get());
  }
  Collect();
}

}  // namespace engine::core
