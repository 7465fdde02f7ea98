/*
 * Checks what a player is told when weighing one piece of gear against another: the upgrade score,
 * the odds of each rarity for a core, and the text lines with their direction icons. The score
 * tests use three stats owned by the fixture, with round ranges that make the scales easy to work
 * out by hand. The odds and text tests take their cores, rarities and stats from the loaded
 * content instead. Affixes point at the stat definitions, so changing a stat in the middle of a
 * test changes the score of pieces already built.
 */
#include <gtest/gtest.h>

#include "foundation/text/CalcUtils.h"
#include "gear/GearFixture.h"
#include "gear/ui/GearStatTextBuilder.h"
#include "gear/ui/RarityOddsCalculator.h"
#include "gear/ui/UpgradeEvaluator.h"
#include "world/resources/StatIconLookup.h"

namespace gear_test {
namespace {

using namespace Dunmarrow::Gear::UI;
using Dunmarrow::Hero::HeroStatMapping;
using Icons = Dunmarrow::Upgrades::StatIconLookup;
using Key = Icons::StatKey;

class Evaluation : public GearFixture {
 protected:
  StatDefSO damage, defense, tiny;
  void SetUp() override {
    GearFixture::SetUp();
    damage.name = "TestDamage";
    damage.maxRoll = 10;  // scale 0.1
    damage.heroMapping = HeroStatMapping::Damage;
    defense.name = "TestDefense";
    defense.maxRoll = 20;  // scale 0.05
    defense.heroMapping = HeroStatMapping::Defense;
    tiny.name = "Tiny";
    tiny.maxRoll = 1;
    tiny.heroMapping = HeroStatMapping::CritChance;
    // Replaces the service's stat list with pointers to the fixture's own members, which therefore
    // have to outlive every use of the service in the test.
    crafting->stats = {&damage, &defense, &tiny};
  }
  static GearItem Piece(std::vector<GearAffix> affixes) {
    GearItem p;
    p.slot = "Weapon";
    p.affixes = std::move(affixes);
    return p;
  }
};

TEST_F(Evaluation, ScoresWeighEachHeroStatByItsScale) {
  GearItem a = Piece({{&damage, 10}});
  GearItem b = Piece({{&defense, 10}});
  EXPECT_FLOAT_EQ(UpgradeEvaluator::ComputeUpgradeScore(crafting, &a, &a), 0);
  EXPECT_FALSE(UpgradeEvaluator::IsPotentialUpgrade(crafting, &a, &a));
  // The candidate comes first and the worn piece second, so the score is candidate minus worn: 0.5
  // - 1 = -0.5.
  EXPECT_FLOAT_EQ(UpgradeEvaluator::ComputeUpgradeScore(crafting, &b, &a), 10 * 0.05f - 10 * 0.1f);
  EXPECT_FLOAT_EQ(UpgradeEvaluator::ComputeAbsoluteScore(crafting, &a), 1);
  EXPECT_EQ(UpgradeEvaluator::ComputeAbsoluteScore(crafting, nullptr), 0);
  // Without the service raw values count.
  EXPECT_FLOAT_EQ(UpgradeEvaluator::ComputeUpgradeScore(nullptr, &b, &a), 0);
  // The margin is strict.
  GearItem atMargin = Piece({{&tiny, 1e-4f}});
  // The scale of this stat is 1, so the score equals the affix value. Exactly 1e-4 is not an
  // upgrade, the slightly larger value is, and a null worn piece counts as 0.
  GearItem above = Piece({{&tiny, 1.0001e-4f}});
  EXPECT_FALSE(UpgradeEvaluator::IsPotentialUpgrade(crafting, &atMargin, nullptr));
  EXPECT_TRUE(UpgradeEvaluator::IsPotentialUpgrade(crafting, &above, nullptr));
  EXPECT_FALSE(UpgradeEvaluator::IsPotentialUpgrade(crafting, nullptr, nullptr));
  // A negative comparison scale or a stat without range counts nothing.
  damage.overrideComparisonScale = true;
  // The scale of -3 is ignored rather than turned into a score of -30.
  damage.comparisonScaleOverride = -3;
  EXPECT_EQ(UpgradeEvaluator::ComputeAbsoluteScore(crafting, &a), 0);
  // The override has to go off first; otherwise the next check would still see the negative scale
  // and not the empty range.
  damage.overrideComparisonScale = false;
  damage.maxRoll = 0;
  EXPECT_EQ(UpgradeEvaluator::ComputeAbsoluteScore(crafting, &a), 0);
}

TEST_F(Evaluation, RarityOddsFollowTheSmithLevelOnlyWithLevelScaling) {
  auto weights = RarityOddsCalculator::BuildRarityWeightInfo(Core("Eznorb"));
  // The list keeps rarities with no chance: the entry at index 4 is present with weight 0.
  ASSERT_EQ(weights.size(), 8u);
  EXPECT_EQ(weights[0].first, Rarity("Eznorb"));
  EXPECT_FLOAT_EQ(weights[0].second, 70);
  EXPECT_FLOAT_EQ(weights[1].second, 22);
  EXPECT_FLOAT_EQ(weights[4].second, 0);
  // The level is read when the list is built, so it is rebuilt after each change. Ten levels at
  // 0.5 add 5, which takes the first weight from 70 to 75.
  data().CraftingMasteryLevel = 10;
  weights = RarityOddsCalculator::BuildRarityWeightInfo(Core("Eznorb"));
  EXPECT_FLOAT_EQ(weights[0].second, 75);  // 0.5 per level
  crafting->config->enableLevelScaling = false;
  weights = RarityOddsCalculator::BuildRarityWeightInfo(Core("Eznorb"));
  EXPECT_FLOAT_EQ(weights[0].second, 70);
  // Scaling is on again and the level is still 10, so this shows that the level bonus gives no
  // weight to a core that has none of its own.
  crafting->config->enableLevelScaling = true;
  CoreSO none;
  for (auto& [r, w] : RarityOddsCalculator::BuildRarityWeightInfo(&none)) EXPECT_EQ(w, 0);
}

TEST_F(Evaluation, ComparisonLinesShowTheDirectionOfEachStat) {
  const StatDefSO* dmg = Stat("Damage");
  const StatDefSO* crit = Stat("CritChance");
  const StatDefSO* def = Stat("Defense");
  const StatDefSO* hp = Stat("MaxHealth");
  GearItem current = Piece({{dmg, 5}, {def, 2}, {hp, 10}});
  // Both pieces list their affixes out of display order, so the expected text also proves the
  // sorting. Damage differs by just 0.00005 and counts as unchanged, crit is new, health fell from
  // 10 to 9, and defense is gone and shown as 0.
  GearItem crafted = Piece({{hp, 9}, {crit, 3}, {dmg, 5.00005f}});
  // Expected numbers go through the game's own formatter, so the test pins the layout, icons and
  // order without fixing how a number is written.
  auto n = [](double v) { return Harrowick::Utilities::CalcUtils::FormatNumber(v, false, 400, false, 0.5f); };
  const std::string text = GearStatTextBuilder::BuildCraftResultSummary(crafted, &current);
  const std::string expected =
      Icons::GetIconTag(Key::RightArrow) + " " + Icons::GetIconTag(HeroStatMapping::Damage) + " " + n(5.00005f) + "\n" +
      Icons::GetIconTag(Key::Plus) + " " + Icons::GetIconTag(HeroStatMapping::CritChance) + " " + n(3) + "%\n" +
      Icons::GetIconTag(Key::DownArrow) + " " + Icons::GetIconTag(HeroStatMapping::MaxHealth) + " " + n(9) + "\n" +
      Icons::GetIconTag(Key::Minus) + " " + Icons::GetIconTag(HeroStatMapping::Defense) + " " + n(0);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(GearStatTextBuilder::BuildEquippedStatsText(nullptr), Icons::GetIconTag(Key::Minus));
  GearItem bare = Piece({});
  // A piece without affixes gives empty text, unlike no piece at all, which gives the minus icon.
  EXPECT_EQ(GearStatTextBuilder::BuildEquippedStatsText(&bare), "");
  EXPECT_EQ(GearStatTextBuilder::BuildEquippedStatsText(&current),
            Icons::GetIconTag(HeroStatMapping::Damage) + " " + n(5) + "\n" +
                Icons::GetIconTag(HeroStatMapping::MaxHealth) + " " + n(10) + "\n" +
                Icons::GetIconTag(HeroStatMapping::Defense) + " " + n(2));
}

}  // namespace
}  // namespace gear_test
