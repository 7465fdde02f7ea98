/*
 * Fits root canvases to the screen and lists them in drawing order. Enabling a canvas enters it in
 * CanvasUpdateRegistry, whose pass calls SyncToScreen again each time; disabling or destroying it
 * takes it out. Nested canvases are registered too, but leave their rectangle alone and take their
 * scale from the root above.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace engine::ui {

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  SyncToScreen();
}

void Canvas::OnEnable() {
  CanvasUpdateRegistry::AddCanvas(this);
  SyncToScreen();
  // A canvas on screen takes clicks without further set-up.
  if (isRootCanvas()) EventSystem::EnsureExists();
}

void Canvas::OnDisable() { CanvasUpdateRegistry::RemoveCanvas(this); }
void Canvas::OnDestroy() { CanvasUpdateRegistry::RemoveCanvas(this); }

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(this); }

bool Canvas::isRootCanvas() const {
  // Only enabled canvases above count, so disabling an outer canvas makes the inner one a root.
  for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
      if (auto* c = g->GetComponent<Canvas>(); c && c->isRootCanvas()) return c->scaleFactor();
  }
  auto* scaler = GetComponent<CanvasScaler>();
  if (scaler && scaler->enabled()) return scaler->ScaleFor(Screen::size());
  return 1.0f;
}

void Canvas::SyncToScreen() {
  if (!isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float s = scaleFactor();
  if (s <= 0) s = 1;
  Vec2 screen = Screen::size();
  rt->setPivot({0.5f, 0.5f});
  rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->setScale({s, s});
  // Size times scale gives the screen back: at 1920x1080 with s = 2 the rectangle is 960x540
  // units, drawn at twice the size.
  rt->setSizeDelta(screen / s);
  rt->setAnchoredPosition(screen * 0.5f);
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : CanvasUpdateRegistry::Canvases())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // Ties keep hierarchy order: the index of the canvas's root among the scene roots.
  auto& roots = Runtime::Current().roots();
  // A root that is not in the list gets the index past the end and sorts last among ties.
  auto rootIndex = [&](Canvas* c) {
    GameObject* r = c->gameObject()->root();
    auto it = std::find(roots.begin(), roots.end(), r);
    return static_cast<long>(it - roots.begin());
  };
  // Being stable, the sort keeps registration order for canvases under the same scene root with
  // equal sorting order.
  std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) {
    if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
    return rootIndex(a) < rootIndex(b);
  });
  return out;
}

}  // namespace engine::ui
