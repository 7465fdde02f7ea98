#pragma once
#include "engine/core/Event.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IScrollHandler.h"

namespace engine::ui {

class RectTransform;

// A scroll view: moves `content` inside `viewport` (its own rectangle when not set) by
// dragging and by the mouse wheel. Clamped movement keeps the content covering the view;
// the normalised position is 0 at the left / bottom end and 1 at the right / top end.
// Clipping comes from a RectMask2D on the viewport (UiFactory adds one).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };

  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  // Share of the speed kept after one second.
  float decelerationRate = 0.135f;
  // Canvas units per wheel notch.
  float scrollSensitivity = 40.0f;
  Event<Vec2> onValueChanged;

  RectTransform* content() const { return content_.get(); }
  void setContent(RectTransform* r);
  RectTransform* viewport() const;
  void setViewport(RectTransform* r);
  Vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }

  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void setNormalizedPosition(Vec2 v);
  float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
  float verticalNormalizedPosition() const { return NormalizedAlong(1); }
  void setHorizontalNormalizedPosition(float v) { SetNormalizedAlong(v, 0); }
  void setVerticalNormalizedPosition(float v) { SetNormalizedAlong(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& d) override;
  void OnBeginDrag(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnEndDrag(PointerEventData& d) override;
  void OnScroll(PointerEventData& d) override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;  // in the viewport's space, grown to at least the view
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  float NormalizedAlong(int axis) const;
  void SetNormalizedAlong(float v, int axis);
  // Viewport units to content-parent units.
  Vec2 ViewToContentParent(Vec2 v) const;

  Ref<RectTransform> content_, viewport_;
  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStart_{}, contentStart_{}, prevPosition_{};
};

}  // namespace engine::ui
