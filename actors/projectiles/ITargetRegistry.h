/*
 * Declares the contract for finding targets by layer mask and distance, independent of how they
 * are stored.
 */
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class GameObject;
}

namespace Dunmarrow {

// Something that knows targetable objects and finds the nearest one.
class ITargetRegistry {
 public:
  // Lets an implementation be deleted through a pointer to this interface.
  virtual ~ITargetRegistry() = default;
  virtual void Register(engine::GameObject* target) = 0;
  virtual void Unregister(engine::GameObject* target) = 0;
  virtual engine::GameObject* FindClosest(engine::Vec2 position, engine::LayerMask mask,
                                          engine::GameObject* ignore) = 0;
  virtual std::vector<engine::GameObject*> GetTargets(engine::LayerMask mask) = 0;
};

}  // namespace Dunmarrow
