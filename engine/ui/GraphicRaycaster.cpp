/*
 * Collects hits by walking each root canvas depth first, carrying down whether the groups above
 * still block raycasts. The walk meets objects in drawing order, so each canvas's hits are
 * reversed before they join the result, and RaycastTop simply takes the first.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponentCache.h"

namespace engine::ui {

namespace {
void Walk(GameObject* go, Vec2 p, bool blocks, Canvas* canvas, std::vector<RaycastResult>& out, int& order) {
  // Leaving here skips the whole sub-tree, so testing each object's own flag is enough.
  if (!go->activeSelf() || go->isDestroying()) return;
  RectTransform* rect = RectTransform::Of(go);
  if (rect) {
    const UiComponentCache& ui = rect->uiComponents();
    if (CanvasGroup* cg = ui.canvasGroup; cg && cg->enabled() && !cg->isDestroyed()) {
      if (cg->ignoreParentGroups) blocks = cg->blocksRaycasts;
      else blocks = blocks && cg->blocksRaycasts;
    }
    if (RectMask2D* mask = ui.mask; mask && mask->enabled() && !mask->isDestroyed()) {
      // A point outside the mask rules out the children as well, not just this object.
      if (!mask->ClipRect().Contains(p)) return;
    }
    if (blocks) {
      bool inside = false, tested = false;
      for (Graphic* g : ui.graphics) {
        if (g->isDestroyed() || !g->enabled() || !g->raycastTarget) continue;
        // The rectangle is tested at most once per object, and only if it has a usable target.
        if (!tested) {
          inside = rect->ContainsScreenPoint(p);
          tested = true;
        }
        if (!inside || !g->IsRaycastLocationValid(p)) continue;
        out.push_back({go, g, canvas, order});
      }
    }
  }
  ++order;
  for (GameObject* child : go->children()) Walk(child, p, blocks, canvas, out, order);
}
}  // namespace

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(Vec2 p) {
  UiComponentCache::Pass pass;
  std::vector<RaycastResult> all;
  auto canvases = Canvas::ActiveRootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<RaycastResult> hits;
    int order = 0;
    Walk((*it)->gameObject(), p, true, *it, hits, order);
    // Parent A, its child B, then A's sibling C are recorded as A, B, C and returned as C, B, A.
    all.insert(all.end(), hits.rbegin(), hits.rend());
  }
  return all;
}

GameObject* GraphicRaycaster::RaycastTop(Vec2 p) {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

}  // namespace engine::ui
