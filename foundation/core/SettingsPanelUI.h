#pragma once

namespace Harrowick {

// The slot operations of the options window that the save needs now; the window itself is
// built with the town.
class SettingsPanelUI {
 public:
  // Deletes save slot `index` (0..2): marks it deleted, drops its summary keys and removes its
  // folder. Another index is refused (a wrong slot must never be deleted). False when the folder
  // could not be removed. The window wipes the live game afterwards when it deleted the current slot.
  static bool DeleteSlot(int index);
};

}  // namespace Harrowick
