/*
 * Turns anchors, pivot, offset and size into rectangles, first in the parent's space and then on
 * screen. Nothing derived is stored: size() and WorldXf() walk up to the root on each call, so a
 * change to a parent shows at once. Only the parent lookup and the component list are cached. The
 * screen conversions, hit test and world rectangle all build on WorldXf(), which carries a
 * position and a scale but no rotation.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <typeinfo>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponentCache.h"

namespace engine::ui {

namespace {
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

RectTransform* RectTransform::Create(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name, parent);
  return go->AddComponent<RectTransform>();
}

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

RectTransform* RectTransform::Of(const GameObject* go) {
  if (!go) return nullptr;
  // An exact type test: far cheaper than a cast search, and nothing derives from this class.
  for (auto& c : go->components())
    if (typeid(*c) == typeid(RectTransform) && !c->isDestroyed()) return static_cast<RectTransform*>(c.get());
  return nullptr;
}

const UiComponentCache& RectTransform::uiComponents() const {
  if (!cache_) cache_ = std::make_unique<UiComponentCache>();
  // Refreshed on each call, so a caller that runs other code while looping over a list should copy
  // the list first.
  if (gameObject()) cache_->Refresh(gameObject());
  return *cache_;
}

RectTransform* RectTransform::parentRect() const {
  GameObject* go = gameObject();
  GameObject* p = go ? go->parent() : nullptr;
  if (!p) return nullptr;
  // The life token is tested before parentRt_ is touched, since the pointer may dangle once the
  // parent is freed. A null result is looked up again each time, so a rect transform added to the
  // parent later is found.
  if (p == parentGo_ && parentRt_ && !parentLife_.expired() && !parentRt_->isDestroyed()) return parentRt_;
  parentGo_ = p;
  parentRt_ = Of(p);
  parentLife_ = parentRt_ ? std::weak_ptr<int>(parentRt_->life()) : std::weak_ptr<int>();
  return parentRt_;
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (GameObject* g = gameObject(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5 and a corner moved by
// 10, the size drops by 10 and the pivot moves by 5, so offsetMax changes by 5 - 5 = 0.
void RectTransform::setOffsetMin(Vec2 v) {
  Vec2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Vec2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
}

// The mirror case: the size grows by the move and the pivot follows by its own share, which leaves
// offsetMin unchanged.
void RectTransform::setOffsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += Vec2{d.x * pivot_.x, d.y * pivot_.y};
}

Vec2 RectTransform::scale() const { return gameObject() ? gameObject()->localScale() : Vec2{1, 1}; }

void RectTransform::setScale(Vec2 s) {
  if (gameObject()) gameObject()->setLocalScale(s);
}

void RectTransform::StretchToParent(float left, float right, float top, float bottom) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  // Offsets count inwards from the lower-left and outwards from the upper-right, hence the minus
  // signs below. Insets of 10 left and 20 right make sizeDelta.x -30, so a parent 200 wide gives a
  // width of 170.
  setOffsetMin({left, bottom});
  setOffsetMax({-right, -top});
}

void RectTransform::AnchorAt(Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivot) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  anchoredPosition_ = position;
}

Vec2 RectTransform::size() const {
  const RectTransform* p = parentRect();
  // Without a parent rect the anchors have nothing to span, so sizeDelta is the full size.
  // Otherwise a parent width of 200, anchors 0.25 to 0.75 and a delta of 10 give 110.
  if (!p) return sizeDelta_;
  Vec2 ps = p->size();
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// The result is relative to the parent's pivot, because rect() is. In a parent 200 wide with pivot
// 0.5, a child anchored at 0 with offset 30 lies at -100 + 0 + 30 = -70.
Vec2 RectTransform::PivotInParent(const RectTransform* parent) const {
  Rect pr = parent->rect();
  Vec2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
         anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {pr.x + pr.w * a.x + anchoredPosition_.x, pr.y + pr.h * a.y + anchoredPosition_.y};
}

RectTransform::Xf RectTransform::WorldXf() const {
  Vec2 own = scale();
  const RectTransform* p = parentRect();
  // A root's anchored position is taken directly as its screen position.
  if (!p) return {anchoredPosition_, own};
  Xf px = p->WorldXf();
  Vec2 local = PivotInParent(p);
  // The offset is scaled by the parent's total scale, not by this object's own. A parent at 400
  // with scale 2 puts a local -70 at 260.
  return {{px.origin.x + local.x * px.scale.x, px.origin.y + local.y * px.scale.y},
          {px.scale.x * own.x, px.scale.y * own.y}};
}

Vec2 RectTransform::worldScale() const { return WorldXf().scale; }
Vec2 RectTransform::worldPivot() const { return WorldXf().origin; }

Rect RectTransform::worldRect() const {
  Xf xf = WorldXf();
  Rect r = rect();
  float x0 = xf.origin.x + r.x * xf.scale.x, x1 = xf.origin.x + (r.x + r.w) * xf.scale.x;
  float y0 = xf.origin.y + r.y * xf.scale.y, y1 = xf.origin.y + (r.y + r.h) * xf.scale.y;
  // A negative scale swaps the corners, so they are sorted to keep width and height from going
  // negative.
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
  Xf xf = WorldXf();
  return {xf.origin.x + local.x * xf.scale.x, xf.origin.y + local.y * xf.scale.y};
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const {
  Xf xf = WorldXf();
  if (xf.scale.x == 0 || xf.scale.y == 0) return false;
  local = {(screen.x - xf.origin.x) / xf.scale.x, (screen.y - xf.origin.y) / xf.scale.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 p;
  if (!ScreenPointToLocalPoint(screen, p)) return false;
  Rect r = rect();
  // All four edges count as inside, so two touching rectangles both contain a point on their
  // shared edge.
  return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const RectTransform* p = parentRect();
  float parentSize = p ? At(p->size(), axis) : 0.0f;
  // Solves size() for sizeDelta: a wanted 110 in a parent of 200 with anchors 0.25 to 0.75 stores
  // 10. The anchored position stays, so the rectangle grows around its pivot.
  At(sizeDelta_, axis) = size - parentSize * (At(anchorMax_, axis) - At(anchorMin_, axis));
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
  int axis = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
  bool far = edge == RectEdge::Top || edge == RectEdge::Right;
  float a = far ? 1.0f : 0.0f;
  At(anchorMin_, axis) = a;
  At(anchorMax_, axis) = a;
  At(sizeDelta_, axis) = size;
  float piv = At(pivot_, axis);
  // Places the pivot so that the near edge sits at the inset. For the right edge with inset 10,
  // size 50 and pivot 0.5 this is -10 - 25 = -35, which puts the right side at -10.
  At(anchoredPosition_, axis) = far ? -inset - size * (1 - piv) : inset + size * piv;
}

}  // namespace engine::ui
