/*
 * Answers point, circle and box overlap tests on shapes already in world space. A box is a centre,
 * half extents and two unit axes, so a rotated box is tested by projecting onto those axes. The
 * factories make sizes non-negative, which the comparisons rely on.
 */
#include "engine/physics/ColliderShape.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Point expressed in a box's own axes, relative to its centre.
Vec2 ToLocal(const ColliderShape& box, Vec2 p) {
  Vec2 d = p - box.center;
  return {Vec2::Dot(d, box.axisX), Vec2::Dot(d, box.axisY)};
}

// Half the projected width of a box on an axis.
float ProjectedRadius(const ColliderShape& box, Vec2 axis) {
  return box.half.x * std::fabs(Vec2::Dot(box.axisX, axis)) + box.half.y * std::fabs(Vec2::Dot(box.axisY, axis));
}

bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b) {
  Vec2 d = b.center - a.center;
  const Vec2 axes[4] = {a.axisX, a.axisY, b.axisX, b.axisY};
  // Separating axis test: two rectangles are apart exactly when their projections are apart on one
  // of these four edge directions.
  for (Vec2 ax : axes) {
    float dist = std::fabs(Vec2::Dot(d, ax));
    if (!(dist <= ProjectedRadius(a, ax) + ProjectedRadius(b, ax))) return false;
  }
  return true;
}
}  // namespace

ColliderShape ColliderShape::Circle(Vec2 center, float radius) {
  ColliderShape s;
  s.kind = Kind::Circle;
  s.center = center;
  s.radius = std::fabs(radius);
  return s;
}

ColliderShape ColliderShape::Box(Vec2 center, Vec2 size, float rotationDegrees) {
  ColliderShape s;
  s.kind = Kind::Box;
  s.center = center;
  s.half = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
  if (rotationDegrees != 0) {
    float r = rotationDegrees * kDegToRad;
    float c = std::cos(r), sn = std::sin(r);
    s.axisX = {c, sn};
    s.axisY = {-sn, c};
  }
  return s;
}

Bounds2D ColliderShape::Bounds() const {
  if (kind == Kind::Circle) return {center - Vec2{radius, radius}, center + Vec2{radius, radius}};
  // A 2 by 2 box turned by 45 degrees has extent 0.707 + 0.707 = 1.414 on each world axis.
  Vec2 e{ProjectedRadius(*this, {1, 0}), ProjectedRadius(*this, {0, 1})};
  return {center - e, center + e};
}

bool ColliderShape::ContainsPoint(Vec2 p) const {
  if (kind == Kind::Circle) return (p - center).SqrMagnitude() <= radius * radius;
  Vec2 l = ToLocal(*this, p);
  return std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y;
}

bool ColliderShape::OverlapsCircle(Vec2 c, float r) const {
  // Rejects NaN as well as a negative radius, whose square would otherwise pass as a positive one.
  if (!(r >= 0)) return false;
  if (kind == Kind::Circle) {
    float sum = radius + r;
    return (c - center).SqrMagnitude() <= sum * sum;
  }
  Vec2 l = ToLocal(*this, c);
  // Clamping gives the box point nearest to the circle's centre: half (1, 1) and l (3, 0) give (1,
  // 0), a distance of 2.
  Vec2 closest{std::clamp(l.x, -half.x, half.x), std::clamp(l.y, -half.y, half.y)};
  return (l - closest).SqrMagnitude() <= r * r;
}

bool ColliderShape::Overlaps(const ColliderShape& o) const {
  if (o.kind == Kind::Circle) return OverlapsCircle(o.center, o.radius);
  if (kind == Kind::Circle) return o.OverlapsCircle(center, radius);
  return BoxesOverlap(*this, o);
}

}  // namespace engine
