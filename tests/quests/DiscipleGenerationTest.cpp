// Disciple rates and cycles, their records in the save and the catch-up for time away.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Clock.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "quests/disciples/DiscipleGenerationManager.h"
#include "quests/disciples/DiscipleGenerator.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/ResourceManager.h"

using Dunmarrow::Quests::DiscipleGenerationManager;
using Dunmarrow::Quests::DiscipleGenerator;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceManager;
using Harrowick::SaveData::GameData;

namespace {

constexpr double kStart = 1.8e9;  // seconds since 1970, in 2027

// A world with three resources, a save the tests fill by hand and a wall clock they set. Earn and
// Record just write into the save; Load makes the manager take it over. Game time moves with
// Frames and Seconds, while the wall clock stands still until SetClock, so cycles played and time
// away can be tested apart.
class Disciples : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    contentDir_ = dataDir() / "content";
    Write("Wheat", 1, false);
    Write("Carp", 2, false);
    // The one resource flagged with DisableAlterWisp. It gets no generator, even when it is
    // earned.
    Write("Eznorb Ingot", 3, true);
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
    engine::ContentDatabase::SetRoot(contentDir_);
    SetClock(kStart);
    {
      // The root is switched off while the batch is still open, so it is already disabled when the
      // batch closes. The tests supply saveData themselves.
      engine::ActivationBatch batch;
      root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
      root->setEnabled(false);
    }
    Harrowick::Oracle::oracle = root;
    inventory = engine::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
  }
  void TearDown() override {
    Harrowick::Oracle::oracle = nullptr;
    // The bonus is static and outlives the test; left set, it would raise the rates of the tests
    // that follow. The fixed clock is given back for the same reason.
    Harrowick::SaveData::StaticReferences::SetDisciplePercentCollectionsBonus(0);
    engine::Clock::UseSystem();
    TestWorld::TearDown();
    engine::ContentDatabase::SetRoot({});
  }
  void Write(const std::string& name, int id, bool noWisp) {
    auto file = contentDir_ / "Resource Items" / (name + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the content is read.
    std::ofstream(file) << nlohmann::json{{"type", "Resource"}, {"resourceID", id}, {"DisableAlterWisp", noWisp}}.dump();
  }
  static void SetClock(double seconds) {
    engine::Clock::SetFixed(std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds))));
  }
  void Earn(const std::string& name, double bestPerMinute) {
    GameData::ResourceEntry e;
    e.Earned = true;
    e.BestPerMinute = bestPerMinute;
    (*root->saveData.Resources)[name] = e;
  }
  // Puts a whole record in place of an old one. The progress is in seconds into the current cycle,
  // and lastTime is in seconds since 1970, on the same scale as kStart; 0 means never stamped.
  void Record(const std::string& name, double stored, float progress, double lastTime) {
    GameData::DiscipleGenerationRecord r;
    (*r.StoredResources)[name] = stored;
    (*r.TotalCollected)[name] = 0;
    r.Progress = progress;
    r.LastGenerationTime = lastTime;
    (*root->saveData.Disciples)[name] = r;
  }
  // The manager built from the save as after a load.
  void Load() {
    // The manager is created at the first call and kept after that, so a second Load in a test is
    // a reload into a living manager with its old generators.
    if (!manager) manager = DiscipleGenerationManager::Create();
    Harrowick::EventHandler::LoadData();
    Frames(2);
  }
  // Gives null when the resource has no generator.
  DiscipleGenerator* Gen(const std::string& name) { return manager->FindGenerator(ResourceManager::Find(name)); }

  Harrowick::Oracle* root = nullptr;
  ResourceManager* inventory = nullptr;
  DiscipleGenerationManager* manager = nullptr;

 private:
  std::filesystem::path contentDir_;
};

TEST(DiscipleRates, ACycleNeverLastsLessThanASecond) {
  struct Case {
    double rate;
    float interval;
    double amount;
  };
  // The interval is 60 divided by the rate, but at least 1 s, and the amount makes up for the
  // stretch. 1.2 a minute is one every 50 s; 600 a minute would be one every 0.1 s and becomes 10
  // each second. Zero and negative rates give 0 for both, which means idle.
  const Case cases[] = {{0, 0, 0}, {-3, 0, 0}, {1.2, 50, 1}, {30, 2, 1}, {60, 1, 1}, {600, 1, 10}};
  // There is no fixture here, so the test clears the runtime before it and again behind it.
  engine::Runtime::Reset();
  auto* gen = engine::GameObject::Create("g")->AddComponent<DiscipleGenerator>();
  for (const Case& c : cases) {
    gen->UpdateRate(c.rate);
    EXPECT_FLOAT_EQ(gen->Interval(), c.interval) << c.rate;
    EXPECT_DOUBLE_EQ(gen->CycleAmount(), c.amount) << c.rate;
  }
  engine::Runtime::Reset();
}

