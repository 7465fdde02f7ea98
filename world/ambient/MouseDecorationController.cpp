/*
 * Breaks into an animal's movement at random intervals to play its eating animation, in a routine
 * that starts on enabling and stops on disabling, alongside the base class's own behaviour.
 */
#include "world/ambient/MouseDecorationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"

namespace Dunmarrow::NPC {

void MouseDecorationController::OnEnable() {
  AnimalDecorationController::OnEnable();
  // Ends an earlier loop first, so two never pause and resume the same animal.
  StopRoutine(eating_);
  eating_ = StartRoutine(EatLoop());
}

void MouseDecorationController::OnDisable() {
  AnimalDecorationController::OnDisable();
  StopRoutine(eating_);
}

engine::Routine MouseDecorationController::EatLoop() {
  for (;;) {
    co_await engine::WaitForSeconds{engine::Random::Range(eatInterval.min, eatInterval.max)};
    PauseMovement();
    engine::Animator* a = Animator();
    // With nothing to play, movement resumes and a new interval is waited out.
    if (!a || !a->controller()) {
      ResumeMovement();
      continue;
    }
    a->Play("Eat");
    co_await engine::WaitForNextFrame{};
    // The animator may have gone with its object meanwhile.
    if (engine::Animator* still = Animator()) co_await engine::WaitForSeconds{still->CurrentStateLength()};
    ResumeMovement();
  }
}

}  // namespace Dunmarrow::NPC
