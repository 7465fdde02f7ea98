/*
 * Exercises the save store against injected disk faults and checks that a load still ends in the
 * right save. A typical test fills a slot through Prepare, installs a FaultFileOps with
 * SetFileOps, attempts a write or a load, and passes nullptr again before looking at the result.
 * The store is a singleton, so installed file operations stay in force until replaced. Saves are
 * told apart by PlayTime: prepared ones count up from 101, while an interrupted write usually
 * carries 999. Where a fault must hit an exact step, a fault-free probe write from the same
 * starting state first supplies the step numbers.
 */
#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveHeader.h"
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
    // This comes first because a FaultFileOps left from an earlier round may be in its crashed
    // state, where writes throw. Prepare(3) then saves 101, 102 and 103, leaving 103 in
    // "snapshot.bin" and the older two behind it; Prepare(0) leaves no slot folder at all.
    store().SetFileOps(nullptr);
    fs::remove_all(SlotDir(1));
    for (int i = 1; i <= count; ++i) ASSERT_TRUE(store().SaveAsync(Marked(100 + i)));
  }
  // Runs one write with a probe in Mode::None, which counts disk changes without breaking any. The
  // number of older snapshots to move affects the count, so it is valid only for a slot prepared
  // with the same `existing`.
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
    // Prepared saves have positive play times, so -1 cannot be mistaken for a loaded one.
    return r.found ? r.data->PlayTime : -1;
  }
};

