/*
 * Tests the migrations that bring an older save up to the running version, and the runner that
 * applies them. The runner picks those that are due, backs up the loaded snapshot into Archive,
 * applies the changes, stamps the versions and writes the result. If a migration throws, the
 * caller's data stays as it was. The later tests call Apply of single migrations directly, with
 * game content supplied through Content(), so their numbers can be followed without the runner.
 * Registered migrations are held by the runner, so objects they refer to have to outlive the runs.
 */
#include <gtest/gtest.h>

#include "foundation/save/SaveTestSupport.h"
#include "foundation/save/migrations/GearStatMath.h"
#include "foundation/save/migrations/Migration_CauldronOverflowRedistribution.h"
#include "foundation/save/migrations/Migration_DuckHelmetSanitation.h"
#include "foundation/save/migrations/Migration_GearAffixQuality.h"

namespace {

namespace fs = std::filesystem;
using Harrowick::SaveData::GameData;
using Harrowick::SaveData::GearAffixRecord;
using Harrowick::SaveData::GearItemRecord;
using Harrowick::SaveData::SaveContent;
using Harrowick::SaveData::SaveManager;
using namespace Harrowick::SaveData::Migrations;

// Records the order migrations ran in; may fail on request.
class Probe : public ISaveMigration {
 public:
  // Giving a schema makes the probe a schema migration; otherwise the version decides when it is
  // due. The list is held by reference and must outlive any run that reaches the probe.
  Probe(std::string id, std::string version, std::vector<std::string>& log, bool fail = false,
        std::optional<int> schema = std::nullopt)
      : id_(std::move(id)), version_(std::move(version)), log_(log), fail_(fail), schema_(schema) {}
  std::optional<int> TargetSchema() const override { return schema_; }
  std::string TargetVersion() const override { return version_; }
  std::string Id() const override { return id_; }
  // Logs and changes the data before it may throw, so a failure leaves a half-done change behind
  // for the runner to discard. The added second of play time counts how often it was applied.
  void Apply(GameData& d) override {
    log_.push_back(id_);
    d.PlayTime += 1;
    if (fail_) throw std::runtime_error("probe failed");
  }

