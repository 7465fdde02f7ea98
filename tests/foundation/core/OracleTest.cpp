/*
 * Checks the root object of the game, Oracle, through its whole life: booting, loading a slot,
 * autosaving, switching and wiping slots, and quitting. A test usually prepares a slot with
 * StoredSave or raw bytes, boots, and then looks at the loaded data, the log, the reports, the
 * preferences and the files on disk. Autosaves are written on another thread, so Settle has to
 * come before a look at their files. A second boot within one test needs Runtime::Reset first.
 * Slots count from 0 in code and preference keys but from 1 in folder names and in texts for the
 * player.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/storage/Prefs.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/SaveImportExport.h"
#include "foundation/save/SaveTestSupport.h"
#include "foundation/save/SaveWriter.h"

namespace {

namespace fs = std::filesystem;
using Harrowick::EventHandler;
using Harrowick::Oracle;
using Harrowick::SaveData::GameData;
using Harrowick::SaveData::SaveManager;
using engine::LogLevel;
using engine::Prefs;

class OracleTest : public save_test::SaveWorld {
 protected:
  // Handlers capture locals of the test, so they go before the base class takes the world down.
  void TearDown() override {
    StopListening();
    SaveWorld::TearDown();
  }
  void StopListening() {
    for (auto& [ev, t] : subs) ev->Unsubscribe(t);
    subs.clear();
  }
  // Keeps the event beside its token, because subs mixes several events and a token is removed
  // through the event that gave it.
  void Listen(engine::Event<>& ev, std::function<void()> fn) { subs.emplace_back(&ev, ev.Subscribe(std::move(fn))); }
  // A slot already holding a save with this play time.
  void StoredSave(double playTime, int slotNumber = 1, std::function<void(GameData&)> edit = nullptr) {
    GameData d;
    d.PlayTime = playTime;
    d.DateQuitString = "03/14/2025 16:05:09";
    // Written by this version, as a real write stamps it: no migration is due on load.
    d.GameVersionCreated = d.LastGameVersion = Harrowick::AppInfo::Version();
    // Runs after the defaults, so a test can override any of them, such as the quit time.
    if (edit) edit(d);
    auto& store = SaveManager::Instance();
    // This moves the store's current slot, but not the SaveSlot preference that decides which slot
    // a boot loads.
    store.SetCurrentSlot("Save" + std::to_string(slotNumber));
    ASSERT_TRUE(store.SaveAsync(d));
  }
  double SnapshotPlayTime(int slotNumber = 1, const char* file = "snapshot.bin") {
    std::optional<GameData> d;
    // -1 stands for a snapshot that cannot be read, a value no play time has.
    if (!SaveManager::Instance().TryReadSnapshot(SlotDir(slotNumber) / file, d)) return -1;
    return d->PlayTime;
  }
  // Autosaves are written in the background: wait for the writer before looking at the disk.
  void Settle() { Harrowick::SaveData::SaveWriter::Instance().WaitIdle(); }
  std::vector<std::pair<engine::Event<>*, engine::EventToken>> subs;
};

// Without a save the boot ends in a running new game. The first autosave falls between 29 and 31
// seconds and the second before 61, when the first file has moved on to snapshot.prev1.bin.
TEST_F(OracleTest, AFreshDeviceStartsANewGameAndAutosavesAfterThirtySeconds) {
  engine::LogCapture log;
  int loads = 0;
  std::string sceneAtLoad;
  // Subscribed before booting, because the load is raised during the boot, once the Main scene is
  // already active.
  Listen(EventHandler::OnLoadData, [&] {
    ++loads;
    sceneAtLoad = rt().activeScene();
  });
  auto* o = BootReady();
  ASSERT_TRUE(o);
  EXPECT_TRUE(o->loaded);
  EXPECT_EQ(o->CurrentSlot(), 0);
  EXPECT_TRUE(log.Contains("Load failed or missing save for slot 0.", LogLevel::Error));
  EXPECT_TRUE(log.Contains(
      "Save data for File 1 could not be loaded. A new game will be created. You may attempt to restore a backup.",
      LogLevel::Warning));
  // There was nothing to put aside, so the failed load must not create the slot folder.
  EXPECT_FALSE(fs::exists(SlotDir(1)));
  EXPECT_TRUE(o->saveData.DateStarted.has_value());
  EXPECT_EQ(o->saveData.GameVersionCreated, Harrowick::AppInfo::Version());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(sceneAtLoad, "Main");
  EXPECT_TRUE(o->gameObject()->persistent());
  EXPECT_TRUE(reports.empty());

  Seconds(29);
  Settle();
  EXPECT_FALSE(fs::exists(SlotDir(1) / "snapshot.bin"));
  Seconds(2);
  Settle();
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.bin"));
  Seconds(30);
  Settle();
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.prev1.bin"));
  EXPECT_EQ(Oracle::SessionStats().writes, 2);
}

TEST_F(OracleTest, TheChosenSlotIsClamped) {
  // 7 is cut to 2 and -3 is raised to 0. The folder is one higher than the slot, so slot 2 is
  // "Save3".
  for (auto [stored, slot] : {std::pair{7, 2}, std::pair{-3, 0}, std::pair{1, 1}}) {
    Prefs::SetInt("SaveSlot", stored);
    auto* o = BootReady();
    EXPECT_EQ(o->CurrentSlot(), slot) << stored;
    EXPECT_EQ(SaveManager::Instance().CurrentSlotName(), "Save" + std::to_string(slot + 1));
    engine::Runtime::Reset();
  }
}

// Three saves in a row leave 13 in snapshot.bin, 12 in prev1 and 11 in prev2. With the first two
// damaged, loading falls back to 11.
TEST_F(OracleTest, OnlyTheOldestReadableSnapshotStillCountsAsALoad) {
  StoredSave(11);
  StoredSave(12);
  StoredSave(13);
  save_test::WriteBytes(SlotDir(1) / "snapshot.bin", {0});
  save_test::WriteBytes(SlotDir(1) / "snapshot.prev1.bin", {0});
  auto* o = BootReady();
  // Play time goes on counting in the frames after the load, hence the tolerance.
  EXPECT_NEAR(o->saveData.PlayTime, 11, 0.2);
  // The two damaged ones are kept aside, so later writes cannot rotate the good one away.
  std::vector<std::string> aside;
  // Folder names are cut to their first eight characters, "damaged_", so what follows in the name
  // does not matter.
  for (auto& e : fs::recursive_directory_iterator(SlotDir(1) / "Archive"))
    if (e.is_regular_file()) aside.push_back(e.path().parent_path().filename().string().substr(0, 8) + "/" + e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(aside.begin(), aside.end());
  EXPECT_EQ(aside, (std::vector<std::string>{"damaged_/snapshot.bin", "damaged_/snapshot.prev1.bin"}));
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.prev2.bin"));
  EXPECT_TRUE(Prefs::HasKey("Slot0_Playtime"));
  EXPECT_EQ(Prefs::GetString("Slot0_Date", "?"), "03/14/2025 16:05:09");
  EXPECT_TRUE(Oracle::SessionStats().loadedSave);
}

// The deleted mark turns a missing save from an error into an expected state: no error in the log,
// no archive and no report. The first save into the slot takes the mark away.
TEST_F(OracleTest, ADeletedSlotStartsOverQuietly) {
  Prefs::SetInt("SaveSlot", 1);
  Prefs::SetInt("Slot1_Deleted", 1);
  fs::create_directories(SlotDir(2));
  engine::LogCapture log;
  auto* o = BootReady();
  EXPECT_TRUE(log.Contains("No save found for intentionally deleted slot 1; starting new game.", LogLevel::Info));
  EXPECT_FALSE(log.Contains("Load failed or missing save"));
  EXPECT_FALSE(fs::exists(SlotDir(2) / "Archive"));
  EXPECT_TRUE(reports.empty());
  o->SaveToFile();
  EXPECT_FALSE(Prefs::HasKey("Slot1_Deleted"));
}

TEST_F(OracleTest, AMissingSaveArchivesTheSlotFolder) {
  // The archive folder is named after the current time, so a fixed clock gives a name the test can
  // spell out.
  engine::Clock::SetFixed(save_test::PinnedNow());
  // Three bytes are no valid snapshot. The file exists but does not load, and the whole content of
  // the slot moves into the archive.
  save_test::WriteBytes(SlotDir(1) / "snapshot.bin", {1, 2, 3});
  save_test::WriteBytes(SlotDir(1) / "meta.json", {'{', '}'});
  auto* o = BootReady();
  EXPECT_TRUE(o->loaded);
  EXPECT_TRUE(fs::exists(SlotDir(1) / "Archive" / "load_fail_20250314_160509" / "snapshot.bin"));
  EXPECT_TRUE(fs::exists(SlotDir(1) / "Archive" / "load_fail_20250314_160509" / "meta.json"));
  EXPECT_FALSE(fs::exists(SlotDir(1) / "snapshot.bin"));
}

TEST_F(OracleTest, AnErrorWhileLoadingIsReportedAndArchived) {
  struct Broken : Harrowick::SaveData::Migrations::ISaveMigration {
    std::optional<int> TargetSchema() const override { return std::nullopt; }
    // The stored save itself is fine; loading fails because the runner asks this migration for its
    // version.
    std::string TargetVersion() const override { throw std::runtime_error("cannot tell"); }
    std::string Id() const override { return "Broken"; }
    void Apply(GameData&) override {}
  };
  StoredSave(40);
  Harrowick::SaveData::Migrations::SaveMigrationRunner::EnsureDefaults();
  Harrowick::SaveData::Migrations::SaveMigrationRunner::Register(std::make_shared<Broken>());
  engine::LogCapture log;
  auto* o = BootReady();
  EXPECT_TRUE(log.Contains("New save system load failed or missing. cannot tell", LogLevel::Warning));
  ASSERT_EQ(ReportCount("Save.Load"), 1);
  // The report names the slot as the player sees it, so slot 0 is "slot: 1".
  EXPECT_EQ(reports[0].second.rfind("slot: 1\n", 0), 0u);
  EXPECT_LT(o->saveData.PlayTime, 1);
  bool archived = false;
  for (auto& e : fs::directory_iterator(SlotDir(1) / "Archive"))
    archived |= e.path().filename().string().rfind("load_exception_", 0) == 0;
  EXPECT_TRUE(archived);
}

// The time away is the clock minus the stored quit time: 16:05:09 - 16:03:39 = 90 seconds. A quit
// time in the future counts as 0 and is still raised. An absent, empty or unreadable one raises
// nothing, and just the unreadable one is warned about.
TEST_F(OracleTest, AwayTimeFromTheStoredQuitTime) {
  engine::Clock::SetFixed(save_test::PinnedNow());
  struct Case {
    std::optional<std::string> quit;
    std::optional<float> away;
    bool warned;
  } cases[] = {
      {std::nullopt, std::nullopt, false},
      {std::string(""), std::nullopt, false},
      {std::string("03/14/2025 16:03:39"), 90.0f, false},
      {std::string("03/14/2026 16:05:09"), 0.0f, false},
      {std::string("the day before"), std::nullopt, true},
  };
  for (auto& c : cases) {
    fs::remove_all(dataDir() / "Saves");
    StoredSave(321, 1, [&](GameData& d) { d.DateQuitString = c.quit; });
    std::vector<float> away;
    // Subscribed around the boot alone, since the event is raised while loading, and removed
    // before away goes out of scope.
    auto t = EventHandler::AwayFor.Subscribe([&](float s) { away.push_back(s); });
    engine::LogCapture log;
    auto* o = BootReady();
    EventHandler::AwayFor.Unsubscribe(t);
    ASSERT_TRUE(o->loaded);
    // The save is kept in every case, also when its quit time cannot be read.
    EXPECT_NEAR(o->saveData.PlayTime, 321, 0.2);
    EXPECT_EQ(ReportCount("Save.Load"), 0);
    EXPECT_FALSE(fs::exists(SlotDir(1) / "Archive"));
    if (c.away) {
      ASSERT_EQ(away.size(), 1u);
      EXPECT_FLOAT_EQ(away[0], *c.away);
    } else {
      EXPECT_TRUE(away.empty());
    }
    if (!c.quit || c.quit->empty()) {
      // The stored save has no start date, so without a quit time it gets the pinned present.
      EXPECT_EQ(o->saveData.DateStarted, "03/14/2025 16:05:09");
    }
    EXPECT_EQ(log.Contains("could not be read; no time away is counted", LogLevel::Warning), c.warned);
    engine::Runtime::Reset();
  }
}

// The slot summary is secondary to the save. Failing to write its preference keys must not turn a
// good load into a failed one, which would archive the slot and start a new game.
TEST_F(OracleTest, ASummaryKeyThatCannotBeWrittenKeepsTheLoadedSave) {
  StoredSave(500);
  Prefs::SetFailWrites(true);
  auto* o = BootReady();
  EXPECT_NEAR(o->saveData.PlayTime, 500, 0.2);
  EXPECT_EQ(ReportCount("Save.Load"), 0);
  EXPECT_FALSE(fs::exists(SlotDir(1) / "Archive"));
}

TEST_F(OracleTest, AFrameRateTargetOfZeroBecomesTheScreenRate) {
  Prefs::SetInt("TargetFps", 0);
  BootReady();
  EXPECT_GE(Harrowick::SaveData::StaticReferences::TargetFps(), 30);
  EXPECT_LE(Harrowick::SaveData::StaticReferences::TargetFps(), 1000);
  // Reading the preferences from disk again shows that the replaced rate was stored and not merely
  // used.
  Prefs::Reload();
  EXPECT_NE(Prefs::GetInt("TargetFps", 0), 0);
}

TEST_F(OracleTest, ASecondRootRemovesItself) {
  engine::LogCapture log;
  // The Boot scene is built by hand here to hold two roots at once. Just one may survive, and the
  // message counted below shows that just one tried to load.
  rt().RegisterScene("Boot", [] {
    for (int i = 0; i < 2; ++i) engine::Runtime::Current().CreateObject("Oracle")->AddComponent<Oracle>();
  });
  rt().RegisterScene("Main", [] {});
  rt().LoadSceneNow("Boot");
  Frames(4);
  EXPECT_EQ(rt().FindObjectsOfType<Oracle>(true).size(), 1u);
  size_t loads = 0;
  for (auto& e : log.entries()) loads += e.text.find("No valid save found") != std::string::npos;
  EXPECT_EQ(loads, 1u);
}

TEST_F(OracleTest, AFailingAutosaveIsLoggedAndReportedAndTheLoopGoesOn) {
  auto* o = BootReady();
  Listen(EventHandler::OnSaveData, [] { throw std::runtime_error("owner broke"); });
  engine::LogCapture log;
  // The handler throws at every autosave. Warnings come at about 30, 60 and 90 seconds, but the
  // report at 60 falls within a minute of the first and is held back; the one at 90 goes out.
  Seconds(31);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("Autosave failed: owner broke", LogLevel::Warning));
  EXPECT_EQ(ReportCount("Save.Autosave"), 1);
  Seconds(30);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_EQ(ReportCount("Save.Autosave"), 1);  // the same report again within a minute is not sent
  Seconds(30);
  EXPECT_EQ(ReportCount("Save.Autosave"), 2);
  EXPECT_TRUE(o->AutosaveRunning());
}

// Until a load has succeeded, memory holds no game worth keeping, and writing it would replace the
// player's save. Both ways of saving refuse, warn and report under their own names, and no folder
// is made.
TEST_F(OracleTest, SavingBeforeTheFirstLoadIsRefused) {
  Boot();  // created, not started
  auto* o = Oracle::oracle;
  ASSERT_TRUE(o);
  engine::LogCapture log;
  o->SaveToFile();
  EXPECT_TRUE(log.Contains("Skipping save: data has not been loaded yet.", LogLevel::Warning));
  ASSERT_EQ(ReportCount("Save.SkipBeforeLoad"), 1);
  EXPECT_EQ(reports[0].second.rfind("slot: 1\nReason: Save attempted before any successful Load.\nAppVersion: ", 0), 0u);
  o->SaveToSlot(2);
  EXPECT_TRUE(log.Contains("Skipping SaveToSlot: data has not been loaded yet.", LogLevel::Warning));
  ASSERT_EQ(ReportCount("Save.SkipBeforeLoad.SaveToSlot"), 1);
  // The report names the target slot 2 as 3, not the current slot.
  EXPECT_EQ(reports[1].second.rfind("slot: 3\nReason: SaveToSlot attempted before any successful Load.\n", 0), 0u);
  EXPECT_FALSE(fs::exists(dataDir() / "Saves"));
}

// Choosing the current slot does nothing at all. Choosing another one writes the old slot, raises
// reset and then load, and moves autosaving to the new folder.
TEST_F(OracleTest, SelectingSlots) {
  auto* o = BootReady();
  std::vector<std::string> events;
  Listen(EventHandler::OnResetData, [&] { events.push_back("reset"); });
  Listen(EventHandler::OnLoadData, [&] { events.push_back("load"); });
  // This set is static and would survive a switch of slots by itself, so the switch has to empty
  // it.
  Harrowick::SaveData::StaticReferences::ActiveNpcMeetings().insert("Mildred");
  o->SelectSlot(0);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(fs::exists(SlotDir(1)));

  // A recognisable value, to tell later that the game left behind was written to its own slot.
  o->saveData.PlayTime = 77;
  // Out of range on purpose: 5 is clamped to 2, and the clamped number is what the preference
  // stores.
  o->SelectSlot(5);
  EXPECT_EQ(o->CurrentSlot(), 2);
  EXPECT_EQ(Prefs::GetInt("SaveSlot", -1), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"reset", "load"}));
  EXPECT_NEAR(SnapshotPlayTime(1), 77, 0.1);  // the slot left behind was written
  EXPECT_TRUE(Harrowick::SaveData::StaticReferences::ActiveNpcMeetings().empty());
  EXPECT_LT(o->saveData.PlayTime, 1);
  EXPECT_TRUE(o->AutosaveRunning());
  Seconds(31);
  Settle();
  EXPECT_TRUE(fs::exists(SlotDir(3) / "snapshot.bin"));
}

TEST_F(OracleTest, SavingIntoAnotherSlotCopiesTheGame) {
  auto* o = BootReady();
  o->saveData.CauldronStew = 5;
  // A copy goes into Save2 with its own summary keys, while the current slot stays 0. The next
  // autosave still lands in Save1.
  o->SaveToSlot(1);
  EXPECT_EQ(o->CurrentSlot(), 0);
  std::optional<GameData> copy;
  ASSERT_TRUE(SaveManager::Instance().TryReadSnapshot(SlotDir(2) / "snapshot.bin", copy));
  EXPECT_EQ(copy->CauldronStew, 5);
  EXPECT_TRUE(Prefs::HasKey("Slot1_Playtime"));
  // Must be checked before the autosave below, which writes the current slot.
  EXPECT_FALSE(Prefs::HasKey("Slot0_Playtime"));
  Seconds(31);
  Settle();
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.bin"));
}

TEST_F(OracleTest, BetaSlotsUseAPrefixedSummary) {
  auto* o = BootReady([](Oracle& r) {
    r.beta = true;
    r.betaSaveIteration = 3;
  });
  o->saveData.CompletionPercentage = 12.5f;
  o->PersistSlotMetadata(2);
  // The key is built from the iteration and the slot, here 3 and 2. 12.5 has an exact float value,
  // so it can be compared with EXPECT_EQ.
  EXPECT_EQ(Prefs::GetFloat("Beta3Slot2_Completion", -1), 12.5f);
  o->beta = false;
  o->PersistSlotMetadata(2);
  EXPECT_EQ(Prefs::GetFloat("Slot2_Completion", -1), 12.5f);
}

TEST_F(OracleTest, ArchivesGetUniqueTimeStampedNames) {
  auto* o = BootReady();
  // The clock stands still from here on, so the second backup wants the same name as the first and
  // has to add "_1".
  engine::Clock::SetFixed(save_test::PinnedNow());
  save_test::WriteBytes(SlotDir(1) / "snapshot.bin", {1});
  save_test::WriteBytes(SlotDir(1) / "meta.json", {2});
  fs::create_directories(SlotDir(1) / "Archive" / "older");
  fs::create_directories(SlotDir(1) / "Extra");
  engine::LogCapture log;
  // Files and folders of the slot move, except Archive itself, which holds the target and the
  // older backups.
  o->BackupSlotDirectoryIfExists(0, "load_fail");
  const auto first = SlotDir(1) / "Archive" / "load_fail_20250314_160509";
  EXPECT_TRUE(fs::exists(first / "snapshot.bin"));
  EXPECT_TRUE(fs::exists(first / "meta.json"));
  EXPECT_TRUE(fs::exists(first / "Extra"));
  EXPECT_TRUE(fs::exists(SlotDir(1) / "Archive" / "older"));
  EXPECT_TRUE(log.Contains("Backed up save slot 'Save1' to 'Save1/Archive/load_fail_20250314_160509' due to load_fail.",
                           LogLevel::Warning));
  o->BackupSlotDirectoryIfExists(0, "load_fail");
  EXPECT_TRUE(fs::is_directory(SlotDir(1) / "Archive" / "load_fail_20250314_160509_1"));
  // The first backup took everything but Archive, so the second one finds nothing to move, yet
  // still makes its folder.
  EXPECT_TRUE(fs::is_empty(SlotDir(1) / "Archive" / "load_fail_20250314_160509_1"));
  // A reason of blanks falls back to "backup".
  o->BackupSlotDirectoryIfExists(0, "  ");
  EXPECT_TRUE(fs::is_directory(SlotDir(1) / "Archive" / "backup_20250314_160509"));
  o->BackupSlotDirectoryIfExists(2, "load_fail");  // no folder: nothing happens
  EXPECT_FALSE(fs::exists(SlotDir(3)));
}

// A wipe replaces the game data but carries the player's preferences over, stamps the new game
// with the running version, and writes it at once: the snapshot is read back without running
// another frame.
TEST_F(OracleTest, AWipeKeepsThePreferencesAndWritesANewGame) {
  auto* o = BootReady();
  o->saveData.SavedPreferences->Notation = GameData::NumberTypes::Scientific;
  o->saveData.CauldronStew = 99;
  o->saveData.GameVersionCreated = "0.0.1";
  Harrowick::AppInfo::SetVersion("1.4.0");
  o->WipeAllData();
  EXPECT_FALSE(o->wipeInProgress);
  EXPECT_EQ(o->saveData.SavedPreferences->Notation, GameData::NumberTypes::Scientific);
  EXPECT_EQ(o->saveData.CauldronStew, 0);
  std::optional<GameData> written;
  ASSERT_TRUE(SaveManager::Instance().TryReadSnapshot(SlotDir(1) / "snapshot.bin", written));
  EXPECT_EQ(written->GameVersionCreated, "1.4.0");
  EXPECT_EQ(written->SavedPreferences->Notation, GameData::NumberTypes::Scientific);
}

TEST_F(OracleTest, AWipeWhoseHandlerThrowsStillEnds) {
  auto* o = BootReady();
  Listen(EventHandler::OnLoadData, [] { throw std::runtime_error("owner broke"); });
  // The exception passes through to the caller, but wipeInProgress must be reset on the way out,
  // or it would stay set for good.
  EXPECT_THROW(o->WipeAllData(), std::runtime_error);
  EXPECT_FALSE(o->wipeInProgress);
  // Clear removes the handler itself, so its token is dropped first and TearDown has nothing left
  // to unsubscribe.
  subs.clear();
  EventHandler::OnLoadData.Clear();
  Seconds(31);
  Settle();
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.bin"));  // autosave was not blocked
}

// Versions compare number by number, not as text: 1.2.9 comes before 1.2.10, and 1.3 after it
// although it has fewer parts. An absent or empty version is not eligible, not even against 0.0.0,
// and neither is any version against an empty minimum.
TEST_F(OracleTest, SeasonalEligibility) {
  auto* o = BootReady();
  struct Case {
    std::optional<std::string> created;
    std::string minimum;
    bool eligible;
  } cases[] = {{"1.2.9", "1.2.10", false}, {"1.2.10", "1.2.10", true}, {"1.3", "1.2.10", true},
               {"", "1.2.10", false},      {std::nullopt, "0.0.0", false}, {"1.0", "", false}};
  for (auto& c : cases) {
    o->saveData.GameVersionCreated = c.created;
    o->minimumSeasonalGameVersion = c.minimum;
    EXPECT_EQ(o->IsSeasonalEligible(), c.eligible) << c.created.value_or("<absent>") << " / " << c.minimum;
  }
}

TEST_F(OracleTest, AnUnverifiedWriteIsAFailureAndLeavesTheSlotSummary) {
  auto* o = BootReady();
  o->saveData.PlayTime = 10;
  o->SaveToFile();
  const float before = Prefs::GetFloat("Slot0_Playtime", -1);
  Prefs::SetInt("Slot0_Deleted", 1);
  auto faults = std::make_shared<save_test::FaultFileOps>();
  // Writing works but reading back gives damaged bytes, so the check after the write fails.
  faults->corruptReads = true;
  SaveManager::Instance().SetFileOps(faults);
  o->saveData.PlayTime = 20;
  engine::LogCapture log;
  o->SaveToFile();
  EXPECT_TRUE(log.Contains("New save system Save failed: the new snapshot could not be verified", LogLevel::Error));
  EXPECT_EQ(ReportCount("Save.SaveToFile"), 1);
  // Summary and deleted mark may change after a verified write only; otherwise they would describe
  // a save that is not on disk.
  EXPECT_EQ(Prefs::GetFloat("Slot0_Playtime", -1), before);
  EXPECT_EQ(Prefs::GetInt("Slot0_Deleted", 0), 1);
  // Back to normal file access, or the check of the snapshot would read damaged bytes as well. The
  // earlier save with play time 10 must still be in place.
  SaveManager::Instance().SetFileOps(nullptr);
  EXPECT_NEAR(SnapshotPlayTime(), 10, 0.1);
  EXPECT_EQ(Oracle::SessionStats().failedWrites, 1);
}

TEST_F(OracleTest, QuittingClosesTheRunAndWritesOnce) {
  BootReady();
  int closed = 0;
  Listen(Oracle::BeforeQuitSave, [&] { ++closed; });
  rt().Quit();  // the quit hook, then the root's disable hook in the same frame
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Oracle::SessionStats().writes, 1);
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.bin"));
  // A second write would have pushed the first file to snapshot.prev1.bin, so its absence confirms
  // the single write.
  EXPECT_FALSE(fs::exists(SlotDir(1) / "snapshot.prev1.bin"));
}

TEST_F(OracleTest, LosingFocusOrPausingWrites) {
  BootReady();
  // Gaining focus and resuming are the harmless directions and write nothing.
  rt().BroadcastFocus(true);
  rt().BroadcastPause(false);
  EXPECT_EQ(Oracle::SessionStats().writes, 0);
  rt().BroadcastFocus(false);
  EXPECT_EQ(Oracle::SessionStats().writes, 1);
  // Writes within one frame are merged, so a frame has to pass before the pause can count as a
  // write of its own.
  Frames(1);
  rt().BroadcastPause(true);
  EXPECT_EQ(Oracle::SessionStats().writes, 2);
  // Minimising loses focus and pauses in one frame: one write.
  Frames(1);
  rt().BroadcastFocus(false);
  rt().BroadcastPause(true);
  EXPECT_EQ(Oracle::SessionStats().writes, 3);
}

TEST_F(OracleTest, PlayTimeCountsScaledTime) {
  auto* o = BootReady();
  double start = o->saveData.PlayTime;
  engine::Time::setTimeScale(2);
  Seconds(10);
  // Back to normal speed before checking: 10 seconds at scale 2 count as 20.
  engine::Time::setTimeScale(1);
  EXPECT_NEAR(o->saveData.PlayTime - start, 20, 0.1);
}

TEST_F(OracleTest, ASecondRunLoadsWhatTheFirstSaved) {
  auto* o = BootReady();
  o->saveData.CauldronStew = 42;
  Seconds(5);
  rt().Quit();
  // Taken from the file rather than from memory, since the second run can load no more than what
  // was written.
  const double played = SnapshotPlayTime();
  EXPECT_GT(played, 4.9);

  engine::Runtime::Reset();
  // The session counters are static and need clearing by hand, so that loadedSave can come from
  // the second boot alone.
  Oracle::SessionStats() = {};
  engine::LogCapture log;
  o = BootReady();
  EXPECT_TRUE(Oracle::SessionStats().loadedSave);
  EXPECT_EQ(o->saveData.CauldronStew, 42);
  EXPECT_NEAR(o->saveData.PlayTime, played, 0.1);
  EXPECT_FALSE(log.Contains("Load failed"));
}

// Maps each file's path to its bytes, so comparing two maps finds changed, added and removed files
// alike. prefs.json is left out because preferences may change while the saves must not. A missing
// folder gives an empty map.
std::map<std::string, std::vector<uint8_t>> DataFiles(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  if (fs::exists(dir))
    for (auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != "prefs.json") out[e.path().string()] = save_test::ReadBytes(e.path());
  return out;
}

// An unreadable save is not a damaged one: the file may be fine once the disk or the permissions
// are. So the slot is neither archived nor replaced, and older snapshots are not loaded instead.
// The game still runs, but every write into the slot is refused until a later boot can read it.
TEST_F(OracleTest, ASaveThatCannotBeReadAtStartIsKeptAndNothingIsWrittenIntoIt) {
  struct Case {
    int err;
    const char* told;
  } cases[] = {{EIO, "the disk reported an error while reading it"}, {EACCES, "the game has no permission to read it"}};
  for (auto& c : cases) {
    fs::remove_all(dataDir() / "Saves");
    StoredSave(38);
    StoredSave(39);
    StoredSave(40);
    const auto before = DataFiles(dataDir());
    auto faults = std::make_shared<save_test::FaultFileOps>();
    faults->failReads = -1;
    faults->readErrno = c.err;
    faults->failReadsOf = "snapshot.bin";
    SaveManager::Instance().SetFileOps(faults);
    int told = 0;
    Listen(Oracle::SaveHealthChanged, [&] { ++told; });
    engine::LogCapture log;
    auto* o = BootReady();
    ASSERT_TRUE(o->loaded);
    EXPECT_TRUE(o->Health().slotUnreadable);
    EXPECT_TRUE(o->SavesFailing());
    EXPECT_GE(told, 1);
    const std::string& problem = o->Health().loadProblem;
    EXPECT_EQ(problem.rfind("The save of File 1 could not be read: " + std::string(c.told) + ". It is kept as it is in " +
                                SlotDir(1).string(), 0), 0u) << problem;
    EXPECT_TRUE(Oracle::SessionStats().slotUnreadable);
    EXPECT_FALSE(log.Contains("A new game will be created"));

    // No autosave, no quit write, no wipe of the slot, no import: nothing reaches the disk.
    Seconds(65);
    o->SaveToFile();
    EXPECT_TRUE(log.Contains("Not saving into File 1: its save could not be read", LogLevel::Warning));
    std::optional<std::string> error;
    // The imported text is a fresh export of the running game, so the refusal comes from the slot
    // and not from the text.
    EXPECT_FALSE(Harrowick::SaveData::SaveImportExport::TryImportToCurrentSlot(
        Harrowick::SaveData::SaveImportExport::ExportCurrentSlot(false), error, true));
    EXPECT_EQ(error, "The save of File 1 could not be read, so nothing is written into that slot");
    o->DismissLoadProblem();
    EXPECT_TRUE(o->Health().slotUnreadable) << "the notice stays while the slot is kept";
    rt().Quit();
    EXPECT_TRUE(log.Contains("Closing the game: nothing was saved into File 1, whose save could not be read.", LogLevel::Error));
    // Counts what was asked of the file layer, which shows that no write was even attempted; the
    // comparison below shows the same for the bytes.
    EXPECT_EQ(faults->steps, 0) << (faults->log.empty() ? "" : faults->log.front());
    EXPECT_EQ(Oracle::SessionStats().writes, 0);
    SaveManager::Instance().SetFileOps(nullptr);
    EXPECT_EQ(DataFiles(dataDir()), before);

    // Once it reads again, the game is there.
    StopListening();
    // Booting anew is what lifts the block. The newest save, 40, loads as if nothing had happened.
    engine::Runtime::Reset();
    Oracle::SessionStats() = {};
    o = BootReady();
    EXPECT_NEAR(o->saveData.PlayTime, 40, 0.2);
    EXPECT_FALSE(o->SavesFailing());
    EXPECT_TRUE(o->Health().loadProblem.empty());
    engine::Runtime::Reset();
  }
}

TEST_F(OracleTest, TheGameInASlotThatCannotBeReadMayBeSavedElsewhereOrStartedOver) {
  StoredSave(40);
  auto faults = std::make_shared<save_test::FaultFileOps>();
  faults->failReads = -1;
  faults->failReadsOf = "snapshot.bin";
  SaveManager::Instance().SetFileOps(faults);
  auto* o = BootReady();
  ASSERT_TRUE(o->Health().slotUnreadable);
  SaveManager::Instance().SetFileOps(nullptr);  // the slot stays kept until it is loaded again
  o->saveData.CauldronStew = 3;
  o->SaveToSlot(1);
  // The block covers the unreadable slot alone, so the running game can still be kept in another
  // one.
  EXPECT_NEAR(SnapshotPlayTime(2), o->saveData.PlayTime, 0.1);
  // Deleting the slot from the options window keeps the unreadable files in the archive.
  o->WipeAllData();
  EXPECT_FALSE(o->Health().slotUnreadable);
  EXPECT_TRUE(fs::exists(SlotDir(1) / "snapshot.bin"));
  bool kept = false;
  for (auto& e : fs::recursive_directory_iterator(SlotDir(1) / "Archive"))
    kept |= e.path().filename() == "snapshot.bin" && e.path().parent_path().filename().string().rfind("unreadable_", 0) == 0;
  EXPECT_TRUE(kept);
}

TEST_F(OracleTest, ADamagedSaveIsToldToThePlayer) {
  StoredSave(11);
  StoredSave(12);
  save_test::WriteBytes(SlotDir(1) / "snapshot.bin", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  auto* o = BootReady();
  // The newest save was 12; the one before it, 11, takes its place.
  EXPECT_NEAR(o->saveData.PlayTime, 11, 0.2);
  EXPECT_EQ(o->Health().loadProblem.rfind("The newest save of File 1 was damaged, so the one before it was loaded. "
                                          "The damaged file is kept in " + (SlotDir(1) / "Archive").string(), 0), 0u)
      << o->Health().loadProblem;
  // Falling back is told as a notice but does not count as failing saves, and unlike an unreadable
  // slot the notice can be dismissed.
  EXPECT_FALSE(o->SavesFailing());
  o->DismissLoadProblem();
  EXPECT_TRUE(o->Health().loadProblem.empty());

  // Nothing that verifies: a new game, and the player is told where the old files went.
  engine::Runtime::Reset();
  // Removes the archive of the first half too, so that what is checked below comes from this boot.
  fs::remove_all(SlotDir(1));
  StoredSave(11);
  auto b = save_test::ReadBytes(SlotDir(1) / "snapshot.bin");
  // One flipped bit in the middle keeps the size and nearly all the content, so it is the
  // integrity check that has to notice. With no older snapshot to fall back on, a new game starts.
  b[b.size() / 2] ^= 1;
  save_test::WriteBytes(SlotDir(1) / "snapshot.bin", b);
  o = BootReady();
  EXPECT_LT(o->saveData.PlayTime, 1);
  EXPECT_EQ(o->Health().loadProblem.rfind("The save of File 1 was damaged and could not be loaded, so a new game was "
                                          "started. The damaged files are kept in " + (SlotDir(1) / "Archive" / "load_fail_").string(), 0), 0u)
      << o->Health().loadProblem;
}

TEST_F(OracleTest, AFailingWriteIsToldUntilSavingWorksAgain) {
  auto* o = BootReady();
  // A good write first, so that lastGoodWrite has a time to show when the next one fails.
  o->SaveToFile();
  ASSERT_FALSE(o->SavesFailing());
  int told = 0;
  Listen(Oracle::SaveHealthChanged, [&] { ++told; });
  auto faults = std::make_shared<save_test::FaultFileOps>();
  faults->diskFull = true;
  SaveManager::Instance().SetFileOps(faults);
  o->SaveToFile();
  EXPECT_TRUE(o->Health().writeFailing);
  EXPECT_EQ(o->Health().writeProblem, "the disk is full");
  EXPECT_FALSE(o->Health().lastGoodWrite.empty());
  o->SaveToFile();
  EXPECT_EQ(told, 1) << "the same trouble is told once";
  faults->diskFull = false;
  o->SaveToFile();
  EXPECT_FALSE(o->SavesFailing());
  // One notice when saving began to fail and one when it worked again; the repeated failure in
  // between added none.
  EXPECT_EQ(told, 2);

  // Quitting while it fails says so.
  faults->diskFull = true;
  engine::LogCapture log;
  // Quitting is the last chance to save, so a failure here is logged as an error along with the
  // time of the last good save.
  rt().Quit();
  EXPECT_TRUE(log.Contains("Closing the game while saving fails (the disk is full): what was played since the last save at ",
                           LogLevel::Error));
}

// The slots are written in the order 1, 3, 2 under clocks of +0, +3 and +1 hours. Slot 3 must win
// by its time, although slot 2 was the last one written.
TEST_F(OracleTest, LostPreferencesLoadTheSlotWrittenLastInsteadOfSlotOne) {
  engine::Clock::SetFixed(save_test::PinnedNow());
  StoredSave(10, 1);
  engine::Clock::SetFixed(save_test::PinnedNow() + std::chrono::hours(3));
  StoredSave(30, 3);
  engine::Clock::SetFixed(save_test::PinnedNow() + std::chrono::hours(1));
  StoredSave(20, 2);
  // Cut off in the middle of a key, so the preferences cannot be parsed and the chosen slot is
  // lost.
  save_test::WriteBytes(dataDir() / "prefs.json", {'{', '"', 'S'});
  Prefs::Reload();
  engine::LogCapture log;
  auto* o = BootReady();
  EXPECT_EQ(o->CurrentSlot(), 2);
  EXPECT_NEAR(o->saveData.PlayTime, 30, 0.2);
  EXPECT_TRUE(log.Contains("The chosen save slot was lost with the preferences; File 3 was saved last", LogLevel::Warning));

  // Intact preferences without a choice mean the player never switched: slot 1.
  engine::Runtime::Reset();
  // This time the file is valid and merely lacks the key. Slot 0 is loaded although File 3 is
  // still the newest.
  Prefs::DeleteKey("SaveSlot");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Reload();
  o = BootReady();
  EXPECT_EQ(o->CurrentSlot(), 0);
}

}  // namespace
