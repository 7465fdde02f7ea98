/*
 * Tests what tasks share whatever their kind: who holds a claim, when completion is announced,
 * when experience is paid, when a task left behind the hero is removed, and how a task's weight
 * depends on x. Most tests build a stub task and stub actors in a TaskWorld, act on the task and
 * read the result back from it or from the list's count. The removal tests also need a
 * TaskController holding the task, filled by AddTaskObject followed by ResetTasks, or by
 * AddRuntimeTaskObject alone. Weights need no world, since GetWeight works on a bare TaskData.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "world/tasks/TaskTestSupport.h"

namespace task_test {
namespace {

class BaseTaskTest : public TaskWorld {};

TEST_F(BaseTaskTest, ClaimsBelongToOneActorAtATime) {
  StubTask* task = MakeTask({0, 0});
  HeroController* hero = MakeHero();
  StubWisp* wisp = MakeWisp();
  EXPECT_FALSE(task->Claim(nullptr));
  EXPECT_TRUE(task->Claim(hero));
  EXPECT_TRUE(task->Claim(hero));  // the holder may claim again
  EXPECT_FALSE(task->Claim(wisp));
  task->ReleaseClaim(wisp);  // not the holder: nothing changes
  EXPECT_EQ(task->ClaimedBy(), hero);
  task->ReleaseClaim(nullptr);  // frees it for anyone
  EXPECT_EQ(task->ClaimedBy(), nullptr);
  EXPECT_TRUE(task->Claim(wisp));
  task->ClearClaim();
  EXPECT_EQ(task->ClaimedBy(), nullptr);
}

TEST_F(BaseTaskTest, AClaimOfADestroyedActorReadsAsFree) {
  StubTask* task = MakeTask({0, 0});
  StubWisp* wisp = MakeWisp();
  ASSERT_TRUE(task->Claim(wisp));
  engine::Destroy(wisp->gameObject());
  // Nobody calls ReleaseClaim here; after this frame the claim has to read as free just because
  // its holder is gone.
  Frames(1);
  EXPECT_EQ(task->ClaimedBy(), nullptr);
  EXPECT_TRUE(task->Claim(MakeHero()));
}

TEST_F(BaseTaskTest, NotifyCompletedRaisesOnce) {
  StubTask* task = MakeTask({0, 0});
  int raised = 0;
  ITask* seen = nullptr;
  task->TaskCompleted.Subscribe([&](ITask* t) {
    ++raised;
    seen = t;
  });
  // The stub's complete flag is not set, so the event depends on the call and not on the task's
  // state. The second call must stay silent, or listeners would handle one completion twice.
  task->NotifyCompleted();
  task->NotifyCompleted();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(seen, task);
  // Switched off and on again (a pooled object placed anew): a new completion is announced.
  task->gameObject()->SetActive(false);
  task->gameObject()->SetActive(true);
  task->NotifyCompleted();
  EXPECT_EQ(raised, 2);
}

// One row of conditions for paying experience; expected is both the returned and the remembered
// amount.
struct XpCase {
  const char* name;
  bool byWisp;
  bool withSkill;
  bool withData;
  float xp;
  bool withController;
  float expected;
};

class GrantXpTest : public TaskWorld, public ::testing::WithParamInterface<XpCase> {};

TEST_P(GrantXpTest, ExperienceOnlyForTheMainHeroWithSkillAndData) {
  const XpCase& c = GetParam();
  Dunmarrow::Skills::Skill skill;
  StubTask* task = MakeTask({0, 0});
  if (c.withSkill) task->associatedSkill = &skill;
  if (c.withData) task->taskData = MakeData(1, 1, c.xp);
  if (c.withController) engine::GameObject::Create("Skills")->AddComponent<Dunmarrow::Skills::SkillController>();
  // GrantCompletionXP takes no actor, so the claim is how the task learns who did the work. It has
  // to be set before the grant.
  if (c.byWisp)
    task->Claim(MakeWisp());
  else
    task->Claim(MakeHero());
  EXPECT_FLOAT_EQ(task->GrantCompletionXP(), c.expected);
  EXPECT_FLOAT_EQ(task->LastGrantedXp(), c.expected);
}

// Each row after MainHero changes one condition of that row, so a failure points at a single rule.
// A negative amount pays 0 and takes nothing away: -3 gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, GrantXpTest,
                         ::testing::Values(XpCase{"MainHero", false, true, true, 5, true, 5},
                                           XpCase{"WithoutSkillController", false, true, true, 5, false, 0},
                                           XpCase{"Wisp", true, true, true, 5, true, 0},
                                           XpCase{"NoSkill", false, false, true, 5, true, 0},
                                           XpCase{"NoData", false, true, false, 5, true, 0},
                                           XpCase{"ZeroXp", false, true, true, 0, true, 0},
                                           XpCase{"NegativeXp", false, true, true, -3, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseTaskTest, LeftBehindCheckRemovesOnlyBeyondTheDistance) {
  TaskController* list = MakeList();
  // The task stands at x 0, so the hero's x is the distance: 20 is still kept, 20.01 is too far.
  HeroController* hero = MakeHero({20, 0});
  list->hero = hero;
  StubTask* task = MakeTask({0, 0});
  list->AddTaskObject(task->gameObject());
  list->ResetTasks(true);
  task->CheckAutoRemovalBehindHero();
  EXPECT_EQ(list->TaskCount(), 1);  // exactly 20 behind stays
  hero->gameObject()->setPosition({20.01f, 0});
  // Set and cleared at the same distance, so the flag alone decides between the second and the
  // third check.
  task->complete = true;
  task->CheckAutoRemovalBehindHero();
  EXPECT_EQ(list->TaskCount(), 1);  // a complete task is left to the list
  task->complete = false;
  task->CheckAutoRemovalBehindHero();
  EXPECT_EQ(list->TaskCount(), 0);
}

TEST_F(BaseTaskTest, TheRemovalCheckRepeatsOnItsOwn) {
  TaskController* list = MakeList();
  HeroController* hero = MakeHero({0, 0});
  list->hero = hero;
  StubTask* task = MakeTask({0, 0});
  // Set after the component already exists, which is why the object has to be switched off and on
  // below.
  task->enableAutoRemovalWhenBehind = true;
  task->gameObject()->SetActive(false);
  task->gameObject()->SetActive(true);  // schedules the check
  list->AddRuntimeTaskObject(task->gameObject());
  Seconds(3);
  EXPECT_EQ(list->TaskCount(), 1);
  // 25 is beyond the limit of 20, so the next check that runs must remove the task.
  hero->gameObject()->setPosition({25, 0});
  Seconds(2.5);  // one interval of 2 s, whatever the first delay was
  EXPECT_EQ(list->TaskCount(), 0);
}

TEST_F(BaseTaskTest, TheRemovalCheckFindsTheListAmongTheHerosParents) {
  TaskController* list = MakeList(false);  // not the instance
  // The second argument puts the hero below the list's object. With no list instance, the task has
  // to go from the hero instance up through its parents to reach the list.
  HeroController* hero = MakeHero({30, 0}, list->gameObject());
  StubTask* task = MakeTask({0, 0});
  list->AddTaskObject(task->gameObject());
  list->ResetTasks(true);
  ASSERT_EQ(TaskController::Instance(), nullptr);
  ASSERT_EQ(HeroController::Instance(), hero);
  task->CheckAutoRemovalBehindHero();
  EXPECT_EQ(list->TaskCount(), 0);
}

struct WeightCase {
  float weight, minX, maxX, x, expected;
};

class TaskWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(TaskWeightTest, WeightByDistance) {
  const WeightCase& c = GetParam();
  TaskData d;
  d.weight = c.weight;
  d.minX = c.minX;
  d.maxX = c.maxX;
  EXPECT_FLOAT_EQ(d.GetWeight(c.x), c.expected);
}

// Stands for a range without an upper end; no finite x lies beyond it.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Both ends belong to the range, so 10 and 50 give the full 2. Below minX the weight is 0, while
// just past maxX it falls to 0.2 instead of vanishing. A negative weight counts as 0 inside the
// range and beyond it.
INSTANTIATE_TEST_SUITE_P(Cases, TaskWeightTest,
                         ::testing::Values(WeightCase{2, 10, 50, 9, 0}, WeightCase{2, 10, 50, 10, 2},
                                           WeightCase{2, 10, 50, 50, 2}, WeightCase{2, 10, 50, 51, 0.2f},
                                           WeightCase{-1, 0, 50, 20, 0}, WeightCase{-1, 0, 50, 60, 0},
                                           WeightCase{1, 0, kInf, 1e9f, 1}, WeightCase{3, 0, kInf, -0.5f, 0}));

}  // namespace
}  // namespace task_test