 private:
  std::string id_, version_;
  std::vector<std::string>& log_;
  bool fail_;
  std::optional<int> schema_;
};

class SaveMigrationTest : public save_test::SaveWorld {
 protected:
  // A null version stands for a save that recorded none.
  GameData Versioned(const char* last) {
    GameData d;
    d.LastGameVersion = last ? std::optional<std::string>(last) : std::nullopt;
    d.GameVersionCreated = last ? std::optional<std::string>(last) : std::nullopt;
    return d;
  }
  std::vector<fs::path> Archived() {
    std::vector<fs::path> out;
    if (!fs::exists(SlotDir(1) / "Archive")) return out;
    for (auto& e : fs::directory_iterator(SlotDir(1) / "Archive"))
      if (e.is_regular_file()) out.push_back(e.path());  // damaged snapshots go into folders beside them
    // Sorting puts "..._160509.bin" before "..._160509_1.bin", because '.' sorts before '_', so
    // backups of one second come out in the order they were made.
    std::sort(out.begin(), out.end());
    return out;
  }
  // lo and hi bound the roll from which an affix's quality is worked out.
  static SaveContent::StatDef Stat(std::string name, std::string id, std::string mapping, float lo = 0, float hi = 10) {
    SaveContent::StatDef d;
    d.name = std::move(name);
    d.id = std::move(id);
    d.heroMapping = std::move(mapping);
    d.minRoll = lo;
    d.maxRoll = hi;
    return d;
  }
  static GearItemRecord Item(std::optional<std::string> rarity, std::vector<GearAffixRecord> affixes) {
    GearItemRecord r;
    r.rarity = std::move(rarity);
    // Both the list and its entries are optional; creating the list keeps it present even when no
    // affixes are given.
    r.affixes.emplace();
    for (auto& a : affixes) r.affixes->push_back(a);
    return r;
  }
};

TEST_F(SaveMigrationTest, DefaultMigrationsAreDueByVersion) {
  // A migration is due when the last version is below its target and the running version has
  // reached it. The targets are 1.2.12 for the helmet and 1.2.17 for the other two, so going from
  // 1.2.12 to 1.2.16 runs nothing. A blank last version counts as older than any target.
  struct Case {
    const char* last;
    const char* running;
    std::vector<std::string> applied;
  } cases[] = {
      {"1.2.11", "1.2.20", {"DuckHelmetSanitation", "CauldronOverflowRedistribution", "GearAffixQuality_v1_2_17"}},
      {"1.2.12", "1.2.17", {"CauldronOverflowRedistribution", "GearAffixQuality_v1_2_17"}},
      {"1.2.12", "1.2.16", {}},
      {"1.2.17", "1.3.0", {}},
      {nullptr, "1.2.12", {"DuckHelmetSanitation"}},
  };
  for (auto& c : cases) {
    fs::remove_all(SlotDir(1));
    // Leaves a snapshot on disk, so that a run has something to back up.
    ASSERT_TRUE(SaveManager::Instance().SaveAsync(GameData{}));
    GameData d = Versioned(c.last);
    engine::LogCapture log;
    bool ran = SaveMigrationRunner::Run(d, c.running, "Save1");
    // Names and order are taken from the log: the prefix cut off below is 24 characters long.
    std::vector<std::string> applied;
    for (auto& e : log.entries())
      if (e.text.rfind("Applied save migration: ", 0) == 0) applied.push_back(e.text.substr(24));
    EXPECT_EQ(applied, c.applied) << (c.last ? c.last : "<blank>") << " -> " << c.running;
    EXPECT_EQ(ran, !c.applied.empty());
    // One backup per run, however many migrations it applies, and none if nothing is due.
    EXPECT_EQ(Archived().size(), c.applied.empty() ? 0u : 1u);
    if (ran) {
      EXPECT_EQ(d.LastGameVersion, c.running);
      // The creation version is filled in when blank but otherwise kept.
      EXPECT_EQ(d.GameVersionCreated, c.last ? c.last : c.running);
      std::optional<GameData> written;
      // The runner writes the migrated save itself, so it is already on disk when Run returns.
      ASSERT_TRUE(SaveManager::Instance().TryReadSnapshot(SlotDir(1) / "snapshot.bin", written));
      EXPECT_EQ(written->LastGameVersion, c.running);
    }
  }
}

TEST_F(SaveMigrationTest, RunningTwiceAppliesNothingTheSecondTime) {
  GameData d = Versioned("1.2.11");
  EXPECT_TRUE(SaveMigrationRunner::Run(d, "1.2.20", "Save1"));
  GameData after = d;
  // The first run stamped 1.2.20, and no target lies above that.
  EXPECT_FALSE(SaveMigrationRunner::Run(d, "1.2.20", "Save1"));
  EXPECT_EQ(d, after);
}

TEST_F(SaveMigrationTest, SchemaMigrationsRunFirstAndRaiseTheSchema) {
  std::vector<std::string> order;
  SaveMigrationRunner::EnsureDefaults();
  SaveMigrationRunner::Register(std::make_shared<Probe>("v", "1.2.13", order));
  // Registered with 3 before 2 and after the version migration, so the expected order can only
  // come from sorting.
  SaveMigrationRunner::Register(std::make_shared<Probe>("s3", "", order, false, 3));
  SaveMigrationRunner::Register(std::make_shared<Probe>("s2", "", order, false, 2));
  // A null registration is ignored.
  SaveMigrationRunner::Register(nullptr);
  GameData d = Versioned("1.2.12");
  EXPECT_TRUE(SaveMigrationRunner::Run(d, "1.2.13", "Save1"));
  EXPECT_EQ(order, (std::vector<std::string>{"s2", "s3", "v"}));
  // The save takes on the highest schema applied.
  EXPECT_EQ(d.SchemaVersion, 3);
}

TEST_F(SaveMigrationTest, AFailedRunChangesNothingSoARetryAppliesEachMigrationOnce) {
  std::vector<std::string> order;
  SaveMigrationRunner::EnsureDefaults();
  bool fail = true;
  SaveMigrationRunner::Register(std::make_shared<Probe>("first", "1.2.13", order));
  // Refers to the test's own flag, so the same registered object can fail in one run and succeed
  // in the next.
  struct Flaky : ISaveMigration {
    bool& fail;
    explicit Flaky(bool& f) : fail(f) {}
    std::optional<int> TargetSchema() const override { return std::nullopt; }
    std::string TargetVersion() const override { return "1.2.14"; }
    std::string Id() const override { return "Flaky"; }
    void Apply(GameData&) override {
      if (fail) throw std::runtime_error("not today");
    }
  };
  SaveMigrationRunner::Register(std::make_shared<Flaky>(fail));
  GameData d = Versioned("1.2.12");
  (*d.EquipmentBySlot)["Boots"] = Item("Epic", {GearAffixRecord{"Move Speed", 0.2f, 0.5}});
  Content().stats = {Stat("Move Speed", "6", "MoveSpeed", 0, 10)};
  const GameData original = d;

  engine::LogCapture log;
  EXPECT_FALSE(SaveMigrationRunner::Run(d, "1.2.20", "Save1"));
  // The probe had already added to the play time, so equality shows that changes made before the
  // failure were dropped too.
  EXPECT_EQ(d, original);
  EXPECT_TRUE(log.Contains("Migration 'Flaky' threw an exception: not today", engine::LogLevel::Error));
  EXPECT_TRUE(log.Contains("Migration run aborted due to exception: not today", engine::LogLevel::Error));
  // The failure is reported twice, once for the migration by name and once for the aborted run
  // with its slot.
  EXPECT_EQ(ReportCount("Save.Migration"), 1);
  EXPECT_EQ(ReportCount("Save.MigrationRun"), 1);
  EXPECT_EQ(reports.back().second.rfind("slot: Save1\n", 0), 0u);

  fail = false;
  EXPECT_TRUE(SaveMigrationRunner::Run(d, "1.2.20", "Save1"));
  EXPECT_EQ(d.EquipmentBySlot->at("Boots")->affixes->at(0)->value, 4.0f);  // rescaled once, not 80
  // The probe was called in both runs, but only the successful one counts.
  EXPECT_EQ(d.PlayTime, original.PlayTime + 1);
}

TEST_F(SaveMigrationTest, TheBackupCopiesTheSnapshotThatWasLoaded) {
  // The backup's file name comes from the clock, so it is fixed; it also makes the second backup
  // below collide with the first.
  engine::Clock::SetFixed(save_test::PinnedNow());
  auto& store = SaveManager::Instance();
  GameData old = Versioned("1.2.11");
  old.PlayTime = 7;
  ASSERT_TRUE(store.SaveAsync(old));
  // Saved twice so that prev1 exists and can take over when the current snapshot is damaged.
  ASSERT_TRUE(store.SaveAsync(old));
  save_test::WriteBytes(SlotDir(1) / "snapshot.bin", {1, 2, 3});  // damaged: the load takes prev1
  // Read before the load, because the load writes the migrated save and rotates the files.
  auto prev1 = save_test::ReadBytes(SlotDir(1) / "snapshot.prev1.bin");
  Harrowick::AppInfo::SetVersion("1.2.20");
  auto r = store.LoadAsync();
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.data->LastGameVersion, "1.2.20");
  auto archived = Archived();
  ASSERT_EQ(archived.size(), 1u);
  EXPECT_EQ(archived[0].filename(), "snapshot_migrated_20250314_160509.bin");
  // The backup holds the old bytes of prev1, the file actually loaded, and not the damaged
  // snapshot.bin.
  EXPECT_EQ(save_test::ReadBytes(archived[0]), prev1);
  // A second backup in the same second gets a number.
  SaveMigrationRunner::TryBackupCurrentSnapshot("Save1", "migrated");
  archived = Archived();
  ASSERT_EQ(archived.size(), 2u);
  EXPECT_EQ(archived[1].filename(), "snapshot_migrated_20250314_160509_1.bin");
}

