/*
 * Runs a sliding window of three map segments from start to shift and checks what it leaves in the
 * tile maps, the task list, the object pools and the path grid. A test changes settings first,
 * then calls MakeWindow and StartUp, moves the hero onto the newest segment and calls Shift to
 * wait for the result. Each shift drops the oldest segment and builds a new one at the right end
 * over several frames, so the helpers step frames until the window reports it is done.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "run/map/PlacementTestSupport.h"
#include "run/map/SegmentedMapGenerator.h"

namespace placement_test {
namespace {

using Dunmarrow::MapGeneration::SegmentedMapGenerator;
using engine::Vec2;
using Harrowick::Utilities::Pooling::PoolManager;

class SegmentWindowTest : public PlacementFixture {
 protected:
  // With 64 columns the densities give 6 top, 3 middle and 3 bottom slots, 12 per segment. Enemies
  // are switched off so that the counts concern tasks alone.
  void SetUp() override {
    PlacementFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the lines
    // below could use a null placer or list.
    if (HasFatalFailure()) return;
    OnlyCategory({"Tree", "Rock", "Spot"});
    top->taskSettings.taskDensity = 0.1f;
    middle->taskSettings.taskDensity = 0.05f;
    bottom->taskSettings.taskDensity = 0.05f;
    placer->enemyDensity = 0;
    hero = MakeHero({2, 9});
    list->hero = hero;
    pathObject = engine::GameObject::Create("Pathfinder", mapObject);
    finder = pathObject->AddComponent<engine::Pathfinder>();
    finder->AddGridGraph().setNodeSize(0.5f);
  }
  // The window on the map object; Start runs on the next frame.
  SegmentedMapGenerator* MakeWindow(bool withPathfinder = true) {
    window = mapObject->AddComponent<SegmentedMapGenerator>();
    // Has to be set before the next frame, when Start runs and the window begins its work.
    if (withPathfinder) window->pathfinder = finder;
    return window;
  }
  // RunUntil gives up after its frame limit without failing, so the assert is what reports a
  // window that never gets ready.
  void StartUp() {
    RunUntil([&] { return window->StartupFinished(); });
    ASSERT_TRUE(window->StartupFinished());
  }
  // Waits for the count of finished shifts to rise; it does not start one. The hero must already
  // stand where a shift is due, or one must be running.
  void Shift() {
    const int before = window->ShiftCount();
    RunUntil([&] { return window->ShiftCount() > before; });
    ASSERT_GT(window->ShiftCount(), before);
  }
  std::vector<int> Starts() const {
    std::vector<int> s;
    for (auto& seg : window->Segments()) s.push_back(seg.startX);
    return s;
  }
  // Task objects of the list lying in columns [x0, x1).
  int ListedBetween(float x0, float x1) const {
    int n = 0;
    // The range is half open, so a task at exactly x = 64 belongs to the second segment only. Null
    // entries are skipped.
    for (engine::GameObject* go : list->TaskObjects())
      if (go && go->position().x >= x0 && go->position().x < x1) ++n;
    return n;
  }

  Dunmarrow::Hero::HeroController* hero = nullptr;
  engine::GameObject* pathObject = nullptr;
  engine::Pathfinder* finder = nullptr;
  SegmentedMapGenerator* window = nullptr;
};

TEST_F(SegmentWindowTest, StartsWithThreeSegmentsAndAGridOverThem) {
  MakeWindow();
  StartUp();
  EXPECT_EQ(Starts(), (std::vector<int>{0, 64, 128}));
  EXPECT_EQ(window->NextSegmentX(), 192);
  EXPECT_FALSE(window->Generating());
  const auto& segs = window->Segments();
  EXPECT_EQ(segs[1].tasks->name(), "SegmentTasks_64");
  EXPECT_EQ(segs[2].decor->name(), "SegmentDecor_128");
  EXPECT_EQ(segs[0].tasks->parent(), mapObject);
  EXPECT_EQ(Column(100).find('.'), std::string::npos) << "painted to the top";
  engine::GridGraph* g = finder->gridGraph();
  EXPECT_TRUE(window->GridInitialized());
  // The grid is two cells narrower than the window: 192 - 2 = 190 cells, which at a node size of
  // 0.5 makes 380 nodes. The 18 rows make 36, and the centre lies 95 right of the oldest segment's
  // start.
  EXPECT_EQ(g->width(), 380);
  EXPECT_EQ(g->depth(), 36);
  EXPECT_FLOAT_EQ(g->nodeSize(), 0.5f);
  EXPECT_EQ(g->center, (Vec2{95, 9}));
  EXPECT_TRUE(g->scanned());
  EXPECT_GT(list->TaskCount(), 10);
}

TEST_F(SegmentWindowTest, AHeroOnTheNewestSegmentsFirstColumnShiftsTheWindow) {
  MakeWindow();
  StartUp();
  hero->gameObject()->setPosition({127.9f, 9});
  Frames(3);
  EXPECT_EQ(window->ShiftCount(), 0);
  EXPECT_FALSE(window->Generating());
  ASSERT_GT(ListedBetween(0, 64), 0);

  hero->gameObject()->setPosition({128, 9});
  Frames(1);
  EXPECT_TRUE(window->Generating()) << "the shift starts in the frame the hero arrives";
  // The oldest segment leaves as soon as the shift begins and the new one joins later, so code
  // reading Segments during a shift must expect two.
  EXPECT_EQ(window->Segments().size(), 2u);
  // The shift is already under way, so this only waits for its end. The hero still stands at 128
  // afterwards, but the newest segment now starts at 192, so no second shift follows.
  Shift();
  EXPECT_EQ(window->ShiftCount(), 1) << "one shift, not one per frame";
  EXPECT_EQ(Starts(), (std::vector<int>{64, 128, 192}));
  EXPECT_EQ(window->NextSegmentX(), 256);
  engine::GridGraph* g = finder->gridGraph();
  EXPECT_EQ(g->center, (Vec2{159, 9}));
  EXPECT_EQ(g->width(), 380) << "the size is set once per map";
  EXPECT_EQ(ListedBetween(0, 64), 0) << "the old segment's tasks left the list";
  EXPECT_GT(ListedBetween(192, 256), 0);
  EXPECT_EQ(Column(10), std::string(18, '.')) << "the old segment's cells are empty";
  // The old roots went back to their pools and the new segment reused them.
  EXPECT_EQ(PoolManager::FindNamedPool(SegmentedMapGenerator::TasksPoolName)->total, 3);
  EXPECT_EQ(PoolManager::FindNamedPool(SegmentedMapGenerator::DecorPoolName)->total, 3);
}

TEST_F(SegmentWindowTest, PlacementBeginsAtMinX) {
  placer->minX = 100;
  MakeWindow();
  StartUp();
  const auto& segs = window->Segments();
  EXPECT_TRUE(Placed(segs[0].tasks.get()).empty()) << "the segment at 0 ends before minX";
  auto second = Placed(segs[1].tasks.get());
  ASSERT_FALSE(second.empty());
  for (engine::GameObject* go : second) EXPECT_GE(go->position().x, 100.0f);
  auto third = Placed(segs[2].tasks.get());
  // Keeps its huge start value if the segment holds no task, so an empty third segment fails the
  // check too.
  float lowest = 1e9f;
  for (engine::GameObject* go : third) lowest = std::min(lowest, go->position().x);
  EXPECT_LT(lowest, 150.0f) << "the segment at 128 is filled over its whole width";
}

TEST_F(SegmentWindowTest, AnEmptyTaskRootStillGoesBackToItsPool) {
  placer->taskCategories.clear();
  MakeWindow();
  StartUp();
  EXPECT_EQ(window->Segments()[0].tasks->childCount(), 0);
  // Each position lies just past the start of the segment that is newest at that moment, 128 and
  // then 192, so each causes one shift.
  for (float x : {130.0f, 193.0f}) {
    hero->gameObject()->setPosition({x, 9});
    Shift();
    // Returned and taken again for the new segment: no new root was made.
    EXPECT_EQ(PoolManager::FindNamedPool(SegmentedMapGenerator::TasksPoolName)->total, 3);
    EXPECT_EQ(PoolManager::FindNamedPool(SegmentedMapGenerator::DecorPoolName)->total, 3);
  }
  // A reused root has to be renamed for its new segment, or it would still carry the name of an
  // old one.
  EXPECT_EQ(window->Segments()[2].tasks->name(), "SegmentTasks_256");
}

TEST_F(SegmentWindowTest, TakingTheRootsBackMidShiftStopsTheBuilding) {
  MakeWindow();
  StartUp();
  hero->gameObject()->setPosition({128, 9});
  Frames(5);  // the new segment is being painted
  ASSERT_TRUE(window->Generating());
  // The run ends: every pooled object of the map goes back to its pool, deepest first.
  std::vector<Harrowick::Utilities::Pooling::PooledObject*> pooled;
  mapObject->GetComponentsInChildren<Harrowick::Utilities::Pooling::PooledObject>(pooled, true);
  std::vector<engine::Ref<engine::GameObject>> objects;
  // Objects already resting in a pool are left out, so none is released twice.
  for (auto* p : pooled)
    if (!p->inPool) objects.emplace_back(p->gameObject());
  // The reverse order empties each root before the root itself is released. The Ref is read again
  // at its turn, so an object that has gone in the meantime is skipped.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (engine::GameObject* go = it->get()) PoolManager::Release(go);
  // Gives a build that was still running ample time to go on; the count staying at 0 shows that
  // the shift never completed.
  Frames(30);
  EXPECT_EQ(window->ShiftCount(), 0);
  for (engine::GameObject* go : PoolManager::PoolRoot()->children())
    if (go->name().rfind("SegmentTasks", 0) == 0 || go->name().rfind("SegmentDecor", 0) == 0) {
      EXPECT_EQ(go->childCount(), 0) << go->name() << " went into its pool with something in it";
    }
}

TEST_F(SegmentWindowTest, NoDecorationGrowsUnderATask) {
  // Full density and no buffers let decorations grow all over the top band, so a bare cell under a
  // task is no accident. This must be set before the window starts painting.
  top->decor.density = 1;
  Dunmarrow::MapGeneration::DecorEntry e;
  e.tile = engine::AssetRef<engine::TileBase>("D");
  e.config.topBuffer = 0;
  e.config.sideBuffer = 0;
  top->decor.decor = {e};
  MakeWindow();
  StartUp();
  int underTasks = 0, tasksOnTop = 0;
  for (engine::GameObject* go : list->TaskObjects()) {
    if (!go || placer->GetTerrainAt(go->position()) != top) continue;
    ++tasksOnTop;
    underTasks += decor->HasTile(decor->WorldToCell(go->position()));
  }
  // Without enough tasks on the top band, finding no decoration under them would prove nothing.
  ASSERT_GT(tasksOnTop, 3);
  EXPECT_EQ(underTasks, 0);
  EXPECT_GT(decor->tileCount(), 300) << "the rest of the top band keeps its decorations";
}

// The Pathfinder still exists under the map object, but the window works only with the one it is
// given and does not search for another.
TEST_F(SegmentWindowTest, WithoutAPathFinderTheGridStaysPut) {
  MakeWindow(false);
  StartUp();
  EXPECT_FALSE(window->GridInitialized());
  EXPECT_FALSE(finder->gridGraph()->scanned());
  EXPECT_EQ(Starts(), (std::vector<int>{0, 64, 128}));
}

TEST_F(SegmentWindowTest, AMapWithoutAPainterStillKeepsItsWindow) {
  engine::Destroy(painter);
  // The placer was handed its terrain by the painter during setup and would keep it after the
  // painter is gone, so it is cleared separately.
  placer->terrainMap = nullptr;
  Frames(1);
  MakeWindow();
  StartUp();
  EXPECT_EQ(Starts(), (std::vector<int>{0, 64, 128}));
  EXPECT_EQ(terrain->tileCount(), 0);
  hero->gameObject()->setPosition({128, 9});
  Shift();
  EXPECT_EQ(Starts(), (std::vector<int>{64, 128, 192}));
}

TEST_F(SegmentWindowTest, ARecipeSetsTheSegmentSize) {
  Dunmarrow::MapGeneration::MapGenerationConfig cfg;
  cfg.segmentedMapSettings.segmentSize = {32, 12};
  Dunmarrow::MapGeneration::MapGenerationConfig::current = &cfg;
  MakeWindow();
  // No frame has passed yet, so the recipe must be applied when the component is added and not in
  // Start.
  EXPECT_EQ(window->segmentSize, (engine::Vec2i{32, 12}));
  window->ApplyConfig(nullptr);
  EXPECT_EQ(window->segmentSize, (engine::Vec2i{32, 12})) << "no recipe changes nothing";
  // The pointer leads to a local object and must not outlive this test. EXPECT carries on after a
  // failure, so this line is still reached, and the window keeps the size it has already taken
  // over.
  Dunmarrow::MapGeneration::MapGenerationConfig::current = nullptr;
  StartUp();
  EXPECT_EQ(Starts(), (std::vector<int>{0, 32, 64}));
  // left 1, right 64 + 31: 94 cells between them, centred 47 right of the oldest segment.
  EXPECT_EQ(finder->gridGraph()->center, (Vec2{47, 6}));
  // The same rule as for the default size: 3 x 32 - 2 = 94 cells make 188 nodes at 0.5, and 12
  // rows make 24.
  EXPECT_EQ(finder->gridGraph()->width(), 188);
  EXPECT_EQ(finder->gridGraph()->depth(), 24);
}

}  // namespace
}  // namespace placement_test
