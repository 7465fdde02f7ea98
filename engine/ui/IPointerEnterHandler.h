#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// The pointer came over this object (or one below it).
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
