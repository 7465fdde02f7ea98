#pragma once
#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace References::UI {

// The cauldron's drinking panel. Holds the controls of its template for window code; content sets them.
class CauldronDrinkingUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> stewRemainingText;
  engine::Ref<engine::ui::Text> cardsGainedThisSessionText;
  engine::Ref<engine::ui::Button> tasteButton;
  engine::Ref<engine::ui::Button> stopButton;
  engine::Ref<engine::ui::RectTransform> pieChartParent;
};

}  // namespace References::UI
