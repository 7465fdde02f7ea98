#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// A button went down over this object.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
