#pragma once
#include "engine/core/GameObject.h"

namespace Dunmarrow::UI {

class SettingsPanelUI;
class TownWindowManager;

// Builds the options window: a "Settings" page (display, sound, floating texts) and a
// "Save Files" page (the three slots, export, import, the data folder, the display name and
// quitting), switched by two tabs; and the three small option panels the switcher shows beside
// the quest log and the forge. Hands the window and the panels to the switcher.
class OptionsWindow {
 public:
  static SettingsPanelUI* Create(engine::GameObject* canvas, TownWindowManager* windows);
};

}  // namespace Dunmarrow::UI
