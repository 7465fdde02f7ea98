/*
 * Switches between registered windows so that opening one hides the others. A button click goes to
 * ToggleWindow, which closes an open window itself and leaves showing a closed one to OpenWindow.
 * Toggling, opening and closing all raise TownButtonsUpdated after the change.
 */
#include "world/town/TownWindowManager.h"

#include "engine/ui/Button.h"

namespace Dunmarrow::UI {

void TownWindowManager::AddWindow(engine::GameObject* window, engine::ui::Button* openButton) {
  if (!window) return;
  // A window already listed is ignored, along with the button passed with it.
  for (const Entry& e : windows_)
    if (e.window.get() == window) return;
  window->SetActive(false);
  Entry entry{window, openButton, 0};
  if (openButton) {
    // The click handler holds a handle, so a destroyed window arrives as null and ToggleWindow
    // ignores it.
    engine::Ref<engine::GameObject> target = window;
    entry.clickToken = openButton->onClick.Subscribe([this, target] { ToggleWindow(target.get()); }, this);
  }
  windows_.push_back(entry);
}

void TownWindowManager::ToggleWindow(engine::GameObject* window) {
  if (!window) return;
  if (window->activeSelf()) {
    window->SetActive(false);
    TownButtonsUpdated.Raise();
    return;
  }
  OpenWindow(window);
}

void TownWindowManager::OpenWindow(engine::GameObject* window) {
  if (!window) return;
  for (const Entry& e : windows_)
    if (engine::GameObject* w = e.window.get(); w && w != window) w->SetActive(false);
  window->SetActive(true);
  window->SetAsLastSibling();  // drawn over the town's other panels
  TownButtonsUpdated.Raise();
}

void TownWindowManager::CloseAllWindows() {
  for (const Entry& e : windows_) {
    if (engine::GameObject* w = e.window.get()) w->SetActive(false);
    if (engine::ui::Button* b = e.button.get()) b->setInteractable(true);
  }
  TownButtonsUpdated.Raise();
}

engine::GameObject* TownWindowManager::OpenWindowObject() const {
  for (const Entry& e : windows_)
    if (engine::GameObject* w = e.window.get(); w && w->activeSelf()) return w;
  return nullptr;
}

void TownWindowManager::OnDestroy() {
  // The click handlers capture this manager, so they must be removed from buttons that may outlive
  // it.
  for (const Entry& e : windows_)
    if (engine::ui::Button* b = e.button.get()) b->onClick.Unsubscribe(e.clickToken);
  windows_.clear();
  Singleton::OnDestroy();
}

}  // namespace Dunmarrow::UI
