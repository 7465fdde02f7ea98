#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

namespace Dunmarrow::Utilities {

class AnimatorUtils {
 public:
  // Sets the trigger now and clears it one frame later (a routine on `runner`), so a trigger
  // that no transition used does not fire later by surprise. When the runner is an
  // ISecondaryAnimatorTarget (the hero and his copies) its overlay gets the same.
  // Nothing happens without a runner or animator or with an empty name.
  static void SetTriggerAndReset(engine::Component* runner, engine::Animator* animator, const std::string& triggerName);
};

}  // namespace Dunmarrow::Utilities
