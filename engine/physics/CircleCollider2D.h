#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle around the object's position plus `offset`; the radius scales with the larger
// of the object's two scale factors.
class CircleCollider2D : public Collider2D {
 public:
  CircleCollider2D() = default;
  explicit CircleCollider2D(float r) : radius(r) {}
  float radius = 0.5f;
  ColliderShape WorldShape() const override;
};

}  // namespace engine