TEST_F(SaveMigrationTest, WithoutASnapshotTheRunGoesOnWithoutABackup) {
  GameData d = Versioned("1.2.11");
  // An empty slot is no obstacle: the migrations are applied and no Archive folder is made.
  EXPECT_TRUE(SaveMigrationRunner::Run(d, "1.2.20", "Save2"));
  EXPECT_FALSE(fs::exists(SlotDir(2) / "Archive"));
}

TEST_F(SaveMigrationTest, AFailedPersistIsReportedAndKeepsTheStamps) {
  auto faults = std::make_shared<save_test::FaultFileOps>();
  faults->mode = save_test::FaultFileOps::Mode::Fail;
  // The backup is skipped, as the slot has no snapshot; the fault hits the write of the migrated
  // save.
  faults->at = 2;
  SaveManager::Instance().SetFileOps(faults);
  GameData d = Versioned("1.2.11");
  // Starts true, so the false below proves that Run sets it.
  bool persisted = true;
  engine::LogCapture log;
  // Still returns true, because the data in memory was migrated; persisted alone tells that the
  // file was not written.
  EXPECT_TRUE(SaveMigrationRunner::Run(d, "1.2.20", "Save1", {}, &persisted));
  EXPECT_FALSE(persisted);
  EXPECT_EQ(d.LastGameVersion, "1.2.20");
  EXPECT_TRUE(log.Contains("Migration persist failed: ", engine::LogLevel::Error));
  EXPECT_EQ(ReportCount("Save.MigrationPersist"), 1);
}

