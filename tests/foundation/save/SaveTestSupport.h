#pragma once
// Shared pieces of the save tests: a world with a fresh save folder, a late-game save,
// file operations that fail or stop at a chosen step, and content without a content folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/storage/Clock.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/DiskFileOps.h"
#include "foundation/save/GameData.h"
#include "foundation/save/SaveContent.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/migrations/SaveMigrationRunner.h"
#include "support/TestWorld.h"

namespace save_test {

using Harrowick::SaveData::GameData;
namespace fs = std::filesystem;

// 2025-03-14 16:05:09 UTC
inline std::chrono::system_clock::time_point PinnedNow() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1741968309));
}

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline std::string ReadText(const fs::path& p) {
  auto b = ReadBytes(p);
  return std::string(b.begin(), b.end());
}

// A save from deep into the game: every map filled (70 resources, 50 runs, 30 quests,
// 100 enemy kinds, a full forge record). `seed` changes the numbers so saves can be told apart.
inline GameData LateGameSave(int seed = 1) {
  GameData d;
  d.DateQuitString = "03/14/2025 16:05:09";
  d.DateStarted = "01/02/2024 08:00:00";
  d.GameVersionCreated = "1.2.17";
  d.LastGameVersion = "1.2.17";
  d.PlayTime = 123456.75 + seed;
  d.CurrentTime = 0.5f;
  d.OfflineTime = 42.25;
  d.TimeScale = 1.0f;
  d.CompletionPercentage = 61.5f;
  d.DisciplePercent = 0.35f;
  d.CauldronStew = 1.5e9;
  d.CauldronEvaLevel = 12;
  d.CauldronEvaXp = 4567.125;
  d.CraftingMasteryLevel = 7;
  d.CraftingMasteryXP = 88.5f;
  d.UnlockedBuffSlots = 5;
  d.UnlockedAutoBuffSlots = 3;
  d.BuffSlots = std::vector<GameData::Text>{std::string("Wisp Tasks"), std::string("Haste"), std::nullopt,
                                             std::string("Ward"), std::string("")};
  d.AutoBuffSlots = std::vector<bool>{true, false, true, false, false};
  d.SavedPreferences->Notation = GameData::NumberTypes::Engineering;
  d.SavedPreferences->BuyMode = GameData::BuyMode::Buy50;
  d.SavedPreferences->LayerTab = GameData::Tab{6};
  for (int i = 0; i < 12; ++i) (*d.SavedPreferences->Foldouts)["Foldout" + std::to_string(i)] = i % 2 == 0;
  for (int i = 0; i < 70; ++i) {
    std::string name = "Resource " + std::to_string(i);
    GameData::ResourceEntry e;
    e.Amount = 1e6 * i + seed + 0.125;
    e.Earned = i % 3 != 0;
    e.BestPerMinute = i * 17.5;
    e.Tier = i % 5;
    (*d.Resources)[name] = e;
    GameData::ResourceRecord r;
    r.TotalReceived = 2e6 * i + 0.5;
    r.TotalSpent = 1e5 * i;
    (*d.ResourceStats)[name] = r;
    GameData::DiscipleGenerationRecord g;
    (*g.StoredResources)[name] = i * 1.25;
    (*g.TotalCollected)[name] = i * 100.0;
    g.Progress = 0.25f;
    g.LastGenerationTime = 1.7e9 + i;
    if (i < 20) (*d.Disciples)[name] = g;
    (*d.CauldronCardCounts)["RES:" + name] = i * 7;
  }
  for (int i = 0; i < 100; ++i) (*d.EnemyKills)["Enemy " + std::to_string(i)] = 1000.0 * i + seed;
  for (int i = 0; i < 30; ++i) {
    GameData::QuestRecord q;
    q.Completed = i % 2 == 0;
    q.KillProgress.emplace();
    (*q.KillProgress)["Enemy 1"] = i;
    q.BuffCastProgress.emplace();
    (*q.BuffCastProgress)["Haste"] = i * 2;
    q.DistanceTravelProgress = i * 10.5;
    q.CompletedTimestamp = 638770000000000000LL + i;
    q.TasksBaselineSet = true;
    q.TasksBaseline = i;
    (*d.Quests)["Quest " + std::to_string(i)] = q;
    d.CompletedNpcTasks->insert(std::string("npc") + std::to_string(i));
  }
  for (int i = 0; i < 5; ++i) d.PinnedQuests->push_back(std::string("Quest ") + std::to_string(i));
  for (int i = 0; i < 12; ++i) {
    GameData::SkillProgress s;
    s.CurrentXP = 12.5f * i;
    s.Level = i;
    s.Milestones->push_back(std::string("m") + std::to_string(i));
    (*d.SkillData)["Skill " + std::to_string(i)] = s;
    (*d.UpgradeLevels)["Upgrade " + std::to_string(i)] = i;
  }
  for (int i = 0; i < 25; ++i) {
    GameData::TaskRecord t;
    t.TotalCompleted = i * 40;
    t.TimeSpent = i * 3.5f;
    t.XpGained = i * 1.25f;
    (*d.TaskRecords)[i + 1] = t;
  }
  for (int i = 0; i < 6; ++i) {
    GameData::MapStatistics m;
    m.StepsDouble = 1e5 * i;
    m.LongestTrekDouble = 900.5 * i;
    m.Kills = i * 100;
    (*d.MapStats)["Map " + std::to_string(i)] = m;
  }
  auto& g = *d.General;
  g.DistanceTravelledDouble = 9.87654321e7;
  g.TotalKills = 54321;
  g.MaxRunDistance = 812.5f;
  g.NextRunNumber = 1001;
  for (int i = 0; i < 50; ++i) {
    GameData::RunRecord r;
    r.RunNumber = 950 + i;
    r.MapType = "Map " + std::to_string(i % 6);
    r.Duration = 300.5f + i;
    r.Distance = 700.25f + i;
    r.ResourcesCollected = 1e4 * i;
    r.DamageDealtDouble = 1e7 + i;
    r.Died = i % 7 == 0;
    r.Reaped = i % 11 == 0;
    r.Abandoned = i % 13 == 0;
    g.RecentRuns->push_back(r);
  }
  const char* slots[] = {"Weapon", "Helmet", "Chest", "Boots"};
  for (int s = 0; s < 4; ++s) {
    Harrowick::SaveData::GearItemRecord item;
    item.slot = slots[s];
    item.rarity = "Epic";
    for (int a = 0; a < 4; ++a) item.affixes->push_back(Harrowick::SaveData::GearAffixRecord{"stat" + std::to_string(a), 1.5f * a, 0.25 * a});
    (*d.EquipmentBySlot)[slots[s]] = item;
  }
  auto& f = *d.Forge;
  f.TotalCrafts = 4000;
  f.AverageCraftsPerUpgrade = 13.25f;
  for (int i = 0; i < 10; ++i) {
    std::string core = "Core " + std::to_string(i), rarity = "Rarity " + std::to_string(i % 5),
                slot = slots[i % 4], stat = "Stat " + std::to_string(i);
    (*f.ResourcesSpent)[core] = i * 1000.0;
    (*f.CraftsByCore)[core] = i * 10;
    (*f.CraftsBySlot)[slot] += i;
    (*f.CraftsByRarity)[rarity] += i;
    (*f.RarityCountsByCore)[core].emplace()[rarity] = i;
    (*f.SlotCountsByCore)[core].emplace()[slot] = i;
    (*f.AffixCountDistribution)[i % 5] = i * 3;
    GameData::ForgeStats::StatAgg agg;
    agg.Record(1.5f * i);
    agg.Record(2.5f * i);
    (*f.StatRolls)[stat] = agg;
    auto& byRarity = (*f.StatRollsByRarity)[rarity];
    if (!byRarity) byRarity.emplace();
    (*byRarity)[stat] = agg;
    auto& bySlot = (*f.StatRollsBySlot)[slot];
    if (!bySlot) bySlot.emplace();
    (*bySlot)[stat] = agg;
    GameData::ForgeStats::FloatAgg fa;
    fa.Record(0.5 * i);
    (*f.UpgradeScoreDeltaBySlot)[slot] = fa;
    GameData::ForgeStats::ResourceAgg ra;
    ra.Record(3.0 * i);
    (*f.SalvageYieldPerResource)[core] = ra;
    (*f.HighestRollByStat)[stat] = 9.5f * i;
    (*f.CumulativeStatTotalsByStat)[stat] = 99.5 * i;
    (*f.BestPieceScoreByCore)[core] = 0.5f * i;
    (*f.BestAbsolutePieceSlotByCore)[core] = slot;
    (*f.IvanXpByCore)[core] = i * 2.5;
    (*f.AutocraftStopReasons)["Reason " + std::to_string(i)] = i;
  }
  return d;
}

