#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {
class Button;
}

namespace Dunmarrow::UI {

class TownWindowManager;

// Builds the town's row of window buttons (our icons with a caption), the two dropdown buttons
// with their menus, the attention markers on the cauldron and forge buttons, the global close
// button and the dimmed backdrop shown behind an open window, and hands them to the switcher.
class TownButtonRow {
 public:
  // Under `parent`, the full-screen town view.
  static void Build(TownWindowManager& windows, engine::GameObject* parent);

  // Another entry of a dropdown menu built here, at row `index` from the top (the townsfolk
  // menu keeps its third row free for the joke box).
  static engine::ui::Button* DropdownEntry(engine::GameObject* menu, const std::string& caption, int index);

  // The town-row caption of each window, in the row's order.
  static constexpr const char* kCaptions[12] = {"Inventory", "Skills",   "Buffs", "Upgrades", "Quests",  "Disciples",
                                                "Cauldron",  "Forge",    "Stats", "Wiki",     "Credits", "Options"};
};

}  // namespace Dunmarrow::UI
