#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine::ui {

class Canvas;
class RectTransform;

// The UI's per-frame work, run once after the frame's updates and before drawing:
// canvases follow the screen, layout watchers report changes, then every layout root that
// was marked dirty is rebuilt once (parents before nested roots). Nothing else is recomputed.
class CanvasUpdateRegistry {
 public:
  static void QueueLayoutRebuild(RectTransform* layoutRoot);
  static void AddWatch(Component* watcher);  // must implement ILayoutWatch
  static void RemoveWatch(Component* watcher);
  static void AddCanvas(Canvas* canvas);
  static void RemoveCanvas(Canvas* canvas);
  static std::vector<Canvas*> Canvases();

  static void PerformUpdate();
  static bool isRebuildingLayout() { return rebuilding_; }
  static size_t pendingLayoutRoots();
  // Layout roots rebuilt since start (tests check that an unchanged frame rebuilds nothing).
  static uint64_t rebuildCount() { return rebuilds_; }

  // Makes sure the current runtime runs PerformUpdate each frame.
  static void EnsureHooked();
  static void OnUpdaterDestroyed();

 private:
  inline static bool rebuilding_ = false;
  inline static uint64_t rebuilds_ = 0;
};

}  // namespace engine::ui
