/*
 * Lays children out in one row or column, handling both axes with the same two methods.
 * CalcAlongAxis adds up child sizes along the main direction, or takes the largest across it, and
 * reports the totals. SetChildrenAlongAxis reads the totals back, so they must be current for that
 * axis before it runs, and shares the container's real size among the children. Both get child
 * sizes from GetChildSizes with the same flags, which keeps the totals and the placement in step.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
  // An uncontrolled child has its present size as both minimum and preferred, so a tight container
  // never shrinks its share.
  if (!controlSize) {
    min = Axis(child->sizeDelta(), axis);
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Raises a child to a share of at least 1; one that already asks for 3 keeps 3.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  bool control = control_[axis], scale = useScale_[axis], expand = forceExpand_[axis];
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  // Across the main direction the container is as big as its biggest child.
  bool across = isVertical != (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float mn, pf, fx;
    GetChildSizes(child, axis, control, expand, mn, pf, fx);
    if (scale) {
      float s = Axis(child->scale(), axis);
      mn *= s;
      pf *= s;
      fx *= s;
    }
    if (across) {
      totalMin = std::max(mn + pad, totalMin);
      totalPreferred = std::max(pf + pad, totalPreferred);
      totalFlexible = std::max(fx, totalFlexible);
    } else {
      totalMin += mn + spacing_;
      totalPreferred += pf + spacing_;
      totalFlexible += fx;
    }
  }
  // The loop added a gap after every child, but n children have only n - 1 gaps.
  if (!across && !rectChildren_.empty()) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  float size = containerSize(axis);
  bool control = control_[axis], scale = useScale_[axis], expand = forceExpand_[axis];
  float align = GetAlignmentOnAxis(axis);
  bool across = isVertical != (axis == 1);
  size_t n = rectChildren_.size();
  // Reversal changes only the order of placing; the totals do not depend on it.
  auto childAt = [&](size_t i) { return rectChildren_[reverse_ ? n - 1 - i : i]; };
  float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());

  if (across) {
    float inner = size - pad;
    for (size_t i = 0; i < n; ++i) {
      RectTransform* child = childAt(i);
      float mn, pf, fx;
      GetChildSizes(child, axis, control, expand, mn, pf, fx);
      float s = scale ? Axis(child->scale(), axis) : 1.0f;
      // With inner 200, minimum 50 and preferred 120, a child gets 120; if it is flexible the
      // upper limit is the container size, so it fills all 200. It never goes below its minimum,
      // even when that overflows.
      float required = std::clamp(inner, mn, std::max(mn, fx > 0 ? size : pf));
      float start = GetStartOffset(axis, required * s);
      if (control) {
        SetChildAlongAxisWithScale(child, axis, start, required, s);
      } else {
        // The child keeps its size and is shifted within its slot: a slot of 100, a child of 60
        // and align 0.5 move it by 20.
        float inCell = (required - Axis(child->sizeDelta(), axis)) * align;
        SetChildAlongAxisWithScale(child, axis, start + inCell, s);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float flexMultiplier = 0;
  float totalPreferred = GetTotalPreferredSize(axis), totalMin = GetTotalMinSize(axis);
  float totalFlexible = GetTotalFlexibleSize(axis);
  float surplus = size - totalPreferred;
  if (surplus > 0) {
    // Nobody can take the surplus, so the children are aligned as one block instead of starting at
    // the padding edge.
    if (totalFlexible == 0) pos = GetStartOffset(axis, totalPreferred - pad);
    else if (totalFlexible > 0) flexMultiplier = surplus / totalFlexible;
  }
  float minToPreferred = 0;
  // Size 250 between a total minimum of 200 and preferred of 300 gives 0.5, putting each child
  // halfway between its own two sizes. The check for equal totals avoids dividing by zero.
  if (totalMin != totalPreferred) minToPreferred = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f);
  for (size_t i = 0; i < n; ++i) {
    RectTransform* child = childAt(i);
    float mn, pf, fx;
    GetChildSizes(child, axis, control, expand, mn, pf, fx);
    float s = scale ? Axis(child->scale(), axis) : 1.0f;
    // A surplus of 90 over a total flexible of 3 makes the multiplier 30, so a child with flexible
    // 2 grows by 60.
    float childSize = mn + (pf - mn) * minToPreferred + fx * flexMultiplier;
    if (control) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, s);
    } else {
      float inCell = (childSize - Axis(child->sizeDelta(), axis)) * align;
      SetChildAlongAxisWithScale(child, axis, pos + inCell, s);
    }
    // Advances by the scaled slot, not the child's own size, so an uncontrolled child still takes
    // up its full share.
    pos += childSize * s + spacing_;
  }
}

}  // namespace engine::ui
