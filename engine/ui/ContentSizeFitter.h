/*
 * Declares a component that layout code drives per axis through SetLayoutHorizontal and
 * SetLayoutVertical, while the registry polls it for size changes. Both axes share Set and Fit,
 * told apart by an index.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ILayoutSelfController.h"
#include "engine/ui/ILayoutWatch.h"

namespace engine::ui {

// Sizes its own rectangle to its minimum or preferred layout size, per axis.
class ContentSizeFitter : public Component, public ILayoutSelfController, public ILayoutWatch {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit() const { return fit_[0]; }
  FitMode verticalFit() const { return fit_[1]; }
  void setHorizontalFit(FitMode m) { Set(0, m); }
  void setVerticalFit(FitMode m) { Set(1, m); }

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  void SetDirty();

  void OnEnable() override;
  void OnDisable() override;
  void CheckLayoutChanges() override;
  void SnapshotLayoutState() override;

 private:
  void Set(int axis, FitMode m);
  void Fit(int axis);

  // Index 0 is horizontal, 1 vertical; axis arguments must be one of these.
  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
  // Size at the last check or snapshot; OnEnable replaces the starting value.
  Vec2 lastSize_{-1, -1};
};

}  // namespace engine::ui
