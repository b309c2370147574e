#pragma once
// The runtime: owns every game object, the per-frame component lists, the routine scheduler
// and the frame phases. One frame, in order:
//   0. scene activations that are due
//   1. platform events (hooks: input, focus, resize, quit)
//   2. fixed steps while the accumulator holds one: FixedUpdate, then the physics step hooks
//      (simulation, then trigger dispatch)
//   3. Start of components not started yet, then Update
//   4. routines resume
//   5. LateUpdate
//   6. task continuations and network completions (hooks)
//   7. UI layout and rendering (hooks), then the debug overlay pass (OnGUI)
//   8. end-of-frame routines, then EndOfFrame callbacks
//   9. deferred destruction, stowed trees settle; the frame count advances
// Within a phase components run by execution order, then creation order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine::core {

enum class FramePhase {
  PlatformEvents,
  PhysicsStep,       // once per fixed step, after FixedUpdate
  AfterPhysicsStep,  // once per fixed step, after PhysicsStep (trigger dispatch)
  Tasks,
  Render,
  EndOfFrame,  // after EndOfFrame callbacks
  FrameEnd,    // after deferred destruction
  Count
};

class Runtime {
 public:
  // Adds a per-frame hook of an engine system; returns an id for RemoveHook.
  static int AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
  static void RemoveHook(int id);

  // Destroys every object (with callbacks), stops all routines and tasks, resets time and
  // scenes. Registrations (scene builders, templates, hooks) stay. Tests call it between
  // cases; the app calls it on exit.
  static void Reset();

  // Engine systems with static state of their own register here to be cleared by Reset.
  static void AddResetCallback(std::function<void()> callback) {
    ResetCallbacks().push_back(std::move(callback));
  }

  // Runs OnGUI of every live component; the render system calls it inside its overlay frame.
  static void RunGuiPass();
  // Whether RunGuiPass would call any OnGUI now: without one the GUI frame can be skipped.
  static bool HasGuiWork();

  static void BroadcastFocus(bool focused);
  static void BroadcastPause(bool paused);

  // Gives a component not yet woken (its object inactive since it was attached) the place in the
  // frame walks of one attached now: what is made ahead of play and first used later (a pooled
  // attack area) then runs in the order it would have had if made at that moment. Does nothing
  // to a component that was ever woken.
  static void RenewCreationOrder(Component* c);

  // Counts for diagnostics and tests.
  static size_t liveObjectCount();
  static size_t liveComponentCount();

  // The development switch (--dev): what the engine's editor alone would allow.
  static bool devMode();
  static void SetDevMode(bool on);
  static bool headless();
  static void SetHeadless(bool on);

  // Requests the run to end after this frame.
  static void Quit(int exitCode = 0);
  static bool quitRequested();
  static int exitCode();

  // All live game objects of the loaded scenes and the persistent one, depth-first in
  // hierarchy order. Cached until the hierarchy changes; do not hold across callbacks.
  static const std::vector<GameObject*>& AllObjects(bool includeInactive);
  // Bumped by every change that can alter AllObjects.
  static uint64_t hierarchyVersion();

 private:
  friend class GameObject;
  friend class Component;
  friend class FrameDriver;
  friend class ConstructionScope;
  friend class SceneManager;
  friend class RoutineScheduler;
  friend class Transform;
  friend class ComponentLists;
  friend GameObject* Instantiate(GameObject*, GameObject*);

  // `changed` (if any) was attached, moved, (de)activated or had its components changed: it
  // and its current ancestors are stamped with the new version.
  static void OnHierarchyChanged(GameObject* changed = nullptr);
  static void RunFrame(double realDelta);
  static void OnComponentAttached(Component* c);
  static void QueueAwake(Component* c);
  // Awake and OnEnable of components whose objects became active: at once, or when the
  // outermost construction scope closes.
  static void ActivateComponents(std::vector<Component*>& comps);
  static void CallAwake(Component* c);
  static void CallOnEnable(Component* c);
  static void CallOnDisable(Component* c);
  static void CallOnDestroy(Component* c);
  // Stowed trees (GameObject::Stow): counted apart from the live ones and settled at the end
  // of the frame that stowed them.
  static void Stowed(GameObject* root, size_t objects);
  static void Unstowed(GameObject* root, size_t objects);
  static void CallOnStowed(Component* c);
  // A revived component takes the next creation serial (and hears OnRevived).
  static void Renew(Component* c);
  static void Dispatch(Component* c, const char* what, void (*fn)(Component*));
  static void Adopt(std::unique_ptr<GameObject> object);
  static std::unique_ptr<GameObject> Release(GameObject* object);
  static void Bury(std::unique_ptr<GameObject> object);
  static void Bury(std::unique_ptr<Component> component);
  static void RunHooks(FramePhase phase);
  static std::vector<std::function<void()>>& ResetCallbacks();
};

// Drives frames. Tests step it with a fake clock; the app steps it with the real one.
class FrameDriver {
 public:
  // Runs one frame whose real duration is `realDelta` seconds.
  static void Step(double realDelta = 1.0 / 60.0);
  // Runs `frames` frames of `realDelta` each.
  static void StepFrames(int frames, double realDelta = 1.0 / 60.0);
  // Runs frames of `realDelta` until `seconds` of real time have passed.
  static void StepSeconds(double seconds, double realDelta = 1.0 / 60.0);
};

}  // namespace engine::core
