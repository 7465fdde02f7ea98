/*
 * Records on a suspended coroutine's promise what it waits for, and tears down stopped routines.
 * The awaiters store a wait kind with a deadline, condition or routine, plus the current frame;
 * resuming is left to the scheduler. RoutineState owns the coroutine frame and destroys it in
 * Stop() or in its destructor.
 */
#include "engine/core/Routine.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
void SetWait(Routine::Handle h, WaitKind k, double until = 0) {
  auto& p = h.promise();
  p.wait = k;
  p.until = until;
  p.issuedFrame = Time::frameCount();
}
}  // namespace

RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

void RoutineState::Stop() {
  if (done || stopped) return;
  stopped = true;
  if (handle) {
    // The child goes first, while the promise that refers to it still exists.
    if (auto& child = handle.promise().child) child->Stop();
  }
  // A running routine is destroyed by the scheduler once it suspends.
  if (!running && handle) {
    handle.destroy();
    // Cleared so that the destructor does not destroy the frame again.
    handle = {};
  }
}

bool NestedRoutineAwaiter::await_suspend(Routine::Handle parent) {
  auto& pp = parent.promise();
  auto child = Runtime::Current().StartChildRoutine(pp.host, inner.Release());
  // Returning false resumes the parent at once.
  if (!child || child->done || child->stopped) return false;  // finished synchronously
  pp.wait = WaitKind::Other;
  // waitingOn is what the parent waits for; child lets Stop() reach the nested routine.
  pp.waitingOn = child;
  pp.child = child;
  pp.issuedFrame = Time::frameCount();
  return true;
}

void WaitForNextFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::NextFrame); }
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const { SetWait(h, WaitKind::EndOfFrame); }
void WaitForSeconds::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitKind::ScaledSeconds, Time::timeAsDouble() + seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitKind::RealSeconds, Time::unscaledTimeAsDouble() + seconds);
}
void WaitUntil::await_suspend(Routine::Handle h) {
  SetWait(h, WaitKind::Until);
  h.promise().condition = condition;
}
void WaitWhile::await_suspend(Routine::Handle h) {
  SetWait(h, WaitKind::Until);
  // The lambda keeps its own copy and does not depend on this awaiter.
  auto c = condition;
  h.promise().condition = [c] { return !c(); };
}
void WaitForRoutine::await_suspend(Routine::Handle h) const {
  SetWait(h, WaitKind::Other);
  h.promise().waitingOn = routine.Lock();
}

}  // namespace engine
