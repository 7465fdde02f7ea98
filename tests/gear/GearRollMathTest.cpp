/*
 * Pins the arithmetic that turns a rolled stat value into a stored quality from 0 to 1 and back
 * again, together with the helpers that read a stat definition. Each test builds its own
 * definitions on the stack, so the tests share no state and can run in any order. The quality test
 * sends the same numbers through the forge code and the save migration code and demands identical
 * results. The later tests cover the roll curve, rarity bands, comparison scale, stat lookup and
 * display order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/save/migrations/GearStatMath.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"
#include "gear/StatDefUtils.h"
#include "gear/StatRollMath.h"
#include "gear/StatSortOrder.h"

using namespace Dunmarrow::Gear;
using Dunmarrow::Hero::HeroStatMapping;
using Harrowick::SaveData::SaveContent;
using Harrowick::SaveData::Migrations::GearStatMath;

namespace {

void SetRange(StatDefSO& s, float lo, float hi) {
  s.minRoll = lo;
  s.maxRoll = hi;
}

// The forge and the save migrations must store the same quality for the same value.
TEST(GearRollMath, QuantilesMatchTheMigrationsAndHonourTheRarityFloor) {
  // When withRarity is false a null rarity is passed and floorPercent has no effect. The expected
  // value is a double, but 1.1f / 4 is divided in single precision and then widened, so computing
  // it in double would give a slightly different number and fail.
  struct Case {
    float lo, hi, value, floorPercent;
    bool withRarity;
    double expected;
  };
  const Case cases[] = {
      {0, 4, 1.0f, 25, true, 0.25},       // on the floor: the floor fraction exactly
      {0, 4, 1.00003f, 25, true, 0.25},   // within the tolerance of the floor
      {0, 4, 1.1f, 25, true, 1.1f / 4},   // above it: the linear position, in single precision
      {0, 4, -3, 0, false, 0},            // below the range
      {0, 4, 9, 0, false, 1},             // above the range
      {3, 3, 3, 0, false, 0},             // degenerate range
      {2, 2.0000001f, 2, 0, false, 0},    // within the degenerate bound
      {0, 10, 10, 250, true, 1},          // a floor above 100 acts as 100
      {0, 10, 0, -20, true, 0},           // a floor below 0 acts as 0
  };
  for (const auto& c : cases) {
    StatDefSO stat;
    SetRange(stat, c.lo, c.hi);
    RaritySO rarity;
    rarity.floorPercent = c.floorPercent;
    const double forge = StatRollMath::ToNormalizedQuantileLinear(&stat, c.value, c.withRarity ? &rarity : nullptr);
    // The case is written out a second time as save content records, because the migrations don't
    // take the asset types. Both descriptions come from the same fields, so a difference in the
    // results can only come from the two calculations.
    SaveContent::StatDef def{"S", "", "Damage", false, c.lo, c.hi};
    SaveContent::RarityDef rdef{"R", c.floorPercent};
    const double migration = GearStatMath::ToNormalizedQuantileLinear(&def, c.value, c.withRarity ? &rdef : nullptr);
    // Compared exactly, with no tolerance: a rounding difference between forge and migration would
    // give one value two stored qualities.
    EXPECT_EQ(forge, c.expected) << c.lo << ".." << c.hi << " value " << c.value;
    EXPECT_EQ(forge, migration);
  }
  EXPECT_EQ(StatRollMath::ToNormalizedQuantileLinear(nullptr, 1, nullptr), 0.0);
}

TEST(GearRollMath, StoredQualityDecodesLinearlyRaisedToTheFloor) {
  StatDefSO stat;
  SetRange(stat, 2, 6);
  // This curve is 1 everywhere, so if decoding applied it, a quality of 0.5 would give 6 instead
  // of the 4 expected below.
  stat.rollCurve = engine::Curve::Linear(0, 1, 1, 1);  // a curve plays no part in decoding
  RaritySO high;
  high.floorPercent = 75;
  EXPECT_FLOAT_EQ(StatRollMath::FromNormalizedQuantileLinear(&stat, 0.5, nullptr), 4);
  // The floor of 75 percent lifts 0.5 to 0.75, giving 2 + 0.75 * 4 = 5. Without a rarity the same
  // quality gives 2 + 0.5 * 4 = 4.
  EXPECT_FLOAT_EQ(StatRollMath::FromNormalizedQuantileLinear(&stat, 0.5, &high), 5);
  // Every value survives a round trip.
  for (float v : {2.0f, 2.37f, 4.5f, 5.99f, 6.0f}) {
    const double q = StatRollMath::ToNormalizedQuantileLinear(&stat, v, nullptr);
    EXPECT_NEAR(StatRollMath::FromNormalizedQuantileLinear(&stat, q, nullptr), v, 1e-6f);
  }
}

TEST(GearRollMath, RemapRollClampsAndFollowsTheCurve) {
  StatDefSO stat;
  SetRange(stat, 1, 5);
  stat.hasRollCurve = false;
  // The roll is clamped to 0..1 before it is spread over the range: 1.7 acts as 1 and gives 5, -1
  // acts as 0 and gives 1.
  EXPECT_FLOAT_EQ(stat.RemapRoll(1.7f), 5);
  EXPECT_FLOAT_EQ(stat.RemapRoll(-1), 1);
  EXPECT_FLOAT_EQ(stat.RemapRoll(0.5f), 3);
  stat.hasRollCurve = true;
  // The curve ends at 0.5, so even a full roll reaches just half the range: 1 + 0.5 * 4 = 3.
  stat.rollCurve = engine::Curve::Linear(0, 0, 1, 0.5f);
  EXPECT_FLOAT_EQ(stat.RemapRoll(1), 3);

  StatDefSO::RarityBand band;
  // Bounds entered the wrong way round are swapped by the getters, and the second pair shows that
  // they are also held within 0..1.
  band.minQuantile = 0.8f;
  band.maxQuantile = 0.3f;
  EXPECT_FLOAT_EQ(band.GetClampedMin(), 0.3f);
  EXPECT_FLOAT_EQ(band.GetClampedMax(), 0.8f);
  band.minQuantile = -2;
  band.maxQuantile = 4;
  EXPECT_FLOAT_EQ(band.GetClampedMin(), 0);
  EXPECT_FLOAT_EQ(band.GetClampedMax(), 1);
}

TEST(GearRollMath, ComparisonScale) {
  StatDefSO stat;
  SetRange(stat, 0, 8);
  EXPECT_FLOAT_EQ(stat.ComparisonScale(), 0.125f);
  // A maximum of 0 has no reciprocal, so the scale becomes 0 rather than infinity.
  stat.maxRoll = 0;
  EXPECT_FLOAT_EQ(stat.ComparisonScale(), 0);
  stat.overrideComparisonScale = true;
  // The override is returned as it stands, negative or not, even while maxRoll is 0.
  stat.comparisonScaleOverride = -2;
  EXPECT_FLOAT_EQ(stat.ComparisonScale(), -2);
}

TEST(GearRollMath, StatLookupPrefersAnIdOverAnEarlierAssetName) {
  StatDefSO byName, byId, blankId;
  byName.name = "Damage";
  byName.id = "Power";
  byId.name = "Strength";
  byId.id = "Damage";
  blankId.name = "Crit";
  // The order matters: byName comes first and its asset name equals the id of byId, so a single
  // pass that accepted either match would return the wrong stat for "damage". The leading null
  // must be skipped.
  std::vector<const StatDefSO*> all{nullptr, &byName, &byId, &blankId};
  EXPECT_EQ(StatDefUtils::ResolveStatByIdOrName(all, "damage"), &byId);
  EXPECT_EQ(StatDefUtils::ResolveStatByIdOrName(all, "POWER"), &byName);
  EXPECT_EQ(StatDefUtils::ResolveStatByIdOrName(all, "crit"), &blankId);
  // A blank key finds nothing, although blankId has no id set and an empty comparison could match
  // it.
  EXPECT_EQ(StatDefUtils::ResolveStatByIdOrName(all, "  "), nullptr);
  EXPECT_EQ(StatDefUtils::ResolveStatByIdOrName(all, "Luck"), nullptr);
  EXPECT_TRUE(StatDefUtils::MatchesStatId("power", &byName));
  EXPECT_TRUE(StatDefUtils::MatchesStatId("DAMAGE", &byName));  // the asset name still names it
  EXPECT_FALSE(StatDefUtils::MatchesStatId("", &byName));
  EXPECT_FALSE(StatDefUtils::MatchesStatId("Power", nullptr));
}

TEST(GearRollMath, HeroStatDisplayOrder) {
  const HeroStatMapping order[] = {HeroStatMapping::Damage,    HeroStatMapping::AttackRate, HeroStatMapping::CritChance,
                                   HeroStatMapping::MaxHealth, HeroStatMapping::HealthRegen, HeroStatMapping::Defense,
                                   HeroStatMapping::MoveSpeed};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(StatSortOrder::GetIndex(order[i]), i);
  // A mapping outside the list gets the largest int, so it sorts after every known stat.
  EXPECT_EQ(StatSortOrder::GetIndex(static_cast<HeroStatMapping>(42)), 2147483647);
  EXPECT_LT(StatSortOrder::Compare(HeroStatMapping::CritChance, HeroStatMapping::Defense), 0);
  EXPECT_EQ(StatSortOrder::Compare(HeroStatMapping::Defense, HeroStatMapping::Defense), 0);
}

}  // namespace
