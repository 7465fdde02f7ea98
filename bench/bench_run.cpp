// The headless game as it plays itself: how many seconds of game time pass per second of
// wall time over ten minutes of play, seeds 1 to 5 (the aim is a median of 1,000), and one frame of a busy run as a share
// of the 16.7 ms frame at 60 Hz. Then a run frame drawn with SDL's software renderer (what a
// machine without a GPU driver gets) into a 1280 x 720 target: the whole frame, update and
// drawing, as a share of the 16.7 ms frame (the aim is under 4 ms, 24 %).
#include <benchmark/benchmark.h>

#include "FrameShare.h"
#include "GameBoot.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Renderer2D.h"
#include "engine/platform/Platform.h"
#include "engine/draw/Sprites.h"
#include "engine/storage/Paths.h"
#include "engine/tilemap/TilemapRenderer.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/UITicker.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroStatSystem.h"
#include "run/GameScenes.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "run/GameManager.h"
#include "run/RunJournal.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

using bench::BootGame;
using bench::ShutDown;

// As `dunmarrow --headless --seconds 600 --seed N` plays: start-up included, since the player
// waits for it too. Seeds 1 to 5, three plays each; the figure is the median of all fifteen.
void BM_HeadlessTenMinutes(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const bool wasHeadless = engine::Platform::headless();
  engine::Platform::SetHeadless(true);
  std::vector<double> ratios;
  double slowest = 0;
  int runs = 0, plays = 0;
  for (auto _ : state) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      for (int k = 0; k < 3; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        BootGame(seed);
        for (int f = 0; f < 600 * 60; ++f) engine::Runtime::Current().Tick(kStep);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double ratio = engine::Time::timeAsDouble() / wall;
        ratios.push_back(ratio);
        slowest = slowest == 0 ? ratio : std::min(slowest, ratio);
        runs += Dunmarrow::Run::RunJournal::SessionStats().runsStarted;
        ++plays;
        ShutDown();
      }
    }
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["times_real_time_median"] = ratios[ratios.size() / 2];
  state.counters["times_real_time_slowest"] = slowest;
  state.counters["runs_per_ten_minutes"] = static_cast<double>(runs) / static_cast<double>(plays);
  engine::Platform::SetHeadless(wasHeadless);
}
BENCHMARK(BM_HeadlessTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BusyRunFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  BootGame(7);
  // Into a run and well out on the map: three segments built, tasks, enemies, the hero at work.
  auto* gm = [] {
    for (int f = 0; f < 60 * 60 && !(Dunmarrow::GameManager::Instance() && Dunmarrow::GameManager::Instance()->RunActive());
         ++f)
      engine::Runtime::Current().Tick(kStep);
    return Dunmarrow::GameManager::Instance();
  }();
  for (int f = 0; f < 20 * 60; ++f) engine::Runtime::Current().Tick(kStep);

  double total = 0, worst = 0;
  int64_t frames = 0, inRun = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::Runtime::Current().Tick(kStep);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    total += s;
    worst = std::max(worst, s);
    ++frames;
    if (gm && gm->RunActive()) ++inRun;
  }
  state.counters["frame_share_pct"] = bench::FrameSharePct(total / static_cast<double>(frames));
  state.counters["worst_frame_share_pct"] = bench::FrameSharePct(worst);
  state.counters["frames_in_a_run_pct"] = 100.0 * static_cast<double>(inRun) / static_cast<double>(frames);
  ShutDown();
}
BENCHMARK(BM_BusyRunFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// A run as the window shows it: the game laid out for 1280 x 720 and drawn every frame into an
// offscreen target of SDL's software renderer, while the hero walks on through new ground.
void BM_SoftwareRunFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  auto& r = engine::Renderer2D::Instance();
  r.SetHeadlessSize(1280, 720);
  BootGame(1);
  auto* gm = [] {
    for (int f = 0; f < 60 * 60 && !(Dunmarrow::GameManager::Instance() && Dunmarrow::GameManager::Instance()->RunActive());
         ++f)
      engine::Runtime::Current().Tick(kStep);
    return Dunmarrow::GameManager::Instance();
  }();
  for (int f = 0; f < 5 * 60; ++f) engine::Runtime::Current().Tick(kStep);
  if (!r.CreateOffscreen(1280, 720)) {
    state.SkipWithError("no offscreen target");
    ShutDown();
    return;
  }
  std::vector<double> samples;
  int64_t inRun = 0, cells = 0, fromTextures = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::Runtime::Current().Tick(kStep);
    samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (gm && gm->RunActive()) ++inRun;
    for (auto* v : engine::Runtime::Current().FindObjectsOfType<engine::TilemapRenderer>()) {
      cells += v->lastDrawnCells();
      fromTextures += v->lastCachedCells();
    }
  }
  std::sort(samples.begin(), samples.end());
  double total = 0;
  for (double s : samples) total += s;
  const auto n = static_cast<double>(samples.size());
  state.counters["frame_share_pct"] = bench::FrameSharePct(total / n);
  state.counters["median_frame_share_pct"] = bench::FrameSharePct(samples[samples.size() / 2]);
  state.counters["p99_frame_share_pct"] = bench::FrameSharePct(samples[samples.size() * 99 / 100]);
  state.counters["worst_frame_share_pct"] = bench::FrameSharePct(samples.back());
  state.counters["frames_in_a_run_pct"] = 100.0 * static_cast<double>(inRun) / n;
  state.counters["cells_from_textures_pct"] =
      cells ? 100.0 * static_cast<double>(fromTextures) / static_cast<double>(cells) : 0.0;
  r.ReleaseTarget();
  r.SetHeadlessSize(1920, 1080);
  ShutDown();
}
BENCHMARK(BM_SoftwareRunFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
