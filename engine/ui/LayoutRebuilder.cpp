/*
 * Finds the layout root for a changed rect and lays out the tree below it. MarkLayoutForRebuild
 * climbs to that root and queues it, while Rebuild runs at once. Calculate and Control recurse
 * over the tree, once per axis, and read each object's components through its UiComponentCache.
 * The sizes Calculate gathers have to be ready before Control places anything on that axis.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutGroup.h"
#include "engine/ui/ILayoutSelfController.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponentCache.h"

namespace engine::ui {

namespace {
// Checks the whole parent chain through isActiveAndEnabled(), for callers that may start from any
// object. The recursive passes use On instead, because they have already established that the
// object is active.
bool Live(const Component* c) { return c && !c->isDestroyed() && c->isActiveAndEnabled(); }
// On an object already known to be active.
bool On(const Component* c) { return c && !c->isDestroyed() && c->enabled(); }
template <typename P>
bool AnyOn(const std::vector<P>& list) {
  for (auto& p : list)
    if (On(p.first)) return true;
  return false;
}
bool AnyOn(const std::vector<Component*>& list) {
  for (Component* c : list)
    if (On(c)) return true;
  return false;
}

bool AnyLive(const std::vector<Component*>& list) {
  for (Component* c : list)
    if (Live(c)) return true;
  return false;
}

template <typename P>
bool AnyLive(const std::vector<P>& list) {
  for (auto& p : list)
    if (Live(p.first)) return true;
  return false;
}

// Children first, then this object's elements. A sub-tree without any layout element is
// skipped: layouts below it are roots of their own.
void Calculate(RectTransform* rect, bool horizontal) {
  GameObject* go = rect->gameObject();
  const UiComponentCache& ui = rect->uiComponents();
  if (!AnyOn(ui.elements) && !AnyOn(ui.groups)) return;
  // Elements run after the children because a group's sizes are built from its children's sizes.
  // The vertical call comes after the horizontal Control pass, so widths are already set.
  std::vector<std::pair<Component*, ILayoutElement*>> elems = ui.elements;  // the children may change the cache
  for (auto* child : go->children())
    if (child->activeSelf() && !child->isDestroying())
      if (RectTransform* r = RectTransform::Of(child)) Calculate(r, horizontal);
  for (auto [c, e] : elems) {
    if (!On(c)) continue;
    if (horizontal) e->CalculateLayoutInputHorizontal();
    else e->CalculateLayoutInputVertical();
  }
}

// This object's controllers (self-sizing ones first), then the children.
void Control(RectTransform* rect, bool horizontal) {
  GameObject* go = rect->gameObject();
  const UiComponentCache& ui = rect->uiComponents();
  // An object without an enabled controller ends the descent, so controllers below it are not
  // reached from this root.
  if (!AnyOn(ui.selfControllers) && !AnyOn(ui.controllers)) return;
  // Copies, because a controller may change the cache while these loops run.
  auto self = ui.selfControllers;
  auto others = ui.controllers;
  for (auto [c, lc] : self)
    if (On(c)) horizontal ? lc->SetLayoutHorizontal() : lc->SetLayoutVertical();
  for (auto [c, lc] : others)
    if (On(c)) horizontal ? lc->SetLayoutHorizontal() : lc->SetLayoutVertical();
  for (auto* child : go->children())
    if (child->activeSelf() && !child->isDestroying())
      if (RectTransform* r = RectTransform::Of(child)) Control(r, horizontal);
}
}  // namespace

bool LayoutRebuilder::HasLayoutGroup(const RectTransform* rect) {
  return rect && rect->gameObject() && AnyLive(rect->uiComponents().groups);
}
bool LayoutRebuilder::HasLayoutController(const RectTransform* rect) {
  if (!rect || !rect->gameObject()) return false;
  const UiComponentCache& ui = rect->uiComponents();
  return AnyLive(ui.selfControllers) || AnyLive(ui.controllers);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  RectTransform* root = rect;
  // The climb stops at the first parent without a live group. For a text in a row in a column
  // under a plain panel, the column is queued, and groups above the panel are left alone.
  for (RectTransform* p = root->parentRect(); p && HasLayoutGroup(p); p = p->parentRect()) root = p;
  // With no group above and no controller on the rect itself, a rebuild would have nothing to
  // place, so nothing is queued.
  if (root == rect && !HasLayoutController(root)) return;
  CanvasUpdateRegistry::QueueLayoutRebuild(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) { Rebuild(rect); }

void LayoutRebuilder::Rebuild(RectTransform* root) {
  if (!root) return;
  // A local, so it lasts through all four passes until the function returns.
  UiComponentCache::Pass pass;
  // The passes test only enabled() and activeSelf(), so the root's own parent chain must be
  // checked here.
  if (!root->gameObject() || !root->gameObject()->activeInHierarchy()) return;
  Calculate(root, true);
  Control(root, true);
  Calculate(root, false);
  Control(root, false);
}

}  // namespace engine::ui