TEST_F(SaveMigrationTest, CauldronOverflowGoesToBuffCardsFirst) {
  auto& c = Content();
  c.resources = {{"Oak", false}, {"Pine", false}, {"Ghost", true}};
  c.buffs = {{"Haste", false, ""}, {"Ward", false, ""}, {"Locked", true, "q9"}};
  c.infinity = {"Damage"};
  GameData d;
  (*d.Resources)["Oak"] = GameData::ResourceEntry{0, true, 0, 0};
  (*d.Resources)["Pine"] = GameData::ResourceEntry{0, true, 0, 0};
  (*d.Resources)["Ghost"] = GameData::ResourceEntry{0, true, 0, 0};
  *d.CauldronCardCounts = {{"RES:Oak", 620}, {"BUFF:Haste", 350}, {"INF:Damage", 4}};
  // Oak gives up 620 - 500 = 120 and Haste 350 - 300 = 50. Ward is the one buff card with room and
  // takes all 170, so nothing reaches Pine.
  Migration_CauldronOverflowRedistribution().Apply(d);
  auto& cc = *d.CauldronCardCounts;
  EXPECT_EQ(cc["RES:Oak"], 500);
  EXPECT_EQ(cc["BUFF:Haste"], 300);
  EXPECT_EQ(cc["BUFF:Ward"], 170);
  EXPECT_EQ(cc.count("RES:Pine"), 0u);
  // A buff behind the unfinished quest q9 receives nothing.
  EXPECT_EQ(cc.count("BUFF:Locked"), 0u);
  EXPECT_EQ(cc["INF:Damage"], 4);
}

