#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// The pointer moved past the drag threshold with a button down.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
