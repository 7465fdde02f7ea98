#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// The run HUD's hero bar. Holds the controls of its template for window code; content sets them.
class RunCalebUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> leftText;
  engine::Ref<engine::ui::Text> middleText;
  engine::Ref<engine::ui::Text> rightText;
  engine::Ref<engine::ui::Button> skillsButton;
  engine::Ref<engine::ui::Image> healthBar;  // sliced picture with a linear fill amount
};

}  // namespace References::UI
