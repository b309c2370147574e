/*
 * Runs coroutines cooperatively, one segment at a time. Start puts a record in an id-ordered list
 * and runs the routine to its first suspension; the frame and end-of-frame passes then resume
 * those whose wait has been met. Finishing destroys the coroutine frame at once, but the record
 * stays listed until Collect moves it to the spares, so a pass can keep walking the list.
 * Scheduler state and the free frame lists are shared globals without locks, so all calls belong
 * on one thread.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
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

// Every attack, respawn and effect runs a routine: records and lists for that many at once are
// made with the scheduler (before any scene), so that play does not grow them.
constexpr size_t kRoutineRoom = 256;
constexpr size_t kPreparedRecords = 64;

struct SchedulerState {
  std::vector<std::unique_ptr<RoutineState>> routines;  // by id: ids only grow
  std::vector<std::unique_ptr<RoutineState>> spare;     // collected, for the next starts
  size_t live = 0;
  uint64_t nextId = 1;
  // One counter orders passes and suspensions against each other, see Ready.
  uint64_t serial = 1;

  SchedulerState() {
    routines.reserve(kRoutineRoom);
    spare.reserve(kRoutineRoom);
    while (spare.size() < kPreparedRecords) spare.push_back(std::make_unique<RoutineState>());
  }
};

SchedulerState& R() {
  static SchedulerState s;
  return s;
}

// Binary search, which relies on the list staying sorted: Start appends growing ids and Collect
// keeps the order. Ids start at 1, so id 0 finds nothing, as does the id of a collected routine.
RoutineState* Find(uint64_t id) {
  auto& v = R().routines;
  auto it =
      std::lower_bound(v.begin(), v.end(), id, [](const auto& s, uint64_t x) { return s->id < x; });
  return it != v.end() && (*it)->id == id ? it->get() : nullptr;
}

// Must not be called while the routine is running, since only a suspended coroutine may be
// destroyed. The finished flag is set before the frame goes, because destructors of the routine's
// locals run here and may call Stop; that call then returns early and the live count drops once.
void Finish(RoutineState* s) {
  if (s->finished) return;
  s->finished = true;
  if (s->handle) s->handle.destroy();
  s->handle = {};
  R().live--;
}

// Frames by size class, each class a list threaded through its free frames. Sanitizer builds
// leave recycling out so that a use after the end of a routine is still caught.
constexpr size_t kFrameGrain = 64;
constexpr size_t kPooledFrameLimit = 4096;
struct FreeFrame {
  FreeFrame* next;
};
// Indexed by FrameClass, so the largest pooled frame, 4096 bytes, uses index 64 and the array
// needs 65 entries.
FreeFrame* g_freeFrames[kPooledFrameLimit / kFrameGrain + 1] = {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycleFrames = false;
#else
constexpr bool kRecycleFrames = true;
#endif

// Rounds up to whole grains: 100 bytes gives (100 + 63) / 64 = 2, a block of 128 bytes.
size_t FrameClass(size_t size) {
  return (size + kFrameGrain - 1) / kFrameGrain;
}

std::string OwnerName(const RoutineState* s) {
  return s->owner && s->owner->gameObject() ? s->owner->gameObject()->name() : std::string("?");
}

// Resumes the routine until it next suspends, ends or throws. The running flag makes a Stop from
// inside the routine only mark it; the frame is then freed here, once control is back.
void RunSegment(RoutineState* s) {
  s->running = true;
  // Clears the wait that was just met, so that a suspension which sets none is recognised below.
  s->handle.promise().wait = RoutineWait{};
  s->handle.resume();
  s->running = false;
  // The exception is copied out of the promise because Finish destroys the promise with the frame.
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
  // Stamped after the segment, so it is newer than the start of the pass that ran it.
  s->suspendSerial = R().serial++;
  RoutineWait& w = s->handle.promise().wait;
  if (w.kind == WaitKind::None) w.kind = WaitKind::NextFrame;  // a bare co_await of nothing
}

// Says whether this pass may resume the routine. If a pass starts at serial 7, a routine that
// suspends during it is stamped 8 or later and is skipped; the next pass starts above that stamp
// and may take it. The finished test must come before the promise is read, since Finish clears the
// handle.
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
        // An empty predicate counts as met. A standard exception from the predicate ends the
        // routine instead of being tried again each frame.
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
  // The count is fixed up front and the list is indexed, because a resumed routine may start
  // others and make the vector reallocate. Those new ones have already run their first segment in
  // Start.
  size_t n = st.routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = st.routines[i].get();
    if (Ready(s, passStart, endOfFrame)) RunSegment(s);
  }
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  const size_t cls = FrameClass(size);
  // The same test and class computation must stand in operator delete, or a block would return to
  // the wrong list or allocator.
  if (!kRecycleFrames || cls * kFrameGrain > kPooledFrameLimit) return ::operator new(size);
  if (FreeFrame* frame = g_freeFrames[cls]) {
    g_freeFrames[cls] = frame->next;
    return frame;
  }
  return ::operator new(cls* kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const size_t cls = FrameClass(size);
  if (!kRecycleFrames || cls * kFrameGrain > kPooledFrameLimit) {
    ::operator delete(frame);
    return;
  }
  // The dead frame's own memory holds the list link, so recycling needs no extra allocation.
  auto* free = static_cast<FreeFrame*>(frame);
  free->next = g_freeFrames[cls];
  g_freeFrames[cls] = free;
}

bool RoutineHandle::IsRunning() const {
  return RoutineScheduler::IsRunning(*this);
}

detail::WaitAwaiter NextFrame() {
  return {RoutineWait{WaitKind::NextFrame, 0, nullptr}};
}
detail::WaitAwaiter Seconds(double seconds) {
  // The deadline is absolute and fixed at this call: at time 10, Seconds(2.5) waits until 12.5. A
  // negative delay counts as 0, which still suspends until a later pass.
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

// Runs the first segment before returning, so the routine may already have finished when the
// caller gets the handle. An empty routine or an inactive owner yields an empty handle.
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
  std::unique_ptr<RoutineState> state;
  if (st.spare.empty()) {
    state = std::make_unique<RoutineState>();
  } else {
    state = std::move(st.spare.back());
    st.spare.pop_back();
    *state = RoutineState{};
  }
  // The record is heap-allocated, so this pointer stays valid if the segment starts more routines
  // and the list grows.
  RoutineState* s = state.get();
  s->id = st.nextId++;
  s->owner = owner;
  s->handle = routine.Release();
  st.live++;
  st.routines.push_back(std::move(state));
  RoutineHandle handle(s->id);
  RunSegment(s);
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  RoutineState* s = Find(handle.id());
  if (!s || s->finished) return;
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
  const RoutineState* s = Find(handle.id());
  return s && !s->stopped && !s->finished;
}

size_t RoutineScheduler::runningCount() {
  return R().live;
}

void RoutineScheduler::ResumeFrame() {
  Pass(false);
}
void RoutineScheduler::ResumeEndOfFrame() {
  Pass(true);
}

// Compacts the list in place, keeping id order. Records are moved about, so this must not run
// while a pass is walking the list.
void RoutineScheduler::Collect() {
  SchedulerState& st = R();
  auto& v = st.routines;
  size_t kept = 0;
  for (auto& s : v) {
    if (s->finished) {
      st.spare.push_back(std::move(s));
    } else {
      // Before the first gap this moves an element onto itself, which unique_ptr tolerates.
      v[kept++] = std::move(s);
    }
  }
  v.resize(kept);
}

// Running routines are only marked here; they stay listed and are freed when they suspend. Ids are
// not restarted, so old handles cannot match new routines.
void RoutineScheduler::Reset() {
  for (auto& s : R().routines) {
    s->stopped = true;
    if (!s->running) Finish(s.get());
  }
  Collect();
}

}  // namespace engine::core
