// One frame of a busy scene, as a share of the 16.7 ms frame at 60 Hz.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <chrono>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {

// Times whole engine ticks over a scene of moving objects, some of which also run a coroutine.
// Both benchmarks build the same scene before the clock starts, tick it once per iteration and
// hand the elapsed time to one report; the second adds an animator to every mover, so the gap
// between the two shows what animation costs.
constexpr int kObjects = 1000;
constexpr int kRoutines = 100;

struct Mover : engine::Component {
  float speed = 1.0f;
  void Update() override {
    auto* go = gameObject();
    auto p = go->localPosition();
    p.x += speed * engine::Time::deltaTime();
    go->setLocalPosition(p);
  }
};

struct Ticker : engine::Component {
  int ticks = 0;
  // Never finishes: each resume adds one tick and suspends at the co_await. Without that
  // suspension the loop would never give control back to the frame.
  engine::Routine Loop() {
    for (;;) {
      ++ticks;
      co_await engine::WaitForNextFrame{};
    }
  }
};

// Wall time of the measured loop, split per frame and per object.
void ReportPerFrame(benchmark::State& state, std::chrono::steady_clock::duration elapsed) {
  const double frames = static_cast<double>(state.iterations());
  const double secondsPerFrame = std::chrono::duration<double>(elapsed).count() / frames;
  // The whole frame is divided by the object count, so the routines' cost is spread over all
  // objects too: a frame of 1 ms gives 1000 ns per object.
  state.counters["ns_per_object"] = secondsPerFrame * 1e9 / kObjects;
  state.counters["frame_share_pct"] = bench::FrameSharePct(secondsPerFrame);
}

void BuildScene() {
  engine::Runtime::Reset();
  for (int i = 0; i < kObjects; ++i) {
    auto* go = engine::GameObject::Create("Mover");
    go->AddComponent<Mover>()->speed = 0.5f + static_cast<float>(i % 7);
    // The first 100 objects carry a routine as well as a mover; the other 900 only move.
    if (i < kRoutines) {
      auto* t = go->AddComponent<Ticker>();
      t->StartRoutine(t->Loop());
    }
  }
}

void BM_FrameUpdatesAndRoutines(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  BuildScene();
  auto& rt = engine::Runtime::Current();
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) rt.Tick(bench::kFrameSeconds);
  ReportPerFrame(state, std::chrono::steady_clock::now() - start);
  engine::Runtime::Reset();
}
BENCHMARK(BM_FrameUpdatesAndRoutines);

// The same scene with a walking sprite animator on every object.
void BM_FrameWithAnimators(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  // Owned here and passed to the animators as a raw pointer, so it has to outlive them; the reset
  // at the end runs before it is freed.
  auto controller = std::make_unique<engine::AnimatorController>();
  std::string error;
  controller->Load(nlohmann::json::parse(R"({
    "parameters": [{"name": "MoveX"}, {"name": "MoveY"}, {"name": "MoveMagnitude"}],
    "states": [
      {"name": "Idle", "fps": 4, "frames": ["hero:idle_[0-3]"]},
      {"name": "Walk", "fps": 8, "directions": {"side": {"frames": ["hero:walk_side_[0-3]"]},
        "up": {"frames": ["hero:walk_up_[0-3]"]}, "down": {"frames": ["hero:walk_down_[0-3]"]}}}],
    "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "MoveMagnitude", "mode": "greater", "threshold": 0.01}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "MoveMagnitude", "mode": "less", "threshold": 0.01}]}]
  })"),
                   error);
  BuildScene();
  auto& rt = engine::Runtime::Current();
  auto movers = rt.FindObjectsOfType<Mover>();
  std::vector<engine::Animator*> animators;
  for (auto* m : movers) {
    auto* a = m->gameObject()->AddComponent<engine::Animator>();
    a->SetController(controller.get());
    animators.push_back(a);
  }
  int64_t frame = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The sign flips every 30 frames: frames 0 to 29 give -1, 30 to 59 give 1, so the walk keeps
    // changing sides.
    float x = (frame++ / 30) % 2 ? 1.0f : -1.0f;
    for (auto* a : animators) {
      a->SetFloat("MoveX", x);
      // Above the 0.01 threshold, so the condition for Walk holds and the one back to Idle does
      // not. Setting both parameters counts in the measured time.
      a->SetFloat("MoveMagnitude", 1.0f);
    }
    rt.Tick(bench::kFrameSeconds);
  }
  ReportPerFrame(state, std::chrono::steady_clock::now() - start);
  engine::Runtime::Reset();
}
BENCHMARK(BM_FrameWithAnimators);

}  // namespace

BENCHMARK_MAIN();
