// A hand-made map: a scanned walking grid with a wall, a task list with a few real task kinds,
// the inventory and the statistics. The main hero walks to the nearest task, works it for its
// duration, the drops reach the inventory with a floating text, the statistics count it, and
// he goes on to the next one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Camera.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/Sprites.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/HeroTestFakes.h"
#include "world/fx/FloatingText.h"
#include "world/fx/WorldText.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/tasks/BaseTask.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/TaskTemplates.h"

using namespace hero_test;
using Dunmarrow::Hero::HeroBase;
using Dunmarrow::Hero::HeroController;
using Dunmarrow::Hero::HeroStatSystem;
using Dunmarrow::Stats::GameplayStatTracker;
using Dunmarrow::Tasks::BaseTask;
using Dunmarrow::Tasks::TaskController;
using Dunmarrow::Upgrades::ResourceManager;

namespace {

// The fixture shared by the scenario tests: SetUp readies the static registries and builds the
// map, and the tests then let frames run and look at the hero, the inventory and the statistics.
// The raw pointers below refer to objects of the runtime world, so they are of use between SetUp
// and TearDown.
class HeroScenario : public testing_support::TestWorld {
 protected:
  // The order matters. The content types and task templates are registered, and the upgrade values
  // set, before BuildMap asks for prefabs and loads the hero's stats.
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    HeroStatSystem::ResetForTests();
    Dunmarrow::Tasks::TaskTemplates::RegisterAll();
    up_.Add("Move Speed", 5, 0);  // 4.5 units per second
    up_.Add("Health", 30, 0);
    BuildMap();
  }
  // The render target goes first, while the world is still up. The pool's statics are reset after
  // the world is torn down, so that the next test does not get objects of this one.
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    engine::Sprites::Clear();
  }

  // Takes the task from the pool, puts it in position and under the map before it is switched on,
  // and then lists it. An unknown prefab fails the test but returns null, which TaskOn passes on.
  engine::GameObject* Place(const std::string& prefab, engine::Vec2 at) {
    const engine::Prefab* p = rt().GetPrefab(prefab);
    EXPECT_NE(p, nullptr) << prefab;
    if (!p) return nullptr;
    engine::GameObject* go = Harrowick::Utilities::Pooling::PoolManager::Get(*p);
    go->setPosition(at);
    go->SetParent(map_);
    go->SetActive(true);
    // The tests count finished tasks, so a task must not drop out of the list because of where the
    // hero stands.
    if (auto* t = go->GetComponent<BaseTask>()) t->enableAutoRemovalWhenBehind = false;
    list_->AddTaskObject(go);
    return go;
  }

  // Lays one sprite on each whole-number cell, both ends included: -4 to 28 by -6 to 6 makes 33 x
  // 13 = 429 tiles. They carry no collider, so they are there for the rendered frames and not for
  // the walking grid.
  void Ground(int x0, int x1, int y0, int y1) {
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) {
        auto* g = engine::GameObject::Create("Ground", map_);
        g->setPosition({static_cast<float>(x), static_cast<float>(y)});
        auto* sr = g->AddComponent<engine::SpriteRenderer>();
        // In C++ the remainder of a negative number is negative or zero, hence the second step
        // that brings it back into range. At (-4, -3) the sum -7 gives -2, then 3, so no flowers;
        // -31 % 3 gives -1, then 2, so the tile is "tiles:grass_center_2".
        sr->setSprite((((x + y) % 5 + 5) % 5 == 0) ? "tiles:grass_flowers_0" : "tiles:grass_center_" + std::to_string(((x * 7 + y) % 3 + 3) % 3));
        sr->setSortingLayer("Terrain");
      }
  }

  // Builds in an order the parts depend on: the list, inventory and tracker, then the wall, the
  // scan of the grid, the tasks and at last the hero.
  void BuildMap() {
    {
      engine::ActivationBatch batch;
      map_ = engine::GameObject::Create("Map");
      list_ = map_->AddComponent<TaskController>();
      inventory_ = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
      tracker_ = engine::GameObject::Create("GameplayStatTracker")->AddComponent<GameplayStatTracker>();
    }
    tracker_->BeginRun(nullptr);

    // A wall across the straight line to the first task: the hero has to walk round it.
    auto* wall = engine::GameObject::Create("Wall", map_);
    wall->layer = engine::Layers::Blocking;
    wall->setPosition({4, 1});
    // One unit wide and four high around (4, 1), so it covers x 3.5 to 4.5 and y -1 to 3. The hero
    // starts at y 1 and the first task stands at y 1, so the straight way is shut.
    wall->AddComponent<engine::BoxCollider2D>(engine::Vec2{1, 4});
    // Looks only: these children have a sprite and no collider, and the box above does the
    // blocking.
    for (float y : {-0.6f, 0.7f, 2.0f}) {
      auto* look = engine::GameObject::Create("Wall rock", wall);
      look->setLocalPosition({0, y});
      auto* sr = look->AddComponent<engine::SpriteRenderer>();
      sr->setSprite("tasks:rock_stone");
      sr->setSortingLayer("Characters");
    }

    auto* pf = engine::GameObject::Create("Pathfinder", map_)->AddComponent<engine::Pathfinder>();
    engine::GridGraph& g = pf->AddGridGraph();
    // 36 by 14 cells of one unit around (12, 0) reach from x -6 to 30 and y -7 to 7, which takes
    // in the hero's start, the wall and the three tasks.
    g.center = {12, 0};
    g.SetDimensions(36, 14, 1.0f);
    g.collisionDiameter = 0.8f;
    // The scan has to follow the wall, since a collider added afterwards would not be in the
    // scanned grid.
    pf->Scan();

    Ground(-4, 28, -6, 6);
    // From the hero's start at (0, 1) the distances are 8, about 13.6 and about 24. From the first
    // tree the rock is about 6.4 away and the far tree about 16, so nearest first means oak, rock,
    // far.
    oak_ = Place("Oak Tree", {8, 1});
    rock_ = Place("Stone Rock", {13, -3});
    far_ = Place("Oak Tree", {24, 2});

    // The hero, last, so the task list finds him when it wakes.
    {
      engine::ActivationBatch batch;
      engine::GameObject* go = engine::GameObject::Create("Hero", map_);
      go->setPosition({0, 1});
      go->AddComponent<engine::PathAgent>();
      go->AddComponent<engine::PathDestinationSetter>();
      go->AddComponent<Dunmarrow::Hero::HeroHealth>();
      auto* anim = go->AddComponent<engine::Animator>();
      anim->LoadController("Animations/Hero");
      auto* sr = go->AddComponent<engine::SpriteRenderer>();
      sr->setSortingLayer("Characters");
      hero_ = go->AddComponent<HeroController>();
      hero_->stats = engine::ContentDatabase::LoadOne<Dunmarrow::Hero::HeroStats>("Hero/Hero Stats");
      hero_->animator = anim;
      hero_->spriteRenderer = sr;
    }
    // The list must know the hero before it is reset, because the tests expect him to have claimed
    // a task one frame later.
    list_->hero = hero_;
    list_->ResetTasks(false);
  }

  // Null in, null out, so a prefab that failed to load shows up as a failed assertion and not as a
  // crash.
  BaseTask* TaskOn(engine::GameObject* go) { return go ? go->GetComponent<BaseTask>() : nullptr; }
  double Amount(const std::string& resource) { return inventory_->GetAmount(ResourceManager::Find(resource)); }

  // Frames until `done` or `limit` seconds of game time.
  template <typename Pred>
  bool RunUntil(Pred done, float limit) {
    const float end = engine::Time::time() + limit;
    // A frame runs before the first check, so `done` does not see the starting state. It is called
    // once a frame, which lets a predicate gather values as it goes, and the frame that crosses
    // the limit is still checked.
    while (engine::Time::time() < end) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }

  void RenderTo(const std::string& file, engine::Vec2 centre) {
    auto& r = engine::Renderer2D::Instance();
    // A failed assertion here leaves this helper but not the test that called it.
    ASSERT_TRUE(r.CreateOffscreen(480, 270));
    auto* camGo = engine::GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->setPosition(centre);
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 5;
    engine::RenderSystem::RenderFrame();
    const auto out = std::filesystem::temp_directory_path() / file;
    EXPECT_TRUE(r.SavePng(out.string()));
    // The camera goes again so that a second picture in the same test does not find two objects
    // tagged as the main camera.
    engine::Destroy(camGo);
  }

  FakeUpgrades up_;
  engine::GameObject* map_ = nullptr;
  TaskController* list_ = nullptr;
  ResourceManager* inventory_ = nullptr;
  GameplayStatTracker* tracker_ = nullptr;
  HeroController* hero_ = nullptr;
  engine::GameObject *oak_ = nullptr, *rock_ = nullptr, *far_ = nullptr;
};

