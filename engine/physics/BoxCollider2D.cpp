/*
 * Builds the world box from the object's transform, or from offset and size alone when there is no
 * object.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

namespace engine {

ColliderShape BoxCollider2D::WorldShape() const {
  const GameObject* go = gameObject();
  if (!go) return ColliderShape::Box(offset, size);
  Vec2 s = go->lossyScale();
  Vec2 scaled{size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
  return ColliderShape::Box(go->TransformPoint(offset), scaled, go->rotation());
}

}  // namespace engine
