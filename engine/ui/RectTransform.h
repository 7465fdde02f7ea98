#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Canvas;
class UiComponentCache;

enum class RectEdge { Left, Right, Top, Bottom };

// The rectangle of a UI object inside its parent's rectangle: anchors (0..1 of the parent),
// pivot (0..1 of itself), the pivot's offset from the anchor point and the size beyond the
// anchors. Units are canvas units, y up; the canvas scale factor turns them into pixels.
// Sibling order (and so drawing order) is the object's order among its parent's children.
class RectTransform final : public Component {
 public:
  RectTransform();
  ~RectTransform() override;
  // Creates an active object with a rect transform under `parent` (nullptr: a root).
  static RectTransform* Create(const std::string& name, GameObject* parent = nullptr);
  static RectTransform* Create(const std::string& name, RectTransform* parent) {
    return Create(name, parent ? parent->gameObject() : nullptr);
  }

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 v) { anchorMin_ = v; }
  void setAnchorMax(Vec2 v) { anchorMax_ = v; }
  void setAnchors(Vec2 min, Vec2 max) { anchorMin_ = min; anchorMax_ = max; }
  void setPivot(Vec2 v) { pivot_ = v; }
  void setAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  void setSizeDelta(Vec2 v) { sizeDelta_ = v; }
  // Lower-left corner relative to the lower-left anchor, upper-right relative to the upper-right.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  // The object's own scale (the game object's local scale).
  Vec2 scale() const;
  void setScale(Vec2 s);

  // Stretches over the whole parent with the given insets (left, right, top, bottom).
  void StretchToParent(float left = 0, float right = 0, float top = 0, float bottom = 0);
  // Anchors at one point of the parent (both anchors there), with a size and position.
  void AnchorAt(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivot = {0.5f, 0.5f});

  // Own size in canvas units.
  Vec2 size() const;
  // Own rectangle relative to the pivot (x = -pivot.x * width).
  Rect rect() const;
  // Rectangle in screen pixels (origin bottom-left), after every parent's scale.
  Rect worldRect() const;
  // Screen pixels per canvas unit of this object (product of the scales up to the root).
  Vec2 worldScale() const;
  // Screen position of the pivot.
  Vec2 worldPivot() const;
  Vec2 LocalToScreen(Vec2 local) const;
  // Screen point to a point relative to the pivot; false when a scale is zero.
  bool ScreenPointToLocalPoint(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // Sets the size along one axis (0 x, 1 y) without touching the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors to one parent edge, `inset` from it, with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

  RectTransform* parentRect() const;
  // The top-most canvas above (or on) this object; nullptr when there is none.
  Canvas* rootCanvas() const;
  static RectTransform* Of(const GameObject* go);
  // The UI components on this object (layout elements, controllers, graphics, group, mask).
  const UiComponentCache& uiComponents() const;
  static RectTransform* Of(const Component* c) { return c ? Of(c->gameObject()) : nullptr; }

 private:
  struct Xf {
    Vec2 origin, scale;
  };
  Xf WorldXf() const;
  Vec2 PivotInParent(const RectTransform* parent) const;

  mutable std::unique_ptr<UiComponentCache> cache_;
  mutable const GameObject* parentGo_ = nullptr;
  mutable RectTransform* parentRt_ = nullptr;
  mutable std::weak_ptr<int> parentLife_;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{}, sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine::ui