TEST_F(HeroScenario, WalksToTheNearestTaskWorksItAndCollectsTheDrops) {
  ASSERT_NE(hero_->stats, nullptr);
  ASSERT_NE(TaskOn(oak_), nullptr);
  Frames(1);
  EXPECT_EQ(hero_->CurrentTask(), TaskOn(oak_));  // nearest first
  EXPECT_EQ(hero_->state(), HeroBase::State::MovingToTask);
  EXPECT_EQ(TaskOn(oak_)->ClaimedBy(), hero_);

  // Walking: round the wall, never through it.
  float maxAbsDy = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        const engine::Vec2 p = hero_->gameObject()->position();
        // Measures while he is level with the wall, within half a unit of x 4. The wall ends 2
        // units above and below y 1, so passing it at y 3.5 records 2.5, while walking through
        // would leave the value near 0.
        if (std::fabs(p.x - 4) < 0.5f) maxAbsDy = std::max(maxAbsDy, std::fabs(p.y - 1));
        return hero_->state() == HeroBase::State::PerformingTask;
      },
      10));
  EXPECT_GT(maxAbsDy, 2.0f) << "the hero must have gone round the wall";
  const engine::Vec2 workPos = hero_->gameObject()->position();
  // The walk point is what Target returns, which need not be the position of the task's own
  // object.
  const engine::Vec2 walkPoint = TaskOn(oak_)->Target()->position();
  EXPECT_LT(engine::Vec2::Distance(workPos, walkPoint), 0.5f);
  EXPECT_EQ(hero_->Animator()->CurrentStateName(), "Chopping");
  EXPECT_FALSE(hero_->Agent()->canMove);

  // Working for the task's duration.
  const float started = engine::Time::time();
  const float duration = TaskOn(oak_)->taskData->taskDuration;
  // Completion is seen at the end of a frame, so the measured time can run slightly over the
  // duration; the check below allows 0.1 seconds.
  ASSERT_TRUE(RunUntil([&] { return tracker_->TasksCompleted == 1; }, duration + 2));
  const float worked = engine::Time::time() - started;
  EXPECT_NEAR(worked, duration, 0.1f);
  EXPECT_LT(engine::Vec2::Distance(hero_->gameObject()->position(), workPos), 0.01f);  // stood still

  // The drops, their floating text and the statistics.
  EXPECT_GE(Amount("Oak Log"), 1.0);
  std::vector<std::string> texts;
  for (auto* ft : rt().FindObjectsOfType<Dunmarrow::FloatingText>())
    if (ft->Text()) texts.push_back(ft->Text()->text);
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0].find("<sprite="), std::string::npos) << texts[0];
  EXPECT_EQ(tracker_->CurrentRunTasks(), 1);
  const auto* record = tracker_->GetTaskRecord(TaskOn(oak_)->taskData);
  ASSERT_NE(record, nullptr);

  // On to the next nearest task.
  Frames(2);
  EXPECT_EQ(hero_->CurrentTask(), TaskOn(rock_));
  EXPECT_EQ(hero_->state(), HeroBase::State::MovingToTask);
  ASSERT_TRUE(RunUntil([&] { return tracker_->TasksCompleted == 2; }, 12));
  EXPECT_GE(Amount("Stone"), 1.0);
}

TEST_F(HeroScenario, WalksOnOnceTheListIsEmpty) {
  ASSERT_TRUE(RunUntil([&] { return tracker_->TasksCompleted == 3; }, 40));
  Frames(2);
  EXPECT_EQ(hero_->CurrentTask(), nullptr);
  const float x = hero_->gameObject()->position().x;
  Seconds(2);
  // Two seconds at that speed are about 9 units, so 5 leaves room for a slow start.
  EXPECT_GT(hero_->gameObject()->position().x, x + 5);  // 4.5 units a second to the right
  EXPECT_GT(tracker_->CurrentRunDistance, 20.0f);
}

TEST_F(HeroScenario, FramesRenderedOffscreen) {
  // Walking towards the tree...
  ASSERT_TRUE(RunUntil([&] { return hero_->gameObject()->position().x > 3.2f; }, 5));
  RenderTo("dm_hero_scenario_walk.png", {6, 0});
  // ...and chopping it.
  ASSERT_TRUE(RunUntil([&] { return hero_->state() == HeroBase::State::PerformingTask; }, 10));
  Seconds(1);
  RenderTo("dm_hero_scenario_work.png", {6, 0});
}

}  // namespace
