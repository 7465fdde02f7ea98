#pragma once
#include "engine/core/Component.h"

namespace engine::ui {

// Fades, locks or lets clicks pass through a whole sub-tree.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  // A group that ignores the groups above it.
  bool ignoreParentGroups = false;

  CanvasGroup() { ++live_; }
  ~CanvasGroup() override { --live_; }

  // Combined values of the groups from `go` up (stopping after one that ignores its parents).
  static float AlphaOf(const GameObject* go);
  static bool InteractableAt(const GameObject* go);
  static bool BlocksRaycastsAt(const GameObject* go);

 private:
  // Groups in existence: with none, every query answers at once instead of searching each
  // ancestor's components (buttons ask every frame).
  inline static int live_ = 0;
};

}  // namespace engine::ui
