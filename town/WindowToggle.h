#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

// One button shows and hides one object.
class WindowToggle : public engine::Component {
 public:
  // When unset, the button on this object.
  engine::Ref<engine::ui::Button> toggleButton;
  engine::Ref<engine::GameObject> window;

  void Toggle();
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken token_ = 0;
  engine::Ref<engine::ui::Button> wired_;
};

}  // namespace Dunmarrow::UI
