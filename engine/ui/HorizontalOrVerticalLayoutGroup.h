#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

// Children in one row or one column. Along the main axis each child gets a size between its
// minimum and preferred size (interpolated when the container is smaller than the preferred
// total) plus a share of the surplus by its flexible size; across it the child fills the inner
// size up to its preferred size (or all of it when flexible).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void setSpacing(float v) { SetProperty(spacing_, v); }
  bool childForceExpandWidth() const { return forceExpand_[0]; }
  bool childForceExpandHeight() const { return forceExpand_[1]; }
  bool childControlWidth() const { return control_[0]; }
  bool childControlHeight() const { return control_[1]; }
  bool childScaleWidth() const { return useScale_[0]; }
  bool childScaleHeight() const { return useScale_[1]; }
  bool reverseArrangement() const { return reverse_; }
  void setChildForceExpandWidth(bool v) { SetProperty(forceExpand_[0], v); }
  void setChildForceExpandHeight(bool v) { SetProperty(forceExpand_[1], v); }
  void setChildControlWidth(bool v) { SetProperty(control_[0], v); }
  void setChildControlHeight(bool v) { SetProperty(control_[1], v); }
  void setChildScaleWidth(bool v) { SetProperty(useScale_[0], v); }
  void setChildScaleHeight(bool v) { SetProperty(useScale_[1], v); }
  void setReverseArrangement(bool v) { SetProperty(reverse_, v); }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                     float& preferred, float& flexible) const;

  float spacing_ = 0;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {true, true};
  bool useScale_[2] = {false, false};
  bool reverse_ = false;
};

}  // namespace engine::ui
