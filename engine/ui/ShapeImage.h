#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/ShapeGeometry.h"

namespace engine::ui {

// A picture drawn as a vector shape in its colour: a rectangle with rounded corners, a circle
// (the largest that fits) or a triangle pointing up. A stroke width above 0 draws only an
// outline band of that width; an outline adds an edge of another colour around the shape.
// The radial fill shows `fillAmount` of the shape, swept from `fillOrigin`.
class ShapeImage : public Graphic {
 public:
  enum class Shape { Rectangle, Circle, Triangle };

  Shape shape = Shape::Rectangle;
  float cornerRadius = 0;     // rectangle only, canvas units
  float strokeWidth = 0;      // 0 fills the shape
  float outlineWidth = 0;     // canvas units, drawn inside the edge
  Color outlineColor = Color::Black();
  // Radial fill: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 2;
  bool fillClockwise = true;
  bool flipHorizontal = false;
  bool flipVertical = false;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);  // clamped to 0..1

  // The outline polygon (counter-clockwise) in screen pixels, inset by `inset` pixels.
  ShapeGeometry::Polygon Outline(float inset = 0) const;

  void Draw(Renderer2D& renderer, float groupAlpha) override;
  // Hits only inside the shape itself (a circle's corners let pointers through).
  bool IsRaycastLocationValid(Vec2 screenPoint) const override;

 private:
  void DrawBand(Renderer2D& r, const ShapeGeometry::Polygon& outer, const ShapeGeometry::Polygon& inner, Color c,
                const std::vector<ShapeGeometry::Polygon>& wedges, bool cut) const;

  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
