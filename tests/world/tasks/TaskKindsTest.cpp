// The gathering kinds built from their templates: how each looks while and after it is worked.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/Sprites.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/audio/HeroAudio.h"
#include "world/audio/AudioManager.h"
#include "world/audio/SfxPlayer.h"
#include "world/tasks/DepletedSpritePicker.h"
#include "world/tasks/FarmingTask.h"
#include "world/tasks/FishingTask.h"
#include "world/tasks/MiningTask.h"
#include "world/tasks/OpenChestTask.h"
#include "world/tasks/TaskTemplates.h"
#include "world/tasks/TaskTestSupport.h"
#include "world/tasks/WoodcuttingTask.h"

namespace task_test {
namespace {

using Dunmarrow::Tasks::DepletedSpritePicker;
using Dunmarrow::Tasks::FarmingTask;
using Dunmarrow::Tasks::FishingTask;
using Dunmarrow::Tasks::MiningTask;
using Dunmarrow::Tasks::OpenChestTask;
using Dunmarrow::Tasks::TaskTemplates;
using Dunmarrow::Tasks::WoodcuttingTask;
using Harrowick::Utilities::Pooling::PoolManager;

// Fixture shared by all the kinds. TaskWorld supplies the content, pools and task data, Build
// turns a template into an active object, and Work drives that object frame by frame. The tests
// call StartTask and then OnArrival before the first tick, so progress is measured from arrival.
class TaskKindsTest : public TaskWorld {
 protected:
  // An object of the template with a task asset of the given duration.
  template <typename T>
  T* Build(TaskTemplates::Settings s, float duration) {
    // The fixture owns the asset made here until the test ends, so callers only have to keep the
    // returned task pointer.
    TaskData* data = MakeData(50, duration);
    engine::GameObject* go = TaskTemplates::Build(*data, s, "Test " + s.kind);
    go->SetActive(true);
    T* task = go->GetComponent<T>();
    EXPECT_NE(task, nullptr);
    task->enableAutoRemovalWhenBehind = false;
    return task;
  }
  // Ticks 1/60 s frames for `seconds` of game time.
  template <typename T>
  void Work(T* task, double seconds, HeroBase* hero = nullptr) {
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 1.1 s gives 66 frames, and 0.27 s (16.2) gives 16.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    // Time advances before each tick, and the loop ends as soon as the task completes. Asking for
    // slightly more time than the task needs therefore never ticks a finished task.
    for (int i = 0; i < frames && !task->IsComplete(); ++i) {
      Frames(1);
      task->Tick(hero);
    }
  }
  static const engine::Sprite* S(const std::string& id) { return engine::Sprites::Get(id); }

