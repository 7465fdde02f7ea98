#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class Image;
class Selectable;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// Shows the skin's face of a control's state (normal, hover, pressed, disabled) on its image,
// so buttons press in like the art draws them instead of only changing tint.
class ButtonFaceSwap : public engine::Component {
 public:
  engine::Ref<engine::ui::Selectable> control;
  engine::Ref<engine::ui::Image> face;
  // "ui:" sprites per state; an empty one keeps the normal face.
  std::string normalSprite = "button_normal";
  std::string hoverSprite = "button_hover";
  std::string pressedSprite = "button_pressed";
  std::string disabledSprite = "button_disabled";

  // Puts the face of the current state on the image now.
  void Refresh();
  void OnEnable() override { Refresh(); }
  void LateUpdate() override { Refresh(); }

 private:
  const std::string* shown_ = nullptr;
};

}  // namespace Dunmarrow::UI
