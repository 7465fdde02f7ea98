#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

// The town's window switcher: one town window open at a time, each opened by its button.
// The run loop closes them all when a run starts.
class TownWindowManager : public Utilities::Singleton<TownWindowManager> {
 public:
  struct Entry {
    engine::Ref<engine::GameObject> window;
    engine::Ref<engine::ui::Button> button;  // optional
    engine::EventToken clickToken = 0;
  };

  // Raised after the windows or their buttons changed state.
  engine::Event<> TownButtonsUpdated;

  // Adds a window (hidden) and wires its button to toggle it.
  void AddWindow(engine::GameObject* window, engine::ui::Button* openButton);
  // Shows the window alone (the others close); a window already open closes instead.
  void ToggleWindow(engine::GameObject* window);
  void OpenWindow(engine::GameObject* window);
  // Hides every town window, re-enables the window buttons and updates the town buttons.
  void CloseAllWindows();
  // The open town window, or nullptr.
  engine::GameObject* OpenWindowObject() const;
  const std::vector<Entry>& Windows() const { return windows_; }

  void OnDestroy() override;

 private:
  std::vector<Entry> windows_;
};

}  // namespace Dunmarrow::UI
