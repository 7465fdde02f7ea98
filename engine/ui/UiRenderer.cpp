#include "engine/ui/UiRenderer.h"

#include "engine/draw/Renderer2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine::ui {

namespace {
void DrawTree(Renderer2D& r, GameObject* go, float alpha) {
  if (!go->activeSelf() || go->isDestroying()) return;
  if (auto* cg = go->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
    alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
  }
  if (alpha <= 0) return;
  bool clipped = false;
  if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
    r.PushClip(mask->ClipRect());
    clipped = true;
  }
  for (auto& c : go->components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (g && g->enabled() && !g->isDestroyed()) g->Draw(r, alpha);
  }
  for (GameObject* child : go->children()) DrawTree(r, child, alpha);
  if (clipped) r.PopClip();
}
}  // namespace

void UiRenderer::DrawCanvas(Renderer2D& r, Canvas& canvas) {
  if (!canvas.isActiveAndEnabled()) return;
  canvas.SyncToScreen();
  DrawTree(r, canvas.gameObject(), 1.0f);
}

void UiRenderer::DrawCanvases(Renderer2D& r) {
  for (Canvas* c : Canvas::ActiveRootCanvases()) DrawCanvas(r, *c);
}

}  // namespace engine::ui
