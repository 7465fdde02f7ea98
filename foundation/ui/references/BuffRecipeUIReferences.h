#pragma once
#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A row of the buff recipe list. Holds the controls of its template for window code; content sets them.
class BuffRecipeUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::ui::Text> descriptionText;
  engine::Ref<engine::ui::Text> durationText;
  engine::Ref<engine::ui::Button> purchaseButton;
  const engine::Prefab* costSlotPrefab = nullptr;  // template of a CostResourceUIReferences cell
  engine::Ref<engine::GameObject> costGridLayoutParent;
};

}  // namespace References::UI
