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
}  // namespace engine::ui

namespace Dunmarrow::UI {

// A collapsible section header: its button shows and hides the section body, and the header
// icon tells which state the body is in. The quest log writes its caption and places its rows
// under questsParent.
class WikiUIToggle : public engine::Component {
 public:
  engine::Ref<engine::GameObject> toggleObject;  // the body
  const engine::Sprite* openSprite = nullptr;    // while the body is hidden
  const engine::Sprite* closeSprite = nullptr;   // while the body is shown
  engine::Ref<engine::ui::Image> stateImage;
  engine::Ref<engine::ui::Button> toggleButton;  // the button on this object when unset
  bool startClosed = true;
  engine::Ref<engine::GameObject> questsParent;
  engine::Ref<engine::ui::Text> categoryName;

  void OnToggle();
  // Sets the icon from the body's state.
  void UpdateIcon();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken clickToken_ = 0;
  engine::Ref<engine::ui::Button> wired_;
};

}  // namespace Dunmarrow::UI
