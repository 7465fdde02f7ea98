#pragma once
#include <vector>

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

  CanvasGroup();
  ~CanvasGroup() override;

  // Combined values of the groups from `go` up (stopping after one that ignores its parents).
  static float AlphaOf(const GameObject* go);
  static bool InteractableAt(const GameObject* go);
  static bool BlocksRaycastsAt(const GameObject* go);

 private:
  // Groups in existence. Buttons ask every frame, and a group only changes an answer when it
  // fades, locks or blocks: while none anywhere does, every query answers at once instead of
  // searching each ancestor's components.
  inline static std::vector<const CanvasGroup*> live_;
};

}  // namespace engine::ui
