#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// The wheel turned over this object.
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
