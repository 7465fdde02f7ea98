// Enemies: a frame of a run with 50, 500 and 2,000 enemies spread over a three-segment map
// (64 x 18 cells each) with a quarter of them within vision of the hero, median, 99th
// percentile and worst frame as a share of a 16.7 ms frame. Every enemy searches in the same
// frame once a second, so the 99th percentile is that frame: the quarter near the hero all
// engage and call one another for help at once.
// Then the activation pass alone, whose cost must grow no faster than the number of enemies:
// fitted to O(N), with the cost of one enemy beside it; and the pass while much of the map
// switches on or off at every frame, also fitted to O(N) (see there why a free fit says N^2).
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/Health.h"

namespace {

using Dunmarrow::Enemies::Enemy;
using Dunmarrow::Enemies::EnemyActivator;
using Dunmarrow::Enemies::EnemyData;

constexpr float kMapWidth = 3 * 64;
constexpr engine::Vec2 kHero{96, 9};

struct Scene {
  std::unique_ptr<EnemyData> type;
  EnemyActivator* activator = nullptr;
};

Scene Build(int count) {
  engine::Runtime::Reset();
  engine::Random::InitState(7);
  Scene s;
  s.type = std::make_unique<EnemyData>();
  s.type->name = s.type->enemyName = "Slime";
  s.type->visionRange = 5;
  {
    engine::ActivationBatch batch;
    auto* hero = engine::GameObject::Create("Hero");
    hero->setPosition(kHero);
    hero->AddComponent<engine::PathAgent>()->canMove = false;
    hero->AddComponent<engine::PathDestinationSetter>();
    hero->AddComponent<Dunmarrow::Hero::HeroHealth>();
    hero->AddComponent<Dunmarrow::Hero::HeroController>();
  }
  s.activator = engine::GameObject::Create("Camera")->AddComponent<EnemyActivator>();
  std::vector<Enemy*> enemies;
  for (int i = 0; i < count; ++i) {
    engine::ActivationBatch batch;
    // Every fourth one near the hero, the rest anywhere on the three segments.
    const bool near = i % 4 == 0;
    const engine::Vec2 at = near ? engine::Vec2{kHero.x + engine::Random::Range(-4.0f, 4.0f), kHero.y + engine::Random::Range(-2.0f, 2.0f)}
                                 : engine::Vec2{engine::Random::Range(0.0f, kMapWidth), engine::Random::Range(0.0f, 18.0f)};
    auto* go = engine::GameObject::Create("Enemy");
    go->setPosition(at);
    go->AddComponent<engine::PathAgent>();
    go->AddComponent<engine::PathDestinationSetter>();
    go->AddComponent<Dunmarrow::Enemies::Health>();
    auto* e = go->AddComponent<Enemy>();
    e->stats = s.type.get();
    enemies.push_back(e);
  }
  engine::Runtime::Current().Tick(bench::kFrameSeconds);
  for (Enemy* e : enemies) e->InitForSpawn();
  return s;
}

// The view: about 20 x 11 units round the hero.
void Pass(EnemyActivator* a) { a->RunPass({kHero.x - 10, kHero.y - 5.5f}, {kHero.x + 10, kHero.y + 5.5f}); }

void BM_EnemyFrame(benchmark::State& state) {
  Scene s = Build(static_cast<int>(state.range(0)));
  engine::Runtime& rt = engine::Runtime::Current();
  std::vector<double> samples;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    rt.Tick(bench::kFrameSeconds);
    Pass(s.activator);
    samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    const double median = samples[samples.size() / 2];
    const double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["median_frame_share_pct"] = bench::FrameSharePct(median);
    state.counters["p99_frame_share_pct"] = bench::FrameSharePct(p99);
    state.counters["worst_frame_share_pct"] = bench::FrameSharePct(samples.back());
  }
  state.counters["active"] = static_cast<double>(s.activator->Active().size());
  engine::Runtime::Reset();
}
BENCHMARK(BM_EnemyFrame)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ActivationPass(benchmark::State& state) {
  Scene s = Build(static_cast<int>(state.range(0)));
  Pass(s.activator);  // the first pass switches most of the map off at once; time the passes after it
  for (auto _ : state) Pass(s.activator);
  state.SetComplexityN(state.range(0));
  // Flat across sizes when the pass is linear; it rises somewhat as the enemies outgrow the caches.
  state.counters["per_enemy"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  engine::Runtime::Reset();
}
BENCHMARK(BM_ActivationPass)
    ->RangeMultiplier(2)
    ->Range(256, 8192)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// The view jumps 30 units and back every frame, so that a good share of the map switches on
// or off at each pass: the cost of the switches themselves, which also falls on the engine's
// component enable and disable.
// The work of a pass is linear: one look at every enemy, and a fixed share of them (those in
// the two views) switched, each switch a fixed number of steps (two components enabled or
// disabled, the activator's lists appended to, one sort of the dropped ones). The time per
// enemy still rises with N, as the static pass's does, because every enemy's object and
// components lie apart in memory: from about 2,000 enemies they no longer fit the caches and
// each look waits for memory. A free fit of the times therefore comes out near N squared;
// the pass is fitted to O(N) here, with "switched" (enemies switched per pass, linear in N)
// and the cost per enemy beside it, which shows the memory effect without hiding it.
void BM_ActivationPassMoving(benchmark::State& state) {
  Scene s = Build(static_cast<int>(state.range(0)));
  engine::Runtime& rt = engine::Runtime::Current();
  Pass(s.activator);
  bool away = false;
  int64_t switched = 0;
  std::vector<Enemy*> before, after, changed;
  for (auto _ : state) {
    rt.Tick(bench::kFrameSeconds);  // a frame between passes, as in a run
    away = !away;
    const float dx = away ? 30.0f : 0.0f;
    before = s.activator->Active();
    const auto t0 = std::chrono::steady_clock::now();
    s.activator->RunPass({kHero.x - 10 + dx, kHero.y - 5.5f}, {kHero.x + 10 + dx, kHero.y + 5.5f});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    after = s.activator->Active();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    changed.clear();
    std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(changed));
    switched += static_cast<int64_t>(changed.size());
  }
  state.SetComplexityN(state.range(0));
  state.counters["switched"] = static_cast<double>(switched) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["per_enemy"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  engine::Runtime::Reset();
}
BENCHMARK(BM_ActivationPassMoving)
    ->RangeMultiplier(2)
    ->Range(256, 8192)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
