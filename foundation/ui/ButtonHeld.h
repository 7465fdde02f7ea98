#pragma once
#include "engine/core/Component.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace Harrowick::Utilities {

// Keeps a press held on a control from turning into a drag (of a scroll view around it).
class ButtonHeld : public engine::Component,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler,
                   public engine::ui::IDragHandler {
 public:
  bool buttonHeld = false;

  void OnPointerDown(engine::ui::PointerEventData&) override { buttonHeld = true; }
  void OnPointerUp(engine::ui::PointerEventData&) override { buttonHeld = false; }
  void OnDrag(engine::ui::PointerEventData& d) override {
    if (buttonHeld) d.dragging = false;
  }
};

}  // namespace Harrowick::Utilities
