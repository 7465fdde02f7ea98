#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// The button of a drag came up.
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
