#pragma once
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

// What the run loop and the town's machines need of the town's window switcher. The switcher
// lives above them, so they reach it here; until it registers, Get() hands out the neutral
// switcher: every call does nothing and no window counts as open.
class ITownWindows {
 public:
  // The two machines that keep working while their window is closed.
  enum class Machine { Cauldron, Forge };

  virtual ~ITownWindows() = default;

  // The registered switcher, else the neutral one.
  static ITownWindows& Get() {
    static ITownWindows neutral;
    return slot_.GetOr(neutral);
  }
  static void SetInstance(ITownWindows* windows) { slot_.Set(windows); }
  static void ClearInstance(ITownWindows* windows) { slot_.Clear(windows); }

  // Hides every town window (a run is starting).
  virtual void CloseAllWindows() {}
  // Hides the forge's information panel (the forge window, when it is hidden).
  virtual void CloseForgeInfo() {}
  virtual bool IsMachineWindowOpen(Machine machine) const { return false; }
  // The machine stopped while its window was closed: its town button gets a marker.
  virtual void ShowMachineAttention(Machine machine) {}
  virtual void ClearMachineAttention(Machine machine) {}

 protected:
  ITownWindows() = default;

 private:
  inline static ServiceSlot<ITownWindows> slot_;
};

}  // namespace Dunmarrow::Services
