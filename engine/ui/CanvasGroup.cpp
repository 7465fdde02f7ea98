#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

float CanvasGroup::AlphaOf(const GameObject* go) {
  float a = 1.0f;
  if (live_ == 0) return a;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      a *= cg->alpha;
      if (cg->ignoreParentGroups) return a;
    }
  }
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
  if (live_ == 0) return true;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      if (!cg->interactable) return false;
      if (cg->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
  if (live_ == 0) return true;
  for (const GameObject* g = go; g; g = g->parent()) {
    if (auto* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
      if (!cg->blocksRaycasts) return false;
      if (cg->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace engine::ui
