// The shipped task templates worked from start to finish: what the player sees change.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Sprites.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/tasks/ContinuousTask.h"
#include "world/tasks/FarmingTask.h"
#include "world/tasks/OpenChestTask.h"
#include "world/tasks/TaskData.h"
#include "world/tasks/TaskProgressBar.h"

namespace {

using Dunmarrow::Tasks::ContinuousTask;
using Dunmarrow::Tasks::TaskData;
using Harrowick::Utilities::Pooling::PoolManager;

// Takes task templates from the shipped content, works them without a hero or a task list, and
// compares the sprites shown along the way.
class ShippedTaskLooksTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    PoolManager::ResetStatics();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
  // The pools are static and outlive a test, so they are reset on both sides of it; otherwise a
  // pool could hand out an object belonging to a world already torn down.
  void TearDown() override {
    TestWorld::TearDown();
    PoolManager::ResetStatics();
  }
  // Returns null when the data, its prefab or the ContinuousTask component is missing, so callers
  // check the result before using it.
  ContinuousTask* Place(const std::string& name) {
    const TaskData* data = engine::ContentDatabase::FindByName<TaskData>(name);
    EXPECT_NE(data, nullptr) << name;
    if (!data || !data->TaskPrefab()) return nullptr;
    engine::GameObject* go = PoolManager::Get(*data->TaskPrefab());
    return go ? go->GetComponent<ContinuousTask>() : nullptr;
  }
  // The sprite ids the object shows, renderer by renderer ("" for a hidden one).
  static std::vector<std::string> Look(ContinuousTask* t) {
    std::vector<std::string> ids;
    for (engine::SpriteRenderer* r : t->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      // The progress bar's own renderers are left out, so a filling bar does not count as a new
      // look of the task.
      if (t->progressBar && r->gameObject()->IsChildOf(t->progressBar->gameObject())) continue;
      // A hidden renderer still adds an empty entry, and inactive children are included. Positions
      // therefore stay stable, and at(0) means the same renderer before and after the work.
      ids.push_back(r->enabled() && r->currentSprite() ? Name(r->currentSprite()) : "");
    }
    return ids;
  }
  static std::string Name(const engine::Sprite* s) { return s->name; }
  // Works the task to the end, one 1/60 s frame at a time; the looks seen on the way, in order.
  std::vector<std::vector<std::string>> Work(ContinuousTask* t) {
    // The look before the work starts is the first entry, so a task with four visible changes
    // yields five looks.
    std::vector<std::vector<std::string>> seen{Look(t)};
    t->StartTask();
    t->OnArrival(nullptr);
    // Gives up after 60 * 120 = 7200 frames, two minutes of game time, so a task that never
    // completes fails the check below instead of hanging the run.
    for (int i = 0; i < 60 * 120 && !t->IsComplete(); ++i) {
      Frames(1);
      // There is no task list here to drive the task, so it is ticked by hand after each frame.
      t->Tick(nullptr);
      // Compared with the last look only: an unchanged frame adds nothing, but a look that returns
      // later is recorded again.
      if (Look(t) != seen.back()) seen.push_back(Look(t));
    }
    EXPECT_TRUE(t->IsComplete());
    return seen;
  }
};

TEST_F(ShippedTaskLooksTest, AFarmPlotGrowsThroughItsFourStagesAndIsHarvested) {
  for (const char* crop : {"Wheat Plot", "Carrot Plot", "Pumpkin Plot"}) {
    ContinuousTask* plot = Place(crop);
    ASSERT_NE(plot, nullptr) << crop;
    // Distinct plant sprites over the whole growth. The bare bed shares the "farm_plot_" prefix
    // and is filtered out, as it is visible around the plant stages.
    std::set<std::string> plants;
    for (const auto& look : Work(plot))
      for (const auto& id : look)
        if (id.find("farm_plot_") != std::string::npos && id != "tasks:farm_plot_empty") plants.insert(id);
    EXPECT_EQ(plants.size(), 4u) << crop << ": seeded, sprouting, growing and ripe";
    // Stages count from zero, so the last of the four is 3.
    EXPECT_EQ(static_cast<Dunmarrow::Tasks::FarmingTask*>(plot)->CurrentStage(), 3);
    for (const auto& id : Look(plot))
      EXPECT_TRUE(id.empty() || id == "tasks:farm_plot_empty") << crop << ": only the bare bed is left, not " << id;
    EXPECT_TRUE(plot->IsExhausted());
  }
}

TEST_F(ShippedTaskLooksTest, AChestOpensThroughItsFiveFramesAndStaysOpen) {
  for (const char* kind : {"Wooden Chest", "Golden Chest"}) {
    ContinuousTask* chest = Place(kind);
    ASSERT_NE(chest, nullptr) << kind;
    const auto seen = Work(chest);
    std::vector<std::string> frames;
    for (const auto& look : seen) frames.push_back(look.at(0));
    // A new entry appears when any renderer changes. Exactly five entries thus also means that
    // nothing but the chest's own frames changed on the way.
    ASSERT_EQ(frames.size(), 5u) << kind << ": closed, then four more opening frames";
    // The golden chest runs from tasks:chest_gold_0 to tasks:chest_gold_4, the wooden one from
    // tasks:chest_0 to tasks:chest_4.
    const std::string base = std::string("tasks:") + (std::string(kind) == "Golden Chest" ? "chest_gold_" : "chest_");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frames[static_cast<size_t>(i)], base + std::to_string(i)) << kind;
    EXPECT_TRUE(static_cast<Dunmarrow::Tasks::OpenChestTask*>(chest)->PlayedOpenSfx()) << kind;
  }
}

TEST_F(ShippedTaskLooksTest, FelledTreesLeaveStumpsAndMinedRocksCrumble) {
  struct Case {
    const char* task;
    const char* before;
    const char* after;
  } cases[] = {{"Oak Tree", "tasks:oak_tree", "tasks:oak_stump"},
               {"Birch Tree", "tasks:birch_tree", "tasks:birch_stump"},
               {"Pine Tree", "tasks:pine_tree", "tasks:pine_stump"},
               {"Stone Rock", "tasks:rock_stone", "tasks:rock_depleted"},
               {"Gold Rock", "tasks:rock_gold", "tasks:rock_depleted"}};
  for (const Case& c : cases) {
    ContinuousTask* t = Place(c.task);
    ASSERT_NE(t, nullptr) << c.task;
    EXPECT_EQ(Look(t).at(0), c.before);
    Work(t);
    EXPECT_EQ(Look(t).at(0), c.after) << c.task;
    // Back in its pool and placed again, the object looks fresh.
    engine::GameObject* go = t->gameObject();
    // Released in its worked state, for example as an oak stump. The next Place must return the
    // very same object showing the oak tree again, which proves that the reset happens on reuse
    // and not through a new instance.
    PoolManager::Release(go);
    ContinuousTask* again = Place(c.task);
    EXPECT_EQ(again->gameObject(), go) << "the pool hands the same object out again";
    EXPECT_EQ(Look(again).at(0), c.before) << c.task;
    EXPECT_FALSE(again->IsComplete());
  }
}

}  // namespace
