#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;

using Harrowick::Oracle;
using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveManager;
using save_test::FaultFileOps;

class SaveReliabilityTest : public save_test::SaveWorld {
 protected:
  SaveManager& store() { return SaveManager::Instance(); }
  GameData Marked(double playTime) {
    GameData d = save_test::LateGameSave();
    d.PlayTime = playTime;
    return d;
  }
  // A slot that already holds `count` saves, the newest marked 100 + count.
  void Prepare(int count) {
    store().SetFileOps(nullptr);
    fs::remove_all(SlotDir(1));
    for (int i = 1; i <= count; ++i) ASSERT_TRUE(store().SaveAsync(Marked(100 + i)));
  }
  int StepsOfOneWrite(int existing) {
    Prepare(existing);
    auto probe = std::make_shared<FaultFileOps>();
    store().SetFileOps(probe);
    EXPECT_TRUE(store().SaveAsync(Marked(999)));
    store().SetFileOps(nullptr);
    return probe->steps;
  }
  double LoadWithRealDisk() {
    store().SetFileOps(nullptr);
    auto r = store().LoadAsync();
    return r.found ? r.data->PlayTime : -1;
  }
};

TEST_F(SaveReliabilityTest, AWriteInterruptedAfterAnyStepStillLoads) {
  for (int existing : {1, 3}) {
    int steps = StepsOfOneWrite(existing);
    ASSERT_GE(steps, 6);
    for (int k = 1; k <= steps; ++k) {
      Prepare(existing);
      auto faults = std::make_shared<FaultFileOps>();
      faults->mode = FaultFileOps::Mode::Crash;
      faults->at = k;
      store().SetFileOps(faults);
      try {
        store().SaveAsync(Marked(999));
      } catch (const std::exception&) {
      }
      double loaded = LoadWithRealDisk();
      EXPECT_TRUE(loaded == 100 + existing || loaded == 999)
          << "stopped at step " << k << " (" << faults->log.back() << "), loaded " << loaded;
    }
  }
}

TEST_F(SaveReliabilityTest, AnIoErrorAtAnyStepIsLoggedReportedAndKeepsASave) {
  int steps = StepsOfOneWrite(3);
  for (int k = 1; k <= steps; ++k) {
    Prepare(3);
    fs::remove_all(SlotDir(1) / "Archive");
    engine::Prefs::DeleteAll();
    auto* o = BootReady();
    ASSERT_TRUE(o && o->loaded);
    ASSERT_NEAR(o->saveData.PlayTime, 103, 0.5);
    const float keyBefore = engine::Prefs::GetFloat("Slot0_Playtime", -1);

    auto faults = std::make_shared<FaultFileOps>();
    faults->mode = FaultFileOps::Mode::Fail;
    faults->at = k;
    store().SetFileOps(faults);
    reports.clear();
    engine::LogCapture log;
    o->saveData.PlayTime = 999;
    o->SaveToFile();
    const std::string step = faults->log.size() >= static_cast<size_t>(k) ? faults->log[static_cast<size_t>(k - 1)] : "?";

    bool logged = false;
    for (auto& e : log.entries())
      logged |= e.level != engine::LogLevel::Info && e.text.find("injected failure") != std::string::npos;
    EXPECT_TRUE(logged) << "step " << k << " " << step;
    EXPECT_GE(ReportCount("Save.SaveToFile") + ReportCount("Save.Rotate"), 1) << "step " << k << " " << step;

    double loaded = LoadWithRealDisk();
    EXPECT_TRUE(loaded == 103 || loaded == 999) << "step " << k << " " << step << ", loaded " << loaded;
    if (ReportCount("Save.SaveToFile") > 0) {
      // A failed write leaves the slot summary as it was.
      EXPECT_EQ(engine::Prefs::GetFloat("Slot0_Playtime", -1), keyBefore) << "step " << k << " " << step;
    }
    engine::Runtime::Reset();
  }
}

TEST_F(SaveReliabilityTest, ADiskFullWriteIsAFailureAndLeavesTheOldFiles) {
  Prepare(3);
  auto before = save_test::ReadBytes(SlotDir(1) / "snapshot.bin");
  auto faults = std::make_shared<FaultFileOps>();
  faults->mode = FaultFileOps::Mode::Fail;
  faults->at = 2;  // mkdir, then the write of the temporary snapshot
  store().SetFileOps(faults);
  EXPECT_THROW(store().SaveAsync(Marked(999)), std::system_error);
  store().SetFileOps(nullptr);
  EXPECT_EQ(save_test::ReadBytes(SlotDir(1) / "snapshot.bin"), before);
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.prev2.bin"));
}

TEST_F(SaveReliabilityTest, AnOldSnapshotThatCannotMoveDoesNotBlockTheNewOne) {
  Prepare(3);
  // A folder where the oldest snapshot should be can be neither deleted nor replaced by a file.
  fs::remove(SlotDir(1) / "snapshot.prev2.bin");
  fs::create_directories(SlotDir(1) / "snapshot.prev2.bin" / "stuck");
  for (int round = 0; round < 3; ++round) {
    engine::LogCapture log;
    EXPECT_TRUE(store().SaveAsync(Marked(500 + round)));
    EXPECT_EQ(LoadWithRealDisk(), 500 + round);
    EXPECT_TRUE(log.Contains("dropping the oldest snapshot failed", engine::LogLevel::Warning));
  }
  // Reported once; the same report within a minute is not sent again.
  EXPECT_EQ(ReportCount("Save.Rotate"), 2);
  std::optional<GameData> prev;
  ASSERT_TRUE(store().TryReadSnapshot(SlotDir(1) / "snapshot.prev1.bin", prev));
  EXPECT_EQ(prev->PlayTime, 501);
}

}  // namespace
