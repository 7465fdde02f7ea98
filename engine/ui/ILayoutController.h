#pragma once

namespace engine::ui {

// Sets rectangles in the top-down passes (widths first, then heights).
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() {}
  virtual void SetLayoutVertical() {}
};

}  // namespace engine::ui