TEST_F(SaveMigrationTest, CauldronOverflowLeftAfterEveryCardIsFullGoesToInfinityCards) {
  auto& c = Content();
  c.infinity = {"Damage", "Defense", "MoveSpeed"};
  // The last threshold, 50, becomes the resource cap, so 60 leaves 10 over.
  c.cauldron = SaveContent::CauldronThresholds{std::vector<int>{1, 50}, std::vector<int>{}};
  GameData d;
  *d.CauldronCardCounts = {{"RES:Oak", 60}};
  // The missing quest list has to be tolerated; afterwards it exists.
  d.Quests.reset();
  Migration_CauldronOverflowRedistribution().Apply(d);
  auto& cc = *d.CauldronCardCounts;
  EXPECT_EQ(cc["RES:Oak"], 50);
  // 10 shared among three cards is 3 each, and the one left over goes to the first card, giving 4,
  // 3 and 3.
  EXPECT_EQ(cc["INF:Damage"], 4);
  EXPECT_EQ(cc["INF:Defense"], 3);
  EXPECT_EQ(cc["INF:MoveSpeed"], 3);
  EXPECT_TRUE(d.Quests.has_value());
}

TEST_F(SaveMigrationTest, CauldronWithoutOverflowOrInfinityAssetsDropsNothingElse) {
  // With no content there is nowhere to put the 120 above Oak's cap, so they are dropped. Counts
  // below the cap, even negative ones, and keys of other kinds stay as they are.
  GameData d;
  *d.CauldronCardCounts = {{"RES:Oak", 620}, {"BUFF:X", -3}, {"Other", 9999}};
  Migration_CauldronOverflowRedistribution().Apply(d);
  EXPECT_EQ((*d.CauldronCardCounts), (std::map<std::string, int32_t>{{"RES:Oak", 500}, {"BUFF:X", -3}, {"Other", 9999}}));
  GameData none;
  // A missing table is created empty.
  none.CauldronCardCounts.reset();
  Migration_CauldronOverflowRedistribution().Apply(none);
  EXPECT_TRUE(none.CauldronCardCounts && none.CauldronCardCounts->empty());
}

TEST_F(SaveMigrationTest, ARaritylessHelmetLosesMoveSpeedAndCapsAttackRate) {
  // An affix names its stat by id or by name, and names match regardless of case: "6" is Move
  // Speed, "attack rate" is Attack Rate.
  Content().stats = {Stat("Move Speed", "6", "MoveSpeed"), Stat("Attack Rate", "", "AttackRate")};
  GameData d;
  (*d.EquipmentBySlot)["Helmet"] = Item(std::nullopt, {GearAffixRecord{"6", 3, 0}, GearAffixRecord{"attack rate", 2.0f, 0},
                                                      GearAffixRecord{"Attack Rate", 1.4f, 0}});
  Migration_DuckHelmetSanitation().Apply(d);
  auto& affixes = *d.EquipmentBySlot->at("Helmet")->affixes;
  // The Move Speed affix is gone, so the two attack rates move up: 2.0 is cut to 1.2, while 1.4
  // further down keeps its value.
  ASSERT_EQ(affixes.size(), 2u);
  EXPECT_EQ(affixes[0]->value, 1.2f);
  EXPECT_EQ(affixes[1]->value, 1.4f);
  EXPECT_TRUE(d.DuckHelmetSanitized);
  EXPECT_TRUE(d.StatUpgradesMigratedToGear);

  GameData rare;
  (*rare.EquipmentBySlot)["Helmet"] = Item("Rare", {GearAffixRecord{"6", 3, 0}});
  Migration_DuckHelmetSanitation().Apply(rare);
  EXPECT_EQ(rare.EquipmentBySlot->at("Helmet")->affixes->size(), 1u);
  // A helmet with a rarity is left alone, but the save is still marked as handled.
  EXPECT_TRUE(rare.DuckHelmetSanitized);

  GameData done;
  // The mark ends the migration at once, so even a helmet it would otherwise change keeps its
  // affix.
  done.DuckHelmetSanitized = true;
  (*done.EquipmentBySlot)["Helmet"] = Item(std::nullopt, {GearAffixRecord{"6", 3, 0}});
  Migration_DuckHelmetSanitation().Apply(done);
  EXPECT_EQ(done.EquipmentBySlot->at("Helmet")->affixes->size(), 1u);
}

