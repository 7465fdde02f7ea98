#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// Sent every frame to the selected object (typing).
class IUpdateSelectedHandler {
 public:
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
