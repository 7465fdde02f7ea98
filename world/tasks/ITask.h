#pragma once
#include "engine/core/GameObject.h"
#include "world/tasks/TaskWorker.h"
#include "foundation/utilities/pooling/IEnabledOnPoolGet.h"

namespace Dunmarrow::Hero {
class HeroBase;
}

namespace Dunmarrow::Tasks {

// Anything an actor walks to and works on a run map. The task list hands tasks out and
// calls StartTask; the actor calls OnArrival once on reaching Target, then Tick every frame
// while the task is still its task and not complete; combat calls OnInterrupt.
// Pooled task components are switched back on when their object is handed out again.
class ITask : public Harrowick::Utilities::Pooling::IEnabledOnPoolGet {
 public:
  // Where the actor walks to work the task (may be null when it has nowhere to stand).
  virtual engine::GameObject* Target() = 0;
  // True: the actor's path agent stands still while working.
  virtual bool BlocksMovement() const = 0;
  virtual bool IsComplete() const = 0;
  // Resets the task's progress.
  virtual void StartTask() = 0;
  virtual void OnArrival(Tasks::TaskWorker* hero) = 0;
  virtual void Tick(Tasks::TaskWorker* hero) = 0;
  virtual void OnInterrupt(Tasks::TaskWorker* hero) = 0;
};

}  // namespace Dunmarrow::Tasks
