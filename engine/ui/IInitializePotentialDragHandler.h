#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// A press landed on a drag handler; a drag may follow.
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