  // Four growth stages, numbered 0 to 3, the smallest set with which a plot changes its look. The
  // test for short lists cuts this down to three.
  static TaskTemplates::Settings Plot() {
    TaskTemplates::Settings s;
    s.kind = "Farming";
    s.bedSprite = "tasks:farm_plot_empty";
    for (int i = 0; i < 4; ++i) s.stages.push_back("tasks:farm_plot_wheat_" + std::to_string(i));
    return s;
  }
  // Five frames, from closed (0) to fully open (4).
  static TaskTemplates::Settings Chest() {
    TaskTemplates::Settings s;
    s.kind = "Chest";
    for (int i = 0; i < 5; ++i) s.stages.push_back("tasks:chest_" + std::to_string(i));
    return s;
  }
};

TEST_F(TaskKindsTest, AFelledTreeLeavesItsStumpStanding) {
  TaskTemplates::Settings s;
  s.kind = "Woodcutting";
  s.sprite = "tasks:oak_tree";
  s.finishedSprite = "tasks:oak_stump";
  auto* tree = Build<WoodcuttingTask>(s, 1.0f);
  EXPECT_EQ(tree->Target()->name(), "WalkPoint");
  EXPECT_TRUE(tree->BlocksMovement());
  TaskController* list = MakeList();
  // The tree has to be on a list before it is worked, because the checks below cover what the list
  // does on completion: it drops the entry but leaves the object active with its task component
  // disabled.
  list->AddRuntimeTaskObject(tree->gameObject());
  tree->StartTask();
  tree->OnArrival(nullptr);
  Work(tree, 1.1);
  ASSERT_TRUE(tree->IsComplete());
  EXPECT_EQ(tree->spriteRenderer->currentSprite(), S("tasks:oak_stump"));
  EXPECT_TRUE(tree->IsExhausted());
  EXPECT_EQ(list->TaskCount(), 0);
  EXPECT_TRUE(tree->gameObject()->activeSelf());
  EXPECT_FALSE(tree->enabled());
  // Placed again (as a pool would): the tree is whole.
  tree->setEnabled(true);
  // Enabling the component is enough to restore the sprite and clear both the exhausted and
  // complete states; no other reset call is made.
  EXPECT_EQ(tree->spriteRenderer->currentSprite(), S("tasks:oak_tree"));
  EXPECT_FALSE(tree->IsExhausted());
  EXPECT_FALSE(tree->IsComplete());
}

TEST_F(TaskKindsTest, DepletedSpritesAreChosenEvenly) {
  const engine::Sprite* single = S("tasks:rock_depleted");
  const std::vector<const engine::Sprite*> options{S("tasks:ore_vein_depleted"), S("tasks:oak_stump")};
  std::map<const engine::Sprite*, int> counts;
  // The single sprite and the two options form one pool of three, so 3000 picks should give about
  // 1000 each. The spread of such a count is about 26, which makes a tolerance of 150 wide enough
  // for unseeded draws.
  for (int i = 0; i < 3000; ++i) ++counts[DepletedSpritePicker::Pick(single, options)];
  ASSERT_EQ(counts.size(), 3u);
  for (auto& [sprite, n] : counts) EXPECT_NEAR(n, 1000, 150);
  EXPECT_EQ(DepletedSpritePicker::Pick(nullptr, {}), nullptr);
  EXPECT_EQ(DepletedSpritePicker::Pick(single, {}), single);
  // Scripted last so that the counts above use ordinary draws. A draw close to 1 must still give a
  // valid index: 0.99 over two options is 1.98, which truncates to 1, the last one.
  engine::Random::Script({0.99f});
  EXPECT_EQ(DepletedSpritePicker::Pick(nullptr, options), options[1]);
}

TEST_F(TaskKindsTest, ARockWithoutDepletedSpritesKeepsItsLook) {
  TaskTemplates::Settings s;
  s.kind = "Mining";
  s.sprite = "tasks:rock_iron";
  auto* rock = Build<MiningTask>(s, 0.0f);
  rock->StartTask();
  rock->OnArrival(nullptr);
  // With a duration of zero, one tick completes the work without any frame having passed. The rock
  // still counts as depleted although it has no sprite to show for it.
  rock->Tick(nullptr);
  ASSERT_TRUE(rock->IsComplete());
  EXPECT_TRUE(rock->IsDepleted());
  EXPECT_EQ(rock->spriteRenderer->currentSprite(), S("tasks:rock_iron"));
}

struct GrowthCase {
  float buffSpeed;
  std::vector<float> stageTimes;  // seconds at which stages 1, 2, 3 show, then the harvest
};

class FarmGrowthTest : public TaskKindsTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(FarmGrowthTest, GrowthStagesFollowTheScaledWork) {
  FakeBuffs buffs;
  // Set before the plot is built. The fake registers itself as the buff manager in its constructor
  // and unregisters at the end of the test, so it must stay in scope while the plot is worked.
  buffs.task = GetParam().buffSpeed;
  auto* plot = Build<FarmingTask>(Plot(), 8.0f);
  plot->StartTask();
  plot->OnArrival(nullptr);
  EXPECT_TRUE(plot->wetSpriteRenderer->enabled());
  const auto& t = GetParam().stageTimes;
  double elapsed = 0;
  for (int stage = 1; stage <= 3; ++stage) {
    // Each boundary is probed 0.05 s before and after. For a stage due at 2 s, 117 frames reach
    // 1.95 s and 6 more reach 2.05 s; elapsed then holds 2.05, so the next wait is 1.9 s.
    Work(plot, t[static_cast<size_t>(stage - 1)] - elapsed - 0.05);
    EXPECT_EQ(plot->CurrentStage(), stage - 1) << "just before stage " << stage;
    Work(plot, 0.1);
    EXPECT_EQ(plot->CurrentStage(), stage);
    EXPECT_EQ(plot->spriteRenderer->currentSprite(), plot->growthStages[static_cast<size_t>(stage)]);
    elapsed = t[static_cast<size_t>(stage - 1)] + 0.05;
  }
  Work(plot, t[3] - elapsed + 0.05);
  EXPECT_TRUE(plot->IsComplete());
  EXPECT_FALSE(plot->spriteRenderer->enabled());
  EXPECT_FALSE(plot->wetSpriteRenderer->enabled());
  EXPECT_TRUE(plot->IsExhausted());
}

// Eight seconds over four equal stages is 2 s per stage; a speed multiplier of 2 halves that to 1
// s and the harvest to 4 s.
INSTANTIATE_TEST_SUITE_P(Cases, FarmGrowthTest,
                         ::testing::Values(GrowthCase{1, {2, 4, 6, 8}}, GrowthCase{2, {1, 2, 3, 4}}));

TEST_F(TaskKindsTest, APlotWithFewerThanFourStagesNeverChangesItsSprite) {
  TaskTemplates::Settings s = Plot();
  s.stages.resize(3);
  auto* plot = Build<FarmingTask>(s, 2.0f);
  const engine::Sprite* before = plot->spriteRenderer->currentSprite();
  plot->StartTask();
  plot->OnArrival(nullptr);
  // Stops 0.1 s short of completion, late enough for several stage changes to have shown, yet with
  // the plot still unfinished so that it can be interrupted.
  Work(plot, 1.9);
  EXPECT_EQ(plot->spriteRenderer->currentSprite(), before);
  plot->OnInterrupt(nullptr);
  EXPECT_FALSE(plot->wetSpriteRenderer->enabled());
}

TEST_F(TaskKindsTest, AChestOpensOverItsLastHalfSecondAndCreaksOnce) {
  // The creak is the chest clip of the audio manager, played through the opening hero's sounds.
  const auto creak = engine::AudioClip::FromSamples("Creak", std::vector<float>(4410, 0.1f), 1, 44100);
  Dunmarrow::Audio::SfxPlayer::Init();
  auto* audio = engine::GameObject::Create("AudioManager")->AddComponent<Dunmarrow::Audio::AudioManager>();
  // With a single clip in the list, whichever one is chosen can be recognised by its pointer.
  audio->chestOpenClips = {creak.get()};
  HeroController* hero = MakeHero();
  hero->gameObject()->AddComponent<Dunmarrow::Hero::HeroAudio>();
  auto* chest = Build<OpenChestTask>(Chest(), 3.0f);
  int creaks = 0;
  const auto heard = [&] {
    for (const auto& shot : Dunmarrow::Audio::SfxPlayer::source()->oneShots())
      if (shot.clip == creak.get()) return true;
    return false;
  };
  // Unlike Work, this keeps running frames after the chest completes, so a late sound would be
  // noticed too. A creak is counted only on the frame where the clip goes from unheard to heard,
  // not on each frame it stays listed.
  const auto work = [&](double seconds) {
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      const bool before = heard();
      Frames(1);
      if (!chest->IsComplete()) chest->Tick(hero);
      if (!before && heard()) ++creaks;
    }
  };
  chest->StartTask();
  chest->OnArrival(hero);
  // 147 frames leave 0.55 s of the 3 s, just outside the opening window, so no frame has been
  // chosen and the index is still -1.
  work(2.45);
  EXPECT_EQ(chest->CurrentFrameIndex(), -1);
  EXPECT_FALSE(chest->PlayedOpenSfx());
  EXPECT_EQ(creaks, 0);
  work(0.1);  // 2.55 s
  EXPECT_EQ(creaks, 1);
  EXPECT_EQ(chest->CurrentFrameIndex(), 0);
  // 16 more frames bring the total to 169, or 0.317 s into the window. Five frames over 0.5 s last
  // 0.1 s each, hence index 3.
  work(0.27);  // about 2.82 s: past 0.3 s into the window of 0.5 s
  EXPECT_EQ(chest->CurrentFrameIndex(), 3);
  EXPECT_EQ(chest->spriteRenderer->currentSprite(), S("tasks:chest_3"));
  chest->OnInterrupt(hero);
  EXPECT_EQ(chest->spriteRenderer->currentSprite(), S("tasks:chest_0"));
  chest->OnArrival(hero);  // resumes where it stopped
  // Only 11 of these 18 frames are needed to reach 3 s. Had the interruption discarded the
  // progress, the chest would still be closed here.
  work(0.3);
  EXPECT_TRUE(chest->IsComplete());
  EXPECT_EQ(creaks, 1);
  EXPECT_EQ(chest->spriteRenderer->currentSprite(), S("tasks:chest_4"));
}

TEST_F(TaskKindsTest, AShortChestStartsOpeningAtOnce) {
  auto* chest = Build<OpenChestTask>(Chest(), 0.3f);
  chest->StartTask();
  chest->OnArrival(nullptr);
  // The whole duration is shorter than the opening window, so the very first tick must play the
  // sound and show frame 0 instead of skipping ahead.
  Work(chest, 1.0 / 60.0);
  EXPECT_TRUE(chest->PlayedOpenSfx());
  EXPECT_EQ(chest->CurrentFrameIndex(), 0);
}

TEST_F(TaskKindsTest, AnInterruptedFishSetsNoTriggerAndIdles) {
  TaskTemplates::Settings s;
  s.kind = "Fishing";
  s.sprite = "tasks:fishing_spot_0";
  auto* spot = Build<FishingTask>(s, 5.0f);
  HeroController* hero = MakeHero();
  auto* animator = hero->gameObject()->AddComponent<engine::Animator>();
  ASSERT_TRUE(animator->LoadController("Animations/Hero"));
  // The animator must be assigned before OnArrival, which starts the kind's animation on the hero.
  hero->animator = animator;
  spot->StartTask();
  spot->OnArrival(hero);
  EXPECT_EQ(animator->CurrentStateName(), "Fishing");
  spot->OnInterrupt(hero);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_FALSE(animator->IsTriggerSet("CatchFish"));
  EXPECT_FALSE(spot->StaysAsSceneryWhenRemoved());
}

TEST_F(TaskKindsTest, ArrivalPlaysTheKindsAnimationAndCompletionSetsItsTrigger) {
  TaskTemplates::Settings s;
  s.kind = "Mining";
  s.sprite = "tasks:rock_stone";
  s.finishedSprite = "tasks:rock_depleted";
  auto* rock = Build<MiningTask>(s, 0.5f);
  HeroController* hero = MakeHero();
  auto* animator = hero->gameObject()->AddComponent<engine::Animator>();
  ASSERT_TRUE(animator->LoadController("Animations/Hero"));
  hero->animator = animator;
  rock->StartTask();
  rock->OnArrival(hero);
  EXPECT_EQ(animator->CurrentStateName(), "Mining");
  EXPECT_TRUE(rock->progressBar->gameObject()->activeSelf());
  // Ticks come first here and no frame follows the completing one, so the trigger is checked
  // before the animator gets another update. The cap of 60 passes bounds the loop at about twice
  // the 0.5 s of work.
  for (int i = 0; i < 60 && !rock->IsComplete(); ++i) {
    rock->Tick(hero);
    if (!rock->IsComplete()) Frames(1);
  }
  ASSERT_TRUE(rock->IsComplete());
  EXPECT_TRUE(animator->IsTriggerSet("StopMining"));
  EXPECT_EQ(rock->spriteRenderer->currentSprite(), S("tasks:rock_depleted"));
}

}  // namespace
}  // namespace task_test
