#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
void Walk(GameObject* go, Vec2 p, bool blocks, Canvas* canvas, std::vector<RaycastResult>& out, int& order) {
  if (!go->activeSelf() || go->isDestroying()) return;
  if (auto* cg = go->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
    if (cg->ignoreParentGroups) blocks = cg->blocksRaycasts;
    else blocks = blocks && cg->blocksRaycasts;
  }
  if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
    if (!mask->ClipRect().Contains(p)) return;
  }
  if (blocks) {
    for (auto& c : go->components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || g->isDestroyed() || !g->enabled() || !g->raycastTarget) continue;
      RectTransform* r = g->rectTransform();
      if (!r || !r->ContainsScreenPoint(p) || !g->IsRaycastLocationValid(p)) continue;
      out.push_back({go, g, canvas, order});
    }
  }
  ++order;
  for (GameObject* child : go->children()) Walk(child, p, blocks, canvas, out, order);
}
}  // namespace

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(Vec2 p) {
  std::vector<RaycastResult> all;
  auto canvases = Canvas::ActiveRootCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<RaycastResult> hits;
    int order = 0;
    Walk((*it)->gameObject(), p, true, *it, hits, order);
    all.insert(all.end(), hits.rbegin(), hits.rend());
  }
  return all;
}

GameObject* GraphicRaycaster::RaycastTop(Vec2 p) {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

}  // namespace engine::ui
