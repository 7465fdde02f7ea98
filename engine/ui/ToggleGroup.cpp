/*
 * Holds the toggles that registered and turns the others off when one reports itself on. Toggles
 * call in to register and notify; the group answers through their setters, which read
 * ActiveToggles and allowSwitchOff in turn. A toggle must therefore be registered before it
 * notifies.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine::ui {

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (!t) return;
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool notify) {
  // A setter can run listeners that register or unregister toggles, so the loop walks a copy.
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* o = r.get();
    if (!o || o == t) continue;
    if (notify) o->setIsOn(false);
    else o->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (r && r->isOn()) out.push_back(r.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool old = allowSwitchOff;
  // Without this, the last toggle still on would refuse to go off.
  allowSwitchOff = true;
  auto copy = toggles_;
  for (auto& r : copy) {
    if (!r) continue;
    if (notify) r->setIsOn(false);
    else r->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = old;
}

}  // namespace engine::ui
