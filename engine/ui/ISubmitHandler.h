#pragma once
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

// The keyboard's submit key (Enter or Space) was pressed while this object was selected.
// Keyboard events carry no pointer: the data's button is Left.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
