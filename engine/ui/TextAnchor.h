#pragma once

namespace engine::ui {

// Where content sits inside a box: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine::ui