// File operations that break at one chosen step. Steps count every call that changes the disk
// (CreateDirectories, Write, Flush, Rename, Remove), from 1.
//  - Fail: that step throws as a full disk or a refused rename would; later steps work.
//  - Crash: that step is cut short (a write lands half its bytes) and the process is gone:
//    every later step throws without touching anything.
class FaultFileOps : public Harrowick::SaveData::SaveFileOps {
 public:
  enum class Mode { None, Fail, Crash };
  Mode mode = Mode::None;
  int at = 0;
  int steps = 0;
  bool crashed = false;
  bool corruptReads = false;  // reads return one flipped bit
  std::vector<std::string> log;

  bool Exists(const fs::path& p) override { return disk_.Exists(p); }
  void CreateDirectories(const fs::path& p) override {
    Step("mkdir " + p.filename().string(), ENOSPC);
    disk_.CreateDirectories(p);
  }
  void Write(const fs::path& p, std::span<const uint8_t> bytes) override {
    if (Step("write " + p.filename().string(), ENOSPC, [&] { disk_.Write(p, bytes.first(bytes.size() / 2)); })) return;
    disk_.Write(p, bytes);
  }
  void Flush(const fs::path& p) override {
    Step("flush " + p.filename().string(), EIO);
    disk_.Flush(p);
  }
  void Rename(const fs::path& from, const fs::path& to) override {
    Step("rename " + from.filename().string() + " " + to.filename().string(), EACCES);
    disk_.Rename(from, to);
  }
  void Remove(const fs::path& p) override {
    Step("remove " + p.filename().string(), EACCES);
    disk_.Remove(p);
  }
  std::vector<uint8_t> Read(const fs::path& p) override {
    if (crashed) throw std::runtime_error("the process has stopped");
    auto b = disk_.Read(p);
    if (corruptReads && !b.empty()) b[b.size() / 2] ^= 0x10;
    return b;
  }

