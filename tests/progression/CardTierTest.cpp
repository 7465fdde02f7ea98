// Card counts into tiers, tier progress and the bonuses other systems read.
#include "CauldronTestSupport.h"
#include "progression/cauldron/InfinityCauldronStatSO.h"

using namespace cauldron_test;
using Dunmarrow::Hero::HeroStatMapping;

namespace {

// Builds the cauldron once the base world is up. The derived fixture adds its recipes through
// ExtraContent, so it needs no set-up of its own.
class CardTiers : public CauldronWorld {
 protected:
  void SetUp() override {
    CauldronWorld::SetUp();
    Build();
  }
};

// The fill is the progress from the current tier's threshold to the next. Four cards lie between 1
// and 5, giving (4 - 1) / 4 = 0.75, and 499 lies between 350 and 500, giving 149 / 150. Landing on
// a threshold starts again at 0, except at the last tier, which reads as full.
TEST_F(CardTiers, ResourceCountsGiveTierProgressAndRateMultiplier) {
  struct Case {
    int count, tier;
    float fill, multiplier;
    bool maxed;
  };
  const Case cases[] = {
      {0, 0, 0.0f, 1.0f, false},   {1, 1, 0.0f, 1.1f, false},    {4, 1, 0.75f, 1.1f, false},
      {20, 3, 0.0f, 1.5f, false},  {499, 7, 149.0f / 150, 3.5f, false}, {500, 8, 1.0f, 5.0f, true},
  };
  for (const Case& c : cases) {
    SetCount("RES:Wheat", c.count);
    EXPECT_EQ(cauldron->GetResourceTier("Wheat"), c.tier) << c.count;
    EXPECT_FLOAT_EQ(cauldron->GetTierFill01("RES:Wheat"), c.fill) << c.count;
    EXPECT_FLOAT_EQ(cauldron->GetResourceAlterWispMultiplier("Wheat"), c.multiplier) << c.count;
    EXPECT_EQ(cauldron->IsIdMaxed("RES:Wheat"), c.maxed) << c.count;
  }
}

// Cooldown reduction starts at a lower tier than power: tier 2 already gives 10 percent off the
// cooldown but no power. The last tier removes the whole cooldown.
TEST_F(CardTiers, BuffCountsGiveCooldownReductionAndOwnPower) {
  struct Case {
    int count, tier;
    float cooldown, ownPower;
  };
  const Case cases[] = {{0, 0, 0, 0}, {3, 2, 10, 0}, {25, 4, 25, 10}, {300, 8, 100, 30}};
  for (const Case& c : cases) {
    SetCount("BUFF:Wisp Tasks", c.count);
    EXPECT_EQ(cauldron->GetBuffTier("Wisp Tasks"), c.tier) << c.count;
    EXPECT_FLOAT_EQ(cauldron->GetBuffCooldownReductionPercent("Wisp Tasks"), c.cooldown) << c.count;
    // No recipe is unlocked here, so there is no global part.
    EXPECT_FLOAT_EQ(cauldron->GetBuffPowerPercent("Wisp Tasks"), c.ownPower) << c.count;
  }
  EXPECT_TRUE(cauldron->IsBuffMaxed("Wisp Tasks"));
  EXPECT_TRUE(cauldron->IsIdMaxed("BUFF:Wisp Tasks"));
  // The group tier looks only at unlocked recipes, so even a maxed buff doesn't raise it here.
  EXPECT_EQ(cauldron->GetBuffsGroupTier(), 0);
}

TEST_F(CardTiers, OddIdsAndMissingTablesAreNeutral) {
  // Eternal boons have no tiers, so no count, however high, makes one maxed or gives it a fill.
  SetCount("INF:Damage", 1000);
  EXPECT_FALSE(cauldron->IsIdMaxed("INF:Damage"));
  EXPECT_FLOAT_EQ(cauldron->GetTierFill01("INF:Damage"), 0);
  // An id without its "RES:" or "BUFF:" prefix matches no table and reads as empty.
  EXPECT_FLOAT_EQ(cauldron->GetTierFill01("Wheat"), 0);
  EXPECT_FLOAT_EQ(cauldron->GetTierFill01(""), 0);
  // With an empty table the tier is 0, which is also the number of tiers. That must not be
  // mistaken for having reached the last one.
  config.resourceTierThresholds.clear();
  SetCount("RES:Wheat", 10);
  EXPECT_EQ(cauldron->GetResourceTier("Wheat"), 0);
  EXPECT_FALSE(cauldron->IsResourceMaxed("Wheat"));
  EXPECT_FLOAT_EQ(cauldron->GetResourceAlterWispMultiplier("Wheat"), 1);
  // Without a config each bonus falls back to the value that changes nothing: 1 for a multiplier,
  // 0 for a percentage.
  cauldron->config = nullptr;
  EXPECT_FLOAT_EQ(cauldron->GetResourceAlterWispMultiplier("Wheat"), 1);
  EXPECT_FLOAT_EQ(cauldron->GetBuffCooldownReductionPercent("Wisp Tasks"), 0);
}

TEST_F(CardTiers, ThresholdsOutOfOrderStillGiveTheHighestReached) {
  // Six cards miss the 10 but reach the 5 in third place, so the result is 3. A scan that stopped
  // at the first threshold not reached would give 1.
  EXPECT_EQ(CauldronManager::TierFromCount(6, {1, 10, 5}), 3);
  EXPECT_EQ(CauldronManager::TierFromCount(0, {1, 10, 5}), 0);
  EXPECT_EQ(CauldronManager::TierFromCount(3, {}), 0);
}

TEST_F(CardTiers, EternalBoonsAddCountToTheirExponent) {
  // Starts as true so that the check below proves the call writes the flag even when the value is
  // 0.
  bool percent = true;
  EXPECT_FLOAT_EQ(cauldron->GetInfinityValueFor(HeroStatMapping::Damage, percent), 0);
  EXPECT_FALSE(percent);
  SetCount("INF:Damage", 4);  // exponent 1.5
  // Four cards to the power of 1.5 give 8. Crit chance turns 3 cards into 3, and its flag marks
  // the value as a percentage.
  EXPECT_FLOAT_EQ(cauldron->GetInfinityValueFor(HeroStatMapping::Damage, percent), 8);
  EXPECT_FALSE(percent);
  SetCount("INF:CritChance", 3);
  EXPECT_FLOAT_EQ(cauldron->GetInfinityValueFor(HeroStatMapping::CritChance, percent), 3);
  EXPECT_TRUE(percent);
  EXPECT_FLOAT_EQ(cauldron->GetInfinityValueFor(HeroStatMapping::MoveSpeed, percent), 0);
  // The hero's stats find the cauldron through the neutral interface.
  ASSERT_EQ(&Dunmarrow::Services::ICauldronManager::Get(), cauldron);
}

class BuffCardTiers : public CardTiers {
 protected:
  // Three recipes are open from the start, while Hex waits for a quest. The quest is referred to
  // by its asset name, Witch1, and not by its questId.
  void ExtraContent() override {
    for (const char* name : {"Battle Fury", "Stone Skin", "Wisp Tasks"})
      WriteAsset(std::string("Buffs/") + name, {{"type", "BuffRecipe"}, {"title", name}});
    WriteAsset("Quests/Witch1", {{"type", "QuestData"}, {"questId", "witch_1"}});
    WriteAsset("Buffs/Hex", {{"type", "BuffRecipe"}, {"title", "Hex"}, {"requiredQuest", "Witch1"}});
  }
};

// The group tier is the lowest tier among the unlocked recipes that have one; the recipe that
// waits for its quest does not count (no quest manager: not completed).
TEST_F(BuffCardTiers, TheBuffsGroupTierIsTheLowestOfTheRecipesThatHaveCards) {
  EXPECT_EQ(cauldron->UnlockedBuffNames(), (std::vector<std::string>{"Battle Fury", "Stone Skin", "Wisp Tasks"}));
  // Before this test sets any count the group tier is already 1, and its global part alone gives
  // Battle Fury 2.5 percent.
  EXPECT_EQ(cauldron->GetBuffsGroupTier(), 1);
  EXPECT_FLOAT_EQ(cauldron->GetBuffPowerPercent("Battle Fury"), 2.5f);
  SetCount("BUFF:Stone Skin", 10);   // tier 3
  SetCount("BUFF:Wisp Tasks", 50);   // tier 5
  SetCount("BUFF:Hex", 300);         // locked: ignored
  // The lower of tiers 3 and 5 counts. Battle Fury has no tier yet and is skipped, or it would
  // pull the group down to 0.
  EXPECT_EQ(cauldron->GetBuffsGroupTier(), 3);
  // Tier 2 has no power of its own but still gets the global part.
  SetCount("BUFF:Battle Fury", 3);
  // Three cards put Battle Fury at tier 2, which now makes it the lowest, and the global part
  // becomes 5 percent.
  EXPECT_EQ(cauldron->GetBuffsGroupTier(), 2);
  EXPECT_FLOAT_EQ(cauldron->GetBuffPowerPercent("Battle Fury"), 5.0f);
  // The cards of unlocked recipes are drawn; the locked one is not.
  Later();
  cauldron->MarkCardPoolsDirty();
  cauldron->RebuildCardPoolsIfDirty();
  // Hex stays out of the pool although it has 300 cards, because holding cards doesn't unlock a
  // recipe.
  EXPECT_EQ(cauldron->PoolBuffCards(), (std::vector<std::string>{"BUFF:Battle Fury", "BUFF:Stone Skin", "BUFF:Wisp Tasks"}));
}

TEST(InfinityAssets, ABlankDisplayNameShowsTheAssetName) {
  Dunmarrow::Upgrades::InfinityCauldronStatSO boon;
  boon.name = "Eternal Might";
  // A name made only of spaces counts as blank, so the asset's own name is shown.
  boon.displayName = "  ";
  EXPECT_EQ(boon.DisplayName(), "Eternal Might");
  boon.displayName = "Might of Ages";
  EXPECT_EQ(boon.DisplayName(), "Might of Ages");
  // The id has the same "INF:" form under which the counts are stored, so both sides must keep to
  // it.
  EXPECT_EQ(Dunmarrow::Upgrades::InfinityCauldronStatSO::CardId(HeroStatMapping::MaxHealth), "INF:MaxHealth");
}

}  // namespace
