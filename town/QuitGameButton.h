#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

// "Quit Game" saves and asks; "Exit" saves and closes the game.
class QuitGameButton : public engine::Component {
 public:
  // When unset, the button on this object.
  engine::Ref<engine::ui::Button> quitButton;
  engine::Ref<engine::GameObject> confirmWindow;
  engine::Ref<engine::ui::Button> exitButton;

  void SaveGame();
  void OnQuitClicked();
  void OnExitClicked();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken quitToken_ = 0, exitToken_ = 0;
};

}  // namespace Dunmarrow::UI
