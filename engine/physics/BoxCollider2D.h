#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A box of `size` centred on the object's position plus `offset`, turned and scaled with
// the object.
class BoxCollider2D : public Collider2D {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(Vec2 s) : size(s) {}
  Vec2 size{1, 1};
  ColliderShape WorldShape() const override;
};

}  // namespace engine
