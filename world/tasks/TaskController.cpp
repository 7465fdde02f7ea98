/*
 * Keeps the ordered list of tasks on the map and hands them to the hero and the wisps. Objects
 * come in through TakeIn, are ordered by a greedy walk from the hero, and SelectWith gives out the
 * first entry that fits. Completion events, the periodic Prune and explicit removals take entries
 * out again and select anew for a main hero whose task was lost. Entries hold raw task pointers,
 * so EntryMissing must be asked before one is used; removal can re-enter selection, so removing
 * loops recheck their index.
 */
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskWorker.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <typeinfo>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Camera.h"
#include "engine/nav/Pathfinder.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/health/HealthBase.h"
#include "world/tasks/ITaskSource.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/ITask.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/kinds/KillEnemyTask.h"

namespace Dunmarrow::Tasks {

namespace {

TaskController* instance_ = nullptr;
// Expires with the controller's life, so Instance() gives null and not a dangling instance_ if the
// controller goes without clearing it.
std::weak_ptr<int> instanceLife_;

// "Dunmarrow::Tasks::WoodcuttingTask" -> "WoodcuttingTask".
std::string ClassName(const ITask* task) {
  const char* mangled = typeid(*task).name();
  int status = 0;
  // The demangler allocates its result with malloc, so it is copied into name and then released
  // with free, which also accepts the null of a failed call.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace

TaskController::TaskController() = default;

TaskController::~TaskController() {
  for (Entry& e : tasks_) Unsubscribe(e);
}

TaskController* TaskController::Instance() { return instanceLife_.expired() ? nullptr : instance_; }

// ---- views ----

engine::Pathfinder* TaskController::Pathfinder() const { return pathfinder.get(); }
engine::Camera* TaskController::MapCamera() const { return mapCamera.get(); }
engine::GameObject* TaskController::CurrentTaskObject() const { return currentTaskObject_.get(); }
int TaskController::TaskCount() const { return static_cast<int>(tasks_.size()); }

std::vector<engine::GameObject*> TaskController::TaskObjects() const {
  std::vector<engine::GameObject*> out;
  out.reserve(taskObjects_.size());
  for (auto& o : taskObjects_) out.push_back(o.get());
  return out;
}

std::vector<ITask*> TaskController::Tasks() const {
  std::vector<ITask*> out;
  out.reserve(tasks_.size());
  // Missing tasks stay as nullptr so that positions match TaskAt.
  for (const Entry& e : tasks_) out.push_back(EntryMissing(e) ? nullptr : e.task);
  return out;
}

ITask* TaskController::TaskAt(int index) const {
  if (index < 0 || index >= TaskCount()) return nullptr;
  const Entry& e = tasks_[static_cast<size_t>(index)];
  return EntryMissing(e) ? nullptr : e.task;
}

int TaskController::IndexOf(const ITask* task) const {
  if (!task) return -1;
  for (size_t i = 0; i < tasks_.size(); ++i)
    if (tasks_[i].task == task && !EntryMissing(tasks_[i])) return static_cast<int>(i);
  return -1;
}

engine::GameObject* TaskController::ObjectOf(const ITask* task) const {
  int i = IndexOf(task);
  if (i < 0) return nullptr;
  const Entry& e = tasks_[static_cast<size_t>(i)];
  return e.hasObject ? e.object.get() : nullptr;
}

// ---- bookkeeping ----

uint64_t TaskController::KeyOf(const ITask* task) {
  // Instance ids never repeat within a world, unlike addresses of destroyed tasks.
  if (auto* c = dynamic_cast<const engine::Component*>(task))
    return (static_cast<uint64_t>(static_cast<uint32_t>(c->GetInstanceID())) << 1) | 1u;
  // Only tasks that are not components use their address. It is even, because an object with
  // virtual methods is pointer-aligned, while component keys are odd: id 5 gives 11. The two kinds
  // cannot collide.
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(task));
}

bool TaskController::EntryMissing(const Entry& e) const {
  if (!e.task) return true;
  // The component reference notices destruction; e.task itself would dangle. A task that is no
  // component cannot be checked, so it must leave the list before it is destroyed.
  return e.isComponent && !e.component;
}

engine::Vec2 TaskController::EntryPosition(const Entry& e) const {
  if (e.hasObject)
    if (engine::GameObject* o = e.object.get()) return o->position();
  if (!EntryMissing(e))
    if (engine::GameObject* t = e.task->Target()) return t->position();
  return {0, 0};
}

void TaskController::Subscribe(Entry& e) {
  if (!e.base || EntryMissing(e)) return;
  e.completedToken = e.base->TaskCompleted.Subscribe([this](ITask* t) { OnTaskCompleted(t); }, this);
}

void TaskController::Unsubscribe(Entry& e) {
  // A missing task took its event with it, so only the token is cleared.
  if (e.base && e.completedToken && !EntryMissing(e)) e.base->TaskCompleted.Unsubscribe(e.completedToken);
  e.completedToken = 0;
}

Tasks::TaskWorker* TaskController::MainHero() const { return hero.get(); }

void TaskController::FindHero() {
  if (hero) return;
  for (TaskWorker* w : gameObject()->GetComponentsInChildren<TaskWorker>(true))
    if (!w->IsWisp()) {
      hero = w;
      return;
    }
}

void TaskController::FindCamera() {
  if (!mapCamera) mapCamera = GetComponentInChildren<engine::Camera>(true);
}

// ---- lifecycle ----

void TaskController::Awake() {
  FindHero();
  FindCamera();
  nextPruneTime_ = engine::Time::time() + pruneInterval;
}

void TaskController::OnEnable() {
  instance_ = this;
  instanceLife_ = life();
  std::weak_ptr<int> alive = life();
  // The callback holds a weak token, so it does nothing if it is still called after the controller
  // is gone.
  afterUpdatesToken_ = engine::Runtime::Current().onAfterUpdates.Subscribe([this, alive] {
    if (!alive.expired()) AfterUpdates();
  });
  FindHero();
  ResetTasks(false);
  nextPruneTime_ = engine::Time::time() + pruneInterval;
}

void TaskController::OnDisable() {
  // Another controller enabled later may own the instance by now; only the owner clears it.
  if (Instance() == this) {
    instance_ = nullptr;
    instanceLife_.reset();
  }
  engine::Runtime::Current().onAfterUpdates.Unsubscribe(afterUpdatesToken_);
  afterUpdatesToken_ = 0;
}

void TaskController::OnDestroy() {
  if (Instance() == this) {
    instance_ = nullptr;
    instanceLife_.reset();
  }
  // Tasks may outlive the list (pooled objects): they must not call back into it.
  for (Entry& e : tasks_) Unsubscribe(e);
}

void TaskController::Update() {
  if (engine::Time::time() >= nextPruneTime_) {
    Prune();
    nextPruneTime_ = engine::Time::time() + pruneInterval;
  }
}

void TaskController::AfterUpdates() {
  // Gathers a frame's requests into one sort. If ResetTasks already sorted in this frame, a later
  // request stays pending until the next.
  if (debounceSortPerFrame && pendingSort_ && lastSortedFrame_ != engine::Time::frameCount()) {
    SortTaskListsByProximity();
    pendingSort_ = false;
    lastSortedFrame_ = engine::Time::frameCount();
  }
}

// ---- taking objects in ----

void TaskController::TakeIn(engine::GameObject* obj) {
  ITask* task = nullptr;
  // The source is asked first, so an object with both is represented by the task it returns, even
  // a null one.
  if (auto* source = obj->GetComponent<ITaskSource>()) {
    task = source->JoinTaskList();
  } else {
    task = obj->GetComponent<ITask>();
  }
  if (!task) return;  // stays in the objects without a task
  Entry e;
  e.task = task;
  if (auto* c = dynamic_cast<engine::Component*>(task)) {
    e.component = c;
    e.isComponent = true;
  }
  e.base = dynamic_cast<BaseTask*>(task);
  e.key = KeyOf(task);
  e.object = obj;
  e.hasObject = true;
  // The handler captures the controller, not the entry, so moving or copying the entry leaves the
  // subscription valid.
  Subscribe(e);
  tasks_.push_back(std::move(e));
}

void TaskController::ResetTasks(bool preserveOrder) {
  FindHero();
  currentIndex_ = -1;
  for (Entry& e : tasks_) Unsubscribe(e);
  // taskStartTimes_ is not cleared, so a task begun earlier is handed out again without another
  // StartTask unless its data asks for a reset.
  tasks_.clear();
  currentTaskObject_.reset();
  // A copy, so the loop stays valid if JoinTaskList changes taskObjects_.
  std::vector<engine::Ref<engine::GameObject>> objects = taskObjects_;
  for (auto& o : objects)
    if (engine::GameObject* obj = o.get()) TakeIn(obj);
  if (!preserveOrder) SortTaskListsByProximity();
  pendingSort_ = false;
  lastSortedFrame_ = engine::Time::frameCount();
  if (Tasks::TaskWorker* h = MainHero()) {
    h->SetTask(nullptr);
    SelectEarliestTask(h);
  }
}

void TaskController::AddTaskObject(engine::GameObject* obj) {
  if (!obj) return;
  for (auto& o : taskObjects_)
    if (o.get() == obj) return;
  // Only registers the object; its task joins at the next ResetTasks. A sort in between rebuilds
  // taskObjects_ from the entries and would drop it, so call ResetTasks first.
  taskObjects_.emplace_back(obj);
}

void TaskController::AddRuntimeTaskObject(engine::GameObject* obj) {
  if (!obj) return;
  for (auto& o : taskObjects_)
    if (o.get() == obj) return;
  taskObjects_.emplace_back(obj);
  TakeIn(obj);
  RequestSort();
}

void TaskController::RemoveTaskObject(engine::GameObject* obj) {
  if (!obj) return;
  for (int i = TaskCount() - 1; i >= 0; --i) {
    // A removal may select again and shrink the list under us.
    if (i >= TaskCount()) continue;
    const Entry& e = tasks_[static_cast<size_t>(i)];
    if (e.hasObject && e.object.get() == obj) RemoveTaskAt(i);
  }
  std::erase_if(taskObjects_, [obj](const engine::Ref<engine::GameObject>& o) { return o.get() == obj; });
}

void TaskController::ClearTaskObjects() {
  taskObjects_.clear();
  // The tasks stay listed. Removal then finds a component task's object through the component, and
  // EntryPosition falls back to Target().
  for (Entry& e : tasks_) {
    e.object.reset();
    e.hasObject = false;
  }
}

// ---- removal ----

void TaskController::RemoveTask(ITask* task) {
  int i = IndexOf(task);
  if (i >= 0) RemoveTaskAt(i);
}

void TaskController::DropEntry(int index) {
  if (index < 0 || index >= TaskCount()) return;
  // A copy, since the erase below destroys the listed entry. Unlike RemoveTaskAt, this neither
  // releases the object, reports statistics nor selects again.
  Entry e = tasks_[static_cast<size_t>(index)];
  Unsubscribe(e);
  tasks_.erase(tasks_.begin() + index);
  taskStartTimes_.erase(e.key);
  if (e.hasObject)
    if (engine::GameObject* obj = e.object.get())
      std::erase_if(taskObjects_, [obj](const engine::Ref<engine::GameObject>& o) { return o.get() == obj; });
  std::erase_if(taskObjects_, [](const engine::Ref<engine::GameObject>& o) { return !o; });
  // An index past the removed entry follows its own: 3 becomes 2 when entry 1 goes.
  if (currentIndex_ >= index) --currentIndex_;
}

void TaskController::ReleaseOrDisable(ITask* task, engine::GameObject* obj) {
  auto* base = dynamic_cast<BaseTask*>(task);
  if (base && base->StaysAsSceneryWhenRemoved()) {
    // The object stays in the scene with its final look; only the task component is switched off.
    base->setEnabled(false);
    return;
  }
  Harrowick::Utilities::Pooling::PoolManager::Release(obj);
}

void TaskController::RemoveTaskAt(int index) {
  if (index < 0 || index >= TaskCount()) return;
  Entry e = tasks_[static_cast<size_t>(index)];
  const bool missing = EntryMissing(e);
  Tasks::TaskWorker* mainHero = MainHero();
  // Taken now, because after the release below the task's state can no longer be relied on.
  const bool wasCurrent = !missing && mainHero && mainHero->CurrentTask() == e.task;
  const bool complete = !missing && e.task->IsComplete();
  BaseTask* base = missing ? nullptr : e.base;

  Unsubscribe(e);
  tasks_.erase(tasks_.begin() + index);
  if (base) base->ClearClaim();

  float duration = 0;
  if (auto it = taskStartTimes_.find(e.key); it != taskStartTimes_.end()) {
    // Time since the recorded start, including interruptions; it stays 0 when no start was
    // recorded.
    duration = engine::Time::time() - it->second;
    taskStartTimes_.erase(it);
  }

  if (e.hasObject) {
    engine::GameObject* obj = e.object.get();
    std::erase_if(taskObjects_, [obj](const engine::Ref<engine::GameObject>& o) { return !o || o.get() == obj; });
    if (obj && !missing) ReleaseOrDisable(e.task, obj);
  } else if (!missing && e.isComponent) {
    if (engine::GameObject* own = e.component->gameObject()) ReleaseOrDisable(e.task, own);
  }

  // Tasks removed unfinished, for example by distance, are not counted.
  if (complete) {
    auto* tracker = Stats::GameplayStatTracker::Instance();
    if (!tracker) tracker = engine::Runtime::Current().FindObjectOfType<Stats::GameplayStatTracker>();
    if (tracker) tracker->RegisterTaskComplete(base ? base->taskData : nullptr, duration, base ? base->LastGrantedXp() : 0);
  }

  if (currentIndex_ >= index) --currentIndex_;

  // Comes last, because selecting can remove further tasks and re-enter this function; by now the
  // entry, its start time and the index are settled.
  if (wasCurrent) {
    if (Tasks::TaskWorker* h = MainHero()) {
      h->SetTask(nullptr);
      SelectEarliestTask(h);
    }
  }
}

void TaskController::RemoveCompletedTasks() {
  for (int i = TaskCount() - 1; i >= 0; --i) {
    if (i >= TaskCount()) continue;
    const Entry& e = tasks_[static_cast<size_t>(i)];
    if (EntryMissing(e) || e.task->IsComplete()) RemoveTaskAt(i);
  }
}

void TaskController::ReselectIfCurrentLost() {
  Tasks::TaskWorker* h = MainHero();
  if (!h) return;
  ITask* current = h->CurrentTask();
  if (!current || current->IsComplete() || IndexOf(current) < 0) {
    h->SetTask(nullptr);
    SelectEarliestTask(h);
  }
}

void TaskController::Prune() {
  bool removed = false;
  Tasks::TaskWorker* h = MainHero();
  // Runs backwards, so removing entry i does not move the lower ones still to be visited.
  for (int i = TaskCount() - 1; i >= 0; --i) {
    if (i >= TaskCount()) continue;
    const Entry& e = tasks_[static_cast<size_t>(i)];
    if (EntryMissing(e)) {
      DropEntry(i);
      removed = true;
      continue;
    }
    if (taskRemovalDistance >= 0 && h) {
      // Measured only leftwards: with a limit of 20 and the hero at x 50, a task at 29 goes (21 >
      // 20), one at 30 stays, and tasks ahead give negative values. A negative limit turns this
      // off.
      if (h->gameObject()->position().x - EntryPosition(e).x > taskRemovalDistance) {
        RemoveTaskAt(i);
        removed = true;
        continue;
      }
    }
    // Must come before the IsComplete test, which would hand a finished kill to RemoveTaskAt, with
    // its release and statistics.
    if (auto* kill = dynamic_cast<KillEnemyTask*>(e.task); kill && KillIsOver(*kill)) {
      // The enemy's own death paid its drops and statistics; the enemy goes back to its pool
      // by itself.
      DropEntry(i);
      engine::Destroy(kill);
      removed = true;
      continue;
    }
    if (e.task->IsComplete()) {
      RemoveTaskAt(i);
      removed = true;
    }
  }
  // Once for the whole pass: DropEntry does not select, so the hero may still hold a dropped task.
  if (removed) ReselectIfCurrentLost();
}

bool TaskController::KillIsOver(const KillEnemyTask& kill) {
  engine::GameObject* target = kill.target.get();
  if (!target || kill.IsComplete()) return true;
  const HealthBase* health = target->GetComponent<HealthBase>();
  return !health || health->CurrentHealth() <= 0;
}

void TaskController::RemoveTasksLeftOf(float xThreshold) {
  for (int i = TaskCount() - 1; i >= 0; --i) {
    if (i >= TaskCount()) continue;
    const Entry& e = tasks_[static_cast<size_t>(i)];
    if (EntryMissing(e)) {
      DropEntry(i);
      continue;
    }
    if (EntryPosition(e).x < xThreshold) RemoveTaskAt(i);
  }
  ReselectIfCurrentLost();
}

// ---- ordering ----

void TaskController::RequestSort() {
  if (debounceSortPerFrame) {
    pendingSort_ = true;
    return;
  }
  SortTaskListsByProximity();
  lastSortedFrame_ = engine::Time::frameCount();
}

void TaskController::SortTaskListsByProximity() {
  ++sortCount_;
  struct Candidate {
    engine::Vec2 pos;
    Entry entry;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(tasks_.size());
  for (Entry& e : tasks_) {
    // A destroyed task cannot be placed; it leaves the list here.
    if (EntryMissing(e)) {
      taskStartTimes_.erase(e.key);
      continue;
    }
    candidates.push_back({EntryPosition(e), e});
  }
  // Both lists are rebuilt in visiting order; objects without an entry do not come back.
  tasks_.clear();
  taskObjects_.clear();
  Tasks::TaskWorker* h = MainHero();
  engine::Vec2 current = h ? h->gameObject()->position() : engine::Vec2{0, 0};

  while (!candidates.empty()) {
    int best = -1, bestAny = -1;
    float bestCost = std::numeric_limits<float>::infinity();
    float bestAnyCost = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
      const engine::Vec2 p = candidates[static_cast<size_t>(i)].pos;
      const float behind = current.x - p.x;
      float cost = engine::Vec2::Distance(current, p);
      if (behind > 0 && backtrackingAdditionalWeight > 0) cost -= behind * backtrackingAdditionalWeight;
      if (bestAny < 0 || cost < bestAnyCost) {
        bestAny = i;
        bestAnyCost = cost;
      }
      // With a limit of 5 and current at x 20, a task at 14 lies 6 behind and is held back; a
      // negative limit allows everything.
      const bool allowed = !(maxBacktrackDistance >= 0 && behind > maxBacktrackDistance);
      if (allowed && (best < 0 || cost < bestCost)) {
        best = i;
        bestCost = cost;
      }
    }
    // When every candidate is held back, the cheapest of them still wins, so each round removes
    // one and the loop ends.
    const int win = best >= 0 ? best : bestAny;
    Candidate c = std::move(candidates[static_cast<size_t>(win)]);
    candidates.erase(candidates.begin() + win);
    // The next round measures from here, not from the hero: the result is a route, not a list
    // sorted by distance from him.
    current = c.pos;
    if (c.entry.hasObject && c.entry.object) taskObjects_.push_back(c.entry.object);
    tasks_.push_back(std::move(c.entry));
  }
}

// ---- selection ----

void TaskController::SelectEarliestTask(Tasks::TaskWorker* targetHero) {
  // Wisps with a list of capable skills take only those; everyone else takes any task.
  if (const auto* skills = targetHero ? targetHero->CapableSkills() : nullptr; skills && !skills->empty()) {
    if (skills->size() == 1)
      SelectEarliestTask(targetHero, skills->front());
    else
      SelectEarliestTask(targetHero, *skills);
    return;
  }
  SelectEarliestTask(targetHero, static_cast<const Skills::Skill*>(nullptr));
}

void TaskController::SelectEarliestTask() { SelectEarliestTask(MainHero()); }

void TaskController::SelectEarliestTask(Tasks::TaskWorker* targetHero, const Skills::Skill* requiredSkill) {
  SelectWith(targetHero, [requiredSkill](const BaseTask& t) {
    // Entries without a BaseTask never reach this filter and are taken whatever skill is required.
    return !requiredSkill || t.associatedSkill == requiredSkill;
  });
}

void TaskController::SelectEarliestTask(Tasks::TaskWorker* targetHero,
                                        const std::vector<const Skills::Skill*>& allowedSkills) {
  SelectWith(targetHero, [&allowedSkills](const BaseTask& t) {
    return allowedSkills.empty() ||
           std::find(allowedSkills.begin(), allowedSkills.end(), t.associatedSkill) != allowedSkills.end();
  });
}

template <typename Accept>
void TaskController::SelectWith(Tasks::TaskWorker* targetHero, Accept accept) {
  if (!targetHero) return;
  // Done before searching, as it may remove entries and select for the main hero, which would make
  // an index found earlier wrong.
  RemoveCompletedTasks();
  const bool wisp = targetHero->IsWisp();
  int taken = -1;
  for (int i = 0; i < TaskCount(); ++i) {
    const Entry& e = tasks_[static_cast<size_t>(i)];
    if (EntryMissing(e) || e.task->IsComplete()) continue;
    if (wisp && !IsTaskOnScreen(e.task)) continue;
    if (e.base) {
      Tasks::TaskWorker* holder = e.base->ClaimedBy();
      if (holder && holder != targetHero) continue;
      if (!accept(*e.base)) continue;
    }
    taken = i;
    break;
  }
  if (taken < 0) {
    // The worker's task is not touched here; ResetTasks, RemoveTaskAt and ReselectIfCurrentLost
    // clear it before they select.
    currentTaskName_ = "Complete";
    currentTaskObject_.reset();
    currentIndex_ = TaskCount();
    return;
  }
  // Copies: handing the task out may complete it and re-enter the list.
  const Entry e = tasks_[static_cast<size_t>(taken)];
  currentIndex_ = taken;
  currentTaskName_ = ClassName(e.task);
  if (e.hasObject && e.object)
    currentTaskObject_ = e.object;
  else if (e.isComponent)
    currentTaskObject_ = e.component->gameObject();
  else
    currentTaskObject_.reset();
  targetHero->SetTask(e.task);
  // SetTask may have ended the task, so it is checked again before use.
  if (EntryMissing(e)) return;
  const uint64_t key = e.key;
  const bool restart = e.base && e.base->taskData && e.base->taskData->resetProgressOnInterrupt;
  // A task with a recorded start continues with its progress; resetProgressOnInterrupt restarts
  // both the clock and the task at every selection.
  if (!taskStartTimes_.count(key) || restart) {
    // Recorded before StartTask: a task that completes at once is removed with its time.
    taskStartTimes_[key] = engine::Time::time();
    e.task->StartTask();
  }
}

// ---- visibility ----

bool TaskController::IsTaskOnScreen(ITask* task) {
  if (!task) return true;
  FindCamera();
  engine::Camera* cam = mapCamera.get();
  // Without a camera, a target or a usable view size the task counts as visible, so wisps can
  // still take it.
  if (!cam) return true;
  engine::GameObject* target = task->Target();
  if (!target) return true;
  const engine::Rect px = cam->pixelRect();
  if (px.w <= 0 || px.h <= 0) return true;
  const engine::Vec2 s = cam->WorldToScreenPoint(target->position());
  // Scaled to the view: with px.x 0 and width 800, 600 gives 0.75 and is inside, 900 gives 1.125
  // and is not. The edges count as inside.
  const float vx = (s.x - px.x) / px.w, vy = (s.y - px.y) / px.h;
  return vx >= 0 && vx <= 1 && vy >= 0 && vy <= 1;
}

bool TaskController::HasVisibleTasks() {
  for (int i = 0; i < TaskCount(); ++i) {
    ITask* t = TaskAt(i);
    if (t && !t->IsComplete() && IsTaskOnScreen(t)) return true;
  }
  return false;
}

// Applies the same filters as SelectWith without taking anything; keep the two in step. With an
// actor given, only wisps are tested against the view.
bool TaskController::HasVisibleTasksForHero(Tasks::TaskWorker* actor) {
  if (!actor) return HasVisibleTasks();
  const bool wisp = actor->IsWisp();
  for (int i = 0; i < TaskCount(); ++i) {
    const Entry& e = tasks_[static_cast<size_t>(i)];
    if (EntryMissing(e) || e.task->IsComplete()) continue;
    if (wisp && !IsTaskOnScreen(e.task)) continue;
    if (!e.base) return true;
    Tasks::TaskWorker* holder = e.base->ClaimedBy();
    if (holder && holder != actor) continue;
    if (const auto* skills = actor->CapableSkills(); skills && !skills->empty() &&
        std::find(skills->begin(), skills->end(), e.base->associatedSkill) == skills->end())
      continue;
    return true;
  }
  return false;
}

// BaseTask entries leave through this event; tasks without a BaseTask have no such event and wait
// for Prune or the next selection.
void TaskController::OnTaskCompleted(ITask* task) { RemoveTask(task); }

}  // namespace Dunmarrow::Tasks
