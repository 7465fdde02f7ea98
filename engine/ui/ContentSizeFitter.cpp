/*
 * Turns fit modes into sizes when the layout system calls Fit for an axis, and asks for a rebuild
 * when a mode or the rectangle's size changes. While enabled it is watched by
 * CanvasUpdateRegistry, which compares the size with lastSize_ and takes a new snapshot after
 * rebuilds, so the fitter's own resizing does not count as a change.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ContentSizeFitter::Set(int axis, FitMode m) {
  if (fit_[axis] == m) return;
  fit_[axis] = m;
  SetDirty();
}

void ContentSizeFitter::Fit(int axis) {
  RectTransform* r = RectTransform::Of(this);
  if (!r || fit_[axis] == FitMode::Unconstrained) return;
  float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(r, axis) : LayoutUtility::GetPreferredSize(r, axis);
  r->SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::SetDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(this));
}

void ContentSizeFitter::OnEnable() {
  CanvasUpdateRegistry::AddWatch(this);
  // Without this the first check would compare against an outdated size.
  SnapshotLayoutState();
  SetDirty();
}

void ContentSizeFitter::OnDisable() {
  CanvasUpdateRegistry::RemoveWatch(this);
  // Called directly because SetDirty ignores a component that no longer counts as enabled.
  LayoutRebuilder::MarkLayoutForRebuild(RectTransform::Of(this));
}

void ContentSizeFitter::CheckLayoutChanges() {
  RectTransform* r = RectTransform::Of(this);
  Vec2 s = r ? r->size() : Vec2{};
  if (!(s == lastSize_)) {
    lastSize_ = s;
    SetDirty();
  }
}

void ContentSizeFitter::SnapshotLayoutState() {
  RectTransform* r = RectTransform::Of(this);
  lastSize_ = r ? r->size() : Vec2{};
}

}  // namespace engine::ui