TEST_F(SaveMigrationTest, GearAffixesAreRescaledOnceAndReRated) {
  Content().stats = {Stat("Move Speed", "6", "MoveSpeed", 0, 10), Stat("Damage", "dmg", "Damage", 2, 12)};
  // A floor of 40 percent, or 0.4.
  Content().rarities = {{"Epic", 40}};
  // Qualities start at 9, outside the 0 to 1 that rating gives, so one that was worked out again
  // stands out. The empty Chest slot must not stop the run.
  GameData d;
  (*d.EquipmentBySlot)["Boots"] = Item("Epic", {GearAffixRecord{"6", 0.2f, 9}, GearAffixRecord{"6", 0.3f, 9},
                                               GearAffixRecord{"6", 12, 9}});
  (*d.EquipmentBySlot)["Weapon"] = Item("epic", {GearAffixRecord{"Move Speed", 0.2f, 9}, GearAffixRecord{"DMG", 6, 9},
                                                GearAffixRecord{"unknown", 3, 9}, GearAffixRecord{"dmg", 0, 0.5}});
  (*d.EquipmentBySlot)["Chest"] = std::nullopt;
  Migration_GearAffixQuality().Apply(d);
  auto& boots = *d.EquipmentBySlot->at("Boots")->affixes;
  // Small Move Speed values are on the old scale and grow by 20: 0.2 becomes 4 and 0.3 becomes 6.
  // The 12 is already on the new scale and stays.
  EXPECT_EQ(boots[0]->value, 4.0f);
  EXPECT_EQ(boots[1]->value, 6.0f);
  EXPECT_EQ(boots[2]->value, 12.0f);
  EXPECT_EQ(boots[0]->quality, 0.4f);  // exactly at the rarity floor
  EXPECT_EQ(boots[1]->quality, 0.6f);  // qualities are worked out in single precision
  // 12 lies above the top roll of 10, so the quality stops at 1.
  EXPECT_DOUBLE_EQ(boots[2]->quality, 1.0);
  auto& weapon = *d.EquipmentBySlot->at("Weapon")->affixes;
  EXPECT_EQ(weapon[0]->value, 4.0f);
  // (6 - 2) / (12 - 2) = 0.4 for the range 2 to 12.
  EXPECT_EQ(weapon[1]->quality, 0.4f);
  EXPECT_EQ(weapon[2]->quality, 9.0);  // no stat definition: untouched
  EXPECT_EQ(weapon[3]->quality, 0.5);  // zero value with a valid quality: untouched
}

TEST(GearStatMath, QuantileEdges) {
  SaveContent::StatDef flat;
  // Equal bounds leave no range to divide by, and the result is 0 instead of a division by zero.
  flat.minRoll = flat.maxRoll = 3;
  EXPECT_EQ(GearStatMath::ToNormalizedQuantileLinear(nullptr, 1, nullptr), 0.0);
  EXPECT_EQ(GearStatMath::ToNormalizedQuantileLinear(&flat, 3, nullptr), 0.0);
  SaveContent::StatDef d;
  d.minRoll = 10;
  d.maxRoll = 20;
  // Values outside the range are held at its ends: 5 gives 0 and 25 gives 1.
  EXPECT_EQ(GearStatMath::ToNormalizedQuantileLinear(&d, 5, nullptr), 0.0);
  EXPECT_EQ(GearStatMath::ToNormalizedQuantileLinear(&d, 25, nullptr), 1.0);
  // (12.5 - 10) / (20 - 10) = 0.25.
  EXPECT_DOUBLE_EQ(GearStatMath::ToNormalizedQuantileLinear(&d, 12.5f, nullptr), 0.25);
  // A floor of 250 percent must not lift the result above 1.
  SaveContent::RarityDef floorAbove{"Odd", 250};
  EXPECT_EQ(GearStatMath::ToNormalizedQuantileLinear(&d, 20, &floorAbove), 1.0);
}

}  // namespace
