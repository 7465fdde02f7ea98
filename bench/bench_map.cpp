// Painting one 64 x 18 segment of each shipped map (terrain columns, then decorations), as a
// share of the 16.7 ms frame at 60 Hz; the oldest segment is cleared first, as the segment
// window does. Also the drawing of a full view of painted terrain into an offscreen target.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <chrono>
#include <string>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/Camera.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/tilemap/Tilemap.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TilemapChunkGenerator.h"

namespace {


using Dunmarrow::MapGeneration::MapGenerationConfig;
using Dunmarrow::MapGeneration::TilemapChunkGenerator;

struct Scene {
  engine::Tilemap* terrain = nullptr;
  engine::Tilemap* decor = nullptr;
  TilemapChunkGenerator* painter = nullptr;
  engine::Vec2i size{64, 18};
};

bool MakeScene(const char* mapName, Scene& s) {
  engine::Log::SetConsoleEnabled(false);
  engine::Runtime::Reset();
  Dunmarrow::World::RegisterContentTypes();
  Dunmarrow::Actors::RegisterContentTypes();
  const auto* cfg = engine::ContentDatabase::FindByName<MapGenerationConfig>(mapName);
  if (!cfg) return false;
  engine::GameObject* map = engine::GameObject::Create("Map");
  s.terrain = engine::GameObject::Create("Terrain", map)->AddComponent<engine::Tilemap>();
  s.decor = engine::GameObject::Create("Decor", map)->AddComponent<engine::Tilemap>();
  s.painter = map->AddComponent<TilemapChunkGenerator>();
  s.painter->terrainMap = s.terrain;
  s.painter->decorMap = s.decor;
  s.painter->ApplyConfig(cfg);
  s.size = cfg->segmentedMapSettings.segmentSize;
  return true;
}

void Report(benchmark::State& state, std::chrono::steady_clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
  state.counters["frame_share_pct"] = bench::FrameSharePct(seconds);
}

void BM_PaintSegment(benchmark::State& state, const char* mapName) {
  Scene s;
  if (!MakeScene(mapName, s)) {
    state.SkipWithError("map recipe missing");
    return;
  }
  // A window of three segments, then shift it one segment per iteration.
  int next = 0;
  for (; next < 3; ++next) s.painter->GenerateSegment({next * s.size.x, 0}, s.size, nullptr);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.painter->ClearSegment({(next - 3) * s.size.x, 0}, s.size);
    s.painter->GenerateSegment({next * s.size.x, 0}, s.size, nullptr);
    ++next;
  }
  Report(state, std::chrono::steady_clock::now() - start);
  state.counters["decor_tiles"] = static_cast<double>(s.decor->tileCount());
  engine::Runtime::Reset();
}
BENCHMARK_CAPTURE(BM_PaintSegment, Meadow, "Meadow")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintSegment, Mine, "Mine")->Unit(benchmark::kMicrosecond);

// One frame of terrain and decorations in a 1280 x 720 software target: the view of a run.
void BM_DrawTerrainView(benchmark::State& state) {
  Scene s;
  if (!MakeScene("Meadow", s) || !engine::Renderer2D::Instance().CreateOffscreen(1280, 720)) {
    state.SkipWithError("no map or no offscreen target");
    return;
  }
  s.terrain->gameObject()->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Terrain");
  s.decor->gameObject()->AddComponent<engine::TilemapRenderer>()->setSortingLayer("Decoration");
  for (int k = 0; k < 3; ++k) s.painter->GenerateSegment({k * s.size.x, 0}, s.size, nullptr);
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  cam->setPosition({40, 9});
  cam->AddComponent<engine::Camera>()->orthographicSize = 9;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) engine::RenderSystem::RenderFrame();
  Report(state, std::chrono::steady_clock::now() - start);
  engine::Renderer2D::Instance().ReleaseTarget();
  engine::Runtime::Reset();
}
BENCHMARK(BM_DrawTerrainView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
