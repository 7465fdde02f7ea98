// One shift of the run map's segment window: the oldest segment cleared with everything on it,
// a new one painted (terrain, then decorations, 8 columns a frame), filled with tasks and
// meetings (10 placements a frame), decorations cleared under the tasks, and the path grid
// recentred and rescanned. The frames of a shift are driven through the real frame loop.
// Counters: total_ms (the whole shift), frame_pct (the shift as a percentage of one 16.7 ms
// frame, aim: under 12, i.e. 2 ms), worst_frame_pct (the busiest single frame of the shift)
// and frames (how many frames the shift is spread over).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/nav/Pathfinder.h"
#include "engine/tilemap/Tilemap.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "hero/HeroController.h"
#include "hero/HeroHealth.h"
#include "world/WorldContent.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/ProceduralTaskGenerator.h"
#include "world/map/SegmentedMapGenerator.h"
#include "world/map/TilemapChunkGenerator.h"
#include "world/tasks/TaskController.h"

using namespace Dunmarrow;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

struct Map {
  MapGeneration::SegmentedMapGenerator* window = nullptr;
  engine::GameObject* hero = nullptr;
};

Map BuildMap(const char* recipe) {
  engine::Runtime::Reset();
  Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
  engine::ContentDatabase::SetRoot({});
  World::RegisterContentTypes();
  engine::Random::InitState(7);
  MapGeneration::MapGenerationConfig::current =
      engine::ContentDatabase::FindByName<MapGeneration::MapGenerationConfig>(recipe);

  Map m;
  engine::ActivationBatch batch;
  engine::GameObject* map = engine::GameObject::Create("Map");
  auto* terrain = engine::GameObject::Create("Terrain", map)->AddComponent<engine::Tilemap>();
  auto* decor = engine::GameObject::Create("Decor", map)->AddComponent<engine::Tilemap>();
  auto* finder = engine::GameObject::Create("Pathfinder", map)->AddComponent<engine::Pathfinder>();
  finder->scanOnStartup = false;
  finder->AddGridGraph().setNodeSize(0.5f);
  m.hero = engine::GameObject::Create("Hero", map);
  m.hero->setPosition({2, 9});
  m.hero->AddComponent<engine::PathAgent>();
  m.hero->AddComponent<engine::PathDestinationSetter>();
  m.hero->AddComponent<Hero::HeroHealth>();
  auto* hero = m.hero->AddComponent<Hero::HeroController>();
  auto* list = map->AddComponent<Tasks::TaskController>();
  list->hero = hero;
  auto* painter = map->AddComponent<MapGeneration::TilemapChunkGenerator>();
  painter->terrainMap = terrain;
  painter->decorMap = decor;
  map->AddComponent<Tasks::ProceduralTaskGenerator>();
  m.window = map->AddComponent<MapGeneration::SegmentedMapGenerator>();
  m.window->pathfinder = finder;
  return m;
}

void BM_SegmentShift(benchmark::State& state, const char* recipe) {
  Map m = BuildMap(recipe);
  engine::Runtime& rt = engine::Runtime::Current();
  for (int i = 0; i < 600 && !m.window->StartupFinished(); ++i) rt.Tick(kFrameSeconds);
  double total = 0, worst = 0;
  int frames = 0;
  for (auto _ : state) {
    const int before = m.window->ShiftCount();
    m.hero->setPosition({static_cast<float>(m.window->Segments()[2].startX), 9});
    double shift = 0;
    int n = 0;
    while (m.window->ShiftCount() == before && n < 600) {
      auto t0 = Clock::now();
      rt.Tick(kFrameSeconds);
      const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
      shift += dt;
      worst = std::max(worst, dt);
      ++n;
    }
    state.SetIterationTime(shift);
    total += shift;
    frames += n;
  }
  const double iters = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["total_ms"] = 1000.0 * total / iters;
  state.counters["frame_pct"] = 100.0 * (total / iters) / kFrameSeconds;
  state.counters["worst_frame_pct"] = 100.0 * worst / kFrameSeconds;
  state.counters["frames"] = frames / iters;
  MapGeneration::MapGenerationConfig::current = nullptr;
  engine::Runtime::Reset();
  Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
}

}  // namespace

BENCHMARK_CAPTURE(BM_SegmentShift, Meadow, "Meadow")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(BM_SegmentShift, Mine, "Mine")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

BENCHMARK_MAIN();
