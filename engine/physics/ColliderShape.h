#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/Bounds2D.h"

namespace engine {

// A collider's shape in world space: a circle, or a box that may be rotated.
struct ColliderShape {
  enum class Kind : uint8_t { Circle, Box };
  Kind kind = Kind::Circle;
  Vec2 center{};
  float radius = 0;          // circle
  Vec2 half{};               // box half extents along its own axes
  Vec2 axisX{1, 0}, axisY{0, 1};

  static ColliderShape Circle(Vec2 center, float radius);
  static ColliderShape Box(Vec2 center, Vec2 size, float rotationDegrees = 0);

  Bounds2D Bounds() const;
  bool ContainsPoint(Vec2 p) const;
  bool OverlapsCircle(Vec2 c, float r) const;
  bool Overlaps(const ColliderShape& other) const;
  // Touching counts as overlapping everywhere.
};

}  // namespace engine
