// Sound: mixing one device buffer of 1024 frames with 24 voices, as a share of the 23 ms that
// buffer lasts; and rendering the Main tune from its recipe, as a share of its 30 s length.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {

// Both benchmarks time their whole loop with their own clock and divide by the iteration count, so
// each counter is an average and one slow pass does not stand out. Mixing needs a scene of playing
// sources and the manual device, rendering only the clip's recipe.
constexpr int kFrames = 1024;

void BM_MixBuffer24Voices(benchmark::State& state) {
  engine::Runtime::Reset();
  engine::AudioSystem::UseManualDevice();
  std::vector<float> tone(44100 * 2);
  // One second of interleaved stereo, a ramp from -0.025 to 0.0245: 24 such voices add up to 0.6
  // at most, within -1 to 1.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>((i % 100) / 100.0 - 0.5) * 0.05f;
  auto clip = engine::AudioClip::FromSamples("tone", tone, 2, 44100);
  // Looping sources, so every voice sounds for the whole run.
  for (int i = 0; i < 24; ++i) {
    auto* src = engine::GameObject::Create("Source")->AddComponent<engine::AudioSource>();
    src->setLoop(true);
    // Pitches run from 0.90 to 1.13, so the voices do not step through the clip in unison.
    src->setPitch(0.9f + 0.01f * static_cast<float>(i));
    src->setClip(clip.get());
    src->Play();
  }
  std::vector<float> out(kFrames * 2);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    engine::AudioSystem::Mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   static_cast<double>(state.iterations());
  // A buffer lasts 1024 / 44100 s, about 23.2 ms, so a mix taking 0.232 ms reads as 1 %.
  state.counters["buffer_share_pct"] = seconds / (kFrames / 44100.0) * 100.0;
  // The sources were given a raw pointer to the clip, so the scene is reset while the clip is
  // still in scope.
  engine::Runtime::Reset();
  engine::AudioSystem::CloseDevice();
}
BENCHMARK(BM_MixBuffer24Voices);

void BM_RenderMainTune(benchmark::State& state) {
  engine::AudioSystem::RegisterContentTypes();
  auto* main = engine::ContentDatabase::FindByName<engine::AudioClip>("Main");
  if (!main || !main->recipe()) {
    state.SkipWithError("the Main tune is missing");
    return;
  }
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(main->recipe()->Render());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                   static_cast<double>(state.iterations());
  state.counters["share_of_length_pct"] = seconds / main->length() * 100.0;
}
BENCHMARK(BM_RenderMainTune)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
