#pragma once

namespace Dunmarrow::Tasks {

class ITask;

// Something that is not a task of its own but becomes one when the task list takes it in
// (an enemy becomes a fight to the death).
class ITaskSource {
 public:
  virtual ~ITaskSource() = default;
  // The task the list keeps for this object; null: it stays out of the list.
  virtual ITask* JoinTaskList() = 0;
};

}  // namespace Dunmarrow::Tasks
