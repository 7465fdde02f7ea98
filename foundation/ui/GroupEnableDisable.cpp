/*
 * Enables one list and then disables the other, so an object in both ends up off. ToggleObject
 * flips the object's own flag, whatever its parents' state.
 */
#include "foundation/ui/GroupEnableDisable.h"

namespace Harrowick::Utilities {

void GroupEnableDisable::Start() {
  for (auto& r : objectsToEnable)
    if (engine::GameObject* g = r.get()) g->SetActive(true);
  for (auto& r : objectsToDisable)
    if (engine::GameObject* g = r.get()) g->SetActive(false);
}

void GroupEnableDisable::ToggleObject() {
  if (engine::GameObject* g = objectToToggle.get()) g->SetActive(!g->activeSelf());
}

}  // namespace Harrowick::Utilities