 private:
  // Returns true when the step was cut short by a crash (after the partial action ran).
  template <class Partial = void (*)()>
  bool Step(const std::string& what, int err, Partial partial = [] {}) {
    if (crashed) throw std::runtime_error("the process has stopped");
    ++steps;
    log.push_back(what);
    if (steps != at) return false;
    if (mode == Mode::Fail) throw std::system_error(err, std::generic_category(), "injected failure: " + what);
    if (mode == Mode::Crash) {
      partial();
      crashed = true;
      throw std::runtime_error("the process stopped during " + what);
    }
    return false;
  }
  Harrowick::SaveData::DiskFileOps disk_;
};

// Content for the completion percentage and the migrations, without a content folder.
class FakeContent : public Harrowick::SaveData::SaveContent {
 public:
  int quests = 0;
  int resourceCount = -1;  // -1: the size of `resources`
  std::vector<ResourceInfo> resources;
  std::vector<BuffRecipeInfo> buffs;
  std::optional<CauldronThresholds> cauldron;
  std::vector<std::string> infinity;
  std::vector<StatDef> stats;
  std::vector<RarityDef> rarities;

  int QuestCount() override { return quests; }
  int ResourceCount() override { return resourceCount >= 0 ? resourceCount : static_cast<int>(resources.size()); }
  std::vector<ResourceInfo> Resources() override { return resources; }
  std::vector<BuffRecipeInfo> BuffRecipes() override { return buffs; }
  std::optional<CauldronThresholds> Cauldron() override { return cauldron; }
  std::vector<std::string> InfinityStats() override { return infinity; }
  std::vector<StatDef> StatDefs() override { return stats; }
  std::vector<RarityDef> Rarities() override { return rarities; }
};

// A world with an empty data folder and every piece of save state back at its start.
class SaveWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::Log::SetConsoleEnabled(false);
    Harrowick::SaveData::SaveManager::Instance().SetFileOps(nullptr);
    Harrowick::SaveData::SaveManager::Instance().SetCurrentSlot("Save1");
    Harrowick::SaveData::SaveContent::Install(std::make_shared<FakeContent>());
    Harrowick::SaveData::Migrations::SaveMigrationRunner::ClearRegistered();
    Harrowick::AppInfo::SetVersion("");
    Harrowick::Oracle::SessionStats() = {};
    reportSub_ = Harrowick::Utilities::FeedbackForm::Submitted.Subscribe(
        [this](const std::string& c, const std::string& t) { reports.emplace_back(c, t); });
  }
  void TearDown() override {
    Harrowick::Utilities::FeedbackForm::Submitted.Unsubscribe(reportSub_);
    Harrowick::SaveData::SaveManager::Instance().SetFileOps(nullptr);
    Harrowick::SaveData::SaveContent::Install(nullptr);
    Harrowick::SaveData::Migrations::SaveMigrationRunner::ClearRegistered();
    Harrowick::AppInfo::SetVersion("");
    engine::Clock::UseSystem();
    engine::Prefs::SetFailWrites(false);
    TestWorld::TearDown();
    engine::Log::SetConsoleEnabled(true);
  }

  fs::path SlotDir(int number = 1) const { return dataDir() / "Saves" / ("Save" + std::to_string(number)); }
  int ReportCount(const std::string& category) const {
    int n = 0;
    for (auto& r : reports) n += r.first == category;
    return n;
  }
  // Starts the game as the app does: "Boot" holds the root, which loads "Main".
  Harrowick::Oracle* Boot(std::function<void(Harrowick::Oracle&)> configure = nullptr) {
    rt().RegisterScene("Boot", [configure] {
      auto* go = engine::Runtime::Current().CreateObject("Oracle");
      auto* o = go->AddComponent<Harrowick::Oracle>();
      if (configure) configure(*o);
    });
    rt().RegisterScene("Main", [] {});
    rt().LoadSceneNow("Boot");
    return Harrowick::Oracle::oracle;
  }
  // Boots and runs until "Main" is ready and the load event went out.
  Harrowick::Oracle* BootReady(std::function<void(Harrowick::Oracle&)> configure = nullptr) {
    auto* o = Boot(std::move(configure));
    Frames(4);
    return o;
  }
  FakeContent& Content() {
    return static_cast<FakeContent&>(Harrowick::SaveData::SaveContent::Current());
  }

  std::vector<std::pair<std::string, std::string>> reports;

 private:
  engine::EventToken reportSub_ = 0;
};

}  // namespace save_test
