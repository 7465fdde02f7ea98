// Save costs for a late-game save: the payload codec alone (against JSON text of the same data,
// measured in the same run), and a whole write (encode, write, flush, verify, rotate) and load.
// Times are reported as shares of a 16.7 ms frame and as ratios to the JSON baseline.
#include <benchmark/benchmark.h>

#include "FrameShare.h"

#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/Paths.h"
#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/SaveWriter.h"
#include "tests/foundation/save/LateGameSave.h"

namespace {

using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveCodec;
using Harrowick::SaveData::SaveManager;
using Clock = std::chrono::steady_clock;


const GameData& Save() {
  static const GameData d = save_samples::LateGameSave();
  return d;
}

// Seconds per encode+decode of the JSON text, measured now so the ratio compares like with like.
double JsonRoundTripSeconds() {
  const int n = 20;
  auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    std::string text = SaveCodec::EncodeJsonText(Save());
    std::optional<GameData> back;
    std::string error;
    SaveCodec::DecodeJsonText(text, back, error);
    benchmark::DoNotOptimize(back);
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / n;
}

void Report(benchmark::State& state, double secondsPerIteration) {
  state.counters["frame_share_pct"] = bench::FrameSharePct(secondsPerIteration);
}

void BM_EncodeDecode(benchmark::State& state) {
  size_t bytes = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    auto payload = SaveCodec::Encode(Save());
    std::optional<GameData> back;
    std::string error;
    SaveCodec::Decode(payload, back, error);
    bytes = payload.size();
    benchmark::DoNotOptimize(back);
  }
  double per = std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  Report(state, per);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["json_bytes"] = static_cast<double>(SaveCodec::EncodeJsonText(Save()).size());
  state.counters["vs_json_time"] = per / JsonRoundTripSeconds();
  state.counters["under_1ms"] = per < 1e-3 ? 1 : 0;
}
BENCHMARK(BM_EncodeDecode)->Unit(benchmark::kMicrosecond);

void BM_Encode(benchmark::State& state) {
  auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(SaveCodec::Encode(Save()));
  Report(state, std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_Decode(benchmark::State& state) {
  auto payload = SaveCodec::Encode(Save());
  auto start = Clock::now();
  for (auto _ : state) {
    std::optional<GameData> back;
    std::string error;
    SaveCodec::Decode(payload, back, error);
    benchmark::DoNotOptimize(back);
  }
  Report(state, std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond);

void BM_JsonEncodeDecode(benchmark::State& state) {
  auto start = Clock::now();
  for (auto _ : state) {
    std::string text = SaveCodec::EncodeJsonText(Save());
    std::optional<GameData> back;
    std::string error;
    SaveCodec::DecodeJsonText(text, back, error);
    benchmark::DoNotOptimize(back);
  }
  Report(state, std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations()));
  state.counters["bytes"] = static_cast<double>(SaveCodec::EncodeJsonText(Save()).size());
}
BENCHMARK(BM_JsonEncodeDecode)->Unit(benchmark::kMicrosecond);

struct TempData {
  TempData() {
    dir = std::filesystem::temp_directory_path() / ("dm_bench_save_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Paths::SetDataDir(dir);
    engine::Log::SetConsoleEnabled(false);
    SaveManager::Instance().SetCurrentSlot("Save1");
  }
  ~TempData() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    engine::Paths::SetDataDir({});
  }
  std::filesystem::path dir;
};

// The whole write: encode, write, flush to the device, read back and verify, rotate, meta.json.
void BM_WriteSnapshot(benchmark::State& state) {
  TempData tmp;
  auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(SaveManager::Instance().SaveAsync(Save()));
  Report(state, std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WriteSnapshot)->Unit(benchmark::kMillisecond);

// What an autosave costs the frame it happens in: the save is encoded there and handed to the
// background writer, which does the disk work while later frames run.
void BM_AutosaveFrameCost(benchmark::State& state) {
  TempData tmp;
  auto& store = SaveManager::Instance();
  const GameData data = Save();
  double inFrame = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    SaveManager::Prepared p = store.Prepare(data);
    Harrowick::SaveData::SaveWriter::Instance().Queue(
        p.slot, [p] { return SaveManager::Instance().WritePrepared(p); }, nullptr);
    inFrame += std::chrono::duration<double>(Clock::now() - begin).count();
    state.PauseTiming();
    Harrowick::SaveData::SaveWriter::Instance().WaitIdle();  // the disk's part, outside the frame
    state.ResumeTiming();
  }
  Report(state, inFrame / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AutosaveFrameCost)->Unit(benchmark::kMicrosecond);

void BM_LoadSnapshot(benchmark::State& state) {
  TempData tmp;
  SaveManager::Instance().SaveAsync(Save());
  auto start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(SaveManager::Instance().LoadAsync());
  Report(state, std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoadSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