TEST_F(SaveReliabilityTest, AWriteInterruptedAfterAnyStepStillLoads) {
  for (int existing : {1, 3}) {
    int steps = StepsOfOneWrite(existing);
    // Guards the loop below: with too few steps counted, it would pass while testing next to
    // nothing.
    ASSERT_GE(steps, 6);
    for (int k = 1; k <= steps; ++k) {
      Prepare(existing);
      auto faults = std::make_shared<FaultFileOps>();
      faults->mode = FaultFileOps::Mode::Crash;
      faults->at = k;
      store().SetFileOps(faults);
      // The simulated crash surfaces as an exception. It is swallowed because only what remains on
      // disk matters here.
      try {
        store().SaveAsync(Marked(999));
      } catch (const std::exception&) {
      }
      double loaded = LoadWithRealDisk();
      // Either the previous save or the new one is acceptable, so 103 or 999 when three existed.
      // The last log entry names the interrupted step, because a crashed FaultFileOps throws
      // before logging anything further.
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
    // Clears the slot summary of the previous round, so that `keyBefore` reflects this boot alone.
    engine::Prefs::DeleteAll();
    // Booting has to happen while the real disk is in place; the fault is meant for the save
    // alone.
    auto* o = BootReady();
    ASSERT_TRUE(o && o->loaded);
    ASSERT_NEAR(o->saveData.PlayTime, 103, 0.5);
    const float keyBefore = engine::Prefs::GetFloat("Slot0_Playtime", -1);

    auto faults = std::make_shared<FaultFileOps>();
    faults->mode = FaultFileOps::Mode::Fail;
    faults->at = k;
    store().SetFileOps(faults);
    // Reports sent during boot must not count towards the ones expected from the failing save.
    reports.clear();
    engine::LogCapture log;
    o->saveData.PlayTime = 999;
    o->SaveToFile();
    // Steps count from 1 and the log from 0, so step k sits at k - 1. The "?" covers a save that
    // ended before reaching step k.
    const std::string step = faults->log.size() >= static_cast<size_t>(k) ? faults->log[static_cast<size_t>(k - 1)] : "?";

    bool logged = false;
    for (auto& e : log.entries())
      logged |= e.level != engine::LogLevel::Info && e.text.find("injected failure") != std::string::npos;
    EXPECT_TRUE(logged) << "step " << k << " " << step;
    // A failure while moving older snapshots may be reported as "Save.Rotate" without failing the
    // save, so either category will do.
    EXPECT_GE(ReportCount("Save.SaveToFile") + ReportCount("Save.Rotate"), 1) << "step " << k << " " << step;

    double loaded = LoadWithRealDisk();
    EXPECT_TRUE(loaded == 103 || loaded == 999) << "step " << k << " " << step << ", loaded " << loaded;
    if (ReportCount("Save.SaveToFile") > 0) {
      // A failed write leaves the slot summary as it was.
      EXPECT_EQ(engine::Prefs::GetFloat("Slot0_Playtime", -1), keyBefore) << "step " << k << " " << step;
    }
    // Ends this round's game so that the next BootReady starts from a fresh runtime.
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
  // The failure comes before any rename, so the newest snapshot must be byte for byte the same and
  // the oldest must still be in its place.
  EXPECT_EQ(save_test::ReadBytes(SlotDir(1) / "snapshot.bin"), before);
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.prev2.bin"));
}

TEST_F(SaveReliabilityTest, AnOldSnapshotThatCannotMoveDoesNotBlockTheNewOne) {
  Prepare(3);
  // A folder where the oldest snapshot should be can be neither deleted nor replaced by a file.
  fs::remove(SlotDir(1) / "snapshot.prev2.bin");
  // The inner folder makes the obstacle non-empty, which is what keeps an ordinary remove from
  // clearing it.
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
  // The rounds save 500, 501 and 502. Finding 501 here shows that the newest snapshot still moves
  // into "snapshot.prev1.bin" while the place behind it is blocked.
  EXPECT_EQ(prev->PlayTime, 501);
}

// Captures a folder tree as relative path to content, so two captures can be compared with ==.
// Folders are entered with empty content, which makes an added or removed folder show up too; a
// missing `dir` gives an empty map.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  if (fs::exists(dir))
    for (auto& e : fs::recursive_directory_iterator(dir))
      out[e.path().lexically_relative(dir).string()] = e.is_regular_file() ? save_test::ReadBytes(e.path()) : std::vector<uint8_t>{};
  return out;
}

TEST_F(SaveReliabilityTest, EveryDamagedByteOfASnapshotIsDetected) {
  GameData small;
  small.PlayTime = 2;
  small.CauldronStew = 17;
  (*small.EnemyKills)["Slime"] = 42;
  // Stamped as a real write stamps it: no migration rewrites the slot on load.
  small.GameVersionCreated = small.LastGameVersion = Harrowick::AppInfo::Version();
  // Saved first so that it rotates to "snapshot.prev1.bin"; its PlayTime of 1 later proves that
  // the fallback was used.
  GameData older = small;
  older.PlayTime = 1;
  ASSERT_TRUE(store().SaveAsync(older));
  ASSERT_TRUE(store().SaveAsync(small));
  const fs::path bin = SlotDir(1) / "snapshot.bin";
  const auto good = save_test::ReadBytes(bin);
  // The damaged bytes are served from memory: thousands of file writes would only test the disk.
  struct Served : FaultFileOps {
    std::vector<uint8_t> bytes;
    // The path is ignored, so whichever file is asked for, the prepared bytes come back.
    std::vector<uint8_t> Read(const fs::path&) override { return bytes; }
  };
  auto served = std::make_shared<Served>();
  store().SetFileOps(served);
  // Lowest bit, highest bit, then all bits, taken in turn: byte 0 gets 0x01, byte 1 gets 0x80,
  // byte 2 gets 0xff, byte 3 gets 0x01 again. No mask is zero, so the XOR always changes the byte.
  const uint8_t flips[] = {0x01, 0x80, 0xff};
  for (size_t i = 0; i < good.size(); ++i) {
    // Restores the previous position first, so exactly one byte is damaged at a time.
    served->bytes = good;
    served->bytes[i] ^= flips[i % 3];
    std::optional<GameData> d;
    ASSERT_FALSE(store().TryReadSnapshot(bin, d)) << "byte " << i << " of " << good.size();
  }
  served->bytes = good;
  std::optional<GameData> intact;
  // The control case: intact bytes served the same way are accepted, so the rejections above come
  // from the damage.
  ASSERT_TRUE(store().TryReadSnapshot(bin, intact));
  EXPECT_EQ(*intact, small);
  store().SetFileOps(nullptr);
  // The load falls back to the previous snapshot and puts the damaged one aside.
  auto bad = good;
  bad[good.size() - 3] ^= 0x04;
  save_test::WriteBytes(bin, bad);
  auto r = store().LoadAsync();
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.data->PlayTime, 1);
  EXPECT_EQ(r.path.filename(), "snapshot.prev1.bin");
  ASSERT_EQ(r.damaged.size(), 1u);
  EXPECT_FALSE(fs::exists(bin));
  ASSERT_FALSE(r.archivedTo.empty());
  EXPECT_EQ(save_test::ReadBytes(r.archivedTo / "snapshot.bin"), bad);
  // The next write rotates the good snapshot along, not a damaged one.
  ASSERT_TRUE(store().SaveAsync(small));
  std::optional<GameData> prev;
  // With "snapshot.bin" set aside, the write had no newest file to rotate, yet
  // "snapshot.prev1.bin" still moved back one place. That is why PlayTime 1 is now found here.
  ASSERT_TRUE(store().TryReadSnapshot(SlotDir(1) / "snapshot.prev2.bin", prev));
  EXPECT_EQ(prev->PlayTime, 1);
}

