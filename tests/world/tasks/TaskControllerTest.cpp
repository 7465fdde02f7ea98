/*
 * Tests the list that orders tasks, hands them to actors and takes them out again. Objects added
 * with AddTaskObject become tasks at ResetTasks or when the list is enabled; AddRuntimeTaskObject
 * adds one at once and asks for a sort after the frame. SelectEarliestTask gives an actor the
 * first task in order that it may have, claims it and starts it if needed. Completion, pruning or
 * a direct call removes a task and can hand out the next. Since a start may complete a task on the
 * spot, removal and selection can nest, which two tests provoke on purpose.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/draw/Camera.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/Health.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/kinds/KillEnemyTask.h"
#include "world/tasks/TaskTestSupport.h"

namespace task_test {
namespace {

using Harrowick::Utilities::Pooling::PoolManager;

class TaskListTest : public TaskWorld {};

// ---- the walking order ----

struct OrderCase {
  const char* name;
  float heroX;
  std::vector<float> taskXs;  // in the order they are added
  // Farthest step to the left that is allowed while something else is in reach; -1 sets no limit.
  float maxBacktrack;
  // Above 0 it makes a step to the left cheaper, so of two equally distant tasks the left one
  // wins.
  float backtrackWeight;
  std::vector<float> expected;
};

// Each row gives a hero position, the tasks and the two backtracking settings, and the order that
// must result.
class TaskOrderTest : public TaskWorld, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TaskOrderTest, GreedyNearestNeighbourWalkFromTheHero) {
  const OrderCase& c = GetParam();
  TaskController* list = MakeList(false);
  list->hero = MakeHero({c.heroX, 0});
  list->maxBacktrackDistance = c.maxBacktrack;
  list->backtrackingAdditionalWeight = c.backtrackWeight;
  // The order of adding matters, because it decides between tasks at equal cost.
  for (float x : c.taskXs) list->AddTaskObject(MakeTask({x, 0})->gameObject());
  // Passing false sorts as part of the reset; with true the tasks stay in the order they were
  // added.
  list->ResetTasks(false);
  EXPECT_EQ(Xs(*list), c.expected);
}

// Distance is measured from the last task taken, not from the hero. With the hero at 8 and a limit
// of 2, 5 lies 3 back and is passed over for 12 and 13. It then comes last although it is 8 back,
// because nothing else remains. When no task is within the limit at the start, the nearest still
// goes first: from 10, 4 comes before 1. A step of exactly the limit, 8 to 6, is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskOrderTest,
    ::testing::Values(
        OrderCase{"Defaults", 0, {5, 3, 10}, -1, 0, {3, 5, 10}},
        OrderCase{"BackwardFirstWhenNearest", 8, {5, 12, 13}, -1, 0, {5, 12, 13}},
        OrderCase{"BacktrackLimitLeavesItLast", 8, {5, 12, 13}, 2, 0, {12, 13, 5}},
        OrderCase{"TieKeepsListOrder", 0, {2, -2}, -1, 0, {2, -2}},
        OrderCase{"TieKeepsListOrderReversed", 0, {-2, 2}, -1, 0, {-2, 2}},
        OrderCase{"BacktrackWeightPrefersBehind", 10, {13, 7}, -1, 0.5f, {7, 13}},
        OrderCase{"NothingAllowedTakesCheapest", 10, {1, 4}, 2, 0, {4, 1}},
        OrderCase{"LimitAtExactlyTheDistanceIsAllowed", 8, {6, 12}, 2, 0, {6, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskListTest, ObjectsWithoutATaskLeaveTheObjectsAtTheNextSort) {
  TaskController* list = MakeList(false);
  list->AddTaskObject(MakeTask({1, 0})->gameObject());
  list->AddTaskObject(engine::GameObject::Create("Rock without task"));
  // No sort happens here, so the rock is still among the objects although it yields no task. The
  // sort below is what drops it.
  list->ResetTasks(true);
  EXPECT_EQ(list->TaskObjects().size(), 2u);
  EXPECT_EQ(list->TaskCount(), 1);
  list->SortTaskListsByProximity();
  EXPECT_EQ(list->TaskObjects().size(), 1u);
}

// ---- sorting at most once per frame ----

TEST_F(TaskListTest, RuntimeObjectsJoinAtTheEndAndSortOnceAfterTheFrame) {
  TaskController* list = MakeList();
  // Lets a sort caused by enabling the list finish, so the count taken next is a steady base.
  Frames(1);
  const int64_t sorts = list->SortCount();
  list->AddRuntimeTaskObject(MakeTask({9, 0})->gameObject());
  list->AddRuntimeTaskObject(MakeTask({1, 0})->gameObject());
  list->AddRuntimeTaskObject(MakeTask({5, 0})->gameObject());
  // A null object is ignored and adds no entry.
  list->AddRuntimeTaskObject(nullptr);
  // Until the frame ends the new tasks stand in the order they were added. Three requests then
  // lead to a single sort.
  EXPECT_EQ(Xs(*list), (std::vector<float>{9, 1, 5}));
  EXPECT_TRUE(list->SortPending());
  Frames(1);
  EXPECT_EQ(list->SortCount(), sorts + 1);
  EXPECT_EQ(Xs(*list), (std::vector<float>{1, 5, 9}));
  EXPECT_FALSE(list->SortPending());
  // Frames without a new request must not sort again.
  Frames(3);
  EXPECT_EQ(list->SortCount(), sorts + 1);
}

TEST_F(TaskListTest, ASortRequestedInTheFrameOfAResetWaitsForTheNextFrame) {
  TaskController* list = MakeList();
  list->AddTaskObject(MakeTask({2, 0})->gameObject());
  list->ResetTasks(false);  // sorts and records this frame
  const int64_t sorts = list->SortCount();
  list->RequestSort();
  // Raised by hand, so the frame number is still that of the reset. The request may not be served
  // yet, but it must not be lost: the next frame does it.
  engine::Runtime::Current().onAfterUpdates.Raise();  // what the end of this frame runs
  EXPECT_EQ(list->SortCount(), sorts);
  Frames(1);
  EXPECT_EQ(list->SortCount(), sorts + 1);
}

TEST_F(TaskListTest, WithoutDebounceARequestSortsAtOnce) {
  TaskController* list = MakeList();
  list->debounceSortPerFrame = false;
  list->AddTaskObject(MakeTask({2, 0})->gameObject());
  list->ResetTasks(true);
  const int64_t sorts = list->SortCount();
  // With debouncing off the sort runs inside this call and does not wait for the end of the frame.
  list->RequestSort();
  EXPECT_EQ(list->SortCount(), sorts + 1);
  // An immediate sort records its frame as well.
  EXPECT_EQ(list->LastSortedFrame(), engine::Time::frameCount());
}

// ---- handing tasks out ----

TEST_F(TaskListTest, AClaimedTaskIsSkippedForAnotherActorAndReturnsToItsHolder) {
  TaskController* list = MakeList(false);
  HeroController* hero = MakeHero({0, 0});
  list->hero = hero;
  StubTask* near = MakeTask({1, 0});
  StubTask* far = MakeTask({4, 0});
  list->AddTaskObject(near->gameObject());
  list->AddTaskObject(far->gameObject());
  list->ResetTasks(false);
  // The reset has already given the list's hero the first task, without a call to
  // SelectEarliestTask.
  ASSERT_EQ(hero->CurrentTask(), near);
  EXPECT_EQ(near->ClaimedBy(), hero);

  StubWisp* wisp = MakeWisp();
  // The near task comes first in order, but the hero holds it, so the search moves on.
  list->SelectEarliestTask(wisp);
  EXPECT_EQ(wisp->CurrentTask(), far);
  EXPECT_EQ(far->ClaimedBy(), wisp);

  // A holder's own claim does not block it, so asking again returns the same task and not a later
  // one.
  list->SelectEarliestTask(hero);
  EXPECT_EQ(hero->CurrentTask(), near);
  EXPECT_EQ(list->CurrentTaskName(), "StubTask");
  EXPECT_EQ(list->CurrentTaskObject(), near->gameObject());
  // Name, object and index describe the latest hand-out, here the hero's, and no longer the
  // wisp's.
  EXPECT_EQ(list->CurrentIndex(), 0);
}

TEST_F(TaskListTest, AWispIsNeverHandedATaskOutsideTheCameraViewTheMainHeroIs) {
  TaskController* list = MakeList(false);
  engine::GameObject* camGo = engine::GameObject::Create("Camera", list->gameObject());
  auto* cam = camGo->AddComponent<engine::Camera>();
  // Half the width is 5 * 1920 / 1080 = 8.9, so a task at x 40 is well outside.
  cam->orthographicSize = 5;  // 1920 x 1080 headless: about 8.9 units either side
  list->mapCamera = cam;
  StubTask* offscreen = MakeTask({40, 0});
  list->AddTaskObject(offscreen->gameObject());
  list->ResetTasks(true);

  StubWisp* wisp = MakeWisp();
  list->SelectEarliestTask(wisp);
  EXPECT_EQ(wisp->CurrentTask(), nullptr);
  // The list still holds a task, but Complete means that this search found nothing for this actor.
  EXPECT_EQ(list->CurrentTaskName(), "Complete");
  EXPECT_FALSE(list->HasVisibleTasksForHero(wisp));
  EXPECT_FALSE(list->HasVisibleTasks());

  HeroController* hero = MakeHero();
  // The view does not limit the main hero, who can walk to the task. For him it even counts as
  // visible, while the check without an actor goes by the camera alone.
  list->SelectEarliestTask(hero);
  EXPECT_EQ(hero->CurrentTask(), offscreen);
  EXPECT_TRUE(list->HasVisibleTasksForHero(hero));

  // Now inside 8.9 by 5 units. Visibility is read from the current position, so no reset or sort
  // is needed.
  offscreen->gameObject()->setPosition({3, 1});
  EXPECT_TRUE(list->IsTaskOnScreen(offscreen));
  EXPECT_TRUE(list->HasVisibleTasks());
}

TEST_F(TaskListTest, NothingToHandOutReadsCompleteAndLeavesTheActorsTask) {
  TaskController* list = MakeList(false);
  HeroController* hero = MakeHero();
  StubTask* mine = MakeTask({1, 0});
  list->AddTaskObject(mine->gameObject());
  // The list has no hero set, so this reset hands nothing out; the hero gets the task from the
  // explicit call below.
  list->ResetTasks(true);
  StubWisp* wisp = MakeWisp();
  list->SelectEarliestTask(hero);
  ASSERT_EQ(hero->CurrentTask(), mine);
  wisp->SetTask(nullptr);
  list->SelectEarliestTask(wisp);  // the only task is held by the hero
  EXPECT_EQ(list->CurrentTaskName(), "Complete");
  EXPECT_EQ(list->CurrentTaskObject(), nullptr);
  // One past the last entry marks that nothing was selected, so this index must not be used to
  // read the list.
  EXPECT_EQ(list->CurrentIndex(), list->TaskCount());
  EXPECT_EQ(hero->CurrentTask(), mine);
}

TEST_F(TaskListTest, SkillVariantsTakeOnlyMatchingTasks) {
  // Both skills are left as built, so the test tells them apart by address alone.
  Dunmarrow::Skills::Skill mining, fishing;
  TaskController* list = MakeList(false);
  StubTask* rock = MakeTask({1, 0});
  rock->associatedSkill = &mining;
  StubTask* pond = MakeTask({2, 0});
  pond->associatedSkill = &fishing;
  list->AddTaskObject(rock->gameObject());
  list->AddTaskObject(pond->gameObject());
  list->ResetTasks(true);
  StubWisp* wisp = MakeWisp();

  // The rock comes first in order but has another skill, so the search passes it.
  list->SelectEarliestTask(wisp, &fishing);
  EXPECT_EQ(wisp->CurrentTask(), pond);
  // The wisp still holds the pond; asking for another skill moves it to the rock.
  list->SelectEarliestTask(wisp, std::vector<const Dunmarrow::Skills::Skill*>{&mining});
  EXPECT_EQ(wisp->CurrentTask(), rock);
  list->SelectEarliestTask(wisp, std::vector<const Dunmarrow::Skills::Skill*>{});
  EXPECT_EQ(wisp->CurrentTask(), rock);
}

// Whether the data asks for a restart on interruption, and how many starts the task has seen after
// being handed out twice.
struct RestartCase {
  bool resetProgressOnInterrupt;
  int startsAfterSecondHandOut;
};

class TaskRestartTest : public TaskWorld, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(TaskRestartTest, StartTaskOnFirstHandOutOrEveryTimeWhenTheKindAsks) {
  TaskController* list = MakeList(false);
  HeroController* hero = MakeHero();
  list->hero = hero;
  StubTask* task = MakeTask({1, 0});
  TaskData* data = MakeData(7);
  data->resetProgressOnInterrupt = GetParam().resetProgressOnInterrupt;
  task->taskData = data;
  list->AddTaskObject(task->gameObject());
  // The list's hero gets the task here, which is the first start.
  list->ResetTasks(true);
  EXPECT_EQ(task->starts, 1);
  Seconds(0.5);
  // Takes the task away from the hero without completing it, as an interruption would, so the next
  // selection is a second hand-out.
  hero->SetTask(nullptr);
  list->SelectEarliestTask(hero);
  EXPECT_EQ(task->starts, GetParam().startsAfterSecondHandOut);

  // The start time decides the statistics: renewed only on a restart.
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  Seconds(0.5);
  task->complete = true;
  // The flag was set without an announcement, so the removal is called directly; it writes the
  // statistics.
  list->RemoveTask(task);
  const auto* rec = tracker->GetTaskRecord(data);
  ASSERT_NE(rec, nullptr);
  // Half a second passes before the second hand-out and half a second after it. A kept start time
  // gives 1.0 s in total, a renewed one 0.5 s.
  EXPECT_NEAR(rec->TimeSpent, GetParam().resetProgressOnInterrupt ? 0.5 : 1.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskRestartTest, ::testing::Values(RestartCase{false, 1}, RestartCase{true, 2}));

// ---- removal ----

TEST_F(TaskListTest, RemovingAFinishedSceneryTaskDisablesItAndLeavesTheObject) {
  // The tracker has to exist before the task finishes, because the removal is what reports to it.
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  TaskController* list = MakeList(false);
  HeroController* hero = MakeHero();
  list->hero = hero;
  auto* tree = MakeTask<SceneryStubTask>({1, 0}, "Tree");
  TaskData* data = MakeData(3);
  tree->taskData = data;
  list->AddTaskObject(tree->gameObject());
  list->ResetTasks(true);
  Seconds(1);
  tree->Finish();  // the list hears TaskCompleted and removes it

  EXPECT_EQ(list->TaskCount(), 0);
  // Scenery stays in the world after the work: the object remains active and only the task
  // component is switched off, so it cannot be worked again.
  EXPECT_TRUE(tree->gameObject()->activeSelf());
  EXPECT_FALSE(tree->enabled());
  EXPECT_TRUE(list->TaskObjects().empty());
  EXPECT_EQ(tree->ClaimedBy(), nullptr);
  const auto* rec = tracker->GetTaskRecord(data);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->TotalCompleted, 1);
  EXPECT_NEAR(rec->TimeSpent, 1.0, 0.05);
  EXPECT_EQ(list->CurrentTaskName(), "Complete");
  // Nothing is left to hand out, so the hero must not keep pointing at the removed task.
  EXPECT_EQ(hero->CurrentTask(), nullptr);
}

TEST_F(TaskListTest, RemovingAFinishedPooledTaskReturnsItsObjectToThePool) {
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  // The pool calls this factory when it has no spare object to give.
  engine::Prefab& prefab = rt().RegisterPrefab("Meeting", [] {
    engine::GameObject* go = engine::GameObject::Create("Meeting");
    go->AddComponent<StubTask>();
    return go;
  });
  engine::GameObject* obj = PoolManager::Get(prefab);
  auto* task = obj->GetComponent<StubTask>();
  TaskData* data = MakeData(9);
  task->taskData = data;
  TaskController* list = MakeList();
  // The list has no hero, so the task joins without being handed out or started.
  list->AddRuntimeTaskObject(obj);
  task->Finish();
  // Unlike scenery, a pooled object goes back to its pool, which switches it off and counts it as
  // inactive.
  EXPECT_FALSE(obj->activeSelf());
  ASSERT_NE(PoolManager::FindPrefabPool(prefab.id), nullptr);
  EXPECT_EQ(PoolManager::FindPrefabPool(prefab.id)->inactive, 1);
  ASSERT_NE(tracker->GetTaskRecord(data), nullptr);
  EXPECT_EQ(tracker->GetTaskRecord(data)->TotalCompleted, 1);
  EXPECT_FLOAT_EQ(tracker->GetTaskRecord(data)->TimeSpent, 0.0f);  // never started
}

TEST_F(TaskListTest, APooledTaskPlacedAgainAnnouncesItsCompletionAgain) {
  engine::Prefab& prefab = rt().RegisterPrefab("Spot", [] {
    engine::GameObject* go = engine::GameObject::Create("Spot");
    // Keeps the distance check from removing the task, so completion is the one way out of the
    // list.
    go->AddComponent<StubTask>()->enableAutoRemovalWhenBehind = false;
    return go;
  });
  TaskController* list = MakeList();
  HeroController* hero = MakeHero();
  list->hero = hero;
  int completions = 0;
  for (int use = 0; use < 2; ++use) {
    engine::GameObject* obj = PoolManager::Get(prefab);
    auto* task = obj->GetComponent<StubTask>();
    // A reused object keeps the fields from its last use, so the flag has to be cleared before it
    // is placed again.
    task->complete = false;
    engine::EventToken t = task->TaskCompleted.Subscribe([&](ITask*) { ++completions; });
    list->AddRuntimeTaskObject(obj);
    list->SelectEarliestTask(hero);
    ASSERT_EQ(hero->CurrentTask(), task);
    task->Finish();
    // The pool may return the same object. With the old listener still attached, its second
    // completion would count twice and the total would be 3.
    task->TaskCompleted.Unsubscribe(t);
    EXPECT_EQ(list->TaskCount(), 0) << "use " << use;
    EXPECT_FALSE(obj->activeSelf());
  }
  EXPECT_EQ(completions, 2);
}

TEST_F(TaskListTest, ACompletionThatSelectsTheNextTaskNeverIndexesPastTheEnd) {
  // Every task completes the moment it is started: removing one hands out the next, whose
  // start removes it again, all inside the first completion.
  TaskController* list = MakeList(false);
  HeroController* hero = MakeHero();
  list->hero = hero;
  std::vector<StubTask*> tasks;
  for (int i = 0; i < 6; ++i) {
    StubTask* t = MakeTask({1.0f + i, 0});
    // The task finishes inside StartTask, before the call that handed it out has returned.
    t->completeOnStart = true;
    tasks.push_back(t);
    list->AddTaskObject(t->gameObject());
  }
  // One call runs through all six tasks: hand out, start, complete, remove, then the next, each
  // nested in the one before.
  list->ResetTasks(false);
  EXPECT_EQ(list->TaskCount(), 0);
  EXPECT_EQ(list->CurrentTaskName(), "Complete");
  // With no tasks left, index 0 is again one past the end.
  EXPECT_EQ(list->CurrentIndex(), 0);
  EXPECT_EQ(hero->CurrentTask(), nullptr);
  for (StubTask* t : tasks) EXPECT_EQ(t->starts, 1);
}

TEST_F(TaskListTest, PruningThatReselectsAndRemovesSeveralEntriesStaysInsideTheList) {
  TaskController* list = MakeList(false);
  HeroController* hero = MakeHero({0, 0});
  list->hero = hero;
  std::vector<StubTask*> tasks;
  for (int i = 0; i < 5; ++i) {
    StubTask* t = MakeTask({1.0f + i, 0});
    tasks.push_back(t);
    list->AddTaskObject(t->gameObject());
  }
  list->ResetTasks(false);
  // The reset gave the hero the first entry. Moving him to the last one means that his current
  // task sits at the far end of the list being pruned.
  hero->SetTask(tasks[4]);  // the hero works the last entry
  for (StubTask* t : tasks) t->complete = true;  // finished without announcing it
  // Removing a task can trigger a new selection, which may change the list while pruning still
  // walks it.
  list->Prune();
  EXPECT_EQ(list->TaskCount(), 0);
  EXPECT_EQ(hero->CurrentTask(), nullptr);
  // Which value the index ends on is left open; it just may not fall below -1.
  EXPECT_GE(list->CurrentIndex(), -1);
}

TEST_F(TaskListTest, PruningRunsOnGameTimeAndDropsLeftBehindAndDestroyedTasks) {
  TaskController* list = MakeList(false);
  HeroController* hero = MakeHero({10, 0});
  list->hero = hero;
  // Measured from the hero at 10: 4.9 lies 5.1 behind and goes, 5 lies exactly 5 behind and stays.
  list->taskRemovalDistance = 5;
  StubTask* behind = MakeTask({4.9f, 0});
  StubTask* atLimit = MakeTask({5, 0});
  StubTask* doomed = MakeTask({12, 0});
  StubTask* ahead = MakeTask({14, 0});
  for (StubTask* t : {behind, atLimit, doomed, ahead}) list->AddTaskObject(t->gameObject());
  // A Ref can be asked later whether its object still exists; the raw pointer could not be used
  // after the destruction.
  engine::Ref<engine::GameObject> behindObject(behind->gameObject());
  // Enabling the list takes over the added objects without a reset, and it starts the timed
  // pruning.
  list->setEnabled(true);
  ASSERT_EQ(list->TaskCount(), 4);
  engine::Destroy(doomed->gameObject());
  Frames(1);
  EXPECT_EQ(list->TaskCount(), 4);  // the first pruning comes half a second in
  Seconds(0.5);
  // Walk order from x 10 was 12, 14, 5, 4.9.
  EXPECT_EQ(Xs(*list), (std::vector<float>{14, 5}));
  // The destruction needs one more frame before the Ref reads as empty.
  Frames(1);
  EXPECT_FALSE(behindObject);  // not from a pool: destroyed
}

TEST_F(TaskListTest, RemoveTasksLeftOfKeepsTasksAtTheThreshold) {
  TaskController* list = MakeList(false);
  list->hero = MakeHero({0, 0});
  for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) list->AddTaskObject(MakeTask({x, 0})->gameObject());
  list->ResetTasks(false);
  // The threshold itself is kept: 1 and 2 go, 3 stays.
  list->RemoveTasksLeftOf(3);
  EXPECT_EQ(Xs(*list), (std::vector<float>{3, 4}));
  // The hero held the task at 1. Its removal must leave him with the new first entry and not with
  // nothing.
  EXPECT_EQ(list->hero->CurrentTask(), list->TaskAt(0));
}

TEST_F(TaskListTest, RemoveTaskObjectRemovesItsTaskAndTheObject) {
  TaskController* list = MakeList(false);
  StubTask* a = MakeTask({1, 0});
  StubTask* b = MakeTask({2, 0});
  list->AddTaskObject(a->gameObject());
  list->AddTaskObject(b->gameObject());
  list->AddTaskObject(a->gameObject());  // already there
  list->ResetTasks(true);
  // Had the repeated add above been stored, an extra object would still be listed after this call.
  list->RemoveTaskObject(a->gameObject());
  EXPECT_EQ(list->TaskCount(), 1);
  EXPECT_EQ(list->TaskAt(0), b);
  EXPECT_EQ(list->TaskObjects().size(), 1u);
  // Clears the objects alone. The task of b stays in the list, but its object can no longer be
  // looked up.
  list->ClearTaskObjects();
  EXPECT_TRUE(list->TaskObjects().empty());
  EXPECT_EQ(list->TaskCount(), 1);
  EXPECT_EQ(list->ObjectOf(b), nullptr);
}

TEST_F(TaskListTest, TheEnabledListIsTheInstanceUntilDisabled) {
  TaskController* first = MakeList();
  EXPECT_EQ(TaskController::Instance(), first);
  TaskController* second = MakeList();
  EXPECT_EQ(TaskController::Instance(), second);
  // The first list is no longer the instance, so switching it off must not clear the entry of the
  // second.
  first->setEnabled(false);
  EXPECT_EQ(TaskController::Instance(), second);
  second->setEnabled(false);
  EXPECT_EQ(TaskController::Instance(), nullptr);
}

TEST_F(TaskListTest, ADestroyedListIsNotCalledBackByItsTasks) {
  TaskController* list = MakeList(false);
  StubTask* t = MakeTask({1, 0});
  list->AddTaskObject(t->gameObject());
  list->ResetTasks(true);
  engine::Destroy(list->gameObject());
  Frames(1);
  t->Finish();  // would reach a dead list if it still listened
  // The completion still counts as announced although no list is there to hear it.
  EXPECT_TRUE(t->CompletionNotified());
}

// ---- enemies handed to the list ----

TEST_F(TaskListTest, AnEnemyJoinsAsAKillTaskAtFullHealthAndLeavesOnceItIsDown) {
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  TaskController* list = MakeList(false);
  list->hero = MakeHero();
  list->ResetTasks(true);
  list->setEnabled(true);
  engine::GameObject* foe = nullptr;
  {
    engine::ActivationBatch batch;
    foe = engine::GameObject::Create("Slime");
    foe->setPosition({3, 0});
    // Both components are added within the batch's scope, so the enemy is complete, with its
    // maximum health set, when the scope ends.
    foe->AddComponent<Dunmarrow::Enemies::Health>()->maxHealth = 20;
    foe->AddComponent<Dunmarrow::Enemies::Enemy>();
  }
  auto* health = foe->GetComponent<Dunmarrow::Enemies::Health>();
  // Wounded on purpose, so that the refill to 20 on joining can be seen.
  health->SetCurrentHealth(5);

  // The enemy brings no task of its own; the list adds a KillEnemyTask that targets the object it
  // sits on.
  list->AddRuntimeTaskObject(foe);
  auto* kill = foe->GetComponent<Dunmarrow::Tasks::KillEnemyTask>();
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->target.get(), foe);
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 20);
  ASSERT_EQ(list->TaskCount(), 1);
  EXPECT_EQ(list->TaskAt(0), kill);

  // Down without a death of its own (say, taken by the reaper): the next pruning lets it go.
  health->SetCurrentHealth(0);
  // Longer than the half second between prunings, so at least one falls within it.
  Seconds(0.6);
  EXPECT_EQ(list->TaskCount(), 0);
  EXPECT_TRUE(list->TaskObjects().empty());
  // The list added this component and takes it off again, so the enemy can join once more without
  // carrying an old task.
  EXPECT_EQ(foe->GetComponent<Dunmarrow::Tasks::KillEnemyTask>(), nullptr);
  EXPECT_TRUE(foe->activeSelf());  // the list does not pool an enemy
  // Leaving by pruning is not a completion, so the statistics must not count it.
  EXPECT_EQ(tracker->TasksCompleted, 0);
}

}  // namespace
}  // namespace task_test
