#pragma once
#include "engine/core/GameObject.h"

namespace Dunmarrow::UI {

class TownWindowManager;

// Builds the town's row of window buttons (our icons with a caption), the two dropdown buttons
// with their menus, the attention markers on the cauldron and forge buttons, the global close
// button and the dimmed backdrop shown behind an open window, and hands them to the switcher.
class TownButtonRow {
 public:
  // Under `parent`, the full-screen town view.
  static void Build(TownWindowManager& windows, engine::GameObject* parent);

  // The town-row caption of each window, in the row's order.
  static constexpr const char* kCaptions[12] = {"Inventory", "Skills",   "Buffs", "Upgrades", "Quests",  "Disciples",
                                                "Cauldron",  "Forge",    "Stats", "Wiki",     "Credits", "Options"};
};

}  // namespace Dunmarrow::UI
