#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// The pointer moved while dragging.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
