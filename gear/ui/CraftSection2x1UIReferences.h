#pragma once
#include "engine/core/Component.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class Image;
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace Dunmarrow::Gear::UI {

// The controls of one craft section: two costs, a product, an arrow, a maximum, a button and an
// amount field.
class CraftSection2x1UIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> craftArrow;
  const engine::Sprite* invalidArrow = nullptr;
  const engine::Sprite* validArrow = nullptr;
  engine::Ref<engine::ui::Image> resultImage;
  engine::Ref<engine::ui::Text> resultText;
  engine::Ref<engine::ui::Image> cost1Image;
  engine::Ref<engine::ui::Text> cost1Text;
  engine::Ref<engine::ui::Image> cost2Image;
  engine::Ref<engine::ui::Text> cost2Text;
  engine::Ref<engine::ui::Text> maxCraftsText;
  engine::Ref<engine::ui::Button> craftButton;
  engine::Ref<engine::ui::Text> craftButtonText;
  engine::Ref<engine::ui::InputField> amountInput;
};

}  // namespace Dunmarrow::Gear::UI
