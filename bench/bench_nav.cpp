// Path finding and physics queries on the run map's scale: the 380 x 36 node grid over three
// 64 x 18 segments, and 2,000 colliders. Besides the median time per call, each benchmark gives
// frame_share_pct (one call as a percentage of a 16.7 ms frame) and per_frame (calls per frame).
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/GridGraph.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"

using namespace engine;

namespace {


using Clock = std::chrono::steady_clock;

// One call's share of a 60 Hz frame in percent, and how many calls fit in one frame.
void ReportFrameShare(benchmark::State& state, Clock::time_point begin) {
  double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  double perCall = seconds / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["frame_share_pct"] = bench::FrameSharePct(perCall);
  state.counters["per_frame"] = perCall > 0 ? bench::kFrameSeconds / perCall : 0.0;
}

// Three segments with trees, rocks and chests on the blocking layer, a little denser than a
// generated map, plus `extra` colliders on other layers.
struct MapFixture {
  GridGraph graph;
  std::vector<Vec2> starts, goals, nearStarts, nearGoals;

  explicit MapFixture(int obstacles, int extra = 0) {
    Runtime::Reset();
    Rng rng(7);
    for (int i = 0; i < obstacles; ++i) {
      GameObject* go = GameObject::Create("obstacle");
      go->layer = Layers::Blocking;
      go->setPosition({rng.Range(0.0f, 192.0f), rng.Range(0.0f, 18.0f)});
      if (i % 2) go->AddComponent<BoxCollider2D>(Vec2{rng.Range(0.6f, 2.0f), rng.Range(0.6f, 1.5f)});
      else go->AddComponent<CircleCollider2D>(rng.Range(0.3f, 0.8f));
    }
    for (int i = 0; i < extra; ++i) {
      GameObject* go = GameObject::Create("prop");
      go->setPosition({rng.Range(0.0f, 192.0f), rng.Range(0.0f, 18.0f)});
      go->AddComponent<CircleCollider2D>(rng.Range(0.2f, 0.6f));
    }
    graph.SetDimensions(380, 36, 0.5f);
    graph.center = {95, 9};
    graph.Scan();
    auto open = [&](float x0, float x1) {
      for (;;) {
        Vec2 p{rng.Range(x0, x1), rng.Range(0.5f, 17.5f)};
        Vec2i n = graph.ClampedNodeAt(p);
        if (graph.IsWalkable(n.x, n.y)) return p;
      }
    };
    for (int i = 0; i < 64; ++i) {
      starts.push_back(open(0.5f, 20));
      goals.push_back(open(170, 189.5f));
      Vec2 s = open(10, 180);
      nearStarts.push_back(s);
      nearGoals.push_back(open(s.x + 2, s.x + 10));
    }
  }
};

// One world for every benchmark: 500 obstacles on the blocking layer and 1,500 other
// colliders (enemies, props, trigger zones' neighbours), 2,000 in all.
MapFixture& Map() {
  static MapFixture m(500, 1500);
  return m;
}

// Plans the paths between the pairs in turn, one per iteration.
template <typename Points>
void PlanInTurn(benchmark::State& state, const Points& starts, const Points& goals) {
  MapFixture& m = Map();
  std::vector<Vec2> path;
  size_t i = 0;
  auto begin = Clock::now();
  for (auto _ : state) {
    PathStatus s = m.graph.FindPath(starts[i % 64], goals[i % 64], path);
    benchmark::DoNotOptimize(s);
    ++i;
  }
  ReportFrameShare(state, begin);
}

// Across the whole window, as a Wisp far behind the hero would plan.
void BM_AStarAcrossThreeSegments(benchmark::State& state) { PlanInTurn(state, Map().starts, Map().goals); }
BENCHMARK(BM_AStarAcrossThreeSegments)->Repetitions(5)->ReportAggregatesOnly(true);

// To a task a few units ahead, the hero's usual walk.
void BM_AStarToNearbyTask(benchmark::State& state) { PlanInTurn(state, Map().nearStarts, Map().nearGoals); }
BENCHMARK(BM_AStarToNearbyTask)->Repetitions(5)->ReportAggregatesOnly(true);

// The game's own grid is mostly open: a few trees and rocks a segment. Mildred stops about a
// step behind the hero and plans to him again and again over 1 to 2 units; on open ground the
// straight jumps used to run to the grid's edge on every one of those.
MapFixture& OpenMap() {
  static MapFixture m(40);
  return m;
}
void BM_AStarFollowerShortHopOpenGrid(benchmark::State& state) {
  MapFixture& m = OpenMap();
  std::vector<Vec2> goals;
  Rng rng(13);
  for (const Vec2& s : m.nearStarts) {
    Vec2 g{s.x + rng.Range(1.0f, 2.0f), std::clamp(s.y + rng.Range(-1.0f, 1.0f), 0.5f, 17.5f)};
    Vec2i n = m.graph.ClampedNodeAt(g);
    goals.push_back(m.graph.IsWalkable(n.x, n.y) ? g : s);
  }
  std::vector<Vec2> path;
  size_t i = 0;
  auto begin = Clock::now();
  for (auto _ : state) {
    PathStatus st = m.graph.FindPath(m.nearStarts[i % 64], goals[i % 64], path);
    benchmark::DoNotOptimize(st);
    ++i;
  }
  ReportFrameShare(state, begin);
}
BENCHMARK(BM_AStarFollowerShortHopOpenGrid)->Repetitions(5)->ReportAggregatesOnly(true);

// The rescan after each shift of the segment window.
void BM_GridScan(benchmark::State& state) {
  MapFixture& m = Map();
  auto begin = Clock::now();
  for (auto _ : state) m.graph.Scan();
  ReportFrameShare(state, begin);
}
BENCHMARK(BM_GridScan)->Repetitions(5)->ReportAggregatesOnly(true);

// The placer's "blocked ahead" probe: radius 0.4 into an 8-entry buffer, 2,000 colliders.
void BM_OverlapCircle2000Colliders(benchmark::State& state) {
  Map();
  Rng rng(11);
  std::vector<Vec2> points;
  for (int i = 0; i < 256; ++i) points.push_back({rng.Range(0.0f, 192.0f), rng.Range(0.0f, 18.0f)});
  LayerMask blocking = LayerMask::GetMask({"Blocking"});
  Collider2D* hits[8];
  size_t i = 0;
  auto begin = Clock::now();
  for (auto _ : state) {
    int n = Physics2D::OverlapCircle(points[i % 256], 0.4f, hits, blocking);
    benchmark::DoNotOptimize(n);
    ++i;
  }
  ReportFrameShare(state, begin);
}
BENCHMARK(BM_OverlapCircle2000Colliders)->Repetitions(5)->ReportAggregatesOnly(true);

// The once-a-frame snapshot of 2,000 colliders taken by the first query of a frame.
void BM_SyncTransforms2000Colliders(benchmark::State& state) {
  Map();
  auto begin = Clock::now();
  for (auto _ : state) Physics2D::SyncTransforms();
  ReportFrameShare(state, begin);
}
BENCHMARK(BM_SyncTransforms2000Colliders)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
