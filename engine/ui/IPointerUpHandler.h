#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// A button that went down over this object came up (wherever the pointer is).
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
