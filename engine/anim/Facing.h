#pragma once

namespace engine {

class Animator;

enum class FacingDirection { Down = 0, Up = 1, Left = 2, Right = 3 };

// Which way a walker faces, from its movement (the "MoveX"/"MoveY" animator floats).
// Four-directional: the larger component wins (x on a tie). Two-directional: only x counts.
// A movement too small to read (squared length 0.0001 or less) keeps the previous facing.
class Facing {
 public:
  static constexpr float kMinSqrMagnitude = 0.0001f;

  static FacingDirection FromMove(float x, float y, bool fourDirectional, FacingDirection previous);
  // Reads "MoveX" and "MoveY" from the animator.
  static FacingDirection FromAnimator(const Animator& animator, bool fourDirectional, FacingDirection previous);
  // "MoveMagnitude" above the threshold.
  static bool IsMoving(const Animator& animator, float threshold = 0.01f);
  static bool IsHorizontal(FacingDirection f) { return f == FacingDirection::Left || f == FacingDirection::Right; }
  // "down", "up", "left", "right".
  static const char* Name(FacingDirection f);
};

}  // namespace engine
