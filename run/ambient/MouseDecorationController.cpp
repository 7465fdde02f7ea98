#include "run/ambient/MouseDecorationController.h"

#include "engine/anim/Animator.h"

namespace Dunmarrow::NPC {

void MouseDecorationController::OnEnable() {
  AnimalDecorationController::OnEnable();
  StopRoutine(eating_);
  eating_ = StartRoutine(EatLoop());
}

void MouseDecorationController::OnDisable() {
  AnimalDecorationController::OnDisable();
  StopRoutine(eating_);
  // A meal cut short (the mouse went back to its pool) must not leave it frozen when reused.
  if (isPaused) ResumeMovement();
}

engine::Routine MouseDecorationController::EatLoop() {
  for (;;) {
    co_await engine::WaitForSeconds{RandomRange(eatInterval.min, eatInterval.max)};
    PauseMovement();
    engine::Animator* a = Animator();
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
