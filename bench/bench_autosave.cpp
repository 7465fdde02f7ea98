// The window's frames while the game autosaves on a busy disk: the game boots and plays itself
// with a window's save behaviour (an autosave does not wait for the one before it), its own
// autosave timer fires every 30 s of play, and meanwhile a thread keeps writing and flushing
// large files in the same data folder. Frames from the one an autosave starts in to the one
// its answer is handled in are paced at 60 Hz, as the window paces them, and reported apart:
// their worst and 99th percentile as shares of the 16.7 ms frame (the aim is under 4 ms, 24 %),
// with the worst frame of the whole session beside them.
#include <benchmark/benchmark.h>

#include "FrameShare.h"
#include "GameBoot.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Paths.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/SaveWriter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60.0;

// Writes files of 64 MB in 1 MB pieces, flushing every 8 MB to the device, over and over until
// told to stop: the disk's queue never empties, and every flush of the game's waits behind it.
class BusyDisk {
 public:
  explicit BusyDisk(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_);
    thread_ = std::thread([this] { Loop(); });
  }
  ~BusyDisk() {
    stop_ = true;
    thread_.join();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  double MegabytesWritten() const { return static_cast<double>(written_.load()) / (1024.0 * 1024.0); }

 private:
  void Loop() {
    std::vector<char> block(1 << 20, 'x');
    for (int n = 0; !stop_; ++n) {
      const auto path = dir_ / ("ballast" + std::to_string(n % 2) + ".bin");
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) return;
      for (int i = 0; i < 64 && !stop_; ++i) {
        block[0] = static_cast<char>(n + i);
        if (::write(fd, block.data(), block.size()) > 0) written_ += block.size();
        if (i % 8 == 7) ::fdatasync(fd);
      }
      ::fsync(fd);
      ::close(fd);
    }
  }
  std::filesystem::path dir_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> written_{0};
  std::thread thread_;
};

// Where the main thread stands: the wall clock, its own processor time, and how often it has
// given up the processor of its own accord.
struct FrameClock {
  Clock::time_point wall;
  double cpu = 0;
  long waits = 0;
  static FrameClock Now() {
    FrameClock c;
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    c.wall = Clock::now();
    c.cpu = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    c.waits = u.ru_nvcsw;
    return c;
  }
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_AutosaveFramesOnBusyDisk(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Log::SetConsoleEnabled(false);
  const int autosaves = static_cast<int>(state.range(0));
  auto& rt = engine::Runtime::Current();
  auto& writer = Harrowick::SaveData::SaveWriter::Instance();
  for (auto _ : state) {
    // The window's behaviour: an autosave is handed to the writer without waiting for the last.
    engine::Platform::SetHeadless(false);
    bench::BootGame(5);
    engine::Log::SetFile((engine::Paths::DataDir() / "dunmarrow.log").string());
    auto& saves = Harrowick::Oracle::SessionStats();
    const std::string slot = Harrowick::SaveData::SaveManager::Instance().CurrentSlotName();
    for (int f = 0; f < 10 * 60; ++f) rt.Tick(kStep);  // the town stands, a run is under way

    std::vector<double> during, duringCpu, all;
    int windows = 0, waited = 0, waitedAll = 0;
    double longestWrite = 0;
    const int doneAtStart = saves.writes + saves.failedWrites;
    {
      BusyDisk disk(engine::Paths::DataDir() / "busy");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its queue fills
      bool inSave = false;
      int doneBefore = doneAtStart;
      Clock::time_point saveStart{}, next{};
      while (windows < autosaves) {
        if (all.size() > static_cast<size_t>(autosaves + 1) * 3600) {
          state.SkipWithError("the autosaves did not come every 30 s");
          break;
        }
        const FrameClock begin = FrameClock::Now();
        rt.Tick(kStep);
        const FrameClock end = FrameClock::Now();
        const double s = std::chrono::duration<double>(end.wall - begin.wall).count();
        all.push_back(s);
        if (end.waits > begin.waits) ++waitedAll;
        const int done = saves.writes + saves.failedWrites;
        if (!inSave && (writer.Writing(slot) || done > doneBefore)) {
          inSave = true;
          saveStart = next = begin.wall;
        }
        if (!inSave) continue;
        during.push_back(s);
        duringCpu.push_back(end.cpu - begin.cpu);
        // The main thread gave up the processor of its own accord: it waited for a lock or the disk.
        if (end.waits > begin.waits) ++waited;
        if (done > doneBefore) {
          inSave = false;
          ++windows;
          doneBefore = done;
          longestWrite = std::max(longestWrite, std::chrono::duration<double>(end.wall - saveStart).count());
        } else {
          next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStep));
          std::this_thread::sleep_until(next);
        }
      }
      state.counters["busy_disk_mb_written"] = disk.MegabytesWritten();
    }
    state.counters["autosave_worst_frame_share_pct"] = bench::FrameSharePct(Percentile(during, 1.0));
    state.counters["autosave_p99_frame_share_pct"] = bench::FrameSharePct(Percentile(during, 0.99));
    state.counters["autosave_worst_cpu_frame_share_pct"] = bench::FrameSharePct(Percentile(duringCpu, 1.0));
    state.counters["autosave_frames_that_waited"] = waited;
    state.counters["frames_that_waited"] = waitedAll;
    state.counters["worst_frame_share_pct"] = bench::FrameSharePct(Percentile(all, 1.0));
    state.counters["median_frame_share_pct"] = bench::FrameSharePct(Percentile(all, 0.5));
    state.counters["autosave_frames"] = static_cast<double>(during.size());
    state.counters["autosaves"] = saves.writes + saves.failedWrites - doneAtStart;
    state.counters["failed_writes"] = saves.failedWrites;
    state.counters["longest_write_in_frames"] = longestWrite / kStep;
    // Quitting writes the game once more and waits for it.
    const auto q0 = Clock::now();
    bench::ShutDown();
    state.counters["quit_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - q0).count();
    state.counters["idle_after_quit"] = writer.Idle() ? 1 : 0;
    engine::Log::SetFile({});
    std::error_code ec;
    std::filesystem::remove_all(bench::GameDataDir(), ec);
    engine::Platform::SetHeadless(true);
  }
}
BENCHMARK(BM_AutosaveFramesOnBusyDisk)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