TEST_F(SaveReliabilityTest, ASnapshotWrittenBeforeTheChecksumStillLoads) {
  GameData d = Marked(321);
  Harrowick::SaveData::SaveHeader h;
  h.SchemaVersion = d.SchemaVersion;
  h.BuildId = "1.2.17";
  auto payload = Harrowick::SaveData::SaveCodec::Encode(d);
  // The size must be set before ToBytes, which is why the payload is encoded ahead of the header.
  h.PayloadSize = static_cast<int32_t>(payload.size());
  auto file = h.ToBytes();  // no integrity text, as every earlier version wrote it
  file.insert(file.end(), payload.begin(), payload.end());
  save_test::WriteBytes(SlotDir(1) / "snapshot.bin", file);
  auto r = store().LoadAsync();
  ASSERT_TRUE(r.found);
  EXPECT_EQ(*r.data, d);
}

TEST_F(SaveReliabilityTest, ACompleteSnapshotLeftByACrashBetweenTheMovesIsLoaded) {
  // The moves of one write, found by a probe: the new snapshot's own move is the last.
  Prepare(2);
  auto probe = std::make_shared<FaultFileOps>();
  store().SetFileOps(probe);
  ASSERT_TRUE(store().SaveAsync(Marked(998)));
  store().SetFileOps(nullptr);
  int lastMove = 0, firstMove = 0;
  for (size_t i = 0; i < probe->log.size(); ++i) {
    // rfind with position 0 tests for a prefix. The + 1 turns a log index into a step number as
    // `at` counts them, which leaves 0 free to mean "not found".
    if (!firstMove && probe->log[i].rfind("rename", 0) == 0) firstMove = static_cast<int>(i) + 1;
    if (probe->log[i] == "rename snapshot.tmp snapshot.bin") lastMove = static_cast<int>(i) + 1;
  }
  ASSERT_GT(lastMove, firstMove);
  // Stopped before the new snapshot's move ("snapshot.bin" already gone) and before any move.
  for (int at : {lastMove, firstMove - 1}) {
    Prepare(2);
    auto faults = std::make_shared<FaultFileOps>();
    faults->mode = FaultFileOps::Mode::Crash;
    faults->at = at;
    store().SetFileOps(faults);
    EXPECT_ANY_THROW(store().SaveAsync(Marked(999)));
    store().SetFileOps(nullptr);
    // Confirms the precondition: the temporary snapshot did survive the crash.
    ASSERT_TRUE(fs::exists(SlotDir(1) / "snapshot.tmp")) << at;
    auto r = store().LoadAsync();
    ASSERT_TRUE(r.found) << at;
    EXPECT_EQ(r.data->PlayTime, 999) << at;
    // Finished now: the newest save is "snapshot.bin" and the older ones follow it.
    EXPECT_FALSE(fs::exists(SlotDir(1) / "snapshot.tmp")) << at;
    // A second load checks that the first one left a slot that stands on its own, without the
    // temporary file.
    EXPECT_EQ(LoadWithRealDisk(), 999) << at;
    std::optional<GameData> prev;
    ASSERT_TRUE(store().TryReadSnapshot(SlotDir(1) / "snapshot.prev1.bin", prev)) << at;
    EXPECT_EQ(prev->PlayTime, 102) << at;
    EXPECT_NE(save_test::ReadText(SlotDir(1) / "meta.json").find("\"sizeBytes\""), std::string::npos);
  }
  // A half-written one is passed over without a word to the reports.
  Prepare(2);
  auto half = save_test::ReadBytes(SlotDir(1) / "snapshot.bin");
  // Cutting a real snapshot keeps its beginning genuine, so the load has to notice that the rest
  // is absent. It must then settle for 102.
  half.resize(half.size() / 2);
  save_test::WriteBytes(SlotDir(1) / "snapshot.tmp", half);
  reports.clear();
  EXPECT_EQ(LoadWithRealDisk(), 102);
  EXPECT_TRUE(reports.empty());
}

