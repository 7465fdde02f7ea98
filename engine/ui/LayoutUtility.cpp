/*
 * Merges the sizes reported by an object's layout elements into one value per property and axis.
 * Every size getter goes through Property, which picks by priority and then by size, and reads as
 * 0 when no element has an answer.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/ui/ILayoutElement.h"
#include "engine/ui/ILayoutIgnorer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponentCache.h"

namespace engine::ui {

namespace {
enum class Prop { Min, Preferred, Flexible };

float Read(const ILayoutElement* e, Prop p, int axis) {
  switch (p) {
    case Prop::Min: return axis == 0 ? e->minWidth() : e->minHeight();
    case Prop::Preferred: return axis == 0 ? e->preferredWidth() : e->preferredHeight();
    case Prop::Flexible: return axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
  }
  return -1;
}

float Property(const RectTransform* rect, Prop p, int axis, float fallback) {
  if (!rect || !rect->gameObject()) return fallback;
  float value = fallback;
  int best = INT_MIN;
  const auto& elements = rect->uiComponents().elements;
  // Layout passes only ask about active objects; others may ask about anything.
  if (elements.empty() || (!UiComponentCache::inPass() && !rect->gameObject()->activeInHierarchy())) return fallback;
  for (auto [c, e] : elements) {
    if (c->isDestroyed() || !c->enabled()) continue;
    int prio = e->layoutPriority();
    // The highest priority wins and ties take the larger value. Priorities 0, 1 and 1 with sizes
    // 50, 30 and 40 give 40.
    if (prio < best) continue;
    float v = Read(e, p, axis);
    // A negative size means the element has no opinion. Skipping it before `best` changes lets a
    // lower priority element still decide.
    if (v < 0) continue;
    if (prio > best) {
      value = v;
      best = prio;
    } else if (v > value) {
      value = v;
    }
  }
  return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) { return Property(rect, Prop::Min, axis, 0); }

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  // The two values may come from different elements, so a minimum of 80 with a preferred size of
  // 50 gives 80.
  return std::max(Property(rect, Prop::Min, axis, 0), Property(rect, Prop::Preferred, axis, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return Property(rect, Prop::Flexible, axis, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
  if (!rect || !rect->gameObject()) return false;
  for (auto [c, ig] : rect->uiComponents().ignorers)
    if (!c->isDestroyed() && c->enabled() && ig->ignoreLayout()) return true;
  return false;
}

}  // namespace engine::ui
