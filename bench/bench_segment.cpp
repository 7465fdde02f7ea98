// Creating one segment of the run map, as the segment window does when the hero reaches the
// newest segment: the oldest segment cleared with everything on it, a new one painted (terrain
// and decorations), filled with tasks, enemies and meetings, decorations cleared under the
// tasks, the task list sorted once and the path grid recentred and rescanned. In the game this
// work is spread over about 20 frames; here it runs in one go, so its total is what the window
// costs per segment.
// Counters: frame_pct (one segment as a percentage of a 16.7 ms frame; aim: under 12, i.e.
// 2 ms), paint_pct, place_pct and grid_pct (the parts of it), tasks (placed per segment).
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/Physics2D.h"
#include "engine/tilemap/Tilemap.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/MapGenerationConfig.h"
#include "run/map/ProceduralTaskGenerator.h"
#include "run/map/SegmentedMapGenerator.h"
#include "world/map/TilemapChunkGenerator.h"
#include "world/tasks/TaskController.h"

using namespace Dunmarrow;
using Clock = std::chrono::steady_clock;
using Harrowick::Utilities::Pooling::PoolManager;
using MapGeneration::SegmentedMapGenerator;

namespace {


// Seconds from t0 until now, on a clock that does not jump when the system time is changed.
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// One segment inside the window. Both roots come from PoolManager and go back through Release when
// the segment is dropped.
struct Segment {
  int startX;
  engine::Ref<engine::GameObject> tasks, decor;
};

// The raw pointers refer to objects and components under root, so a Map must not be used after
// Runtime::Reset.
struct Map {
  engine::GameObject* root = nullptr;
  MapGeneration::TilemapChunkGenerator* painter = nullptr;
  Tasks::ProceduralTaskGenerator* placer = nullptr;
  Tasks::TaskController* list = nullptr;
  engine::GridGraph* grid = nullptr;
  engine::Vec2i size{64, 18};
  std::deque<Segment> segments;
  // Left edge of the next segment. It grows by size.x per call: 0, 64, 128 with the default width.
  int nextX = 0;
};

// Builds an empty map with its components but no segments. The resets come first so that nothing
// from an earlier benchmark stays behind, and the content types are registered before the recipe
// is looked up. The fixed seed starts engine::Random at the same point for each recipe.
Map BuildMap(const char* recipe) {
  engine::Runtime::Reset();
  PoolManager::ResetStatics();
  engine::ContentDatabase::SetRoot({});
  World::RegisterContentTypes();
  Dunmarrow::Actors::RegisterContentTypes();
  engine::Random::InitState(7);
  const auto* cfg = engine::ContentDatabase::FindByName<MapGeneration::MapGenerationConfig>(recipe);
  MapGeneration::MapGenerationConfig::current = cfg;

  Map m;
  // Stays open until the function returns, so the objects below are created and wired up within
  // one batch.
  engine::ActivationBatch batch;
  m.root = engine::GameObject::Create("Map");
  auto* terrain = engine::GameObject::Create("Terrain", m.root)->AddComponent<engine::Tilemap>();
  auto* decor = engine::GameObject::Create("Decor", m.root)->AddComponent<engine::Tilemap>();
  auto* finder = engine::GameObject::Create("Pathfinder", m.root)->AddComponent<engine::Pathfinder>();
  // No scan at startup; OneSegment calls Scan itself once the window is full.
  finder->scanOnStartup = false;
  m.grid = &finder->AddGridGraph();
  // 380 by 36 nodes of 0.5 cover 190 by 18 units, the height of a default segment and nearly the
  // width of three (192).
  m.grid->SetDimensions(380, 36, 0.5f);
  m.list = m.root->AddComponent<Tasks::TaskController>();
  m.painter = m.root->AddComponent<MapGeneration::TilemapChunkGenerator>();
  m.painter->terrainMap = terrain;
  m.painter->decorMap = decor;
  m.placer = m.root->AddComponent<Tasks::ProceduralTaskGenerator>();
  // Without a recipe the default of 64 by 18 stays.
  if (cfg) m.size = cfg->segmentedMapSettings.segmentSize;
  return m;
}

// Takes a root from the named pool and marks it with its segment, for example "_128" after the
// pool name for the one starting at 128.
engine::GameObject* Root(const char* pool, int x, engine::GameObject* parent) {
  engine::GameObject* r = PoolManager::GetNamed(pool);
  r->setName(std::string(pool) + "_" + std::to_string(x));
  r->SetParent(parent, false);
  return r;
}

// Children go back to the pool before their parent, last one first so that the remaining indices
// stay valid. A null root is ignored.
void Release(engine::GameObject* root) {
  if (!root) return;
  // The inner test covers a release that takes more than one child away: an index past the new
  // count is skipped.
  for (int i = root->childCount() - 1; i >= 0; --i)
    if (i < root->childCount()) PoolManager::Release(root->GetChild(i));
  PoolManager::Release(root);
}

// Sums over all calls, in seconds; BM_CreateSegment divides them by the iterations.
struct Timings {
  double paint = 0, place = 0, grid = 0;
  int tasks = 0;
};

void OneSegment(Map& m, Timings& t) {
  auto t0 = Clock::now();
  // Dropping the oldest before adding the new one keeps the window at three segments at most. This
  // clearing counts as paint time.
  if (m.segments.size() >= 3) {
    Segment old = m.segments.front();
    m.segments.pop_front();
    m.painter->ClearSegment({old.startX, 0}, m.size);
    // RemoveTaskObject changes the list, so the walk goes over a copy of it.
    std::vector<engine::Ref<engine::GameObject>> listed;
    for (engine::GameObject* go : m.list->TaskObjects()) listed.emplace_back(go);
    // Has to run before the roots are released: IsChildOf can pick out this segment's tasks only
    // while they still hang under its root.
    for (auto& r : listed)
      if (engine::GameObject* go = r.get(); go && old.tasks && go->IsChildOf(old.tasks.get())) m.list->RemoveTaskObject(go);
    Release(old.tasks.get());
    Release(old.decor.get());
  }
  const int x = m.nextX;
  engine::GameObject* decor = Root(SegmentedMapGenerator::DecorPoolName, x, m.root);
  m.painter->GenerateSegment({x, 0}, m.size, decor);
  t.paint += Since(t0);

  auto t1 = Clock::now();
  engine::GameObject* tasks = Root(SegmentedMapGenerator::TasksPoolName, x, m.root);
  // Placement starts at the later of the placer's own limit and the segment's left edge. For a
  // segment from 64 to 128, a MinX of 70 gives 70 to 128, and a MinX of 128 or more places
  // nothing.
  const float minX = std::max(m.placer->MinX(), static_cast<float>(x));
  if (minX < static_cast<float>(x + m.size.x)) {
    m.placer->GenerateSegment(minX, static_cast<float>(x + m.size.x), tasks);
    // The list also holds the tasks of the other segments, so only those under the new root are
    // used.
    for (engine::GameObject* go : m.list->TaskObjects())
      if (go && go->IsChildOf(tasks)) m.painter->ClearDecorAtPosition(go->position());
  }
  t.tasks += static_cast<int>(m.placer->ScratchPlaced().size());
  m.list->SortTaskListsByProximity();
  m.segments.push_back({x, tasks, decor});
  m.nextX += m.size.x;
  t.place += Since(t1);

  auto t2 = Clock::now();
  // The first two calls leave the grid alone, as the window is not yet full.
  if (m.segments.size() >= 3) {
    // With segments at 0, 64 and 128 this gives 1 and 191, a span of 190, which is the grid's 380
    // nodes at 0.5.
    const int left = m.segments[0].startX + 1, right = m.segments[2].startX + m.size.x - 1;
    // Comes before the scan so that physics knows where the objects just placed are.
    engine::Physics2D::SyncTransforms();
    m.grid->center = {static_cast<float>(m.segments[0].startX) + static_cast<float>(right - left) / 2.0f,
                      static_cast<float>(m.size.y) / 2.0f};
    m.grid->Scan();
  }
  t.grid += Since(t2);
}

void BM_CreateSegment(benchmark::State& state, const char* recipe) {
  Map m = BuildMap(recipe);
  Timings warm;
  // Calls one to three fill the window and the fourth is the first to clear an old segment, so
  // each measured call takes the full path.
  for (int i = 0; i < 4; ++i) OneSegment(m, warm);  // a full window, pools warm
  Timings t;
  for (auto _ : state) OneSegment(m, t);
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frame_share_pct"] = bench::FrameSharePct((t.paint + t.place + t.grid) / n);
  state.counters["paint_pct"] = bench::FrameSharePct(t.paint / n);
  state.counters["place_pct"] = bench::FrameSharePct(t.place / n);
  state.counters["grid_pct"] = bench::FrameSharePct(t.grid / n);
  state.counters["tasks"] = t.tasks / n;
  // The pointer is shared by the whole program and must not outlast this run.
  MapGeneration::MapGenerationConfig::current = nullptr;
  engine::Runtime::Reset();
  PoolManager::ResetStatics();
}

}  // namespace

// The fixed count keeps the stretch of map the same on a fast and a slow machine: 4 warm-up and 60
// measured segments.
BENCHMARK_CAPTURE(BM_CreateSegment, Meadow, "Meadow")->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK_CAPTURE(BM_CreateSegment, Mine, "Mine")->Unit(benchmark::kMillisecond)->Iterations(60);

BENCHMARK_MAIN();
