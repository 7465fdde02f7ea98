#pragma once
#include "engine/core/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerExitHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine::ui {
class Button;
}

namespace Harrowick::Utilities {

// Repeats a button's click while it is held: first after `holdDelay`, then every
// `repeatInterval` seconds of real time, at most once a frame. The click on release stays the
// button's own.
class RepeatButtonClick : public engine::Component,
                          public engine::ui::IPointerDownHandler,
                          public engine::ui::IPointerUpHandler,
                          public engine::ui::IPointerExitHandler {
 public:
  engine::Ref<engine::ui::Button> button;  // its own button when not set
  float holdDelay = 0.5f;
  float repeatInterval = 0.1f;
  bool held = false;
  float nextTime = 0;

  void Awake() override;
  void Update() override;
  void OnDisable() override { held = false; }
  void OnPointerDown(engine::ui::PointerEventData& d) override;
  void OnPointerUp(engine::ui::PointerEventData&) override { held = false; }
  void OnPointerExit(engine::ui::PointerEventData&) override { held = false; }
};

}  // namespace Harrowick::Utilities
