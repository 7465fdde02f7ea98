#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// A button went down and up over the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
