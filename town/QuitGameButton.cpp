/*
 * Wires two buttons to saving through the current Oracle and to the step after it. Awake
 * subscribes both clicks and OnDestroy removes them with the stored tokens; each handler saves
 * before it shows the confirm window or asks the runtime to quit.
 */
#include "town/QuitGameButton.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "foundation/core/Oracle.h"

namespace Dunmarrow::UI {

void QuitGameButton::Awake() {
  if (!quitButton) quitButton = gameObject()->GetComponent<engine::ui::Button>();
  if (auto* b = quitButton.get()) quitToken_ = b->onClick.Subscribe([this] { OnQuitClicked(); }, this);
  if (auto* b = exitButton.get()) exitToken_ = b->onClick.Subscribe([this] { OnExitClicked(); }, this);
}

void QuitGameButton::SaveGame() {
  // Without an Oracle nothing is saved, and the callers still go on to their next step.
  if (Harrowick::Oracle* root = Harrowick::Oracle::oracle) root->SaveToSlot(root->CurrentSlot());
}

void QuitGameButton::OnQuitClicked() {
  SaveGame();
  if (engine::GameObject* w = confirmWindow.get()) {
    w->SetActive(true);
    w->SetAsLastSibling();
  }
}

void QuitGameButton::OnExitClicked() {
  SaveGame();
  engine::Runtime::Current().RequestQuit();
}

void QuitGameButton::OnDestroy() {
  if (auto* b = quitButton.get()) b->onClick.Unsubscribe(quitToken_);
  if (auto* b = exitButton.get()) b->onClick.Unsubscribe(exitToken_);
}

}  // namespace Dunmarrow::UI
