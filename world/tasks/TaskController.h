#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "world/tasks/TaskWorker.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Pathfinder;
}  // namespace engine
namespace Dunmarrow::Skills {
class Skill;
}

namespace Dunmarrow::Tasks {

class ITask;
class KillEnemyTask;
class BaseTask;

// The ordered list of everything the actors may work on one run map. Ordered by a greedy
// nearest-neighbour walk from the hero, it hands each actor the earliest task it may take,
// removes finished, stale and left-behind tasks, records finished ones in the statistics and
// pools or leaves standing the objects of removed tasks. One per map, on the map's root.
class TaskController : public engine::Component {
 public:
  TaskController();
  ~TaskController() override;

  // The enabled controller, or nullptr.
  static TaskController* Instance();

  // Set by the map template (defaults apply when not).
  engine::Ref<engine::Pathfinder> pathfinder;
  engine::Ref<TaskWorker> hero;  // the main hero; found among the children when missing
  engine::Ref<engine::Camera> mapCamera;    // found among the children when missing
  int enemyMask = ~0;                       // authored; nothing reads it
  float maxBacktrackDistance = -1;          // < 0: no limit
  float backtrackingAdditionalWeight = 0;
  float taskRemovalDistance = -1;           // < 0: no pruning by distance
  float pruneInterval = 0.5f;
  bool debounceSortPerFrame = true;

  // Read-only views.
  engine::Pathfinder* Pathfinder() const;
  engine::Camera* MapCamera() const;
  engine::GameObject* CurrentTaskObject() const;
  const std::string& CurrentTaskName() const { return currentTaskName_; }
  int CurrentIndex() const { return currentIndex_; }
  // The objects carrying tasks, in list order after a sort (destroyed ones read as null).
  std::vector<engine::GameObject*> TaskObjects() const;
  // The ordered tasks; a destroyed task reads as null until it is pruned.
  std::vector<ITask*> Tasks() const;
  int TaskCount() const;
  ITask* TaskAt(int index) const;
  int IndexOf(const ITask* task) const;
  // The object recorded for a task, or nullptr.
  engine::GameObject* ObjectOf(const ITask* task) const;

  void ResetTasks(bool preserveOrder);
  // Appends to the objects; the list changes at the next ResetTasks.
  void AddTaskObject(engine::GameObject* obj);
  // Takes the object into the running list at once and asks for a sort.
  void AddRuntimeTaskObject(engine::GameObject* obj);
  void RemoveTaskObject(engine::GameObject* obj);
  void ClearTaskObjects();
  void RemoveTask(ITask* task);
  void RemoveTaskAt(int index);
  void RemoveCompletedTasks();
  void RemoveTasksLeftOf(float xThreshold);

  void RequestSort();
  bool SortPending() const { return pendingSort_; }
  void SortTaskListsByProximity();

  void SelectEarliestTask(Tasks::TaskWorker* targetHero);
  void SelectEarliestTask();
  // Only tasks of that skill (any when it is null).
  void SelectEarliestTask(Tasks::TaskWorker* targetHero, const Skills::Skill* requiredSkill);
  // Only tasks whose skill is in the list (any when it is empty).
  void SelectEarliestTask(Tasks::TaskWorker* targetHero, const std::vector<const Skills::Skill*>& allowedSkills);

  bool IsTaskOnScreen(ITask* task);
  bool HasVisibleTasks();
  bool HasVisibleTasksForHero(Tasks::TaskWorker* actor);

  // Handler of every taken-in task's TaskCompleted.
  void OnTaskCompleted(ITask* task);

  // One pruning pass now (the frame's update runs it every pruneInterval of game time).
  void Prune();
  float NextPruneTime() const { return nextPruneTime_; }
  int64_t LastSortedFrame() const { return lastSortedFrame_; }
  // Counts sorts carried out (the benchmark and tests read it).
  int64_t SortCount() const { return sortCount_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // One listed task with the object it belongs to (for a kill task: the enemy).
  struct Entry {
    ITask* task = nullptr;
    uint64_t key = 0;  // start-time key, fixed when taken in
    engine::Ref<engine::Component> component;  // the task as a scene component, if it is one
    bool isComponent = false;
    BaseTask* base = nullptr;  // valid while the entry is not missing
    engine::EventToken completedToken = 0;
    engine::Ref<engine::GameObject> object;
    bool hasObject = false;
  };

  void FindHero();
  void FindCamera();
  Tasks::TaskWorker* MainHero() const;
  void TakeIn(engine::GameObject* obj);
  void Subscribe(Entry& e);
  void Unsubscribe(Entry& e);
  bool EntryMissing(const Entry& e) const;
  engine::Vec2 EntryPosition(const Entry& e) const;
  // Removes an entry without statistics or pooling (missing tasks).
  void DropEntry(int index);
  // A kill task whose enemy is gone, has no health left, or which is done.
  static bool KillIsOver(const KillEnemyTask& kill);
  void ReleaseOrDisable(ITask* task, engine::GameObject* obj);
  void ReselectIfCurrentLost();
  template <typename Accept>
  void SelectWith(Tasks::TaskWorker* targetHero, Accept accept);
  void AfterUpdates();
  static uint64_t KeyOf(const ITask* task);

  std::vector<engine::Ref<engine::GameObject>> taskObjects_;
  std::vector<Entry> tasks_;
  std::map<uint64_t, float> taskStartTimes_;
  std::string currentTaskName_;
  engine::Ref<engine::GameObject> currentTaskObject_;
  int currentIndex_ = -1;
  float nextPruneTime_ = 0;
  bool pendingSort_ = false;
  int64_t lastSortedFrame_ = -1;
  int64_t sortCount_ = 0;
  engine::EventToken afterUpdatesToken_ = 0;
};

}  // namespace Dunmarrow::Tasks
