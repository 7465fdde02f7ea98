#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// The pointer left this object.
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
