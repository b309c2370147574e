/*
 * Carries out the part of a component's life that begins with the component itself: switching it
 * on and off, copying it and controlling its routines. Callbacks go through Runtime and routines
 * through RoutineScheduler.
 */
#include "engine/core/component.h"

#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/runtime.h"

namespace engine::core {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  // Under an inactive object only the flag changes; PropagateActive hands the component to Runtime
  // once the object becomes active.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (enabled) {
    if (!awoken_) {
      Runtime::QueueAwake(this);
    } else {
      Runtime::CallOnEnable(this);
    }
  } else {
    Runtime::CallOnDisable(this);
  }
}

Component* CloneComponentInto(const Component& original, GameObject* target) {
  if (!original.cloner_) return nullptr;
  auto copy = original.cloner_(original);
  // The copy constructor does not carry the cloner over, so without this line a copy could not be
  // copied again.
  copy->cloner_ = original.cloner_;
  // The same type has the same OnGUI: a copy of one that left the GUI pass stays out of it.
  copy->wantsGui_ = original.wantsGui_;
  return target->AttachComponent(std::move(copy));
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return RoutineScheduler::Start(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) {
  RoutineScheduler::Stop(handle);
}
void Component::StopAllRoutines() {
  RoutineScheduler::StopAll(this);
}

}  // namespace engine::core
