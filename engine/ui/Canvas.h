#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class RectTransform;

// The root of a UI tree, drawn over the world in screen space. A root canvas sizes its own
// rectangle to the screen divided by the scale factor (from a CanvasScaler on the same object).
// Canvases draw in ascending sorting order, ties in hierarchy order; later ones are on top.
// The first root canvas also makes sure an EventSystem exists, so the UI takes clicks.
class Canvas : public Component {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  // Screen pixels per canvas unit.
  float scaleFactor() const;
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;
  // Fits a root canvas's rectangle to the screen and scale factor (done every frame).
  void SyncToScreen();

  // Runs the pending layout work of every canvas now.
  static void ForceUpdateCanvases();
  // Active, enabled root canvases in drawing order (bottom first).
  static std::vector<Canvas*> ActiveRootCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int sortingOrder_ = 0;
};

}  // namespace engine::ui
