/*
 * Reduces a movement to one axis before judging it: the axis that does not count is zeroed first,
 * so the size test and the sign tests after it see only the deciding component.
 */
#include "engine/anim/Facing.h"

#include <cmath>

#include "engine/anim/Animator.h"

namespace engine {

FacingDirection Facing::FromMove(float x, float y, bool fourDirectional, FacingDirection previous) {
  if (fourDirectional) {
    if (std::fabs(x) >= std::fabs(y)) {
      y = 0;
    } else {
      x = 0;
    }
  } else {
    y = 0;
  }
  // Written as a negated greater-than so that a NaN sum also keeps the previous facing. With two
  // directions, a move of (0, 1) arrives here as (0, 0) and changes nothing.
  if (!(x * x + y * y > kMinSqrMagnitude)) return previous;
  if (x != 0) return x < 0 ? FacingDirection::Left : FacingDirection::Right;
  return y < 0 ? FacingDirection::Down : FacingDirection::Up;
}

FacingDirection Facing::FromAnimator(const Animator& animator, bool fourDirectional, FacingDirection previous) {
  return FromMove(animator.GetFloat("MoveX"), animator.GetFloat("MoveY"), fourDirectional, previous);
}

bool Facing::IsMoving(const Animator& animator, float threshold) { return animator.GetFloat("MoveMagnitude") > threshold; }

const char* Facing::Name(FacingDirection f) {
  switch (f) {
    case FacingDirection::Down: return "down";
    case FacingDirection::Up: return "up";
    case FacingDirection::Left: return "left";
    case FacingDirection::Right: return "right";
  }
  return "down";
}

}  // namespace engine
