/*
 * Runs an action from a coroutine on the host after a number of frame waits.
 */
#include "foundation/utilities/CoroutineUtils.h"

#include "engine/core/Routine.h"

namespace Dunmarrow::Utilities {

namespace {
engine::Routine AfterFrames(std::function<void()> action, int frames) {
  // One wait per frame: 2 waits twice, 0 or less skips the loop.
  for (int count = 0; count < frames; ++count) co_await engine::WaitForNextFrame{};
  action();
}
}  // namespace

void CoroutineUtils::RunNextFrame(engine::Component* host, std::function<void()> action, int frames) {
  if (!host || !action) return;
  host->StartRoutine(AfterFrames(std::move(action), frames));
}

}  // namespace Dunmarrow::Utilities
