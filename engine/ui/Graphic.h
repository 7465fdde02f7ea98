#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Renderer2D;
}

namespace engine::ui {

class Canvas;
class RectTransform;

// Something drawn on a canvas: a colour, whether it takes pointer hits, and a tint that
// controls (button states) multiply in. Drawn in hierarchy order: later siblings on top.
class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // Multiplied into the colour when drawn (selectable state tints).
  Color tintColor() const { return tint_; }
  void setTintColor(Color c) { tint_ = c; }
  // Takes pointer hits (and so blocks what lies below it).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // Colour with tint and the given group alpha.
  Color DrawColor(float groupAlpha) const;

  // Draws into the target; `groupAlpha` is the product of the canvas groups above.
  virtual void Draw(Renderer2D& renderer, float groupAlpha) = 0;
  // Screen point already inside the rectangle: does this graphic take it (alpha threshold)?
  virtual bool IsRaycastLocationValid(Vec2 screenPoint) const { return true; }

  void OnEnable() override { SetLayoutDirty(); }
  void OnDisable() override { SetLayoutDirty(); }

 protected:
  // The sizes this graphic reports changed: re-run the layout it belongs to.
  void SetLayoutDirty();

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
};

}  // namespace engine::ui
