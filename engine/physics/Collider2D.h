#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Bounds2D.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

// Base of the 2D colliders. A collider takes part in queries and trigger callbacks while it is
// enabled and its object is active; its layer is its object's layer. Shapes follow the object's
// transform (position, rotation, scale); the physics world picks up moves once per frame or at
// Physics2D::SyncTransforms().
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  Vec2 offset{};
  bool isTrigger = false;

  int layer() const { return gameObject() ? gameObject()->layer : 0; }
  // The shape at the object's current transform.
  virtual ColliderShape WorldShape() const = 0;
  // World-space box around the shape at the object's current transform.
  Bounds2D bounds() const { return WorldShape().Bounds(); }
  bool OverlapPoint(Vec2 point) const { return WorldShape().ContainsPoint(point); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ColliderGrid;
  int registeredIndex_ = -1;  // in the grid's list of live colliders
  int snapshotSlot_ = -1;     // in the last synced snapshot
  int pendingIndex_ = -1;     // registered since the last sync
};

}  // namespace engine
