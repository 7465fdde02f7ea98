#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace References::UI {

// A resource cell (inventory window, run drop strip, end-of-run window, stat upgrades).
// One cell of the class shows its selection image at a time, across every window.
class ResourceUIReferences : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> iconImage;
  engine::Ref<engine::ui::Text> countText;
  engine::Ref<engine::ui::Image> selectionImage;
  engine::Ref<engine::ui::Button> highlightButton;

  // Every live cell of this class, in creation order.
  static std::vector<engine::Ref<ResourceUIReferences>>& instances();
  void OnSelect();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace References::UI
