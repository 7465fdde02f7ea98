/*
 * Moves a content rect behind a viewport by drag, wheel, normalized position or inertia. Input
 * handlers work out a new anchored position, CalculateOffset pulls it back within the limits, and
 * SetContentAnchoredPosition stores it and raises onValueChanged. Bounds are measured afresh in
 * the viewport's local space for each step. LateUpdate samples the drag speed while dragging_ is
 * set, and lets the content glide on it afterwards.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ScrollRect::setContent(RectTransform* r) { content_ = r; }
void ScrollRect::setViewport(RectTransform* r) { viewport_ = r; }

// Falls back to this object's own rect when no viewport is set or it is gone.
RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return RectTransform::Of(this);
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  RectTransform* v = viewport();
  if (!v) return {};
  Rect r = v->rect();
  return {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  RectTransform* v = viewport();
  RectTransform* c = content_.get();
  if (!v || !c) return {};
  // Goes through screen space, so the content may have a different parent or scale than the
  // viewport.
  Rect wr = c->worldRect();
  Vec2 a, b;
  if (!v->ScreenPointToLocalPoint({wr.x, wr.y}, a) || !v->ScreenPointToLocalPoint({wr.x + wr.w, wr.y + wr.h}, b))
    return {};
  Bounds bounds{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Bounds view = ViewBounds();
  Vec2 pv = c->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float vs = axis == 0 ? view.size().x : view.size().y;
    float cs = axis == 0 ? bounds.size().x : bounds.size().y;
    // With a view of 100, content of 60 and pivot 1, the excess of 40 is all added below the
    // minimum and the maximum stays. Later code can then rely on bounds at least as large as the
    // view.
    float excess = vs - cs;
    if (excess <= 0) continue;
    float p = axis == 0 ? pv.x : pv.y;
    float& mn = axis == 0 ? bounds.min.x : bounds.min.y;
    float& mx = axis == 0 ? bounds.max.x : bounds.max.y;
    mn -= excess * p;
    mx += excess * (1 - p);
  }
  return bounds;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == MovementType::Unrestricted || !content_) return offset;
  Bounds view = ViewBounds(), cb = ContentBounds();
  Vec2 mn = cb.min + delta, mx = cb.max + delta;
  if (horizontal) {
    float minOffset = view.min.x - mn.x, maxOffset = view.max.x - mx.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    float minOffset = view.min.y - mn.y, maxOffset = view.max.y - mx.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

// Converts a distance, not a point, so only the scales matter. With a view scale of 2 and a parent
// scale of 4, 10 becomes 5. When a rect is missing or a scale is zero, the value passes through
// unchanged.
Vec2 ScrollRect::ViewToContentParent(Vec2 v) const {
  RectTransform* vp = viewport();
  RectTransform* c = content_.get();
  RectTransform* cp = c ? c->parentRect() : nullptr;
  if (!vp || !cp) return v;
  Vec2 vs = vp->worldScale(), ps = cp->worldScale();
  if (ps.x == 0 || ps.y == 0) return v;
  return {v.x * vs.x / ps.x, v.y * vs.y / ps.y};
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  RectTransform* c = content_.get();
  if (!c) return;
  Vec2 cur = c->anchoredPosition();
  // A locked axis keeps its current value, so a move along that axis alone ends at the equality
  // test and raises no event.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  c->setAnchoredPosition(p);
  onValueChanged.Raise(normalizedPosition());
}

float ScrollRect::NormalizedAlong(int axis) const {
  if (!content_) return 0;
  Bounds view = ViewBounds(), cb = ContentBounds();
  float vmin = axis == 0 ? view.min.x : view.min.y, cmin = axis == 0 ? cb.min.x : cb.min.y;
  float vs = axis == 0 ? view.size().x : view.size().y, cs = axis == 0 ? cb.size().x : cb.size().y;
  // Content that fits has no scroll range, and the division below would be by about zero, so the
  // answer is just 0 or 1.
  if (cs <= vs + 0.001f) return vmin > cmin + 0.001f ? 1.0f : 0.0f;
  // 0 means the lower or left edges meet, 1 the upper or right ones. A view of 0 to 100 over
  // content from -50 to 250 gives 50 / 200 = 0.25.
  return (vmin - cmin) / (cs - vs);
}

void ScrollRect::SetNormalizedAlong(float v, int axis) {
  RectTransform* c = content_.get();
  // NaN would end up in the content's position and spoil all later calculations.
  if (!c || std::isnan(v)) return;
  Bounds view = ViewBounds(), cb = ContentBounds();
  float vmin = axis == 0 ? view.min.x : view.min.y, cmin = axis == 0 ? cb.min.x : cb.min.y;
  float hidden = (axis == 0 ? cb.size().x : cb.size().y) - (axis == 0 ? view.size().x : view.size().y);
  // The inverse of NormalizedAlong: 0.25 with 200 hidden puts the content's minimum 50 below the
  // view's. The value is not clamped, so numbers outside 0 to 1 move past the ends.
  float targetMin = vmin - v * hidden;
  Vec2 shift{};
  (axis == 0 ? shift.x : shift.y) = targetMin - cmin;
  shift = ViewToContentParent(shift);
  Vec2 p = c->anchoredPosition();
  float& pa = axis == 0 ? p.x : p.y;
  float delta = axis == 0 ? shift.x : shift.y;
  // A tiny change is dropped, which also keeps the velocity and raises no event.
  if (std::fabs(delta) <= 0.01f) return;
  pa += delta;
  c->setAnchoredPosition(p);
  velocity_ = {};
  onValueChanged.Raise(normalizedPosition());
}

void ScrollRect::setNormalizedPosition(Vec2 v) {
  // Each axis measures and raises on its own, so a change on both raises two events, the first
  // still with the old y.
  SetNormalizedAlong(v.x, 0);
  SetNormalizedAlong(v.y, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& d) {
  // Stops a running glide, as LateUpdate then has no velocity to apply.
  if (d.button == PointerButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
  if (d.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  RectTransform* v = viewport();
  // From the press, so the content stays under the pointer (the threshold is not lost).
  if (!v || !v->ScreenPointToLocalPoint(d.pressPosition, pointerStart_)) return;
  // Pairs with pointerStart_: OnDrag works from these two starting points rather than adding up
  // frame deltas, so errors don't build up.
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& d) {
  if (!dragging_ || d.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
  RectTransform* v = viewport();
  Vec2 local;
  if (!v || !v->ScreenPointToLocalPoint(d.position, local)) return;
  Vec2 pos = contentStart_ + ViewToContentParent(local - pointerStart_);
  Vec2 cur = content_->anchoredPosition();
  pos += CalculateOffset(pos - cur);
  SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& d) {
  if (d.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& d) {
  if (!isActiveAndEnabled() || !content_) return;
  Vec2 delta = d.scrollDelta;
  // Wheel up shows what lies above: the content moves down.
  delta.y = -delta.y;
  if (vertical && !horizontal) {
    // With one axis open, the stronger wheel direction drives it. For vertical only, (3, -1)
    // becomes (0, 3).
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 cur = content_->anchoredPosition();
  Vec2 pos = cur + ViewToContentParent(delta * scrollSensitivity);
  pos += CalculateOffset(pos - cur);
  // A wheel step replaces any glide, which would otherwise carry on from the new place.
  velocity_ = {};
  SetContentAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vec2 cur = c->anchoredPosition();
  if (!dragging_) {
    Vec2 pos = cur;
    if (inertia && velocity_.SqrMagnitude() > 0 && dt > 0) {
      // The power of dt makes the slowdown independent of frame rate: a rate of 0.25 halves the
      // speed over 0.5 seconds, in one frame or in many.
      velocity_ *= std::pow(decelerationRate, dt);
      // The decay alone only approaches zero, so speeds under 1 unit per second are cut off to end
      // the glide.
      if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
      if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
      pos += velocity_ * dt;
    } else {
      velocity_ = {};
    }
    // Content that shrank or a view that grew: pull the content back into place.
    pos += CalculateOffset(pos - cur);
    if (!(pos == cur)) SetContentAnchoredPosition(pos);
  } else if (inertia && dt > 0) {
    Vec2 v = (cur - prevPosition_) / dt;
    // Smooths the speed so that one uneven frame doesn't set the glide. A dt of 0.02 moves it 20%
    // towards the new sample, and 0.1 or more takes the sample whole.
    velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
  }
  // Stored on idle frames too, so the first sample of a drag covers one frame's movement and not
  // the distance since the last drag.
  prevPosition_ = c->anchoredPosition();
}

}  // namespace engine::ui
