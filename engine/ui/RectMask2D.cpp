/*
 * Clips to the object's world rectangle, or a default Rect without one.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/ui/RectTransform.h"

namespace engine::ui {

Rect RectMask2D::ClipRect() const {
  RectTransform* r = RectTransform::Of(this);
  return r ? r->worldRect() : Rect{};
}

}  // namespace engine::ui
