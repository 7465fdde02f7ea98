/*
 * Shared base work for layout groups: collecting the children, storing totals per axis, turning
 * offsets into anchored positions and noticing changes. The horizontal input pass has to run first
 * because it fills the child list. Changes to children or size are found by comparing with a
 * snapshot, which is taken on enable and on request, and lead to a rebuild mark.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* LayoutGroup::rectTransform() const { return RectTransform::Of(this); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
  // Cleared before the active test, so an inactive group ends up with no children rather than a
  // stale list.
  rectChildren_.clear();
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  for (GameObject* child : gameObject()->children()) {
    if (!child->activeSelf() || child->isDestroying()) continue;
    RectTransform* r = RectTransform::Of(child);
    if (!r || LayoutUtility::IgnoresLayout(r)) continue;
    rectChildren_.push_back(r);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  (axis == 0 ? totalMin_.x : totalMin_.y) = totalMin;
  (axis == 0 ? totalPreferred_.x : totalPreferred_.y) = totalPreferred;
  (axis == 0 ? totalFlexible_.x : totalFlexible_.y) = totalFlexible;
}

float LayoutGroup::containerSize(int axis) const {
  RectTransform* r = rectTransform();
  if (!r) return 0;
  Vec2 s = r->size();
  return axis == 0 ? s.x : s.y;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  // The alignment value is a three by three grid read row by row: 5 gives 5 % 3 = 2, so 1.0 across
  // (right), and 5 / 3 = 1, so 0.5 down (middle).
  int a = static_cast<int>(childAlignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// With a container of 200, padding of 10 on both sides and 100 required, the surplus is 80 and
// centring starts at 10 + 40 = 50. Content that is too large makes the surplus negative, so
// centred or end-aligned children start before the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
  float surplus = containerSize(axis) - required;
  return (axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
  SetChildAlongAxisWithScale(child, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
  SetChildAlongAxisWithScale(child, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scaleFactor) const {
  if (!child) return;
  // Without a given size the child's current size delta serves as its size.
  Vec2 s = child->sizeDelta();
  SetChildAlongAxisWithScale(child, axis, pos, axis == 0 ? s.x : s.y, scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size,
                                             float scaleFactor) const {
  if (!child) return;
  // Anchored at the container's top-left so the offset is measured from that corner.
  Vec2 amin = child->anchorMin(), amax = child->anchorMax();
  if (axis == 0) {
    amin.x = amax.x = 0;
  } else {
    amin.y = amax.y = 1;
  }
  child->setAnchors(amin, amax);
  // Read after the anchors are set, so the axis not being laid out is written back just as it
  // stands.
  Vec2 sd = child->sizeDelta();
  Vec2 ap = child->anchoredPosition();
  Vec2 pv = child->pivot();
  if (axis == 0) {
    sd.x = size;
    // The anchored position is that of the pivot, so the scaled part before it is added: pos 10,
    // size 40, pivot 0.5 and scale 2 give 50.
    ap.x = pos + size * pv.x * scaleFactor;
  } else {
    sd.y = size;
    // Y points up while pos counts down from the top edge, hence the negation and the 1 - pivot:
    // pos 10, size 40, pivot 0.5 and scale 1 give -30.
    ap.y = -pos - size * (1 - pv.y) * scaleFactor;
  }
  child->setSizeDelta(sd);
  child->setAnchoredPosition(ap);
}

void LayoutGroup::SetDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

bool LayoutGroup::isRootLayoutGroup() const {
  GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
  return !p || !LayoutRebuilder::HasLayoutGroup(RectTransform::Of(p));
}

void LayoutGroup::OnEnable() {
  CanvasUpdateRegistry::AddWatch(this);
  // Taken before the first check, so the state at enabling is not reported as a change.
  SnapshotLayoutState();
  SetDirty();
}

void LayoutGroup::OnDisable() {
  CanvasUpdateRegistry::RemoveWatch(this);
  // Calls the rebuilder directly because SetDirty does nothing for a component that is not active
  // and enabled.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
  // A nested group is skipped, as its size is the business of the group above it.
  if (isRootLayoutGroup()) SetDirty();
}

uint64_t LayoutGroup::ChildSignature() const {
  uint64_t h = 1469598103934665603ull;
  if (!gameObject()) return h;
  for (GameObject* c : gameObject()->children()) {
    uint64_t v = reinterpret_cast<uintptr_t>(c) ^ (c->activeSelf() ? 0x9e3779b97f4a7c15ull : 0);
    // The multiplication after each child makes the hash depend on order, so a reordering shows up
    // as well as a child added, removed or toggled.
    h = (h ^ v) * 1099511628211ull;
  }
  return h;
}

void LayoutGroup::CheckLayoutChanges() {
  uint64_t sig = ChildSignature();
  if (sig != childSig_) {
    // Stored before the callback, so one change is reported once.
    childSig_ = sig;
    OnTransformChildrenChanged();
  }
  RectTransform* r = rectTransform();
  Vec2 s = r ? r->size() : Vec2{};
  if (!(s == lastSize_)) {
    lastSize_ = s;
    OnRectTransformDimensionsChange();
  }
}

void LayoutGroup::SnapshotLayoutState() {
  childSig_ = ChildSignature();
  RectTransform* r = rectTransform();
  lastSize_ = r ? r->size() : Vec2{};
}

}  // namespace engine::ui
