/*
 * Builds the world circle, which stays round under uneven scale: factors 2 and -3 turn radius 0.5
 * into 1.5.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

namespace engine {

ColliderShape CircleCollider2D::WorldShape() const {
  const GameObject* go = gameObject();
  if (!go) return ColliderShape::Circle(offset, radius);
  Vec2 s = go->lossyScale();
  float k = std::max(std::fabs(s.x), std::fabs(s.y));
  return ColliderShape::Circle(go->TransformPoint(offset), std::fabs(radius) * k);
}

}  // namespace engine
