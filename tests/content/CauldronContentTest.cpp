/*
 * Loads the cauldron's tuning asset and its boon assets from the game's content folder and checks
 * the values they hold. The fixture inherits its setup, so types are registered and the content
 * root is set before the first test reads anything. Each test then loads what it needs itself and
 * shares no state with the others, so they can run in any order. Range and sprite checks go
 * through the common helpers, which put the asset path or field name in the failure text.
 */
#include <set>
#include <string>

#include "content/ContentCheck.h"
#include "progression/cauldron/CauldronConfig.h"
#include "progression/cauldron/InfinityCauldronStatSO.h"

using content_check::ContentCheck;
using content_check::ExpectInRange;
using content_check::ExpectSprite;
using Dunmarrow::Upgrades::CauldronConfig;
using Dunmarrow::Upgrades::InfinityCauldronStatSO;

namespace {

class CauldronContentTest : public ContentCheck {};

TEST_F(CauldronContentTest, OneTuningWhereEveryOutcomeCanComeUp) {
  auto all = engine::ContentDatabase::LoadAll<CauldronConfig>();
  // This has to stop the test on failure, because the next line takes element 0 and an empty list
  // has none.
  ASSERT_EQ(all.size(), 1u);
  const CauldronConfig* c = all[0];
  EXPECT_EQ(c->name, "CauldronConfig");
  ExpectInRange(c->rollsPerSecond, 1, 60, "rollsPerSecond");
  ExpectInRange(c->stewPerRoll, 0.0001, 1e6, "stewPerRoll");
  // Each weight is paired with its name so that a failure can say which one is zero. Only weights
  // in this table are checked, so a new outcome needs a row here.
  const std::pair<const char*, const Dunmarrow::Utilities::WeightedValue*> weights[] = {
      {"weightNothing", &c->weightNothing},         {"weightBuffCard", &c->weightBuffCard},
      {"weightLowestCountCard", &c->weightLowestCountCard}, {"weightEvasBlessingX2", &c->weightEvasBlessingX2},
      {"weightVastSurgeX10", &c->weightVastSurgeX10}, {"weightInfinity", &c->weightInfinity},
      {"weightAWFarming", &c->weightAWFarming},     {"weightAWFishing", &c->weightAWFishing},
      {"weightAWMining", &c->weightAWMining},       {"weightAWWoodcutting", &c->weightAWWoodcutting},
      {"weightAWCombat", &c->weightAWCombat},       {"weightAWLooting", &c->weightAWLooting}};
  for (const auto& [name, w] : weights) EXPECT_GT(w->Evaluate(1), 0) << name << " never comes up at level 1";
  for (const auto* table : {&c->resourceTierThresholds, &c->buffTierThresholds}) {
    ASSERT_EQ(table->size(), 8u);
    // Starts at 1 so that each entry has a predecessor. Equal neighbours fail too: 10, 20, 20
    // breaks at index 2.
    for (size_t i = 1; i < table->size(); ++i) EXPECT_GT((*table)[i], (*table)[i - 1]) << "thresholds must rise";
  }
  for (const auto* table : {&c->resourcePowerBonusPerTier, &c->buffCooldownReductionPerTier, &c->buffPowerBonusPerTier}) {
    ASSERT_EQ(table->size(), 8u);
    for (float v : *table) ExpectInRange(v, 0, 1000, "bonus per tier");
  }
  // Channels are fractions, so a colour written on a 0 to 255 scale fails.
  for (const engine::Color& col : {c->sliceNothing, c->sliceBuff, c->sliceLowest, c->sliceEvas, c->sliceVast,
                                   c->sliceAWFarming, c->sliceAWFishing, c->sliceAWMining, c->sliceAWWoodcutting,
                                   c->sliceAWCombat, c->sliceAWLooting, c->sliceInfinity})
    for (float v : {col.r, col.g, col.b, col.a}) ExpectInRange(v, 0, 1, "slice colour");
}

// One boon per hero stat: two for one stat would share one card and count it twice.
TEST_F(CauldronContentTest, OneEternalBoonForEachHeroStat) {
  auto all = engine::ContentDatabase::LoadAll<InfinityCauldronStatSO>();
  // The folder-limited load must find as many boons as the unlimited one; a boon stored elsewhere
  // makes the first count smaller.
  EXPECT_EQ(engine::ContentDatabase::LoadAll<InfinityCauldronStatSO>("Infinity").size(), all.size())
      << "boons outside the \"Infinity\" folder";
  std::set<int> stats;
  for (const InfinityCauldronStatSO* b : all) {
    // `second` is false when the stat was already in the set, which marks the later of two boons
    // for one stat.
    EXPECT_TRUE(stats.insert(static_cast<int>(b->stat)).second)
        << b->path << ": another boon already feeds " << InfinityCauldronStatSO::StatName(b->stat);
    ExpectSprite(b->icon, b->path + " icon");
    ExpectInRange(b->exponent, 0.01, 4, b->path + " exponent");
    ExpectInRange(b->decimalPlaces, 0, 6, b->path + " decimalPlaces");
    EXPECT_NE(b->DisplayName(), "") << b->path;
  }
  // With duplicates ruled out above, this means exactly seven boons, one for each of seven stats.
  EXPECT_EQ(stats.size(), 7u);
}

// The weights tooltip tints its own swatch, not a resource's picture.
TEST_F(CauldronContentTest, TheWeightsSwatchIsItsOwnPicture) {
  ExpectSprite("Fonts/FloatingTextIcons:48", "weights swatch");
}

}  // namespace
