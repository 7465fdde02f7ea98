#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

// Polygon helpers for drawing shapes and radial fills with convex polygons only.
// Angles are degrees, 0 at the top, positive clockwise (as Renderer2D::FillArc).
class ShapeGeometry {
 public:
  using Polygon = std::vector<Vec2>;

  // Counter-clockwise outline of a rectangle with rounded corners; always 4 * (segments + 1)
  // points, so outlines of the same segment count pair up point by point.
  static Polygon RoundedRect(const Rect& r, float radius, int segments = 6);
  // The part of a convex polygon inside another convex (counter-clockwise) polygon.
  static Polygon ClipConvex(const Polygon& subject, const Polygon& clip);
  // Convex wedges (each at most 90 degrees) covering the sweep from `startDegrees`.
  static std::vector<Polygon> Wedges(Vec2 centre, float reach, float startDegrees, float sweepDegrees);
  // Where a radial fill starts for an origin: 0 bottom, 1 right, 2 top, 3 left.
  static float RadialOriginAngle(int origin);
  // Quads between two paired outlines (a stroke), each convex.
  static std::vector<Polygon> Band(const Polygon& outer, const Polygon& inner);
  static bool Contains(const Polygon& convexCcw, Vec2 p);
};

}  // namespace engine::ui
