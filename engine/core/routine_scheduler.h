/*
 * Static entry points for component-owned coroutines; each frame resumes them after Update, then
 * after the Render hooks, then collects.
 */
#pragma once
// Internal: the scheduler behind Component::StartRoutine.

#include <cstdint>

#include "engine/core/routine.h"

namespace engine::core {

class Component;

class RoutineScheduler {
 public:
  static RoutineHandle Start(Component* owner, Routine routine);
  static void Stop(RoutineHandle handle);
  static void StopAll(Component* owner);
  static bool IsRunning(RoutineHandle handle);
  static size_t runningCount();

  static void ResumeFrame();
  static void ResumeEndOfFrame();
  // Called before the frame's destroyed components and objects are freed.
  static void Collect();  // frees finished routines
  static void Reset();
};

}  // namespace engine::core
