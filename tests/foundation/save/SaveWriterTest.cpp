/*
 * Saves go through the background writer onto a disk that a test can hold shut or crash at a
 * chosen step, and the tests check what is written, when the answer arrives and what loads
 * afterwards. A save is prepared on the test's thread and written by the writer, and its answer is
 * handed over during a frame or in WaitIdle. The writer and the save manager are shared between
 * tests, so a held disk must be opened before WaitIdle, which would otherwise not return.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/save/SaveTestSupport.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Prefs.h"
#include "foundation/save/SaveWriter.h"

namespace {

namespace fs = std::filesystem;

using Harrowick::Oracle;
using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveManager;
using Harrowick::SaveData::SaveWriter;
using save_test::FaultFileOps;

// The disk as it is, except that every write waits until the test opens the gate.
class GatedDisk : public save_test::FaultFileOps {
 public:
  std::atomic<bool> open{false};
  std::atomic<int> waiting{0};
  // The count goes up before the wait, so a test that sees it above zero knows the writer is stuck
  // here. It drops again before the real write, so zero does not mean that the bytes are on the
  // disk.
  void Write(const fs::path& p, std::span<const uint8_t> bytes) override {
    ++waiting;
    while (!open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --waiting;
    FaultFileOps::Write(p, bytes);
  }
};

class SaveWriterTest : public save_test::SaveWorld {
 protected:
  SaveManager& store() { return SaveManager::Instance(); }
  void TearDown() override {
    // Comes before the base teardown, since a job still queued on the shared writer would
    // otherwise run on while the fixture's world is taken apart.
    SaveWriter::Instance().WaitIdle();
    SaveWorld::TearDown();
  }
  GameData Marked(double playTime) {
    GameData d = save_test::LateGameSave();
    d.PlayTime = playTime;
    return d;
  }
  // Removes the test's file operations first, so the load meets neither the gate nor a planned
  // crash. Gives -1 when no save is found, which matches none of the marks.
  double Loaded() {
    store().SetFileOps(nullptr);
    auto r = store().LoadAsync();
    return r.found ? r.data->PlayTime : -1;
  }
};

TEST_F(SaveWriterTest, TheFrameGoesOnWhileTheDiskWorksAndTheNewestWaitingWriteWins) {
  auto disk = std::make_shared<GatedDisk>();
  store().SetFileOps(disk);
  std::vector<double> answered;
  auto queue = [&](double mark) {
    SaveManager::Prepared p = store().Prepare(Marked(mark));
    SaveWriter::Instance().Queue(
        p.slot, [p] { return SaveManager::Instance().WritePrepared(p); },
        [&answered, mark](bool ok, std::exception_ptr) { if (ok) answered.push_back(mark); });
  };
  // The loop below waits until this write has reached the disk. Without it the next call could
  // replace mark 1 while it is still queued, and the answers would be 3 alone.
  queue(1);
  while (disk->waiting.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The first write is stuck on the disk; two more wait behind it, the later replacing the earlier.
  queue(2);
  queue(3);
  // These frames would deliver any answer that was ready, and the test would hang here if a frame
  // waited for the shut disk.
  Frames(3);
  EXPECT_TRUE(answered.empty());
  EXPECT_FALSE(SaveWriter::Instance().Idle());
  disk->open = true;
  SaveWriter::Instance().WaitIdle();
  EXPECT_EQ(answered, (std::vector<double>{1, 3}));
  EXPECT_EQ(Loaded(), 3);
}

TEST_F(SaveWriterTest, AWriteInterruptedAtAnyStepOnTheWriterStillLoads) {
  store().SetFileOps(nullptr);
  ASSERT_TRUE(store().SaveAsync(Marked(101)));
  // A run without a fault counts the steps of saving over an existing save, the same situation as
  // in the loop, so the loop can crash at each of them in turn.
  auto probe = std::make_shared<FaultFileOps>();
  store().SetFileOps(probe);
  ASSERT_TRUE(store().SaveAsync(Marked(102)));
  const int steps = probe->steps;
  ASSERT_GE(steps, 6);
  for (int k = 1; k <= steps; ++k) {
    store().SetFileOps(nullptr);
    // Files left by the previous crash could otherwise help this round to load.
    fs::remove_all(SlotDir(1));
    ASSERT_TRUE(store().SaveAsync(Marked(101)));
    auto faults = std::make_shared<FaultFileOps>();
    faults->mode = FaultFileOps::Mode::Crash;
    faults->at = k;
    store().SetFileOps(faults);
    bool answered = false;
    SaveManager::Prepared p = store().Prepare(Marked(999));
    SaveWriter::Instance().Queue(
        p.slot, [p] { return SaveManager::Instance().WritePrepared(p); },
        [&answered](bool, std::exception_ptr) { answered = true; });
    SaveWriter::Instance().WaitIdle();
    EXPECT_TRUE(answered) << "step " << k;
    const double loaded = Loaded();
    // A crash before the new save is in place must leave 101, a later one may give 999. A lost
    // save would show as -1.
    EXPECT_TRUE(loaded == 101 || loaded == 999) << "stopped at step " << k << ", loaded " << loaded;
  }
}

TEST_F(SaveWriterTest, TheAutosaveIsWrittenInTheBackgroundAndCounted) {
  auto* o = BootReady();
  ASSERT_TRUE(o);
  auto disk = std::make_shared<GatedDisk>();
  store().SetFileOps(disk);
  Seconds(31);  // the first autosave is due; its write waits on the disk
  while (disk->waiting.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Oracle::SessionStats().writes, 0);
  disk->open = true;
  SaveWriter::Instance().WaitIdle();
  EXPECT_EQ(Oracle::SessionStats().writes, 1);
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.bin"));
}

std::string FileText(const fs::path& p) {
  std::string text;
  engine::AtomicFile::Read(p, text);
  return text;
}

TEST_F(SaveWriterTest, AnAutosavesSlotSummaryIsFlushedByTheWriterAndDescribesTheSnapshotWritten) {
  auto* o = BootReady();
  ASSERT_TRUE(o);
  auto& writer = SaveWriter::Instance();
  auto disk = std::make_shared<GatedDisk>();
  store().SetFileOps(disk);
  Seconds(31);  // the first autosave is due
  while (disk->waiting.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop below polls Idle instead of calling WaitIdle, because WaitIdle would deliver the
  // answer itself and the frame would have nothing left to do.
  disk->open = true;
  while (!writer.Idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The snapshot is in place and its answer waits for the next frame; the writer is then held.
  std::atomic<bool> held{true};
  // Keeps the writer busy under a key of its own, so a flush handed to the writer cannot reach the
  // file until the flag is cleared.
  writer.Queue("held", [&held] {
    while (held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }, nullptr);
  Frames(1);
  EXPECT_EQ(Oracle::SessionStats().writes, 1);
  EXPECT_TRUE(engine::Prefs::HasKey("Slot0_Playtime"));
  EXPECT_EQ(FileText(engine::Prefs::FilePath()).find("Slot0_Playtime"), std::string::npos)
      << "the frame flushed the preferences itself";
  // Play goes on past the snapshot, so a summary taken from the live game would be about two
  // seconds too high and fail the comparison with 1.5 below.
  Seconds(2);
  const float summary = engine::Prefs::GetFloat("Slot0_Playtime", -1);
  held = false;
  writer.WaitIdle();
  EXPECT_NE(FileText(engine::Prefs::FilePath()).find("Slot0_Playtime"), std::string::npos);
  EXPECT_LT(summary, o->saveData.PlayTime - 1.5);
  EXPECT_NEAR(summary, Loaded(), 1e-3);
}

TEST_F(SaveWriterTest, QuittingWaitsForTheWriteUnderWayAndWritesTheNewestGameLast) {
  auto* o = BootReady();
  ASSERT_TRUE(o);
  auto disk = std::make_shared<GatedDisk>();
  store().SetFileOps(disk);
  Seconds(31);
  while (disk->waiting.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double played = o->saveData.PlayTime;
  // Quit blocks this thread until the held write is done, so the gate has to be opened from
  // another one.
  std::thread opener([&disk] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    disk->open = true;
  });
  rt().Quit();
  opener.join();
  EXPECT_TRUE(SaveWriter::Instance().Idle());
  EXPECT_EQ(Oracle::SessionStats().writes, 2);  // the autosave, then the game as it was left
  EXPECT_EQ(Oracle::SessionStats().failedWrites, 0);
  EXPECT_NEAR(Loaded(), played, 1e-3);
  engine::Prefs::Reload();
  EXPECT_NEAR(engine::Prefs::GetFloat("Slot0_Playtime", -1), played, 1e-3);
}

}  // namespace
