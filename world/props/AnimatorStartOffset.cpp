/*
 * Looks up the state the animator is in and plays that same state again from a random normalized
 * time; without a controller or a state name nothing happens.
 */
#include "world/props/AnimatorStartOffset.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"

namespace Dunmarrow {

void AnimatorStartOffset::OnEnable() {
  if (!animator) animator = GetComponent<engine::Animator>();
  engine::Animator* a = animator.get();
  if (!a || !a->controller()) return;
  const std::string state = a->CurrentStateName();
  if (state.empty()) return;
  a->Play(state, engine::Random::Range(normalizedTimeRange.x, normalizedTimeRange.y));
}

}  // namespace Dunmarrow
