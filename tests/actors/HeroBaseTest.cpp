/*
 * Drives a hero frame by frame and checks what it does between and during tasks: facing, animator
 * values, the idle point it walks to, and its reports to trackers and displays. A counting task
 * stands in for real work and records arrivals and ticks, so the tests can follow the path from
 * Idle through MovingToTask to PerformingTask and back. Fakes for buffs and the map display are
 * created before the hero wherever its creation or first frames should already see them. Frame
 * counts rest on a walking speed of 7.5 units per second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "world/tasks/TaskWorker.h"
#include "engine/content/ContentDatabase.h"
#include "engine/draw/SpriteRenderer.h"
#include "foundation/core/StaticReferences.h"
#include "actors/HeroTestFakes.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/services/IMapUI.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/ITask.h"

using namespace hero_test;
using Dunmarrow::Hero::HeroBase;
using Dunmarrow::Hero::HeroController;
using Dunmarrow::Hero::HeroStatSystem;
using State = HeroBase::State;

namespace {

// A task standing on its own object that counts the calls it gets.
class CountingTask : public engine::Component, public Dunmarrow::Tasks::ITask {
 public:
  // While true, the hero's agent is held still during the work. Tests set it to false before
  // handing the task over.
  bool blocks = true;
  bool completeOnArrival = false;
  // Far more than any test here runs, so a task stays unfinished unless a test lowers the number.
  int ticksToComplete = 1000000;
  int arrivals = 0, ticks = 0, interrupts = 0;
  // Set on arrival or by the last tick. The hero reads it through IsComplete to decide whether to
  // go on working.
  bool done = false;

  engine::GameObject* Target() override { return gameObject(); }
  bool BlocksMovement() const override { return blocks; }
  bool IsComplete() const override { return done; }
  void StartTask() override {}
  void OnArrival(Dunmarrow::Tasks::TaskWorker*) override {
    ++arrivals;
    if (completeOnArrival) done = true;
  }
  void Tick(Dunmarrow::Tasks::TaskWorker*) override {
    // Counts first and compares afterwards, so a limit of 30 completes the task in the 30th tick.
    if (++ticks >= ticksToComplete) done = true;
  }
  void OnInterrupt(Dunmarrow::Tasks::TaskWorker*) override { ++interrupts; }
};

class FakeMapUI : public engine::Component, public Dunmarrow::Services::IMapUI {
 public:
  // One entry per call, which lets a test check how often the display was updated as well as the
  // value.
  std::vector<float> shown;
  void UpdateDistance(float d) override { shown.push_back(d); }
};

class HeroActor : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    HeroStatSystem::ResetForTests();
    stats_.name = "Hero Stats";
    // At 60 frames a second this is 0.125 units a frame, so a task 3 units away takes about 24
    // frames to reach. The frame counts in the tests below depend on it.
    up_.Add("Move Speed", 25, 0);  // 7.5 units per second
    up_.Add("Health", 20, 0);
  }
  void TearDown() override {
    HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
  }
  // The task sits on an object of its own, so destroying that object takes the task away without
  // the hero being told.
  CountingTask* PlaceTask(engine::Vec2 at) {
    auto* go = engine::GameObject::Create("Task");
    go->setPosition(at);
    return go->AddComponent<CountingTask>();
  }
  FakeUpgrades up_;
  Dunmarrow::Hero::HeroStats stats_;
};

// ---- Facing ----

struct FacingCase {
  const char* what;
  bool fourDirectional;
  engine::Vec2 towards;
  // The expected direction is a unit step along one axis, and the sprite is mirrored only when
  // that step points left.
  engine::Vec2 expectedDir;
  bool expectedFlip;
};
class Facing : public HeroActor, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(Facing, FromWhereItIsGoing) {
  const auto& c = GetParam();
  // Without stats the actor only faces and animates: the destination decides the facing.
  HeroController* hero = MakeHero(nullptr);
  auto* sr = hero->gameObject()->AddComponent<engine::SpriteRenderer>();
  hero->spriteRenderer = sr;
  hero->fourDirectional = c.fourDirectional;
  auto* mark = engine::GameObject::Create("Mark");
  mark->setPosition(c.towards);
  // Keeps the hero in place, so that the direction to the mark stays the one given in the table.
  hero->Agent()->canMove = false;
  hero->Setter()->SetTarget(mark);
  Frames(1);
  EXPECT_FLOAT_EQ(hero->LastMoveDir().x, c.expectedDir.x) << c.what;
  EXPECT_FLOAT_EQ(hero->LastMoveDir().y, c.expectedDir.y) << c.what;
  EXPECT_EQ(sr->flipX, c.expectedFlip) << c.what;
}

// The longer axis wins: (0.5, 3) faces up, and the tie (2, 2) goes to the side. With two
// directions only x counts, so a target straight above offers no side and the starting direction
// (0, -1) stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, Facing,
    ::testing::Values(FacingCase{"right", true, {3, 0}, {1, 0}, false},
                      FacingCase{"left flips", true, {-3, 0}, {-1, 0}, true},
                      FacingCase{"up", true, {0.5f, 3}, {0, 1}, false},
                      FacingCase{"down", true, {0, -3}, {0, -1}, false},
                      FacingCase{"diagonal tie faces sideways", true, {2, 2}, {1, 0}, false},
                      FacingCase{"two-directional drops y", false, {-2, 1}, {-1, 0}, true},
                      FacingCase{"two-directional straight up keeps the old facing", false, {0, 3}, {0, -1}, false}));

TEST_F(HeroActor, AnimatorGetsMovementFloats) {
  // The content types have to be registered before the controller can be loaded by its path.
  Dunmarrow::World::RegisterContentTypes();
  Dunmarrow::Actors::RegisterContentTypes();
  HeroController* hero = MakeHero(&stats_);
  auto* anim = hero->gameObject()->AddComponent<engine::Animator>();
  ASSERT_TRUE(anim->LoadController("Animations/Hero"));
  hero->animator = anim;
  Frames(10);  // walking right to the idle point
  EXPECT_FLOAT_EQ(anim->GetFloat("MoveX"), 1);
  EXPECT_FLOAT_EQ(anim->GetFloat("MoveY"), 0);
  EXPECT_NEAR(anim->GetFloat("MoveMagnitude"), 7.5f, 0.01f);
  EXPECT_EQ(anim->CurrentStateName(), "Walk");

  // Deactivating zeroes the movement value at once, without waiting for a frame. The ten frames
  // that follow show that the hero also stays where it is.
  hero->SetActiveState(false);
  EXPECT_EQ(anim->GetFloat("MoveMagnitude"), 0);
  const float x = hero->gameObject()->position().x;
  Frames(10);
  EXPECT_FLOAT_EQ(hero->gameObject()->position().x, x);
  EXPECT_EQ(anim->GetFloat("MoveMagnitude"), 0);
}

// ---- Walking on without tasks ----

TEST_F(HeroActor, IdlePointMovesOnlyWhenCloseAndAlwaysFromTheHero) {
  HeroController* hero = MakeHero(&stats_, {2, 3});
  Frames(1);
  ASSERT_NE(hero->IdleWalkTarget(), nullptr);
  EXPECT_EQ(hero->IdleWalkTarget()->name(), "IdleWalkTarget");
  // The point is placed 5 units to the right of the hero at the same height: from (2, 3) that is
  // (7, 3).
  EXPECT_FLOAT_EQ(hero->IdleWalkTarget()->position().x, 7);
  EXPECT_FLOAT_EQ(hero->IdleWalkTarget()->position().y, 3);
  EXPECT_FLOAT_EQ(hero->Agent()->maxSpeed, 7.5f);
  std::vector<float> points{7};
  for (int i = 0; i < 240; ++i) {
    Frames(1);
    const float px = hero->IdleWalkTarget()->position().x;
    // The point stands still between moves, so an exact comparison is enough to notice a new one.
    if (px != points.back()) {
      const float heroX = hero->gameObject()->position().x;
      EXPECT_GE(px - 5, heroX - 1.0f - 1e-3f);  // moved once the hero came within 1
      // Measured from the hero, not from the old point. The margin covers the 0.125 units the hero
      // may walk within the same frame.
      EXPECT_NEAR(px, heroX + 5, 0.2f);
      points.push_back(px);
    }
  }
  // Each point is reached after about 4 units, from 5 away to within 1. The 30 units walked in 240
  // frames therefore give several moves, and four entries including the first is a low bar.
  EXPECT_GE(points.size(), 4u);
  EXPECT_GT(hero->gameObject()->position().x, 20);  // 4 seconds at 7.5
}

// ---- Task work ----

TEST_F(HeroActor, WalksArrivesOnceAndWorksUntilDone) {
  HeroController* hero = MakeHero(&stats_);
  CountingTask* task = PlaceTask({3, 0});
  task->ticksToComplete = 30;
  hero->SetTask(task);
  EXPECT_EQ(hero->CurrentTask(), task);
  Frames(2);
  EXPECT_EQ(hero->state(), State::MovingToTask);
  EXPECT_TRUE(hero->Agent()->canMove);
  // Enough to arrive after about 24 frames but too few for the 30 ticks, so the task is still
  // running here. The next 40 frames finish it.
  Frames(40);
  EXPECT_EQ(task->arrivals, 1);
  EXPECT_NEAR(hero->gameObject()->position().x, 3, 0.35f);
  Frames(40);
  EXPECT_TRUE(task->done);
  EXPECT_EQ(task->ticks, 30);  // no tick once complete
  EXPECT_EQ(hero->CurrentTask(), nullptr);
  EXPECT_EQ(hero->state(), State::Idle);
  // Checked again after completion, since working on the task and dropping it must not count as
  // another arrival.
  EXPECT_EQ(task->arrivals, 1);
}

TEST_F(HeroActor, BlockingTaskStopsTheAgentAndTheNextWalkFreesIt) {
  HeroController* hero = MakeHero(&stats_);
  CountingTask* first = PlaceTask({2, 0});
  hero->SetTask(first);
  Frames(30);
  EXPECT_EQ(hero->state(), State::PerformingTask);
  EXPECT_FALSE(hero->Agent()->canMove);
  CountingTask* second = PlaceTask({6, 0});
  // The first task is unfinished and had stopped the agent. Taking a new one must release the
  // agent, or the hero would be stuck in MovingToTask without moving.
  hero->SetTask(second);
  Frames(2);
  EXPECT_EQ(hero->state(), State::MovingToTask);
  EXPECT_TRUE(hero->Agent()->canMove);
}

TEST_F(HeroActor, NonBlockingTaskLetsTheAgentMove) {
  HeroController* hero = MakeHero(&stats_);
  CountingTask* task = PlaceTask({1, 0});
  // The counterpart of the blocking case: the state is the same, but the agent keeps its freedom
  // to move during the work.
  task->blocks = false;
  hero->SetTask(task);
  Frames(30);
  EXPECT_EQ(hero->state(), State::PerformingTask);
  EXPECT_TRUE(hero->Agent()->canMove);
}

TEST_F(HeroActor, TaskCompletedOnArrivalIsNotTicked) {
  HeroController* hero = MakeHero(&stats_);
  CountingTask* task = PlaceTask({1, 0});
  // The task is complete as soon as OnArrival returns, so the hero has to ask IsComplete before
  // the first tick.
  task->completeOnArrival = true;
  hero->SetTask(task);
  Frames(30);
  EXPECT_EQ(task->arrivals, 1);
  EXPECT_EQ(task->ticks, 0);
  EXPECT_EQ(hero->CurrentTask(), nullptr);
}

TEST_F(HeroActor, DestroyedTaskReadsAsNone) {
  HeroController* hero = MakeHero(&stats_);
  CountingTask* task = PlaceTask({4, 0});
  hero->SetTask(task);
  Frames(2);
  // Nobody clears the task on the hero. It has to notice by itself that the object is gone and
  // fall back to Idle.
  engine::Destroy(task->gameObject());
  Frames(2);
  EXPECT_EQ(hero->CurrentTask(), nullptr);
  EXPECT_EQ(hero->state(), State::Idle);
}

TEST_F(HeroActor, SetDestinationReachedCountsAsArrival) {
  HeroController* hero = MakeHero(&stats_);
  // At 0.125 units a frame this is some 400 frames away, so an arrival after two frames can only
  // come from SetDestinationReached.
  CountingTask* task = PlaceTask({50, 0});
  hero->SetTask(task);
  Frames(1);
  hero->SetDestinationReached();
  Frames(1);
  EXPECT_EQ(task->arrivals, 1);
  EXPECT_EQ(hero->state(), State::PerformingTask);
}

TEST_F(HeroActor, WorkSpeedFollowsTheBuffsOnlyWhileWorking) {
  Dunmarrow::World::RegisterContentTypes();
  Dunmarrow::Actors::RegisterContentTypes();
  FakeBuffs buffs;
  buffs.task = 2;
  HeroController* hero = MakeHero(&stats_);
  auto* anim = hero->gameObject()->AddComponent<engine::Animator>();
  anim->LoadController("Animations/Hero");
  hero->animator = anim;
  CountingTask* task = PlaceTask({1, 0});
  hero->SetTask(task);
  // After two frames the hero has covered a quarter of a unit and is still walking, so the task
  // buff must not show yet. Once it works, the animator runs at the buff's factor of 2.
  Frames(2);
  EXPECT_FLOAT_EQ(anim->speed, 1);
  Frames(30);
  EXPECT_EQ(hero->state(), State::PerformingTask);
  EXPECT_FLOAT_EQ(anim->speed, 2);
}

TEST_F(HeroActor, ReEnableForgetsTaskAndState) {
  HeroController* hero = MakeHero(&stats_);
  CountingTask* task = PlaceTask({1, 0});
  hero->SetTask(task);
  Frames(30);
  ASSERT_EQ(hero->state(), State::PerformingTask);
  hero->gameObject()->SetActive(false);
  // The idle point belongs to the enabled hero: it goes when the hero is disabled, and enabling
  // makes a new one before any frame has run.
  EXPECT_EQ(hero->IdleWalkTarget(), nullptr);
  hero->gameObject()->SetActive(true);
  EXPECT_EQ(hero->CurrentTask(), nullptr);
  EXPECT_EQ(hero->state(), State::Idle);
  EXPECT_NE(hero->IdleWalkTarget(), nullptr);
}

TEST_F(HeroActor, FirstShotIsReadyAtOnceAfterEnable) {
  up_.Add("Attack Rate", 2, 0);
  HeroController* hero = MakeHero(&stats_);
  // Moves the clock on, so that the value checked below must have been set by the second enable
  // and not left over from creation.
  Seconds(1);
  hero->gameObject()->SetActive(false);
  hero->gameObject()->SetActive(true);
  // A rate of 2 attacks a second means 0.5 seconds between shots. Dating the last one half a
  // second back makes the next one due now.
  EXPECT_FLOAT_EQ(hero->LastAttack(), engine::Time::time() - 0.5f);
}

// ---- Reports and the distance display ----

TEST_F(HeroActor, ReportsPositionAndLetsDistanceBuffsExpire) {
  FakeBuffs buffs;
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  tracker->RunInProgress = true;
  MakeHero(&stats_);
  Frames(5);
  // One distance report for each of the five frames, while the resume call comes only once.
  EXPECT_EQ(buffs.distances.size(), 5u);
  EXPECT_EQ(buffs.resumes, 1);
}

TEST_F(HeroActor, DistanceDisplayShownOnEnable) {
  auto* ui = engine::GameObject::Create("MapUI")->AddComponent<FakeMapUI>();
  MakeHero(&stats_, {4, 0});
  // No frame has run yet, so the single entry comes from enabling the hero. Its value is the
  // hero's x of 4.
  ASSERT_EQ(ui->shown.size(), 1u);
  EXPECT_FLOAT_EQ(ui->shown[0], 4);
}

// ---- The overlay of the main hero ----

struct OverlayCase {
  const char* what;
  std::vector<Dunmarrow::Services::BuffEffect> effects;
  bool shown;
};
class Overlay : public HeroActor, public ::testing::WithParamInterface<OverlayCase> {};
TEST_P(Overlay, ShownWhileADistanceBuffRuns) {
  using T = Dunmarrow::Services::BuffEffectType;
  (void)T::MaxDistanceIncrease;
  FakeBuffs buffs;
  HeroController* hero = MakeHero(&stats_);
  auto* overlayGo = engine::GameObject::Create("Overlay", hero->gameObject());
  auto* overlay = overlayGo->AddComponent<engine::Animator>();
  hero->autoBuffAnimator = overlay;
  // The animator was assigned after the hero was made, so a notification is needed to bring the
  // overlay in line. With no effects that means hidden.
  Harrowick::SaveData::StaticReferences::NotifyAutoBuffChanged();
  EXPECT_FALSE(overlayGo->activeSelf());
  buffs.effects = GetParam().effects;
  // Changing the list does nothing by itself; the hero looks at the effects when this notification
  // arrives.
  Harrowick::SaveData::StaticReferences::NotifyAutoBuffChanged();
  EXPECT_EQ(overlayGo->activeSelf(), GetParam().shown) << GetParam().what;
  buffs.effects.clear();
  Harrowick::SaveData::StaticReferences::NotifyAutoBuffChanged();
  EXPECT_FALSE(overlayGo->activeSelf());
}
using Dunmarrow::Services::BuffEffectType;
// Either kind of distance effect shows the overlay, but only with a value above 0 in these cases.
// A strong effect of another kind leaves it hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overlay,
    ::testing::Values(OverlayCase{"distance increase", {{BuffEffectType::MaxDistanceIncrease, 10}}, true},
                      OverlayCase{"distance percent", {{BuffEffectType::MaxDistancePercent, 5}}, true},
                      OverlayCase{"zero value", {{BuffEffectType::MaxDistanceIncrease, 0}}, false},
                      OverlayCase{"other kinds", {{BuffEffectType::DamagePercent, 50}}, false}));

}  // namespace
