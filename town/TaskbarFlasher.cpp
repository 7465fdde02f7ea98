/*
 * Flashes the game's window at once or after a real-time delay, with at most one delayed flash
 * pending.
 */
#include "town/TaskbarFlasher.h"

#include "engine/platform/Window.h"

void TaskbarFlasher::FlashNow() {
  ++flashes_;
  engine::Window::Flash();
}

void TaskbarFlasher::FlashAfterDelay(float delaySeconds) {
  // Cancels the pending flash even when the component is inactive and no new one starts.
  StopRoutine(delayed_);
  if (!isActiveAndEnabled()) return;
  delayed_ = StartRoutine(FlashLater(delaySeconds));
}

engine::Routine TaskbarFlasher::FlashLater(float delaySeconds) {
  co_await engine::WaitForSecondsRealtime{delaySeconds};
  FlashNow();
}

void TaskbarFlasher::StopFlashing() {
  StopRoutine(delayed_);
  engine::Window::StopFlash();
}
