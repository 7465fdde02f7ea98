/*
 * Tests crafting of gear from cores and ingots: rolling rarity, slot, affixes and values, paying
 * the cost, giving the smith experience and keeping the forge statistics. Random draws are mostly
 * scripted, so that a given number leads to a known result, and the order of the draws is part of
 * what the tests rely on. A craft checks its cost before it spends anything and then updates
 * experience and statistics in the save data. Several tests change the config or its values in
 * place and put them back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "gear/ForgeStatistics.h"
#include "gear/GearFixture.h"
#include "gear/StatRollMath.h"

namespace gear_test {
namespace {

using Dunmarrow::Hero::HeroStatMapping;

class Crafting : public GearFixture {
 protected:
  GearItemPtr CraftEznorb(const std::string& slot, std::initializer_list<float> draws) {
    // With the slot given, the first draw picks the rarity and the second the value of the single
    // affix an Eznorb piece has. So {0, 0} is the weakest Eznorb piece and {0, 1} the strongest.
    engine::Random::Script(draws);
    return crafting->Craft(Core("Eznorb"), slot, nullptr, Res("Eznorb Core"), 1);
  }
  // Builds a piece by hand, without crafting, so it costs nothing and leaves the statistics alone.
  GearItemPtr Piece(const std::string& slot, const char* stat, float value) {
    auto p = std::make_shared<GearItem>();
    p->slot = slot;
    p->rarity = Rarity("Eznorb");
    p->affixes.push_back({Stat(stat), value});
    return p;
  }
};

TEST_F(Crafting, RarityRollWalksTheCoreWeights) {
  // Eznorb core: Eznorb 70, Nori 22, Dlog 6, Erif 2.
  struct Case {
    float draw;
    const char* rarity;
  };
  // The weights add up to 100, with upper limits at 70, 92, 98 and 100. A draw equal to a limit
  // still belongs to the lower tier, so 0.70 gives Eznorb and 0.75 gives Nori.
  for (const Case& c : {Case{0.0f, "Eznorb"}, Case{0.70f, "Eznorb"}, Case{0.75f, "Nori"}, Case{0.97f, "Dlog"},
                        Case{1.0f, "Erif"}}) {
    engine::Random::Script({c.draw});
    EXPECT_EQ(crafting->RollRarity(Core("Eznorb")), Rarity(c.rarity)) << c.draw;
  }
  // A core without any weight always gives the lowest tier.
  CoreSO empty;
  engine::Random::Script({0.9f});
  EXPECT_EQ(crafting->RollRarity(&empty), Rarity("Eznorb"));
}

TEST_F(Crafting, RecentSlotsRollWithALowerWeight) {
  crafting->RegisterRecentSlot("Weapon");
  crafting->RegisterRecentSlot("Helmet");
  // Weights 0.75, 0.75, 1, 1 over 3.5.
  struct Case {
    float x;
    const char* slot;
  };
  // The running sums are 0.75, 1.5, 2.5 and 3.5. With equal weights 1.45 would also be Helmet, but
  // 1.6 would not reach Chest.
  for (const Case& c : {Case{0.7f, "Weapon"}, Case{1.45f, "Helmet"}, Case{1.6f, "Chest"}, Case{3.5f, "Boots"}}) {
    engine::Random::Script({c.x / 3.5f});
    EXPECT_EQ(crafting->RollSlot(Core("Eznorb"), nullptr), c.slot) << c.x;
  }
  std::vector<std::string> onlyBoots{"Boots"};
  engine::Random::Script({0.0f});
  EXPECT_EQ(crafting->RollSlot(Core("Eznorb"), &onlyBoots), "Boots");
  std::vector<std::string> none{"Tail"};
  engine::Random::Script({0.5f});
  // No known slot is allowed, so the result falls back to Weapon. It is not a roll over all slots:
  // 0.5 x 3.5 = 1.75 would land on Chest.
  EXPECT_EQ(crafting->RollSlot(Core("Eznorb"), &none), "Weapon");

  crafting->config->recentWindow = 1;
  crafting->RegisterRecentSlot("Chest");
  // With a window of 1, registering Chest pushes out both earlier slots.
  EXPECT_EQ(crafting->RecentSlots(), std::deque<std::string>{"Chest"});
  // The window was changed in the config object itself, so it is put back for whoever uses that
  // object next.
  crafting->config->recentWindow = 4;
}

TEST_F(Crafting, AffixesStartWithTheSlotsStatAndOnlyBootsCarryMoveSpeed) {
  // These draws are not scripted, so the loop repeats the roll to give a rare wrong choice a
  // chance to show.
  for (int i = 0; i < 30; ++i) {
    GearItem helmet;
    helmet.slot = "Helmet";
    helmet.rarity = Rarity("Lirium");  // three affixes
    crafting->RollAffixes(helmet);
    ASSERT_EQ(helmet.affixes.size(), 3u);
    EXPECT_EQ(helmet.affixes[0].stat->heroMapping, HeroStatMapping::MaxHealth);
    for (const auto& a : helmet.affixes) EXPECT_NE(a.stat->heroMapping, HeroStatMapping::MoveSpeed);
    // The first affix is fixed by the slot; the two rolled ones must not be the same stat.
    EXPECT_NE(helmet.affixes[1].stat, helmet.affixes[2].stat);
  }
  GearItem boots;
  // The leading space and the small letter are deliberate: the slot must still be recognised as
  // Boots and get move speed.
  boots.slot = " boots";
  boots.rarity = Rarity("Eznorb");
  crafting->RollAffixes(boots);
  ASSERT_EQ(boots.affixes.size(), 1u);
  EXPECT_EQ(boots.affixes[0].stat->heroMapping, HeroStatMapping::MoveSpeed);
  // Four wanted, four stats allowed on a weapon: each once.
  GearItem weapon;
  weapon.slot = "Weapon";
  weapon.rarity = Rarity("Idle");
  crafting->RollAffixes(weapon);
  EXPECT_EQ(weapon.affixes.size(), 4u);
  GearItem noRarity;
  noRarity.slot = "Weapon";
  crafting->RollAffixes(noRarity);
  EXPECT_TRUE(noRarity.affixes.empty());
}

TEST_F(Crafting, ValuesStayInTheRarityBandAndNeverBelowItsFloor) {
  StatDefSO wide;
  wide.minRoll = 0;
  wide.maxRoll = 10;
  engine::Random::Script({0.0f});
  EXPECT_FLOAT_EQ(crafting->RollValue(&wide, Rarity("Erif")), 2);  // no band: whole range, floor 20 %
  const StatDefSO* damage = Stat("Damage");
  // One script serves both calls below. The two variables are initialised from left to right, so
  // low takes 0 and high takes 1, the ends of the Dlog band from 0.2 to 0.5 of the stat's range.
  engine::Random::Script({0.0f, 1.0f});
  const float low = crafting->RollValue(damage, Rarity("Dlog")), high = crafting->RollValue(damage, Rarity("Dlog"));
  EXPECT_FLOAT_EQ(low, damage->RemapRoll(0.2f));
  EXPECT_FLOAT_EQ(high, damage->RemapRoll(0.5f));
  EXPECT_EQ(crafting->RollValue(nullptr, Rarity("Dlog")), 0);
}

TEST_F(Crafting, ARefusedCraftSpendsNothing) {
  Give("Eznorb Ingot", 1);
  EXPECT_FALSE(CraftEznorb("Weapon", {0, 0}));  // no core held
  Give("Eznorb Core", 1);
  // A core cost of zero is refused, as is a missing core resource in the next call, although one
  // core and one ingot are held.
  EXPECT_FALSE(crafting->Craft(Core("Eznorb"), "Weapon", nullptr, Res("Eznorb Core"), 0));
  EXPECT_FALSE(crafting->Craft(Core("Eznorb"), "Weapon", nullptr, nullptr, 1));
  // Core and ingot named the same: one held cannot pay both.
  EXPECT_FALSE(crafting->Craft(Core("Eznorb"), "Weapon", nullptr, Res("Eznorb Ingot"), 1));
  EXPECT_EQ(Held("Eznorb Ingot"), 1);
  EXPECT_EQ(Held("Eznorb Core"), 1);
  EXPECT_EQ(forge().TotalCrafts, 0);
  EXPECT_TRUE(forge().ResourcesSpent->empty());

  // The same call that failed at the start now succeeds, since both resources are there, and it
  // takes one of each.
  auto piece = CraftEznorb("Weapon", {0, 0});
  ASSERT_TRUE(piece);
  EXPECT_EQ(Held("Eznorb Ingot"), 0);
  EXPECT_EQ(Held("Eznorb Core"), 0);
  EXPECT_EQ(piece->slot, "Weapon");
  EXPECT_EQ(piece->core, Core("Eznorb"));
  EXPECT_EQ(forge().ResourcesSpent->at("Eznorb Ingot"), 1);
  EXPECT_EQ(forge().CoresSpentByCore->at("Eznorb"), 1);
  EXPECT_FALSE(equipment->GetEquipped("Weapon"));  // crafting never equips
}

TEST_F(Crafting, TheSmithLevelsUpAndReportsLevelOneFromTheStart) {
  // The stored level starts at 0 but is reported as 1, together with the stored experience and the
  // amount the next level needs.
  EXPECT_EQ(crafting->GetIvanXpState(), std::make_tuple(1, 0.0f, 10.0f));
  std::vector<int> levelUps;
  crafting->OnIvanLevelUp.Subscribe([&](int l) { levelUps.push_back(l); });
  // Eznorb core, Erif piece: 2 + 3 x 3 = 11 experience, one more than level 0 needs.
  crafting->GrantIvanExperience(Core("Eznorb"), Rarity("Erif"));
  // 11 - 10 leaves 1 experience at stored level 1. The reported level is 1 both before and after,
  // so only the event and the save data show this first step.
  EXPECT_EQ(levelUps, std::vector<int>{1});
  EXPECT_EQ(data().CraftingMasteryLevel, 1);
  EXPECT_FLOAT_EQ(data().CraftingMasteryXP, 1);
  EXPECT_EQ(crafting->GetIvanXpState(), std::make_tuple(1, 1.0f, 10.0f));
  EXPECT_EQ(forge().IvanLevelUpsFromCrafts, 1);
  EXPECT_EQ(forge().IvanXpGainedTotal, 11);
  // A core above the table uses its last value.
  CoreSO high;
  high.tierIndex = 12;
  crafting->GrantIvanExperience(&high, Rarity("Eznorb"));
  // 56 stored: level 1 needs 10, level 2 about 23.78.
  EXPECT_EQ(data().CraftingMasteryLevel, 3);
  // The second grant adds 55 to the 1 left over. It pays for two levels and leaves about 56 - 10 -
  // 23.78 = 22.22.
  EXPECT_NEAR(data().CraftingMasteryXP, 56 - 10 - 10 * std::pow(2.0f, 1.25f), 1e-4);

  // One grant worth far more than 100 levels: exactly 100 level-ups, the rest stays stored.
  CraftingConfigSO flat;
  flat.xpForFirstLevel = 1;
  // Without growth each level costs 1, so 500 experience would pay for 500 levels. The limit per
  // grant stops at 100 and leaves 400.
  flat.xpLevelMultiplier = 0;
  flat.baselineXpPerCoreTier = {500};
  crafting->config = &flat;
  data().CraftingMasteryLevel = 0;
  data().CraftingMasteryXP = 0;
  levelUps.clear();
  crafting->GrantIvanExperience(Core("Eznorb"), Rarity("Eznorb"));
  EXPECT_EQ(levelUps.size(), 100u);
  EXPECT_EQ(data().CraftingMasteryLevel, 100);
  EXPECT_FLOAT_EQ(data().CraftingMasteryXP, 400);
  // The flat config is a local variable, so the pointer must be set back before it goes out of
  // scope.
  crafting->config = GearContent::Config();
}

TEST_F(Crafting, UpgradeStatisticsCountTheCraftsBetweenUpgrades) {
  Give("Eznorb Ingot", 10);
  Give("Eznorb Core", 10);
  ASSERT_TRUE(CraftEznorb("Helmet", {0, 0}));  // the first craft into an empty slot is an upgrade
  EXPECT_EQ(forge().TotalUpgradeEvents, 1);
  EXPECT_EQ(forge().CumulativeCraftsBetweenUpgrades, 1);
  EXPECT_FLOAT_EQ(forge().AverageCraftsPerUpgrade, 1);

  // Equipping sets the piece to beat at 2 damage and is not itself counted as an upgrade. Crafted
  // pieces are not equipped, so all five weapons below are compared with this one.
  equipment->Equip(Piece("Weapon", "Damage", 2));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(CraftEznorb("Weapon", {0, 0}));  // 0.5 damage each
  ASSERT_TRUE(CraftEznorb("Weapon", {0, 1}));                              // 3.95 damage
  // The upgrading craft counts too: four weaker weapons plus the better one make 5. The counter
  // then starts again at 0.
  EXPECT_EQ(forge().MaxCraftsBetweenUpgrades, 5);
  EXPECT_EQ(forge().CraftsSinceLastUpgrade, 0);
  EXPECT_EQ(forge().TotalUpgradeEvents, 2);
  EXPECT_EQ(forge().TotalCrafts, 6);
  EXPECT_EQ(forge().CraftsBySlot->at("Weapon"), 5);
  EXPECT_EQ(forge().CraftsBySlotTotals->at("Weapon"), 5);
  EXPECT_EQ((*forge().RarityCountsByCore->at("Eznorb"))["Eznorb"], 6);
  EXPECT_EQ(forge().AffixCountDistribution->at(1), 6);
  // The four weaker weapons scored below 0: recorded as such, but as 0 in the best maps.
  EXPECT_EQ(forge().UpgradeScoreDeltaBySlot->at("Weapon")->count, 5);
  // In damage, four pieces fall short by 1.5 each and one is better by 1.95, so the losses
  // outweigh the gain.
  EXPECT_LT(forge().UpgradeScoreDeltaBySlot->at("Weapon")->sum, 0);
  EXPECT_EQ(forge().MinPieceScoreByCore->at("Eznorb"), 0);
  EXPECT_EQ(forge().StatRolls->at("Damage")->count, 5);
  EXPECT_FLOAT_EQ(forge().HighestRollByStat->at("Damage"), 3.95f);
  EXPECT_EQ(forge().BestAbsolutePieceSlotByCore->at("Eznorb"), std::optional<std::string>("Weapon"));
}

TEST_F(Crafting, HighRollsAndMapsMissingInOlderSaves) {
  StatDefSO ten;
  ten.name = "Ten";
  ten.minRoll = 0;
  ten.maxRoll = 10;
  auto& f = forge();
  // Emptied to stand for a save without these maps; recording has to create each one before it
  // adds to it.
  f.HighRollsByStat.reset();
  f.BestAbsolutePieceScoreByCore.reset();
  f.BestAbsolutePieceSlotByRarity.reset();
  f.StatRollsBySlot.reset();
  f.RarityCountsByCore.reset();
  GearItem piece;
  piece.slot = "Chest";
  piece.rarity = Rarity("Nori");
  piece.affixes = {{&ten, 9.0f}, {&ten, 8.99f}};
  ForgeStatistics::RecordCraft(crafting, piece, nullptr);
  // A high roll lies at or above 90 % of the stat's range here: 9.0 of 10 counts and 8.99 does
  // not.
  EXPECT_EQ(f.HighRollsByStat->at("Ten"), 1);
  // The craft was recorded without a core, so its score is filed under a placeholder key and not
  // left out.
  EXPECT_EQ(f.BestAbsolutePieceScoreByCore->count("(null)"), 1u);
  EXPECT_EQ(f.BestAbsolutePieceSlotByRarity->at("Nori"), std::optional<std::string>("Chest"));
  EXPECT_EQ((*f.StatRollsBySlot->at("Chest"))["Ten"]->count, 2);
  f.HighRollTopPercentThreshold = 0.75f;
  piece.affixes = {{&ten, 7.5f}};
  ForgeStatistics::RecordCraft(crafting, piece, nullptr);
  // The limit is now 0.75 and includes its own value, so 7.5 of 10 counts and raises the total
  // from 1 to 2.
  EXPECT_EQ(f.HighRollsByStat->at("Ten"), 2);
}

TEST_F(Crafting, NothingIsRecordedWithoutALoadedSave) {
  oracle->loaded = false;
  Give("Eznorb Ingot", 1);
  Give("Eznorb Core", 1);
  // The craft itself still works; only the statistics and the smith's experience are left
  // untouched.
  EXPECT_TRUE(CraftEznorb("Weapon", {0, 0}));
  EXPECT_EQ(forge().TotalCrafts, 0);
  EXPECT_EQ(data().CraftingMasteryXP, 0);
}

}  // namespace
}  // namespace gear_test
