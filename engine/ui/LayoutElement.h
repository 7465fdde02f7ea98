/*
 * Stores layout sizes set by hand and hands them to the layout through the ILayoutElement getters.
 * Every setter goes through Set, which requests a rebuild only when the value really changes.
 * Switching the component on or off requests one too, since its values then start or stop
 * counting.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutIgnorer.h"

namespace engine::ui {

class RectTransform;

// Overrides the sizes an object reports to the layout group above it (priority 1 wins over
// the sizes of texts and images); -1 leaves a size to the other elements.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }

  void setIgnoreLayout(bool v) { Set(ignoreLayout_, v); }
  void setMinWidth(float v) { Set(minWidth_, v); }
  void setMinHeight(float v) { Set(minHeight_, v); }
  void setPreferredWidth(float v) { Set(preferredWidth_, v); }
  void setPreferredHeight(float v) { Set(preferredHeight_, v); }
  void setFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  void setFlexibleHeight(float v) { Set(flexibleHeight_, v); }
  void setLayoutPriority(int v) { Set(layoutPriority_, v); }

  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  // New properties should be set through here as well: a field written directly would leave the
  // old layout standing until something else marks it dirty.
  template <typename T>
  void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    SetDirty();
  }
  void SetDirty();

  bool ignoreLayout_ = false;
  // Negative means no opinion, so a fresh component changes no size until a setter is called.
  float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  // One above the interface's default of 0, so a size given here beats larger ones from
  // default-priority elements.
  int layoutPriority_ = 1;
};

}  // namespace engine::ui
