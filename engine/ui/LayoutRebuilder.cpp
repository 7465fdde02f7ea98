#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutGroup.h"
#include "engine/ui/ILayoutSelfController.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
bool Live(const Component* c) { return c && !c->isDestroyed() && c->isActiveAndEnabled(); }

template <typename I>
bool HasLive(const RectTransform* rect) {
  if (!rect || !rect->gameObject()) return false;
  for (auto& c : rect->gameObject()->components())
    if (dynamic_cast<I*>(c.get()) && Live(c.get())) return true;
  return false;
}

// Children first, then this object's elements. A sub-tree without any layout element is
// skipped: layouts below it are roots of their own.
void Calculate(RectTransform* rect, bool horizontal) {
  if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
  GameObject* go = rect->gameObject();
  std::vector<ILayoutElement*> elems;
  for (auto& c : go->components())
    if (auto* e = dynamic_cast<ILayoutElement*>(c.get()); e && Live(c.get())) elems.push_back(e);
  if (elems.empty() && !HasLive<ILayoutGroup>(rect)) return;
  for (auto* child : go->children()) Calculate(RectTransform::Of(child), horizontal);
  for (auto* e : elems) {
    if (horizontal) e->CalculateLayoutInputHorizontal();
    else e->CalculateLayoutInputVertical();
  }
}

// This object's controllers (self-sizing ones first), then the children.
void Control(RectTransform* rect, bool horizontal) {
  if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
  GameObject* go = rect->gameObject();
  std::vector<ILayoutController*> self, others;
  for (auto& c : go->components()) {
    auto* lc = dynamic_cast<ILayoutController*>(c.get());
    if (!lc || !Live(c.get())) continue;
    if (dynamic_cast<ILayoutSelfController*>(lc)) self.push_back(lc);
    else others.push_back(lc);
  }
  if (self.empty() && others.empty()) return;
  for (auto* lc : self) horizontal ? lc->SetLayoutHorizontal() : lc->SetLayoutVertical();
  for (auto* lc : others) horizontal ? lc->SetLayoutHorizontal() : lc->SetLayoutVertical();
  for (auto* child : go->children()) Control(RectTransform::Of(child), horizontal);
}
}  // namespace

bool LayoutRebuilder::HasLayoutGroup(const RectTransform* rect) { return HasLive<ILayoutGroup>(rect); }
bool LayoutRebuilder::HasLayoutController(const RectTransform* rect) { return HasLive<ILayoutController>(rect); }

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  RectTransform* root = rect;
  for (RectTransform* p = root->parentRect(); p && HasLayoutGroup(p); p = p->parentRect()) root = p;
  if (root == rect && !HasLayoutController(root)) return;
  CanvasUpdateRegistry::QueueLayoutRebuild(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) { Rebuild(rect); }

void LayoutRebuilder::Rebuild(RectTransform* root) {
  if (!root) return;
  Calculate(root, true);
  Control(root, true);
  Calculate(root, false);
  Control(root, false);
}

}  // namespace engine::ui
