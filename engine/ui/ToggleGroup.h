#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class Toggle;

// Keeps at most one of its toggles on.
class ToggleGroup : public Component {
 public:
  // Whether clicking the toggle that is on may turn it off (leaving none on).
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // `t` was turned on: turns the others off.
  void NotifyToggleOn(Toggle* t, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
