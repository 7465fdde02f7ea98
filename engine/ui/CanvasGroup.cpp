/*
 * Answers what alpha, interactability and raycast blocking apply to an object by walking from it
 * up through its parents. Constructors and destructors keep live_ in step with the existing
 * groups, which lets a query return early when no group departs from the neutral value.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace engine::ui {

CanvasGroup::CanvasGroup() { live_.push_back(this); }

CanvasGroup::~CanvasGroup() { live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end()); }

float CanvasGroup::AlphaOf(const GameObject* go) {
  float a = 1.0f;
  if (std::none_of(live_.begin(), live_.end(), [](const CanvasGroup* cg) { return cg->alpha != 1.0f; })) return a;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      // Alphas multiply: a group at 0.5 inside another at 0.5 gives 0.25.
      a *= cg->alpha;
      if (cg->ignoreParentGroups) return a;
    }
  }
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
  if (std::all_of(live_.begin(), live_.end(), [](const CanvasGroup* cg) { return cg->interactable; })) return true;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      if (!cg->interactable) return false;
      // Tested after the group's own flag, so a locked group still locks its sub-tree even when it
      // ignores its parents.
      if (cg->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
  if (std::all_of(live_.begin(), live_.end(), [](const CanvasGroup* cg) { return cg->blocksRaycasts; })) return true;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      if (!cg->blocksRaycasts) return false;
      if (cg->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace engine::ui