TEST_F(SaveReliabilityTest, AFolderInTheWayOfASnapshotIsMovedAside) {
  for (const char* name : {"snapshot.tmp", "snapshot.bin"}) {
    for (bool withFile : {false, true}) {
      // The "snapshot.bin" case starts from an empty slot, because a prepared one would already
      // have a regular file under that name. The std::string makes this a comparison of text, not
      // of pointers.
      Prepare(name == std::string("snapshot.bin") ? 0 : 2);
      fs::create_directories(SlotDir(1) / name);
      if (withFile) save_test::WriteBytes(SlotDir(1) / name / "keep.txt", {'k'});
      // The second round saves over the result of the first, showing that the slot works normally
      // once the obstacle is gone.
      for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(store().SaveAsync(Marked(700 + round))) << name << " " << withFile;
        EXPECT_EQ(LoadWithRealDisk(), 700 + round) << name << " " << withFile;
      }
      EXPECT_FALSE(fs::exists(SlotDir(1) / "snapshot.tmp"));
      if (withFile) {
        bool kept = false;
        // The search covers the whole archive, so the test does not depend on where inside it the
        // folder lands.
        for (auto& e : fs::recursive_directory_iterator(SlotDir(1) / "Archive"))
          kept |= e.path().filename() == "keep.txt";
        EXPECT_TRUE(kept) << name << ": what stood in the way is kept";
      }
    }
  }
}

TEST_F(SaveReliabilityTest, AnUnreadableSnapshotStopsTheLoadAndTouchesNothing) {
  struct Case {
    const char* name;
    const char* file;  // the file that cannot be read
    int failReads;     // -1: never readable
    int err;
    double loads;      // -1: the load gives up on the slot
  } cases[] = {
      {"newest snapshot, bad sector", "snapshot.bin", -1, EIO, -1},
      {"newest snapshot, no permission", "snapshot.bin", -1, EACCES, -1},
      {"older snapshot, newest damaged", "snapshot.prev1.bin", -1, EIO, -1},
      {"one failed read, then fine", "snapshot.bin", 1, EIO, 103},
      {"two failed reads, then fine", "snapshot.bin", 2, EAGAIN, 103},
  };
  for (auto& c : cases) {
    Prepare(3);
    // For the older-snapshot case the newest is replaced by three meaningless bytes, which forces
    // the load on to "snapshot.prev1.bin", where the read error waits.
    if (c.file != std::string("snapshot.bin")) save_test::WriteBytes(SlotDir(1) / "snapshot.bin", {1, 2, 3});
    // Taken after the deliberate damage, so a difference later can only come from the load.
    const auto before = FilesUnder(SlotDir(1));
    auto faults = std::make_shared<FaultFileOps>();
    // A positive count falls with each failed read: with 2, the third read succeeds, so the load
    // has to retry at least twice to reach 103. -1 never runs out.
    faults->failReads = c.failReads;
    faults->readErrno = c.err;
    faults->failReadsOf = c.file;
    store().SetFileOps(faults);
    auto r = store().LoadAsync();
    store().SetFileOps(nullptr);
    if (c.loads < 0) {
      EXPECT_FALSE(r.found) << c.name;
      EXPECT_EQ(r.status, SaveManager::LoadStatus::Unreadable) << c.name;
      EXPECT_EQ(r.unreadable.filename(), c.file) << c.name;
      // Only calls that change the disk count as steps, so 0 rules out even a change that was
      // undone, which the comparison of the files would miss.
      EXPECT_EQ(faults->steps, 0) << c.name << ": nothing may change on disk";
      EXPECT_EQ(FilesUnder(SlotDir(1)), before) << c.name;
    } else {
      ASSERT_TRUE(r.found) << c.name;
      EXPECT_EQ(r.data->PlayTime, c.loads) << c.name;
    }
  }
  // A slot folder that cannot be searched is not an empty slot either.
  Prepare(1);
  // Throws where a plain false would read as "no such file", so the load cannot tell whether the
  // slot holds saves. It must answer Unreadable.
  struct NoSearch : FaultFileOps {
    bool Exists(const fs::path& p) override {
      throw std::system_error(EACCES, std::generic_category(), "injected: cannot search " + p.parent_path().string());
    }
  };
  store().SetFileOps(std::make_shared<NoSearch>());
  auto r = store().LoadAsync();
  store().SetFileOps(nullptr);
  EXPECT_EQ(r.status, SaveManager::LoadStatus::Unreadable);
}

}  // namespace
