/*
 * Sorts one object's components into lists by role and keeps them until the component list
 * changes. Refresh detects a change by hashing the instance ids, and only then repeats the casts.
 * While a Pass is alive, even the hash is computed once per object, so components added during the
 * pass may go unseen until it ends.
 */
#include "engine/ui/UiComponentCache.h"

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutGroup.h"
#include "engine/ui/ILayoutIgnorer.h"
#include "engine/ui/ILayoutSelfController.h"
#include "engine/ui/RectMask2D.h"

namespace engine::ui {

UiComponentCache::Pass::Pass() {
  // Only the outermost pass starts a new epoch; nested passes share its checks.
  if (passDepth_++ == 0) ++passEpoch_;
}

UiComponentCache::Pass::~Pass() { --passDepth_; }

void UiComponentCache::Refresh(const GameObject* go) {
  if (passDepth_ > 0 && checkedIn_ == passEpoch_) return;
  // Epochs in a pass are above 0, so a check made outside one never counts for a later pass.
  checkedIn_ = passDepth_ > 0 ? passEpoch_ : 0;
  const auto& comps = go->components();
  // Instance ids never repeat, so a component replaced at the same address still changes this.
  uint64_t sig = 1469598103934665603ull;
  for (auto& c : comps) sig = (sig ^ static_cast<uint64_t>(static_cast<uint32_t>(c->GetInstanceID()))) * 1099511628211ull;
  if (sig == signature_ && comps.size() == count_) return;
  signature_ = sig;
  count_ = comps.size();
  elements.clear();
  selfControllers.clear();
  controllers.clear();
  groups.clear();
  ignorers.clear();
  graphics.clear();
  canvasGroup = nullptr;
  mask = nullptr;
  canvas = nullptr;
  // One component can land in several lists, but a layout controller goes to exactly one of the
  // two controller lists. For the single pointers the first match wins.
  for (auto& up : comps) {
    Component* c = up.get();
    if (auto* e = dynamic_cast<ILayoutElement*>(c)) elements.emplace_back(c, e);
    if (auto* lc = dynamic_cast<ILayoutController*>(c)) {
      if (dynamic_cast<ILayoutSelfController*>(c)) selfControllers.emplace_back(c, lc);
      else controllers.emplace_back(c, lc);
      if (dynamic_cast<ILayoutGroup*>(c)) groups.push_back(c);
    }
    if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c)) ignorers.emplace_back(c, ig);
    if (auto* g = dynamic_cast<Graphic*>(c)) graphics.push_back(g);
    if (!canvasGroup)
      if (auto* cg = dynamic_cast<CanvasGroup*>(c)) canvasGroup = cg;
    if (!mask)
      if (auto* m = dynamic_cast<RectMask2D*>(c)) mask = m;
    if (!canvas)
      if (auto* cv = dynamic_cast<Canvas*>(c)) canvas = cv;
  }
}

}  // namespace engine::ui
