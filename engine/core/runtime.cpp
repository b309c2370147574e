#include "engine/core/runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine::core {

// ---------------------------------------------------------------- state

namespace {

struct Hook {
  int id;
  FramePhase phase;
  int order;
  std::function<void()> fn;
  bool removed = false;
};

struct TimeState {
  float deltaTime = 0;
  float unscaledDelta = 0;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  float fixedDelta = 0.02f;
  float timeScale = 1;
  float maxDelta = 1.0f / 3.0f;
  uint64_t frameCount = 0;
  bool inFixed = false;
  double accumulator = 0;
};

struct State {
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects;
  std::vector<std::unique_ptr<GameObject>> graveObjects;
  std::vector<std::unique_ptr<Component>> graveComponents;

  std::vector<Component*> all;  // every attached component, creation order
  std::vector<Component*> update, late, fixed, endOfFrame, gui;
  std::vector<Component*> pending;  // not yet merged into the per-frame lists
  std::vector<Component*> startQueue;
  uint64_t serial = 0;
  // Lists that may hold a component that must leave them (ComponentLists bits): only a
  // disable, a destroy or a base callback reporting itself puts one there, so the end of a
  // frame where none of that happened scans nothing.
  unsigned staleLists = 0;
  // The components that did so since the last upkeep: a few leave by a binary search each
  // instead of a scan of every list.
  std::vector<Component*> leaving;

  int constructionDepth = 0;
  std::vector<Component*> deferred;

  std::vector<GameObject*> stowing;  // stowed this frame, settled at its end
  size_t stowedObjects = 0;

  // Sorted by phase, then order, then addition. While hooks run the list stays as it is (a hook
  // may add or remove hooks): additions wait in `addedHooks`, removals only mark, and both
  // settle when the outermost run ends.
  std::vector<Hook> hooks;
  std::vector<Hook> addedHooks;
  int hooksRunning = 0;
  bool hooksRemoved = false;
  int nextHookId = 1;

  TimeState time;
  bool dev = false;
  bool headless = false;
  bool quit = false;
  int exitCode = 0;

  uint64_t hierarchyVersion = 1;
  uint64_t cacheVersion[2] = {0, 0};
  std::vector<GameObject*> cache[2];

  std::function<double()> utcOverride;
};

State& S() {
  static State s;
  return s;
}

bool Live(const Component* c) {
  return c->isActiveAndEnabled() && c->alive();
}

std::string Describe(const Component* c) {
  std::string type = typeid(*c).name();
  return type + " on \"" + (c->gameObject() ? c->gameObject()->name() : std::string("?")) + "\"";
}

// Logs the exception being handled, thrown by `what` of c.
void Failed(const Component* c, const char* what) {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("Engine", std::string(what) + " of " + Describe(c) + " threw: " + e.what());
  } catch (...) {
    Log::Error("Engine", std::string(what) + " of " + Describe(c) + " threw an unknown error");
  }
}

template <class F>
void Guard(const Component* c, const char* what, F&& f) {
  try {
    f();
  } catch (...) {
    Failed(c, what);
  }
}

}  // namespace

