/*
 * Connects a graphic to its rectangle, its root canvas and the layout rebuild queue.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(this); }

Canvas* Graphic::canvas() const {
  RectTransform* r = rectTransform();
  return r ? r->rootCanvas() : nullptr;
}

// Alphas multiply too: colour 0.5, tint 0.5 and group 0.5 draw at 0.125.
Color Graphic::DrawColor(float groupAlpha) const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * groupAlpha};
}

void Graphic::SetLayoutDirty() {
  if (isDestroyed()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

}  // namespace engine::ui
