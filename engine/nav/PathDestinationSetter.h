#pragma once
#include "engine/core/Component.h"

namespace engine {

class PathAgent;

// Points the PathAgent on the same object at a target object: the agent's destination follows
// the target's position. Setting no target (or losing it) clears the destination, so the agent
// stops where it is.
class PathDestinationSetter : public Component {
 public:
  GameObject* target() const { return target_.get(); }
  // Takes effect at once, so the agent's flags already refer to the new target.
  void SetTarget(GameObject* target);
  // Copies the target's position to the agent (the agent calls this every frame).
  void Apply();

  void OnEnable() override;
  void OnDisable() override;

 private:
  PathAgent* Agent();
  Ref<GameObject> target_;
  Ref<PathAgent> agent_;
  bool hadTarget_ = false;
};

}  // namespace engine