// Component order access lives outside the anonymous namespace (friend of Component).
class ComponentLists {
 public:
  static constexpr unsigned kUpdate = 1;
  static constexpr unsigned kLate = 2;
  static constexpr unsigned kFixed = 4;
  static constexpr unsigned kEndOfFrame = 8;
  static constexpr unsigned kGui = 16;
  static constexpr unsigned kBookkeeping =
      32;  // every component, those waiting to merge, start or wake
  static constexpr unsigned kAll = 63;
  // The per-frame lists a component may be in.
  static unsigned ListsOf(const Component* c) {
    return (c->wantsUpdate_ ? kUpdate : 0u) | (c->wantsLateUpdate_ ? kLate : 0u) |
           (c->wantsFixedUpdate_ ? kFixed : 0u) | (c->wantsEndOfFrame_ ? kEndOfFrame : 0u) |
           (c->wantsGui_ ? kGui : 0u);
  }
  static bool Less(const Component* a, const Component* b) {
    return a->order_ != b->order_ ? a->order_ < b->order_ : a->serial_ < b->serial_;
  }
  static void Insert(std::vector<Component*>& list, Component* c) {
    auto it = std::upper_bound(list.begin(), list.end(), c, &Less);
    list.insert(it, c);
  }
  static void Merge() {
    State& s = S();
    if (s.pending.empty()) return;
    detail::ScratchList<Component*> pendingList;
    std::vector<Component*>& pending = *pendingList;
    pending.swap(s.pending);
    for (Component* c : pending) {
      if (c->destroyed_) continue;
      // One that is not enabled (attached to an inactive object, or switched off again before
      // the merge) still joins: switched on before the next upkeep, it takes its place in a walk
      // already under way. The upkeep takes it out if it is still off.
      if (!c->enableCalled_) {
        if (const unsigned lists = ListsOf(c)) NoteLeaving(c, lists);
      }
      if (c->wantsUpdate_) Insert(s.update, c);
      if (c->wantsLateUpdate_) Insert(s.late, c);
      if (c->wantsFixedUpdate_) Insert(s.fixed, c);
      if (c->wantsEndOfFrame_) Insert(s.endOfFrame, c);
      if (c->wantsGui_) Insert(s.gui, c);
    }
  }
  static void StartPass() {
    State& s = S();
    if (s.startQueue.empty()) return;
    detail::ScratchList<Component*> queueList;
    std::vector<Component*>& queue = *queueList;
    queue.swap(s.startQueue);
    std::sort(queue.begin(), queue.end(), &Less);  // serials are unique: a total order
    for (Component* c : queue) {
      if (c->destroyed_ || c->started_ || !c->enableCalled_) continue;
      c->started_ = true;
      Guard(c, "Start", [c] { c->Start(); });
    }
  }
  template <class Call>
  static void Run(std::vector<Component*>& list, bool Component::*wants, unsigned bit,
                  const char* what, Call call) {
    const size_t n = list.size();
    size_t i = 0;
    // One guard around the whole walk, not one per call: a throw is logged for its component
    // and the walk goes on after it.
    while (i < n) {
      try {
        for (; i < n; ++i) {
          Component* c = list[i];
          if (!WouldRun(c, wants)) continue;
          call(c);
          if (!(c->*wants)) NoteLeaving(c, bit);  // the base version ran: it leaves the list
        }
      } catch (...) {
        Failed(list[i], what);
        if (!(list[i]->*wants)) NoteLeaving(list[i], bit);
        ++i;
      }
    }
  }
  static void NoteLeaving(Component* c, unsigned lists) {
    State& s = S();
    s.staleLists |= lists;
    // Room for the many of a scene's teardown at once, so that play rarely grows it.
    if (s.leaving.capacity() == 0) s.leaving.reserve(256);
    s.leaving.push_back(c);
  }
  // Whether Run calls it: awake, enabled, started and still wanting the callback.
  static bool WouldRun(const Component* c, bool Component::*wants) {
    return !c->destroyed_ && c->enableCalled_ && c->started_ && c->*wants;
  }
  // Whether Run would call anyone in the list.
  static bool AnyWanting(const std::vector<Component*>& list, bool Component::*wants) {
    for (const Component* c : list)
      if (WouldRun(c, wants)) return true;
    return false;
  }
  // Disabled components leave the lists too, so that pools of inactive objects cost nothing per
  // frame; enabling them queues them for the next merge.
  static void Compact(std::vector<Component*>& list, bool Component::*wants) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](Component* c) {
                                if (c->destroyed_ || !(c->*wants)) return true;
                                if (c->enableCalled_) return false;
                                c->listed_ = false;
                                return true;
                              }),
               list.end());
  }
  static void Drop(std::vector<Component*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](Component* c) { return c->destroyed_; }),
               list.end());
  }
  // What Compact does to one component, found by a binary search (every list keeps its order).
  static void Leave(std::vector<Component*>& list, Component* c, bool Component::*wants) {
    const bool gone = c->destroyed_ || !(c->*wants);
    if (!gone && c->enableCalled_) return;
    auto it = std::lower_bound(list.begin(), list.end(), c, &Less);
    if (it == list.end() || *it != c) return;  // not in it, or left already
    if (!gone) c->listed_ = false;
    list.erase(it);
  }
  static void DropFromAll(Component* c) {
    std::vector<Component*>& all = S().all;  // in creation order
    auto it = std::lower_bound(
        all.begin(), all.end(), c,
        [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    if (it != all.end() && *it == c) all.erase(it);
  }
  static void Renew(Component* c) {
    if (c->destroyed_ || c->awoken_) return;
    State& s = S();
    if (c->listed_) {
      // Out of the sorted walks while its serial changes; a pending one merges by the new one.
      auto out = [c](std::vector<Component*>& list) {
        auto it = std::find(list.begin(), list.end(), c);
        if (it != list.end()) list.erase(it);
      };
      out(s.update);
      out(s.late);
      out(s.fixed);
      out(s.endOfFrame);
      out(s.gui);
      if (std::find(s.pending.begin(), s.pending.end(), c) == s.pending.end()) c->listed_ = false;
    }
    DropFromAll(c);
    Append(c);
  }
  // The next creation serial, as if made now: the end of creation order.
  static void Append(Component* c) {
    c->serial_ = ++S().serial;
    S().all.push_back(c);
  }
  // Beyond this many, one pass over each list costs less than a search and a shift per leaver.
  static constexpr size_t kFewLeaving = 16;
  static void CompactAll() {
    State& s = S();
    const unsigned stale = s.staleLists;
    if (stale == 0) return;
    s.staleLists = 0;
    if (s.leaving.size() <= kFewLeaving) {
      for (Component* c : s.leaving) {
        Leave(s.update, c, &Component::wantsUpdate_);
        Leave(s.late, c, &Component::wantsLateUpdate_);
        Leave(s.fixed, c, &Component::wantsFixedUpdate_);
        Leave(s.endOfFrame, c, &Component::wantsEndOfFrame_);
        Leave(s.gui, c, &Component::wantsGui_);
        if (c->destroyed_) DropFromAll(c);
      }
      s.leaving.clear();
      if (stale & kBookkeeping) {
        Drop(s.pending);
        Drop(s.startQueue);
        Drop(s.deferred);
      }
      return;
    }
    s.leaving.clear();
    if (stale & kUpdate) Compact(s.update, &Component::wantsUpdate_);
    if (stale & kLate) Compact(s.late, &Component::wantsLateUpdate_);
    if (stale & kFixed) Compact(s.fixed, &Component::wantsFixedUpdate_);
    if (stale & kEndOfFrame) Compact(s.endOfFrame, &Component::wantsEndOfFrame_);
    if (stale & kGui) Compact(s.gui, &Component::wantsGui_);
    if (stale & kBookkeeping) {
      Drop(s.all);
      Drop(s.pending);
      Drop(s.startQueue);
      Drop(s.deferred);
    }
  }
  static void QueueStart(Component* c) {
    if (!c->started_) S().startQueue.push_back(c);
  }
  static void ProcessActivation(std::vector<Component*>& comps) {
    for (Component* c : comps) {
      if (!c->destroyed_ && c->gameObject_->activeInHierarchy()) Runtime::CallAwake(c);
    }
    for (Component* c : comps) Runtime::CallOnEnable(c);
  }
};

// ---------------------------------------------------------------- Time

float Time::deltaTime() {
  return S().time.inFixed ? S().time.fixedDelta : S().time.deltaTime;
}
float Time::unscaledDeltaTime() {
  return S().time.unscaledDelta;
}
double Time::time() {
  return S().time.inFixed ? S().time.fixedTime : S().time.time;
}
double Time::unscaledTime() {
  return S().time.unscaledTime;
}
double Time::fixedTime() {
  return S().time.fixedTime;
}
float Time::fixedDeltaTime() {
  return S().time.fixedDelta;
}
float Time::timeScale() {
  return S().time.timeScale;
}
void Time::SetTimeScale(float scale) {
  S().time.timeScale = scale > 0 ? scale : 0.0f;
}
float Time::maximumDeltaTime() {
  return S().time.maxDelta;
}
uint64_t Time::frameCount() {
  return S().time.frameCount;
}
bool Time::inFixedTimeStep() {
  return S().time.inFixed;
}

double Time::realtimeSinceStartup() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
int32_t Time::TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                .count();
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ms)));
}
double Time::UtcNow() {
  if (S().utcOverride) return S().utcOverride();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
void Time::SetUtcNowOverride(std::function<double()> clock) {
  S().utcOverride = std::move(clock);
}

// ---------------------------------------------------------------- Runtime

namespace {

void InsertHook(std::vector<Hook>& hooks, Hook h) {
  auto it = std::upper_bound(hooks.begin(), hooks.end(), h, [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  hooks.insert(it, std::move(h));
}

void SettleHooks(State& s) {
  std::erase_if(s.hooks, [](const Hook& h) { return h.removed; });
  for (Hook& h : s.addedHooks) InsertHook(s.hooks, std::move(h));
  s.addedHooks.clear();
  s.hooksRemoved = false;
}

}  // namespace

int Runtime::AddHook(FramePhase phase, std::function<void()> hook, int order) {
  State& s = S();
  int id = s.nextHookId++;
  Hook h{id, phase, order, std::move(hook)};
  if (s.hooksRunning > 0) {
    s.addedHooks.push_back(std::move(h));
  } else {
    InsertHook(s.hooks, std::move(h));
  }
  return id;
}

void Runtime::RemoveHook(int id) {
  State& s = S();
  std::erase_if(s.addedHooks, [id](const Hook& h) { return h.id == id; });
  for (Hook& h : s.hooks) {
    if (h.id == id) h.removed = true;
  }
  s.hooksRemoved = true;
  if (s.hooksRunning == 0) SettleHooks(s);
}

// Hooks added while the phase runs wait for its next run; one removed while it runs is not
// called again.
void Runtime::RunHooks(FramePhase phase) {
  State& s = S();
  ++s.hooksRunning;
  for (const Hook& h : s.hooks) {
    if (h.phase != phase || h.removed) continue;
    try {
      h.fn();
    } catch (const std::exception& e) {
      Log::Error("Engine", std::string("frame hook threw: ") + e.what());
    }
  }
  if (--s.hooksRunning == 0 && (!s.addedHooks.empty() || s.hooksRemoved)) SettleHooks(s);
}

void Runtime::OnHierarchyChanged(GameObject* changed) {
  uint64_t version = ++S().hierarchyVersion;
  if (!changed) return;
  changed->placedVersion_ = version;
  for (GameObject* g = changed; g; g = g->parent()) g->subtreeVersion_ = version;
}
uint64_t Runtime::hierarchyVersion() {
  return S().hierarchyVersion;
}

const std::vector<GameObject*>& Runtime::AllObjects(bool includeInactive) {
  State& s = S();
  int k = includeInactive ? 1 : 0;
  if (s.cacheVersion[k] == s.hierarchyVersion) return s.cache[k];
  auto& out = s.cache[k];
  out.clear();
  for (size_t i = 0, n = SceneManager::loadedSceneCount(); i < n; ++i) {
    for (GameObject* root : SceneManager::loadedSceneAt(i)->roots_) {
      if (root->destroyed_) continue;
      root->VisitHierarchy(
          [&](GameObject* g) {
            out.push_back(g);
            return true;
          },
          includeInactive);
    }
  }
  s.cacheVersion[k] = s.hierarchyVersion;
  return out;
}

size_t Runtime::liveObjectCount() {
  return S().objects.size() - S().stowedObjects;
}
size_t Runtime::liveComponentCount() {
  size_t n = 0;
  for (Component* c : S().all) n += !c->destroyed_ && c->alive();
  return n;
}

bool Runtime::devMode() {
  return S().dev;
}
void Runtime::SetDevMode(bool on) {
  S().dev = on;
}
bool Runtime::headless() {
  return S().headless;
}
void Runtime::SetHeadless(bool on) {
  S().headless = on;
}
void Runtime::Quit(int exitCode) {
  S().quit = true;
  S().exitCode = exitCode;
}
bool Runtime::quitRequested() {
  return S().quit;
}
int Runtime::exitCode() {
  return S().exitCode;
}

void Runtime::BroadcastFocus(bool focused) {
  auto all = S().all;
  for (Component* c : all)
    if (!c->destroyed_ && Live(c))
      Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}
void Runtime::BroadcastPause(bool paused) {
  auto all = S().all;
  for (Component* c : all)
    if (!c->destroyed_ && Live(c))
      Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Runtime::Adopt(std::unique_ptr<GameObject> object) {
  GameObject* raw = object.get();
  S().objects.emplace(raw, std::move(object));
}
std::unique_ptr<GameObject> Runtime::Release(GameObject* object) {
  auto& objects = S().objects;
  auto it = objects.find(object);
  if (it == objects.end()) return nullptr;
  auto owned = std::move(it->second);
  objects.erase(it);
  return owned;
}
void Runtime::Bury(std::unique_ptr<GameObject> object) {
  if (!object) return;
  for (const auto& c : object->components()) ComponentLists::NoteLeaving(c.get(), 0);
  S().graveObjects.push_back(std::move(object));
  S().staleLists = ComponentLists::kAll;
}
void Runtime::Bury(std::unique_ptr<Component> component) {
  if (!component) return;
  ComponentLists::NoteLeaving(component.get(), 0);
  S().graveComponents.push_back(std::move(component));
  S().staleLists = ComponentLists::kAll;
}

void Runtime::OnComponentAttached(Component* c) {
  State& s = S();
  ComponentLists::Append(c);
  s.pending.push_back(c);
  c->listed_ = true;
  OnHierarchyChanged(c->gameObject_);
}

void Runtime::RenewCreationOrder(Component* c) {
  if (c) ComponentLists::Renew(c);
}

void Runtime::QueueAwake(Component* c) {
  State& s = S();
  if (s.constructionDepth > 0) {
    s.deferred.push_back(c);
    return;
  }
  CallAwake(c);
  if (!c->destroyed_) CallOnEnable(c);
}

void Runtime::ActivateComponents(std::vector<Component*>& comps) {
  State& s = S();
  if (s.constructionDepth > 0) {
    s.deferred.insert(s.deferred.end(), comps.begin(), comps.end());
    return;
  }
  ComponentLists::ProcessActivation(comps);
}

void Runtime::CallAwake(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  c->awoken_ = true;
  Guard(c, "Awake", [c] { c->Awake(); });
}

void Runtime::CallOnEnable(Component* c) {
  if (c->enableCalled_ || c->destroyed_ || !c->awoken_ || !c->enabled_ ||
      !c->gameObject_->activeInHierarchy())
    return;
  c->enableCalled_ = true;
  if (!c->listed_) {
    c->listed_ = true;
    S().pending.push_back(c);
  }
  ComponentLists::QueueStart(c);
  Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void Runtime::CallOnDisable(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  if (const unsigned lists = ComponentLists::ListsOf(c)) ComponentLists::NoteLeaving(c, lists);
  Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Runtime::CallOnDestroy(Component* c) {
  if (!c->awoken_) return;
  Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
}

void Runtime::Stowed(GameObject* root, size_t objects) {
  State& s = S();
  s.stowedObjects += objects;
  if (s.stowing.capacity() == 0) s.stowing.reserve(64);
  s.stowing.push_back(root);
}

void Runtime::Unstowed(GameObject* root, size_t objects) {
  State& s = S();
  s.stowedObjects -= std::min(objects, s.stowedObjects);
  std::erase(s.stowing, root);  // gone before its frame ended
}

void Runtime::CallOnStowed(Component* c) {
  if (c->destroyed_) return;
  Guard(c, "OnStowed", [c] { c->OnStowed(); });
}

void Runtime::Renew(Component* c) {
  if (c->destroyed_) return;
  // Out of every per-frame list by now (a stowed tree is revivable only after its frame's
  // upkeep), so only the list of all components holds it by its old serial.
  ComponentLists::DropFromAll(c);
  ComponentLists::Append(c);
  Guard(c, "OnRevived", [c] { c->OnRevived(); });
}

void Runtime::RunFrame(double realDelta) {
  State& s = S();
  TimeState& t = s.time;
  if (!(realDelta > 0)) realDelta = 0;
  t.unscaledDelta = static_cast<float>(realDelta);
  t.unscaledTime += realDelta;
  t.deltaTime = static_cast<float>(std::min<double>(realDelta, t.maxDelta)) * t.timeScale;
  t.time += t.deltaTime;

  // 0. scene activation
  SceneManager::ProcessPending();
  // 1. platform events
  RunHooks(FramePhase::PlatformEvents);
  // 2. fixed steps
  ComponentLists::Merge();
  ComponentLists::StartPass();
  if (t.timeScale > 0) {
    t.accumulator += t.deltaTime;
    int guard = 0;
    while (t.accumulator + 1e-9 >= t.fixedDelta && guard++ < 64) {
      t.inFixed = true;
      t.fixedTime += t.fixedDelta;
      ComponentLists::Run(s.fixed, &Component::wantsFixedUpdate_, ComponentLists::kFixed,
                          "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
      RunHooks(FramePhase::PhysicsStep);
      RunHooks(FramePhase::AfterPhysicsStep);
      t.inFixed = false;
      t.accumulator -= t.fixedDelta;
      ComponentLists::Merge();
    }
    if (t.accumulator < 0) t.accumulator = 0;
  }
  // 3. Start, then Update
  ComponentLists::Merge();
  ComponentLists::StartPass();
  ComponentLists::Run(s.update, &Component::wantsUpdate_, ComponentLists::kUpdate, "Update",
                      [](Component* c) { c->Update(); });
  // 4. routines
  RoutineScheduler::ResumeFrame();
  // 5. LateUpdate
  ComponentLists::Merge();
  ComponentLists::Run(s.late, &Component::wantsLateUpdate_, ComponentLists::kLate, "LateUpdate",
                      [](Component* c) { c->LateUpdate(); });
  // 6. tasks and network completions
  RunHooks(FramePhase::Tasks);
  // 7. layout and rendering; the overlay pass is driven by the render system
  RunHooks(FramePhase::Render);
  // 8. end of frame
  RoutineScheduler::ResumeEndOfFrame();
  ComponentLists::Merge();
  ComponentLists::Run(s.endOfFrame, &Component::wantsEndOfFrame_, ComponentLists::kEndOfFrame,
                      "EndOfFrame", [](Component* c) { c->EndOfFrame(); });
  RunHooks(FramePhase::EndOfFrame);
  // 9. deferred destruction
  ComponentLists::CompactAll();
  RoutineScheduler::Collect();
  s.graveComponents.clear();
  s.graveObjects.clear();
  for (size_t i = 0; i < s.stowing.size(); ++i) s.stowing[i]->SettleStowed();
  s.stowing.clear();
  t.frameCount++;
  RunHooks(FramePhase::FrameEnd);
}

bool Runtime::HasGuiWork() {
  ComponentLists::Merge();
  return ComponentLists::AnyWanting(S().gui, &Component::wantsGui_);
}

void Runtime::RunGuiPass() {
  ComponentLists::Merge();
  ComponentLists::Run(S().gui, &Component::wantsGui_, ComponentLists::kGui, "OnGUI",
                      [](Component* c) { c->OnGUI(); });
}

void Runtime::Reset() {
  State& s = S();
  RoutineScheduler::Reset();
  for (Scene* scene : SceneManager::loadedScenes()) {
    for (GameObject* root : scene->rootObjects()) GameObject::Destroy(root);
  }
  // Anything left without a scene.
  std::vector<GameObject*> rest;
  for (auto& [raw, owned] : s.objects)
    if (!raw->parent()) rest.push_back(raw);
  for (GameObject* g : rest) GameObject::Destroy(g);
  ComponentLists::CompactAll();
  RoutineScheduler::Collect();
  s.graveComponents.clear();
  s.graveObjects.clear();
  s.objects.clear();
  s.all.clear();
  s.update.clear();
  s.late.clear();
  s.fixed.clear();
  s.endOfFrame.clear();
  s.gui.clear();
  s.pending.clear();
  s.startQueue.clear();
  s.deferred.clear();
  s.staleLists = 0;
  s.leaving.clear();
  s.stowing.clear();
  s.stowedObjects = 0;
  s.constructionDepth = 0;
  s.time = TimeState{};
  s.quit = false;
  s.exitCode = 0;
  s.utcOverride = nullptr;
  s.hierarchyVersion++;
  SceneManager::Reset();
  for (auto& fn : ResetCallbacks()) fn();
}

std::vector<std::function<void()>>& Runtime::ResetCallbacks() {
  static std::vector<std::function<void()>> callbacks;
  return callbacks;
}

// ---------------------------------------------------------------- construction scope

ConstructionScope::ConstructionScope() {
  S().constructionDepth++;
}
ConstructionScope::~ConstructionScope() {
  State& s = S();
  if (--s.constructionDepth > 0) return;
  while (!s.deferred.empty()) {
    detail::ScratchList<Component*> batchList;
    std::vector<Component*>& batch = *batchList;
    batch.swap(s.deferred);
    ComponentLists::ProcessActivation(batch);
  }
}

// ---------------------------------------------------------------- FrameDriver

void FrameDriver::Step(double realDelta) {
  Runtime::RunFrame(realDelta);
}
void FrameDriver::StepFrames(int frames, double realDelta) {
  for (int i = 0; i < frames; ++i) Runtime::RunFrame(realDelta);
}
void FrameDriver::StepSeconds(double seconds, double realDelta) {
  double elapsed = 0;
  while (elapsed + 1e-9 < seconds) {
    Runtime::RunFrame(realDelta);
    elapsed += realDelta;
  }
}

}  // namespace engine::core
