/*
 * Fires an animator trigger and takes it back one frame later through a coroutine on the runner.
 * If the runner also implements ISecondaryAnimatorTarget, a second coroutine does the same for its
 * secondary trigger.
 */
#include "foundation/utilities/AnimatorUtils.h"

#include "engine/core/Routine.h"
#include "foundation/utilities/ISecondaryAnimatorTarget.h"

namespace Dunmarrow::Utilities {

namespace {

// The name is taken by value because the coroutine outlives the caller's string; the Ref is read
// again after the wait, as the animator may be gone by then.
engine::Routine ResetNextFrame(engine::Ref<engine::Animator> animator, std::string triggerName) {
  co_await engine::WaitForNextFrame{};
  if (engine::Animator* a = animator.get()) a->ResetTrigger(triggerName);
}

engine::Routine ResetSecondaryNextFrame(ISecondaryAnimatorTarget* target, std::string triggerName) {
  co_await engine::WaitForNextFrame{};
  // The routine runs on the target itself, so it is stopped before the target goes away.
  target->ResetSecondaryTrigger(triggerName);
}

}  // namespace

void AnimatorUtils::SetTriggerAndReset(engine::Component* runner, engine::Animator* animator,
                                       const std::string& triggerName) {
  if (!runner || !animator || triggerName.empty()) return;
  animator->SetTrigger(triggerName);
  runner->StartRoutine(ResetNextFrame(engine::Ref<engine::Animator>(animator), triggerName));
  if (auto* hero = dynamic_cast<ISecondaryAnimatorTarget*>(runner)) {
    hero->SetSecondaryTrigger(triggerName);
    runner->StartRoutine(ResetSecondaryNextFrame(hero, triggerName));
  }
}

}  // namespace Dunmarrow::Utilities
