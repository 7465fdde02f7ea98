/*
 * Scales a picture in fixed steps as the wheel turns, moving it at the same time so that the point
 * under the pointer stays put. Awake sets the starting scale that OnScroll then steps from.
 */
#include "foundation/ui/ZoomImage.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace Harrowick::Utilities {

void ZoomImage::Awake() {
  _thisTransform = GetComponent<engine::ui::RectTransform>();
  _scale = {_initialScale, _initialScale};
  if (engine::ui::RectTransform* r = _thisTransform.get()) r->setScale(_scale);
}

void ZoomImage::OnScroll(engine::ui::PointerEventData& d) {
  engine::Log::Info("scrolling");
  engine::ui::RectTransform* r = _thisTransform.get();
  if (!r) return;
  // The pointer's position (where the wheel turned) in the picture's own space.
  engine::Vec2 p;
  if (!r->ScreenPointToLocalPoint(d.position, p)) return;
  float wheel = d.scrollDelta.y;
  if (wheel > 0 && _scale.x < _maximumScale) {
    _scale += engine::Vec2{_scaleIncrement, _scaleIncrement};
    // Growing by one step pushes local point p outwards by p times the step, so the position
    // shifts back by that much. With p.x = 40 and a step from 1.0 to 1.5, the point would move
    // from 40 to 60, hence -20.
    r->setAnchoredPosition(r->anchoredPosition() - p * _scaleIncrement);
  } else if (wheel < 0 && _scale.x > _minimumScale) {
    _scale -= engine::Vec2{_scaleIncrement, _scaleIncrement};
    r->setAnchoredPosition(r->anchoredPosition() + p * _scaleIncrement);
  } else {
    // No wheel movement, or a limit already reached, must leave the position alone too.
    return;
  }
  r->setScale(_scale);
}

}  // namespace Harrowick::Utilities
