#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutGroup.h"
#include "engine/ui/ILayoutWatch.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine::ui {

class RectTransform;

// Base of the layout groups: a container that sizes itself from its children and places them.
// It keeps the padding, the list of laid-out children (active, with a rect transform, not
// ignoring layout, in sibling order), the sizes it reports per axis, and places a child along
// one axis by its offset from the container's top-left inner corner and its size.
// The toolkit runs its passes whenever it is marked dirty: a property changed, a child was
// added, removed, reordered or switched on or off, or (for a root group) its size changed.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup, public ILayoutWatch {
 public:
  const RectOffset& padding() const { return padding_; }
  void setPadding(RectOffset p) { SetProperty(padding_, p); }
  TextAnchor childAlignment() const { return childAlignment_; }
  void setChildAlignment(TextAnchor a) { SetProperty(childAlignment_, a); }

  // Horizontal size pass: gathers the laid-out children. Derived groups call this first.
  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_.x; }
  float preferredWidth() const override { return totalPreferred_.x; }
  float flexibleWidth() const override { return totalFlexible_.x; }
  float minHeight() const override { return totalMin_.y; }
  float preferredHeight() const override { return totalPreferred_.y; }
  float flexibleHeight() const override { return totalFlexible_.y; }
  int layoutPriority() const override { return 0; }

  RectTransform* rectTransform() const;
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  // Marks this group's layout for rebuilding before the frame is drawn.
  void SetDirty();
  // No layout group above it.
  bool isRootLayoutGroup() const;

  void OnEnable() override;
  void OnDisable() override;
  void CheckLayoutChanges() override;
  void SnapshotLayoutState() override;

 protected:
  virtual void OnRectTransformDimensionsChange();
  virtual void OnTransformChildrenChanged() { SetDirty(); }

  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return axis == 0 ? totalMin_.x : totalMin_.y; }
  float GetTotalPreferredSize(int axis) const { return axis == 0 ? totalPreferred_.x : totalPreferred_.y; }
  float GetTotalFlexibleSize(int axis) const { return axis == 0 ? totalFlexible_.x : totalFlexible_.y; }
  // Offset of content of this size (padding excluded) by the child alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1 along the axis (x from the left, y from the top).
  float GetAlignmentOnAxis(int axis) const;
  // Places a child (anchored at the top-left) `pos` from the inner top-left corner.
  void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
  void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
  void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor) const;
  void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size, float scaleFactor) const;
  float containerSize(int axis) const;

  template <typename T>
  void SetProperty(T& field, T value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

  std::vector<RectTransform*> rectChildren_;

 private:
  uint64_t ChildSignature() const;

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  Vec2 totalMin_{}, totalPreferred_{}, totalFlexible_{};
  uint64_t childSig_ = 0;
  Vec2 lastSize_{-1, -1};
};

}  // namespace engine::ui