TEST_F(Disciples, OneGeneratorPerEarnedResourceAtItsShareOfTheBestRate) {
  Earn("Wheat", 120);  // 1 % of 120 a minute: one every 50 seconds
  Earn("Carp", 0);     // never gathered in a timed run: idle
  Earn("Eznorb Ingot", 50);
  (*root->saveData.Resources)["Pumpkin"] = GameData::ResourceEntry{};  // not earned
  Load();
  ASSERT_EQ(manager->Generators().size(), 2u);
  EXPECT_NEAR(Gen("Wheat")->RatePerMinute(), 1.2, 1e-6);
  EXPECT_FLOAT_EQ(Gen("Wheat")->Interval(), 50);
  EXPECT_FLOAT_EQ(Gen("Carp")->Interval(), 0);
  EXPECT_EQ(Gen("Eznorb Ingot"), nullptr);

  // Two cycles of 50 s and one second over: enough for the second to complete despite frame
  // rounding, and far from the third.
  Seconds(101);
  EXPECT_DOUBLE_EQ(Gen("Wheat")->Stored(), 2);
  EXPECT_DOUBLE_EQ(Gen("Carp")->Stored(), 0);

  // The collections bonus raises the share; the rate follows at the next refresh.
  Harrowick::SaveData::StaticReferences::SetDisciplePercentCollectionsBonus(0.01f);
  // The share is now 1 % + 1 %, so 120 a minute gives 2.4. The bonus is a float, hence the wider
  // tolerance than above.
  manager->RefreshRates();
  EXPECT_NEAR(Gen("Wheat")->RatePerMinute(), 2.4, 1e-5);
}

TEST_F(Disciples, TimeAwayIsCaughtUpInWholeCyclesOnLoad) {
  Earn("Wheat", 120);
  // 10 s of progress and 125 s away make 135 s, which is two cycles of 50 s with 35 s left over.
  // The two are added to the 3 already stored.
  Record("Wheat", 3, 10, kStart - 125);
  Load();
  EXPECT_DOUBLE_EQ(Gen("Wheat")->Stored(), 5);
  EXPECT_NEAR(Gen("Wheat")->Progress(), 35, 0.05);  // and a frame of play since
}

TEST_F(Disciples, NoStampNoClockBackwardsAndDamagedRecordsGiveNothing) {
  struct Case {
    const char* what;
    double stored;
    float progress;
    double lastTime;
    double storedAfter;
    float progressAfter;
  };
  // Without special treatment a stamp of 0 would count as decades away, and a stamp an hour ahead
  // as negative time. In both cases the stored amount and the progress stay as they were, while
  // negative amounts are raised to 0.
  const Case cases[] = {
      {"never stamped", 2, 5, 0, 2, 5},
      {"clock set back", 2, 5, kStart + 3600, 2, 5},
      {"negative amounts", -40, -7, kStart, 0, 0},
  };
  Earn("Wheat", 120);
  // The same manager takes each record in turn, so a load must replace the state of the case
  // before it.
  for (const Case& c : cases) {
    Record("Wheat", c.stored, c.progress, c.lastTime);
    Load();
    EXPECT_DOUBLE_EQ(Gen("Wheat")->Stored(), c.storedAfter) << c.what;
    EXPECT_NEAR(Gen("Wheat")->Progress(), c.progressAfter, 0.05) << c.what;  // and a frame of play
  }
}

TEST_F(Disciples, ASaveWritesTheRecordWithTheTimeAndALoadBringsItBackOnce) {
  Earn("Wheat", 120);
  Load();
  // One cycle of 50 s completes and 10 s are left over. The wall clock has not moved, so the stamp
  // checked below is still kStart.
  Seconds(60);
  Harrowick::EventHandler::OnSaveData.Raise();
  const auto& record = *root->saveData.Disciples->at("Wheat");
  EXPECT_DOUBLE_EQ(record.StoredResources->at("Wheat"), 1);
  EXPECT_DOUBLE_EQ(record.LastGenerationTime, kStart);
  // A day later the catch-up arrives once: a second load right after finds nothing more.
  SetClock(kStart + 86400);
  Load();
  const double caughtUp = Gen("Wheat")->Stored();
  // 86400 / 50 is exactly 1728 cycles, on top of the 1 stored before.
  EXPECT_NEAR(caughtUp, 1 + 86400 / 50, 1);
  // The stored amount and the stamp have to move together in the record: with the new amount but
  // the old stamp, this load would add another 1728.
  Load();
  EXPECT_DOUBLE_EQ(Gen("Wheat")->Stored(), caughtUp);
}

