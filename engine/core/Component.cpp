/*
 * Connects a component's own flags with the current Runtime, which does the work for enabling and
 * for routines; a component without an object only changes its flag.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (go_) Runtime::Current().RefreshComponent(this);
}

// `go_` is tested before it is used, so a component without an object counts as inactive.
bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && go_ && go_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) { return Runtime::Current().StartRoutine(this, std::move(routine)); }

// The handle is emptied even when its routine is already gone.
void Component::StopRoutine(RoutineHandle& handle) {
  if (auto s = handle.Lock()) s->Stop();
  handle.Reset();
}

void Component::StopAllRoutines() { Runtime::Current().StopRoutinesOf(this); }

}  // namespace engine
