/*
 * Checks when a kill task counts as done, using a bare enemy object that carries both its health
 * and the task. StartTask either completes at once, when there is nothing left to kill, or waits
 * for the health's death event. Completion is observed through IsComplete and through a counter
 * fed by TaskCompleted, which also shows repeated announcements.
 */
#include <gtest/gtest.h>

#include "world/health/HealthBase.h"
#include "support/TestWorld.h"
#include "world/tasks/kinds/KillEnemyTask.h"

namespace {

using Dunmarrow::Tasks::KillEnemyTask;

class PlainHealth : public Dunmarrow::HealthBase {
 protected:
  // Fixed answers for the floating text; the last one declines it, so damage in these tests needs
  // no text display.
  engine::Color GetFloatingTextColor() const override { return engine::Color::White(); }
  float GetFloatingTextSize() const override { return 8; }
  float GetFloatingTextDuration() const override { return 1; }
  bool ShouldShowFloatingText() const override { return false; }
};

class KillEnemyTaskTest : public testing_support::TestWorld {
 protected:
  // An enemy stand-in with hit points (or none) and its kill task.
  KillEnemyTask* Task(bool withHealth, int hp = 10) {
    engine::GameObject* enemy = engine::GameObject::Create("Enemy");
    if (withHealth) enemy->AddComponent<PlainHealth>()->Init(hp);
    auto* task = enemy->AddComponent<KillEnemyTask>();
    task->target = enemy;
    // Subscribed before the task is returned, so a completion announced inside StartTask is
    // counted as well.
    task->TaskCompleted.Subscribe([this](Dunmarrow::Tasks::ITask*) { ++completions; });
    return task;
  }
  int completions = 0;
};

// One starting situation; hp has no effect when withHealth is false, and label only identifies the
// case in failure messages.
struct StartCase {
  const char* label;
  bool withTarget, withHealth;
  int hp;
  bool completeAtOnce;
};

class KillStartTest : public KillEnemyTaskTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(KillStartTest, StartingTheTask) {
  const StartCase c = GetParam();
  KillEnemyTask* task = Task(c.withHealth, c.hp);
  if (!c.withTarget) task->target.reset();
  task->StartTask();
  EXPECT_EQ(task->IsComplete(), c.completeAtOnce) << c.label;
  EXPECT_EQ(completions, c.completeAtOnce ? 1 : 0) << c.label;
  EXPECT_FALSE(task->BlocksMovement());
}

INSTANTIATE_TEST_SUITE_P(Enemies, KillStartTest,
                         ::testing::Values(StartCase{"alive", true, true, 10, false},
                                           StartCase{"already dead", true, true, 0, true},
                                           StartCase{"no hit points", true, false, 0, true},
                                           StartCase{"no enemy", false, false, 0, true}));

TEST_F(KillEnemyTaskTest, TheEnemysDeathCompletesTheTaskOnce) {
  KillEnemyTask* task = Task(true, 5);
  task->StartTask();
  Dunmarrow::HealthBase* health = task->Health();
  ASSERT_NE(health, nullptr);
  // 3 of 5 points leaves the enemy alive, so damage alone must not complete the task.
  health->TakeDamage(3, 0, false);
  EXPECT_FALSE(task->IsComplete());
  health->KillImmediately();
  EXPECT_TRUE(task->IsComplete());
  EXPECT_EQ(completions, 1);
  // Restarted on a revived enemy (a pooled one placed again), it waits for the next death.
  health->Init(5);
  task->StartTask();
  EXPECT_FALSE(task->IsComplete());
}

TEST_F(KillEnemyTaskTest, ARemovedTaskNoLongerListensToTheEnemy) {
  KillEnemyTask* task = Task(true, 5);
  task->StartTask();
  // Fetched while the task still exists. Only the task component is destroyed, so the enemy and
  // this pointer outlive it.
  Dunmarrow::HealthBase* health = task->Health();
  engine::Destroy(task);
  // A frame is run so that the destruction has taken effect before the subscribers are counted.
  Frames(1);
  EXPECT_EQ(health->OnDeath.Count(), 0u);
  health->KillImmediately();  // no call into the destroyed task
  EXPECT_EQ(completions, 0);
}

}  // namespace
