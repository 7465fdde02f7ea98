#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// This object became the selected one (keyboard focus).
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
