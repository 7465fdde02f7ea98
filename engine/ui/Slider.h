#pragma once
#include "engine/core/Event.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

// A value between `minValue` and `maxValue` set by pressing or dragging along the slider.
// The fill rectangle grows from the start to the value; the handle sits at the value. With
// `wholeNumbers` the value is rounded to an integer (halves to even).
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setMinValue(float v);
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool w);
  Direction direction() const { return dir_; }
  void setDirection(Direction d);

  float value() const { return value_; }
  // Clamped (and rounded); raises onValueChanged when the value changes.
  void setValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void setNormalizedValue(float v);

  RectTransform* fillRect() const { return fill_.get(); }
  RectTransform* handleRect() const { return handle_.get(); }
  void setFillRect(RectTransform* r);
  void setHandleRect(RectTransform* r);

  void OnPointerDown(PointerEventData& d) override;
  void OnDrag(PointerEventData& d) override;
  void OnInitializePotentialDrag(PointerEventData& d) override { d.useDragThreshold = false; }
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& d);
  bool MayDrag(const PointerEventData& d) const;
  int axis() const { return dir_ == Direction::LeftToRight || dir_ == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return dir_ == Direction::RightToLeft || dir_ == Direction::TopToBottom; }

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Direction dir_ = Direction::LeftToRight;
  Ref<RectTransform> fill_, handle_;
  Vec2 offset_{};
};

}  // namespace engine::ui
