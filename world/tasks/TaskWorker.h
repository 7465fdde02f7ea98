#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Animator;
}
namespace Dunmarrow::Skills {
class Skill;
}

namespace Dunmarrow::Tasks {

class ITask;

// Whoever walks to tasks and works them: the hero and his Wisps. This is all the tasks and
// the task list ask of them.
class TaskWorker : public engine::Component {
 public:
  // The main hero, while one exists (a Wisp is never the main worker).
  static TaskWorker* Main() { return mainLife_.expired() ? nullptr : main_; }

  virtual bool IsWisp() const = 0;
  // The skills whose tasks this worker may take; null or empty: any task.
  virtual const std::vector<const Skills::Skill*>* CapableSkills() const { return nullptr; }
  // The task being walked to or worked; null once its object is gone.
  virtual ITask* CurrentTask() const = 0;
  // Hands the worker a task (or none).
  virtual void SetTask(ITask* task) = 0;

  virtual engine::Animator* Animator() const = 0;
  // Plays the state on the worker's overlay too, where it has one.
  virtual void PlaySecondaryAnimation(const std::string& stateName) = 0;
  // The chest's lid sound, from the worker's own sounds (none by default).
  virtual void PlayChestOpen() {}

 protected:
  static void SetMain(TaskWorker* worker) {
    main_ = worker;
    mainLife_ = worker ? worker->life() : std::weak_ptr<int>();
  }
  static void ClearMain(TaskWorker* worker) {
    if (Main() == worker) SetMain(nullptr);
  }

 private:
  inline static TaskWorker* main_ = nullptr;
  inline static std::weak_ptr<int> mainLife_;
};

}  // namespace Dunmarrow::Tasks
