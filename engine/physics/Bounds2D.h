/*
 * Builds and tests axis-aligned boxes whose edges count as inside, so touching boxes intersect and
 * a box of zero size still contains its own point.
 */
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box in world units, as colliders report their extent.
struct Bounds2D {
  Vec2 min{}, max{};

  static Bounds2D FromCenterSize(Vec2 center, Vec2 size) {
    // A negative size would swap min and max and make Contains fail; size (-4, 2) around (0, 0)
    // gives (-2, -1) to (2, 1).
    Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    return {center - half, center + half};
  }
  static Bounds2D FromCorners(Vec2 a, Vec2 b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  }
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  Vec2 extents() const { return size() * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Intersects(const Bounds2D& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  Bounds2D Expanded(float amount) const { return {min - Vec2{amount, amount}, max + Vec2{amount, amount}}; }
  bool operator==(const Bounds2D&) const = default;
};

}  // namespace engine
