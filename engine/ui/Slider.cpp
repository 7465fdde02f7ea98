/*
 * Maps a value in a range to the anchors of the fill and handle, and a pointer position back to a
 * value. Set is the only place that writes the value: it clamps, stops if nothing changed, updates
 * the visuals and then notifies. Dragging gets there through UpdateDrag and setNormalizedValue,
 * using the grab offset that OnPointerDown stored.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Slider::Clamp(float v) const {
  if (std::isnan(v)) v = min_;
  // The limits may be given in reverse, such as 10 and 0, but std::clamp needs them ordered.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = Mathf::Round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float nv = Clamp(v);
  if (nv == value_) return;
  value_ = nv;
  // Visuals come before the event, so listeners find the fill and handle already at the new value.
  UpdateVisuals();
  if (notify) onValueChanged.Raise(value_);
}

void Slider::setMinValue(float v) {
  if (v == min_) return;
  min_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::setMaxValue(float v) {
  if (v == max_) return;
  max_ = v;
  Set(value_, true);
  // Set returns early when the value still fits, yet its position has moved: 5 sits at 0.5 in
  // 0..10 and at 0.25 in 0..20.
  UpdateVisuals();
}

void Slider::setWholeNumbers(bool w) {
  if (w == whole_) return;
  whole_ = w;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::setDirection(Direction d) {
  dir_ = d;
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(min_, max_)) return 0;
  return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::setNormalizedValue(float v) { setValue(min_ + (max_ - min_) * Mathf::Clamp01(v)); }

void Slider::setFillRect(RectTransform* r) {
  fill_ = r;
  UpdateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the starting value into range without raising the event.
  Set(value_, false);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* f = fill_.get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    // Reversed sliders fill from the far end: at 0.3 the anchors span 0.7 to 1.
    if (reversed()) (a == 0 ? lo.x : lo.y) = 1 - n;
    else (a == 0 ? hi.x : hi.y) = n;
    f->setAnchors(lo, hi);
  }
  if (RectTransform* h = handle_.get()) {
    Vec2 lo{0, 0}, hi{1, 1};
    // Both anchors get the same value along the axis, which pins the handle to one point; across
    // it they stay at 0 and 1.
    float at = reversed() ? 1 - n : n;
    (a == 0 ? lo.x : lo.y) = at;
    (a == 0 ? hi.x : hi.y) = at;
    h->setAnchors(lo, hi);
  }
}

bool Slider::MayDrag(const PointerEventData& d) const {
  return isActiveAndEnabled() && IsInteractable() && d.button == PointerButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& d) {
  // The area the handle (or the fill) moves in.
  RectTransform* area = nullptr;
  if (RectTransform* h = handle_.get()) area = h->parentRect();
  if (!area)
    if (RectTransform* f = fill_.get()) area = f->parentRect();
  if (!area) area = RectTransform::Of(this);
  if (!area) return;
  Rect r = area->rect();
  int a = axis();
  float len = a == 0 ? r.w : r.h;
  if (len <= 0) return;
  Vec2 local;
  if (!area->ScreenPointToLocalPoint(d.position, local)) return;
  // Measured from the area's lower corner, less the grab offset: 70 along a length of 200 with
  // offset 20 gives 0.25.
  local = local - Vec2{r.x, r.y} - offset_;
  float t = Mathf::Clamp01((a == 0 ? local.x : local.y) / len);
  setNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& d) {
  if (!MayDrag(d)) return;
  Selectable::OnPointerDown(d);
  // Cleared on each accepted press, so an earlier grab does not shift this one.
  offset_ = {};
  // Grabbing the handle keeps it under the pointer instead of jumping to its centre.
  RectTransform* h = handle_.get();
  if (h && h->ContainsScreenPoint(d.position)) {
    Vec2 local;
    if (h->ScreenPointToLocalPoint(d.position, local)) {
      Rect hr = h->rect();
      offset_ = local - Vec2{hr.x + hr.w * 0.5f, hr.y + hr.h * 0.5f};
      Vec2 s = h->worldScale();
      RectTransform* area = h->parentRect();
      Vec2 as = area ? area->worldScale() : Vec2{1, 1};
      // The offset is in handle units but UpdateDrag works in units of the parent: 3 at handle
      // scale 2 and parent scale 1 becomes 6. A zero parent scale would divide by zero.
      if (as.x != 0 && as.y != 0) offset_ = {offset_.x * s.x / as.x, offset_.y * s.y / as.y};
    }
  } else {
    UpdateDrag(d);
  }
}

void Slider::OnDrag(PointerEventData& d) {
  if (!MayDrag(d)) return;
  UpdateDrag(d);
}

}  // namespace engine::ui
