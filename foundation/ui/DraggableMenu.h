#pragma once
#include "engine/core/Component.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

// A handle that drags a window: a press brings the window to the front, a drag moves it with
// the pointer (screen movement divided by the canvas scale).
class DraggableMenu : public engine::Component,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IDragHandler {
 public:
  engine::Ref<engine::ui::RectTransform> dragRectTransform;  // the parent's rectangle when not set
  engine::Ref<engine::ui::Canvas> canvas;                    // the nearest canvas above when not set

  void Awake() override;
  void OnPointerDown(engine::ui::PointerEventData& d) override;
  void OnDrag(engine::ui::PointerEventData& d) override;
};
