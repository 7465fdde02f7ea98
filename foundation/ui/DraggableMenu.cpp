/*
 * Fills in unset references on waking, then shifts the target rectangle by the pointer's movement.
 */
#include "foundation/ui/DraggableMenu.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void DraggableMenu::Awake() {
  engine::GameObject* parent = gameObject()->parent();
  if (!dragRectTransform && parent) dragRectTransform = engine::ui::RectTransform::Of(parent);
  // The search begins at the parent, so a canvas on the handle's own object is not considered.
  if (!canvas)
    for (engine::GameObject* g = parent; g; g = g->parent())
      if (auto* c = g->GetComponent<engine::ui::Canvas>()) {
        canvas = c;
        break;
      }
}

void DraggableMenu::OnPointerDown(engine::ui::PointerEventData&) {
  if (engine::ui::RectTransform* r = dragRectTransform.get()) r->gameObject()->SetAsLastSibling();
}

void DraggableMenu::OnDrag(engine::ui::PointerEventData& d) {
  engine::ui::RectTransform* r = dragRectTransform.get();
  if (!r) return;
  float scale = canvas ? canvas->scaleFactor() : 1.0f;
  if (scale <= 0) scale = 1.0f;
  // At scale 2, a pointer movement of 10 pixels becomes 5 canvas units, which keeps the window
  // under the pointer.
  r->setAnchoredPosition(r->anchoredPosition() + d.delta / scale);
}
