#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace engine::ui

namespace Dunmarrow::UI {

// A collapsible section: its header button shows and hides the body; the header icon tells
// which (openSprite while hidden, closeSprite while shown). The quest log places a category's
// entries under questsParent and writes its caption.
class WikiUIToggle : public engine::Component {
 public:
  engine::Ref<engine::GameObject> toggleObject;
  const engine::Sprite* openSprite = nullptr;
  const engine::Sprite* closeSprite = nullptr;
  engine::Ref<engine::ui::Image> stateImage;
  // When unset, the button on this object.
  engine::Ref<engine::ui::Button> toggleButton;
  bool startClosed = true;
  engine::Ref<engine::ui::RectTransform> questsParent;
  engine::Ref<engine::ui::Text> categoryName;

  void OnToggle();
  // Puts the icon of the body's state on the header.
  void UpdateIcon();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken token_ = 0;
  engine::Ref<engine::ui::Button> wired_;
};

}  // namespace Dunmarrow::UI