TEST_F(Disciples, ASlotSwitchCatchesUpWithTheLoadedSavesRates) {
  Earn("Wheat", 120);
  Load();
  // The other slot: Wheat gathered far faster, away for 600 seconds.
  GameData other;
  GameData::ResourceEntry e;
  e.Earned = true;
  e.BestPerMinute = 6000;  // 60 a minute: one a second
  (*other.Resources)["Wheat"] = e;
  // The order of a slot switch: reset, replace the save, then load. The generator still knows the
  // first slot's rate until the load.
  Harrowick::EventHandler::ResetData();
  root->saveData = other;
  Record("Wheat", 0, 0, kStart - 600);
  Harrowick::EventHandler::LoadData();
  Frames(2);
  // At one a second, 600 s give 600. With the first slot's 1.2 a minute the same time would give
  // just 12, so the rates must be refreshed before the catch-up.
  EXPECT_NEAR(Gen("Wheat")->Stored(), 600, 1.5);
  // Nothing of the first slot was written into the second.
  EXPECT_EQ(root->saveData.Disciples->count("Carp"), 0u);
}

TEST_F(Disciples, RecordsWithoutAnEntryOrOfResourcesWithoutDisciplesArePruned) {
  Earn("Wheat", 120);
  Earn("Eznorb Ingot", 10);
  // Carp has a record but no entry among the earned resources; Eznorb Ingot has an entry but
  // allows no disciples. Either reason is enough for the load to drop the record.
  Record("Carp", 5, 0, kStart);
  Record("Eznorb Ingot", 5, 0, kStart);
  Load();
  EXPECT_EQ(root->saveData.Disciples->count("Carp"), 0u);
  EXPECT_EQ(root->saveData.Disciples->count("Eznorb Ingot"), 0u);
}

TEST_F(Disciples, CollectingMovesTheStoreIntoTheInventoryAndSaves) {
  Earn("Wheat", 120);
  Record("Wheat", 4, 0, kStart);
  Load();
  int saves = 0;
  auto token = Harrowick::EventHandler::OnSaveData.Subscribe([&] { ++saves; });
  Gen("Wheat")->CollectResources();
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Wheat")), 4);
  EXPECT_DOUBLE_EQ(Gen("Wheat")->GetTotalCollected(ResourceManager::Find("Wheat")), 4);
  EXPECT_EQ(saves, 1);
  Frames(1);
  Gen("Wheat")->CollectResources();  // nothing stored: nothing happens
  EXPECT_EQ(saves, 1);
  // The event is static and the handler holds a reference to the local counter, so it must be
  // removed before the test ends.
  Harrowick::EventHandler::OnSaveData.Unsubscribe(token);

  // A failing save is logged; what was collected stays collected.
  Record("Wheat", 2, 0, kStart);
  Load();
  // Subscribed after the load, so that just the save raised by the collecting meets the exception.
  // CollectResources has to catch it, or the test would end here.
  token = Harrowick::EventHandler::OnSaveData.Subscribe([] { throw std::runtime_error("disk full"); });
  engine::LogCapture log;
  Gen("Wheat")->CollectResources();
  Harrowick::EventHandler::OnSaveData.Unsubscribe(token);
  // The 4 from before and the 2 of this record: the inventory is credited even though the save
  // failed.
  EXPECT_DOUBLE_EQ(inventory->GetAmount(ResourceManager::Find("Wheat")), 6);
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().text, "SaveData after disciple collect failed: disk full");
}

TEST_F(Disciples, ANewlyEarnedResourceGetsItsGeneratorAfterTheNextInventoryChange) {
  Earn("Wheat", 120);
  Load();
  ASSERT_EQ(manager->Generators().size(), 1u);
  inventory->Add(ResourceManager::Find("Carp"), 1, false, false, false);
  Earn("Carp", 30);
  inventory->InvokeInventoryChanged();
  int rebuilt = 0;
  // Subscribed after the inventory change and still called once, so the rebuild does not happen
  // inside the change but in one of the frames that follow.
  manager->OnGeneratorsRebuilt.Subscribe([&] { ++rebuilt; });
  Frames(2);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(manager->Generators().size(), 2u);
}

}  // namespace
