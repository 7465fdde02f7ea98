#pragma once
#include "engine/core/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/ISubmitHandler.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

// The click sound of a button: a left press or a touch (not a right press), or the keyboard's
// submit key, on a usable button.
class ButtonClickSfx : public engine::Component, public engine::ui::IPointerDownHandler, public engine::ui::ISubmitHandler {
 public:
  // When unset, the button on this object.
  engine::Ref<engine::ui::Button> button;

  void Awake() override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnSubmit(engine::ui::PointerEventData& eventData) override;

 private:
  void Play();
};

}  // namespace Dunmarrow::UI
