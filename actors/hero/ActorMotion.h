#pragma once
#include "engine/anim/Animator.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"

namespace Dunmarrow {

// Switches a fighting actor's walking on or off. A stopped actor's animator is told it stands
// still, so it does not walk on the spot while nobody moves it.
inline void SwitchActorMotion(engine::PathAgent* agent, engine::PathDestinationSetter* setter,
                              engine::Animator* animator, bool active) {
  if (agent) agent->setEnabled(active);
  if (setter) setter->setEnabled(active);
  if (!active && animator) animator->SetMovement({0, 0}, 0);
}

}  // namespace Dunmarrow
