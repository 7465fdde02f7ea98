#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::Platform {

// Opens the achievements screen when its button is clicked (the button on its own object
// unless one is set).
class ShowAchievementsButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;

  void OnClick();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace Dunmarrow::Platform
