/*
 * Walks each canvas's object tree depth first and draws its graphics, passing alpha down by value
 * and keeping clips on the renderer's stack. DrawCanvases opens one pass around all canvases, so
 * component lists are checked once per object. Each canvas is synced to the screen before its tree
 * is drawn.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/draw/Renderer2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponentCache.h"

namespace engine::ui {

namespace {
void DrawTree(Renderer2D& r, GameObject* go, float alpha) {
  if (!go->activeSelf() || go->isDestroying()) return;
  RectTransform* rect = RectTransform::Of(go);
  bool clipped = false;
  if (rect) {
    const UiComponentCache& ui = rect->uiComponents();
    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25.
    if (CanvasGroup* cg = ui.canvasGroup; cg && cg->enabled() && !cg->isDestroyed())
      alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
    // Leaves before PushClip, so pushes and pops stay paired; the whole subtree is skipped.
    if (alpha <= 0) return;
    if (RectMask2D* mask = ui.mask; mask && mask->enabled() && !mask->isDestroyed()) {
      r.PushClip(mask->ClipRect());
      clipped = true;
    }
    auto graphics = ui.graphics;  // drawing may not change components, but stay safe
    for (Graphic* g : graphics)
      if (g->enabled() && !g->isDestroyed()) g->Draw(r, alpha);
  }
  for (GameObject* child : go->children()) DrawTree(r, child, alpha);
  // Popped after the children, so the clip covers them too.
  if (clipped) r.PopClip();
}
}  // namespace

void UiRenderer::DrawCanvas(Renderer2D& r, Canvas& canvas) {
  if (!canvas.isActiveAndEnabled()) return;
  canvas.SyncToScreen();
  DrawTree(r, canvas.gameObject(), 1.0f);
}

void UiRenderer::DrawCanvases(Renderer2D& r) {
  UiComponentCache::Pass pass;
  for (Canvas* c : Canvas::ActiveRootCanvases()) DrawCanvas(r, *c);
}

}  // namespace engine::ui
