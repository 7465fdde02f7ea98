/*
 * Feeds an agent's destination from a target object: enabling registers this component on the
 * agent through setter_, and Apply then copies the target's position on each call.
 */
#include "engine/nav/PathDestinationSetter.h"

#include "engine/nav/PathAgent.h"

namespace engine {

PathAgent* PathDestinationSetter::Agent() {
  if (!agent_ && gameObject()) agent_ = Ref<PathAgent>(GetComponent<PathAgent>());
  return agent_.get();
}

void PathDestinationSetter::SetTarget(GameObject* target) {
  if (target && target->isDestroying()) target = nullptr;
  target_ = Ref<GameObject>(target);
  if (isActiveAndEnabled()) Apply();
}

void PathDestinationSetter::Apply() {
  PathAgent* agent = Agent();
  if (!agent) return;
  if (GameObject* t = target_.get(); t && !t->isDestroying()) {
    agent->setDestination(t->position());
    hadTarget_ = true;
  } else if (hadTarget_) {
    // hadTarget_ limits the clearing to the moment the target is lost, so a destination set
    // directly on the agent survives while there is no target.
    agent->ClearDestination();
    hadTarget_ = false;
  }
}

void PathDestinationSetter::OnEnable() {
  if (PathAgent* a = Agent()) a->setter_ = Ref<PathDestinationSetter>(this);
  Apply();
}

void PathDestinationSetter::OnDisable() {
  if (PathAgent* a = agent_.get(); a && a->setter_.get() == this) a->setter_.reset();
}

}  // namespace engine
