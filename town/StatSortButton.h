#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// One sort button of the statistics window: a caption for the clickable state and one for the
// mode in force (shown while the button is not interactable).
class StatSortButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> enabledText;
  engine::Ref<engine::ui::Text> disabledText;

  void SetLabel(const std::string& label);
  void SetInteractable(bool interactable);
  // Taken from this object at creation and, if missing then, on first use.
  engine::ui::Button* GetButton();

  void Awake() override;

 private:
  engine::Ref<engine::ui::Button> button_;
};

}  // namespace Dunmarrow::UI
