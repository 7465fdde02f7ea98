#pragma once
#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

// What the run loop and the town's machines need of the town's window switcher. The switcher
// lives above them, so they reach it here; without one every call does nothing and no window
// counts as open.
class ITownWindows {
 public:
  // The two machines that keep working while their window is closed.
  enum class Machine { Cauldron, Forge };

  virtual ~ITownWindows() = default;

  static ITownWindows* Instance() { return slot_.Get(); }
  static void SetInstance(ITownWindows* windows) { slot_.Set(windows); }
  static void ClearInstance(ITownWindows* windows) { slot_.Clear(windows); }

  // Hides every town window (a run is starting).
  virtual void CloseAllWindows() = 0;
  // Hides the forge's information panel (the forge window, when it is hidden).
  virtual void CloseForgeInfo() = 0;
  virtual bool IsMachineWindowOpen(Machine machine) const = 0;
  // The machine stopped while its window was closed: its town button gets a marker.
  virtual void ShowMachineAttention(Machine machine) = 0;
  virtual void ClearMachineAttention(Machine machine) = 0;

  // Null-safe forms for callers.
  static void CloseAll() {
    if (auto* w = Instance()) w->CloseAllWindows();
  }
  static bool IsOpen(Machine machine) {
    auto* w = Instance();
    return w && w->IsMachineWindowOpen(machine);
  }
  static void ShowAttention(Machine machine) {
    if (auto* w = Instance()) w->ShowMachineAttention(machine);
  }
  static void ClearAttention(Machine machine) {
    if (auto* w = Instance()) w->ClearMachineAttention(machine);
  }

 private:
  inline static ServiceSlot<ITownWindows> slot_;
};

}  // namespace Dunmarrow::Services
