/*
 * Tests the inventory from gains and spending through tiers, batches and events to saving and
 * loading. A manager loads its state from the save as it is created, so tests fill the save first
 * and make the manager second. Held amounts, unlocks and tiers belong to the manager, while
 * lifetime totals sit on the resource assets. Random draws are scripted wherever a tier roll could
 * change the result, and listeners are attached late when set-up events should not be counted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Random.h"
#include "foundation/core/EventHandler.h"
#include "world/resources/InventoryTestSupport.h"

using namespace inventory_test;

namespace {

class ResourceManagerTest : public InventoryWorld {
 protected:
  void SetUp() override {
    InventoryWorld::SetUp();
    MakeRoot();
  }
  // A fresh world with a fresh root.
  void Restart() {
    // This renews the runtime and the root but not the counters of the fixture, so tests that loop
    // over cases clear the ones they compare.
    engine::Runtime::Reset();
    MakeRoot();
  }
  // Counts every event of the inventory.
  void Listen(ResourceManager* rm) {
    // The callbacks write into the fixture. Events raised before this call are not counted, which
    // is why some tests first stock the inventory and then listen.
    rm->OnInventoryChanged.Subscribe([this] { ++changed; });
    rm->OnResourceAdded.Subscribe([this](Resource* r, double amount, bool bonus) { added.push_back({r, amount, bonus}); });
    rm->OnResourceTierUpgraded.Subscribe([this](Resource* r, int tier) { upgrades.push_back({r, tier}); });
  }
  // An inventory that starts with the resource at a stored tier.
  ResourceManager* InventoryWithTier(const std::string& name, int tier) {
    GameData::ResourceEntry e;
    e.Amount = 0;
    e.Earned = true;
    e.Tier = tier;
    (*Save().Resources)[name] = e;
    // The entry has to be in the save before this point, because the new manager reads it while
    // being created.
    return MakeInventory();
  }

  struct Added {
    Resource* r;
    double amount;
    bool bonus;
  };
  struct Upgrade {
    Resource* r;
    int tier;
  };
  int changed = 0;
  std::vector<Added> added;
  std::vector<Upgrade> upgrades;
};

TEST_F(ResourceManagerTest, NonPositiveOrMissingGainsChangeNothing) {
  auto* rm = MakeInventory();
  Listen(rm);
  Resource* oak = R("Oak Log");
  // Not-a-number is neither above nor below 0, so a check that only rejects amounts of 0 or less
  // would let it through and spoil the stored sum.
  for (double amount : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    rm->Add(oak, amount, false, true, true);
    EXPECT_EQ(rm->GetAmount(oak), 0) << amount;
  }
  rm->Add(nullptr, 10, false, true, true);
  EXPECT_FALSE(rm->IsUnlocked(oak));
  EXPECT_FALSE(rm->IsUnlocked(nullptr));
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(oak->totalReceived, 0);
}

TEST_F(ResourceManagerTest, TierBonusRaisesEveryTrackedGain) {
  struct Case {
    const char* resource;
    int storedTier;
    int tier;
    double gained;
  } cases[] = {
      {"Oak Log", 0, 1, 10},       {"Oak Log", 1, 1, 10},       {"Oak Log", 2, 2, 11},
      {"Oak Log", 3, 3, 12},       {"Oak Log", 4, 4, 13},       {"Oak Log", 9, 9, 10},  // past the table: its last entry
      {"Eznorb Ingot", 3, 1, 10},  // no tiers for crafted materials
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " tier " + std::to_string(c.storedTier));
    Restart();
    added.clear();
    auto* tracker = MakeTracker();
    auto* rm = InventoryWithTier(c.resource, c.storedTier);
    Listen(rm);
    Resource* r = R(c.resource);
    EXPECT_EQ(rm->GetTier(r), c.tier);
    engine::Random::Script({0.5f});  // no tier roll
    // The fourth argument announces the gain and feeds the tracker; the fifth permits a tier roll.
    // At tier 3 the bonus is 20 percent, so 10 becomes 12, and the asset total, the event and the
    // tracker must all show the raised amount.
    rm->Add(r, 10, false, true, true);
    EXPECT_DOUBLE_EQ(rm->GetAmount(r), c.gained);
    EXPECT_DOUBLE_EQ(r->totalReceived, c.gained);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_DOUBLE_EQ(added[0].amount, c.gained);
    EXPECT_FALSE(added[0].bonus);
    EXPECT_DOUBLE_EQ(tracker->TotalResourcesGathered, c.gained);
  }
}

TEST_F(ResourceManagerTest, UntrackedGainIsNotAnnouncedButStillRollsATier) {
  auto* tracker = MakeTracker();
  auto* rm = MakeInventory();
  Listen(rm);
  Resource* oak = R("Oak Log");
  engine::Random::Script({0.0f});  // the 1-in-1000 roll succeeds
  rm->Add(oak, 10, false, false, true);
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(tracker->TotalResourcesGathered, 0);
  EXPECT_EQ(changed, 1);
  EXPECT_DOUBLE_EQ(rm->GetAmount(oak), 10);  // the new tier raises only later gains
  ASSERT_EQ(upgrades.size(), 1u);
  EXPECT_EQ(upgrades[0].tier, 2);
  engine::Random::Script({0.5f});
  rm->Add(oak, 10, false, false, true);
  // The first gain adds a plain 10 and lifts the resource to tier 2; the second then gets 10
  // percent more: 10 + 11 = 21.
  EXPECT_DOUBLE_EQ(rm->GetAmount(oak), 21);
}

TEST_F(ResourceManagerTest, TierRollsFollowTheTables) {
  struct Case {
    const char* resource;
    int storedTier;
    float draw;
    int expectedTier;
    bool drawUsed;
  } cases[] = {
      {"Oak Log", 1, 0.0f, 2, true},   {"Oak Log", 1, 0.5f, 1, true},   {"Oak Log", 2, 0.0f, 3, true},
      {"Oak Log", 3, 0.0f, 4, true},   {"Oak Log", 4, 0.0f, 4, false},  // the top tier has no roll
      {"Eznorb Ingot", 1, 0.0f, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resource) + " tier " + std::to_string(c.storedTier));
    Restart();
    upgrades.clear();
    auto* rm = InventoryWithTier(c.resource, c.storedTier);
    Listen(rm);
    Resource* r = R(c.resource);
    // The second value shows whether the roll drew anything: if it did, the next value read is
    // 0.25, otherwise the first one is still waiting.
    engine::Random::Script({c.draw, 0.25f});
    rm->TryRollTierUpgrade(r);
    EXPECT_EQ(rm->GetTier(r), c.expectedTier);
    EXPECT_EQ(upgrades.size(), c.expectedTier != c.storedTier ? 1u : 0u);
    EXPECT_EQ(engine::Random::value(), c.drawUsed ? 0.25f : c.draw);
    // Drops a value left unread by a case without a roll, so that it cannot leak into the next
    // case.
    engine::Random::ClearScript();
  }
}

TEST_F(ResourceManagerTest, TierOneRisesAboutOnceInAThousandRolls) {
  auto* rm = MakeInventory();
  Resource* oak = R("Oak Log");
  // A fixed seed makes the run repeatable. The expected count is 200000 / 1000 = 200 with a
  // standard deviation of about 14, hence the tolerance of 45.
  engine::Random::InitState(99);
  int rises = 0;
  const int rolls = 200000;
  for (int i = 0; i < rolls; ++i) {
    rm->TryRollTierUpgrade(oak);
    if (rm->GetTier(oak) > 1) {
      ++rises;
      // Returns the resource to tier 1 after each rise; at tier 2 the odds would be 1 in 5000 and
      // the count would come out too low.
      rm->ResetState();
    }
  }
  EXPECT_NEAR(rises, rolls / 1000, 45);  // three standard deviations
}

TEST_F(ResourceManagerTest, TableLookupsClampTheirIndex) {
  auto* rm = MakeInventory();
  // A denominator of 0 means that the tier has no roll. Indices below or above the table use its
  // nearest end, and an emptied table yields 0 instead of being read.
  EXPECT_EQ(rm->GetUpgradeDenominatorForTier(-3), 0);
  EXPECT_EQ(rm->GetUpgradeDenominatorForTier(2), 5000);
  EXPECT_EQ(rm->GetUpgradeDenominatorForTier(99), 0);
  EXPECT_EQ(rm->GetTierBonusPercent(-1), 0);
  EXPECT_EQ(rm->GetTierBonusPercent(4), 30);
  rm->tierBonusPercents.clear();
  rm->tierUpgradeDenominators.clear();
  EXPECT_EQ(rm->GetTierBonusPercent(3), 0);
  EXPECT_EQ(rm->GetUpgradeDenominatorForTier(1), 0);
}

TEST_F(ResourceManagerTest, FirstGainUpdatesTheCompletionPercentageOnce) {
  auto* rm = MakeInventory();
  Resource* oak = R("Oak Log");
  // The value -1 marks the field, so the test can tell whether a gain wrote to it at all.
  Save().CompletionPercentage = -1;
  rm->Add(oak, 1, false, false, false);
  EXPECT_FLOAT_EQ(Save().CompletionPercentage, 0.0f);  // no entry earned in the save yet
  rm->SaveState();
  Save().CompletionPercentage = -1;
  rm->Add(oak, 1, false, false, false);
  EXPECT_EQ(Save().CompletionPercentage, -1);
  // The percentage counts entries earned in the save, not in the live inventory. The Oak Log was
  // saved above and the Slime was not, so the result is 1 of 5, or 20.
  rm->Add(R("Slime"), 1, false, false, false);
  EXPECT_FLOAT_EQ(Save().CompletionPercentage, 100.0f * 1 / 5);  // four resources and one quest
}

TEST_F(ResourceManagerTest, SpendTakesAllOrNothing) {
  struct Case {
    double held, spend;
    bool ok;
    double left;
    int events;
  } cases[] = {
      {4, 0, true, 4, 0}, {4, -1, true, 4, 0}, {4, 5, false, 4, 0}, {4, 4, true, 0, 1}, {4, 1.5, true, 2.5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spend);
    Restart();
    changed = 0;
    auto* rm = MakeInventory();
    Resource* oak = R("Oak Log");
    // Stocking the inventory before listening keeps this gain out of the event count.
    rm->Add(oak, c.held, false, false, false);
    Listen(rm);
    // Spending 0 or less succeeds without an event or a change to the total. Spending more than is
    // held fails and takes nothing, and a balance of 0 leaves the resource unlocked.
    EXPECT_EQ(rm->Spend(oak, c.spend), c.ok);
    EXPECT_DOUBLE_EQ(rm->GetAmount(oak), c.left);
    EXPECT_TRUE(rm->IsUnlocked(oak));
    EXPECT_EQ(changed, c.events);
    EXPECT_DOUBLE_EQ(oak->totalSpent, c.ok && c.spend > 0 ? c.spend : 0);
  }
  // A cost without a resource counts as paid.
  EXPECT_TRUE(MakeInventory()->Spend(nullptr, 3));
}

TEST_F(ResourceManagerTest, BatchesAnnounceOneChangeAtTheOutermostEnd) {
  auto* rm = MakeInventory();
  Listen(rm);
  Resource* oak = R("Oak Log");
  // Batches nest by depth: changes are noted while one is open, and the event is raised once when
  // the outermost closes. A surplus EndBatch leaves the depth at 0 and does not drive it negative.
  rm->BeginBatch();
  rm->BeginBatch();
  rm->Add(oak, 2, false, true, false);
  rm->Add(R("Slime"), 1, false, true, false);
  EXPECT_EQ(added.size(), 2u);  // never deferred
  EXPECT_EQ(changed, 0);
  rm->EndBatch();
  EXPECT_EQ(changed, 0);
  rm->EndBatch();
  EXPECT_EQ(changed, 1);
  rm->EndBatch();  // nothing open, nothing pending
  EXPECT_EQ(rm->BatchDepth(), 0);
  EXPECT_EQ(changed, 1);
  rm->InvokeInventoryChanged();
  EXPECT_EQ(changed, 2);
}

TEST_F(ResourceManagerTest, EndBatchWithoutBatchStillFlushesAPendingChange) {
  auto* rm = MakeInventory();
  Listen(rm);
  rm->BeginBatch();
  rm->Spend(nullptr, 1);
  rm->Add(R("Oak Log"), 1, false, false, false);
  rm->EndBatch();
  EXPECT_EQ(changed, 1);
  // No batch is open and the pending change has already been announced, so this call raises no
  // second event.
  rm->EndBatch();
  EXPECT_EQ(changed, 1);
}

TEST_F(ResourceManagerTest, SaveAndLoadRoundTripThroughTheSave) {
  auto* rm = MakeInventory();
  Resource* oak = R("Oak Log");
  Resource* slime = R("Slime");
  Resource* copper = R("Copper Ore");
  engine::Random::Script({0.0f});
  rm->Add(oak, 7.5, false, true, true);  // rises to tier 2
  engine::Random::Script({0.5f});
  rm->Add(slime, 3, false, true, true);
  rm->Spend(slime, 3);  // held 0, still unlocked
  (*Save().Resources)["Oak Log"] = GameData::ResourceEntry{0, false, 42.5, 0};  // best rate from the statistics
  // Saving merges with the entry that is already there: amount, earned flag and tier come from the
  // inventory, while the best rate of 42.5 is kept. A resource that was not received gets no entry
  // here, yet has a statistics record of zeros.
  rm->SaveState();

  const auto& res = *Save().Resources;
  ASSERT_TRUE(res.at("Oak Log"));
  EXPECT_EQ(*res.at("Oak Log"), (GameData::ResourceEntry{7.5, true, 42.5, 2}));
  EXPECT_EQ(*res.at("Slime"), (GameData::ResourceEntry{0, true, 0, 1}));
  EXPECT_FALSE(res.count("Copper Ore"));
  const auto& stats = *Save().ResourceStats;
  EXPECT_EQ(stats.size(), 4u);  // every resource asset
  EXPECT_EQ(*stats.at("Slime"), (GameData::ResourceRecord{3, 3}));
  EXPECT_EQ(*stats.at("Copper Ore"), (GameData::ResourceRecord{0, 0}));

  // The save belongs to the root, which the reset removes, so a copy is taken first and put into
  // the new root before the next manager loads.
  GameData saved = Save();
  engine::Runtime::Reset();
  engine::ContentDatabase::Reset();  // fresh assets: totals must come from the save
  MakeRoot();
  Save() = saved;
  auto* again = MakeInventory();
  // The content database was emptied, so the old asset pointers must not be used any more and are
  // looked up again.
  oak = R("Oak Log");
  slime = R("Slime");
  copper = R("Copper Ore");
  EXPECT_DOUBLE_EQ(again->GetAmount(oak), 7.5);
  EXPECT_EQ(again->GetTier(oak), 2);
  EXPECT_TRUE(again->IsUnlocked(slime));
  EXPECT_FALSE(again->IsUnlocked(copper));
  EXPECT_DOUBLE_EQ(slime->totalReceived, 3);
  EXPECT_DOUBLE_EQ(slime->totalSpent, 3);
  EXPECT_DOUBLE_EQ(oak->totalReceived, 7.5);
}

TEST_F(ResourceManagerTest, EntriesOfResourcesTheContentLacksAreKept) {
  (*Save().Resources)["Dragon Scale"] = GameData::ResourceEntry{12, true, 3.5, 3};
  (*Save().ResourceStats)["Dragon Scale"] = GameData::ResourceRecord{20, 8};
  (*Save().Disciples)["Dragon Scale"] = GameData::DiscipleGenerationRecord{};
  auto* rm = MakeInventory();
  rm->Add(R("Oak Log"), 1, false, false, false);
  // The manager knows no asset for the Dragon Scale, yet loading and saving must leave its entries
  // as they were, so progress is not lost when content is absent.
  rm->SaveState();
  EXPECT_EQ(*Save().Resources->at("Dragon Scale"), (GameData::ResourceEntry{12, true, 3.5, 3}));
  EXPECT_EQ(*Save().ResourceStats->at("Dragon Scale"), (GameData::ResourceRecord{20, 8}));
  EXPECT_TRUE(Save().Disciples->count("Dragon Scale"));
  EXPECT_TRUE(Save().Resources->count("Oak Log"));
}

TEST_F(ResourceManagerTest, LoadPrunesOnlyDisciplesThatCannotExist) {
  struct Case {
    const char* what;
    bool withResourceMap;
    const char* disciple;
    bool kept;
  } cases[] = {
      {"earned resource", true, "Oak Log", true},
      {"resource never received", true, "Slime", false},
      {"crafted material", true, "Eznorb Ingot", false},
      {"no resource map in the save", false, "Slime", true},
      {"no resource map, crafted material", false, "Eznorb Ingot", false},
  };
  // A disciple stays when its resource is earned, or when the save has no resource map to judge
  // by. Crafted materials lose theirs in both situations, even with an earned entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    if (c.withResourceMap) {
      (*Save().Resources)["Oak Log"] = GameData::ResourceEntry{1, true, 0, 1};
      (*Save().Resources)["Eznorb Ingot"] = GameData::ResourceEntry{1, true, 0, 1};
    } else {
      Save().Resources.reset();
    }
    (*Save().Disciples)[c.disciple] = GameData::DiscipleGenerationRecord{};
    MakeInventory();
    // Loading also creates the map that was absent, so later code can write to it.
    ASSERT_TRUE(Save().Resources.has_value());
    EXPECT_EQ(Save().Disciples->count(c.disciple) == 1, c.kept);
  }
}

TEST_F(ResourceManagerTest, LoadReadsTiersAndSkipsBrokenEntries) {
  auto& res = *Save().Resources;
  // Tier 0 reads as 1, the lowest tier. The amount is loaded although the entry is not earned, so
  // holding some of a resource does not by itself unlock it.
  res["Oak Log"] = GameData::ResourceEntry{1, false, 0, 0};
  res["Slime"] = GameData::ResourceEntry{std::numeric_limits<double>::quiet_NaN(), true, 0, 1};
  res["Copper Ore"] = GameData::ResourceEntry{2, true, 0, 3};
  res["Eznorb Ingot"] = GameData::ResourceEntry{5, true, 0, 3};
  // An entry without a value must be skipped and not dereferenced.
  res["Nothing"] = std::nullopt;
  auto* rm = MakeInventory();
  EXPECT_EQ(rm->GetTier(R("Oak Log")), 1);
  EXPECT_FALSE(rm->IsUnlocked(R("Oak Log")));
  EXPECT_DOUBLE_EQ(rm->GetAmount(R("Oak Log")), 1);
  EXPECT_EQ(rm->GetAmount(R("Slime")), 0);  // not a number reads as 0
  EXPECT_EQ(rm->GetTier(R("Copper Ore")), 3);
  EXPECT_EQ(rm->GetTier(R("Eznorb Ingot")), 1);
}

TEST_F(ResourceManagerTest, ResetEmptiesTheInventoryButKeepsLifetimeTotals) {
  auto* rm = MakeInventory();
  Listen(rm);
  Resource* oak = R("Oak Log");
  engine::Random::Script({0.0f});
  rm->Add(oak, 5, false, false, true);
  rm->Spend(oak, 2);
  changed = 0;
  // The manager listens to the reset event, so amounts, unlocks and tiers are cleared without a
  // direct call, and one change is announced. The totals on the asset stay at 5 received and 2
  // spent.
  Harrowick::EventHandler::ResetData();
  EXPECT_EQ(rm->GetAmount(oak), 0);
  EXPECT_FALSE(rm->IsUnlocked(oak));
  EXPECT_EQ(rm->GetTier(oak), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_DOUBLE_EQ(oak->totalReceived, 5);
  EXPECT_DOUBLE_EQ(oak->totalSpent, 2);
}

TEST_F(ResourceManagerTest, HubEventsDriveSaveAndLoadAndTheFirstManagerStays) {
  auto* rm = MakeInventory();
  auto* duplicate = MakeInventory();
  EXPECT_EQ(ResourceManager::Instance(), rm);
  (void)duplicate;
  rm->Add(R("Copper Ore"), 4, false, false, false);
  Harrowick::EventHandler::OnSaveData.Raise();
  EXPECT_DOUBLE_EQ(Save().Resources->at("Copper Ore")->Amount, 4);
  (*Save().Resources)["Copper Ore"]->Amount = 9;
  Harrowick::EventHandler::LoadData();
  EXPECT_DOUBLE_EQ(rm->GetAmount(R("Copper Ore")), 9);
  // The duplicate is removed by the time this frame ends. If it went on listening, its own stale
  // amount could overwrite the 9 at the next save.
  Frames(1);
  Harrowick::EventHandler::OnSaveData.Raise();  // the removed duplicate does not save
  EXPECT_DOUBLE_EQ(Save().Resources->at("Copper Ore")->Amount, 9);
}

TEST_F(ResourceManagerTest, WithoutARootNothingIsLoadedOrSaved) {
  // Removes the root made in the set-up, so there is no save to reach. Saving and loading must
  // then do nothing, and the amount of 1 has to survive both calls.
  engine::Runtime::Reset();
  ASSERT_EQ(Harrowick::Oracle::oracle, nullptr);
  auto* rm = MakeInventory();
  rm->Add(R("Oak Log"), 1, false, true, true);
  rm->SaveState();
  rm->LoadState();
  EXPECT_DOUBLE_EQ(rm->GetAmount(R("Oak Log")), 1);
}

TEST_F(ResourceManagerTest, DebugOperationsAddAndUnlockThenSave) {
  auto* rm = MakeInventory();
  rm->AddDebugResource();  // no resource: nothing
  rm->debugResource = R("Slime");
  rm->debugAmount = 3;
  // The debug calls write the save themselves, which is why the checks read it without calling
  // SaveState. Unlocking marks the resource as earned without a gain.
  rm->AddDebugResource();
  EXPECT_DOUBLE_EQ(Save().Resources->at("Slime")->Amount, 3);
  rm->debugResource = R("Copper Ore");
  rm->UnlockDebugResource();
  EXPECT_TRUE(Save().Resources->at("Copper Ore")->Earned);
}

}  // namespace
