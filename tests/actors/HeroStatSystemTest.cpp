/*
 * Checks how the static stat system turns upgrades, gear, buffs and cards into one snapshot of
 * hero stats. Changes mark stats as dirty, and reading the snapshot recomputes the marked ones,
 * provided that a hero is bound. The fakes are therefore set up first, then Bind makes the hero
 * and reads the result, and Recalc marks stats again for later changes. Other tests cover the
 * version, the change event, the movement curve and the rounding of hit points.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/HeroTestFakes.h"
#include "support/TestWorld.h"

using namespace hero_test;
using Dunmarrow::Hero::DirtyMask;
using Dunmarrow::Hero::HeroStatsSnapshot;
using Dunmarrow::Hero::HeroStatSystem;

namespace {

class HeroStatsTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    HeroStatSystem::ResetForTests();
    stats_.name = "Hero Stats";
  }
  void TearDown() override {
    HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
  }
  // Binds a hero and recalculates everything.
  HeroStatsSnapshot Bind() {
    if (!hero_) hero_ = MakeHero(&stats_);
    HeroStatSystem::Initialize(hero_);
    return HeroStatSystem::GetSnapshot();
  }
  // Marking alone computes nothing; the work is done when the snapshot is read.
  HeroStatsSnapshot Recalc(DirtyMask mask = DirtyMask::All) {
    HeroStatSystem::MarkDirty(mask);
    return HeroStatSystem::GetSnapshot();
  }
  Dunmarrow::Hero::HeroStats stats_;
  Dunmarrow::Hero::HeroController* hero_ = nullptr;
};

// Reading without a hero must neither count as a calculation nor use up the marks, so the version
// stays 0 and the system stays dirty.
TEST_F(HeroStatsTest, FreshProgramHoldsZerosAndStaysDirtyWithoutHero) {
  const auto s = HeroStatSystem::GetSnapshot();
  EXPECT_EQ(s.damage, 0);
  EXPECT_EQ(s.movementSpeed, 0);
  EXPECT_EQ(s.version, 0);
  EXPECT_TRUE(HeroStatSystem::IsDirty());
}

TEST_F(HeroStatsTest, NeutralWithoutAnyManager) {
  const auto s = Bind();
  EXPECT_EQ(s.damage, 0);
  EXPECT_EQ(s.attacksPerSecond, 0);
  EXPECT_FLOAT_EQ(s.critChancePercent, 1);  // the base every hero has
  EXPECT_EQ(s.maxHealth, 0);
  EXPECT_EQ(s.healthRegenPerSecond, 0);
  EXPECT_EQ(s.defense, 0);
  EXPECT_FLOAT_EQ(s.movementSpeed, 3);  // the floor
}

struct MoveCase {
  float raw;
  float expected;
};
class MovementCurve : public ::testing::TestWithParam<MoveCase> {};
TEST_P(MovementCurve, RawToSpeed) {
  EXPECT_NEAR(HeroStatSystem::MovementSpeedFromRaw(GetParam().raw), GetParam().expected, 0.005f);
}
// The finite values fit 3 + 9 x raw / (raw + 25): 25 gives 7.5 and 1000 gives 11.78. Speed thus
// starts at 3 and nears 12 without passing it. Infinity in that fraction would be NaN, so it needs
// an answer of its own, while NaN and negative input fall back to the floor.
INSTANTIATE_TEST_SUITE_P(Cases, MovementCurve,
                         ::testing::Values(MoveCase{-5, 3}, MoveCase{0, 3}, MoveCase{25, 7.5f}, MoveCase{1000, 11.78f},
                                           MoveCase{1e30f, 12}, MoveCase{INFINITY, 12}, MoveCase{NAN, 3}));

TEST_F(HeroStatsTest, UpgradesBuffsGearAndCardsCombine) {
  FakeUpgrades up;
  up.Add("Damage", 2, 1, 3);          // 5
  up.Add("Attack Rate", 1, 0.5f, 2);  // 2
  up.Add("Defense", 4, 0, 0);
  up.Add("Health", 10, 2, 5);  // 20
  up.Add("Move Speed", 20, 0, 0);
  up.Add("Regeneration", 1, 0, 0);
  FakeEquipment gear;
  gear.totals[HeroStatMapping::Damage] = 1;
  gear.totals[HeroStatMapping::MaxHealth] = 5;
  gear.totals[HeroStatMapping::MoveSpeed] = 5;
  FakeBuffs buffs;
  buffs.damage = 2;
  buffs.attack = 1.5f;
  buffs.defense = 0.5f;
  // This buff is a percentage, so 50 means a factor of 1.5. The damage, attack and defence buffs
  // above are factors already.
  buffs.regenPercent = 50;
  FakeCauldron cards;
  cards.values[HeroStatMapping::Damage] = {4, true};  // added as it comes, percent or not
  cards.values[HeroStatMapping::HealthRegen] = {100, true};

  const auto s = Bind();
  EXPECT_FLOAT_EQ(s.damage, (5 + 1 + 4) * 2.0f);
  EXPECT_FLOAT_EQ(s.attacksPerSecond, 2 * 1.5f);
  EXPECT_FLOAT_EQ(s.defense, 4 * 0.5f);
  EXPECT_FLOAT_EQ(s.maxHealth, 25);  // no buff term
  // Upgrade 20 and gear 5 are summed to 25 before the curve is applied.
  EXPECT_FLOAT_EQ(s.movementSpeed, 7.5f);
  // Base 1, doubled by the 100 percent card and then multiplied by the buff's 1.5, which makes 3.
  EXPECT_FLOAT_EQ(s.healthRegenPerSecond, 1 * 2.0f * 1.5f);
}

TEST_F(HeroStatsTest, SkillBonusesEnterThroughTheUpgradeTotal) {
  FakeUpgrades up;
  auto* dmg = up.Add("Damage", 2, 1, 1);
  up.flat[dmg] = 1;
  up.percent[dmg] = 0.5f;
  // Flat skill bonuses join the base and the level bonus before the percentage applies. It is a
  // fraction here, so 0.5 adds half: 4 becomes 6.
  EXPECT_FLOAT_EQ(Bind().damage, (2 + 1 + 1) * 1.5f);
}

TEST_F(HeroStatsTest, PurchasesSwitchedOffLeaveTheBase) {
  FakeUpgrades up;
  up.Add("Damage", 2, 1, 10);
  // Drops the 10 bought levels, which would otherwise make 12, but keeps the base value.
  Dunmarrow::Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
  EXPECT_FLOAT_EQ(Bind().damage, 2);
}

TEST_F(HeroStatsTest, RegenerationIsZeroWithoutUpgradeControllerEvenWithGearAndCards) {
  FakeEquipment gear;
  gear.totals[HeroStatMapping::HealthRegen] = 3;
  gear.totals[HeroStatMapping::MoveSpeed] = 25;
  FakeCauldron cards;
  cards.values[HeroStatMapping::HealthRegen] = {2, false};
  const auto s = Bind();
  // Gear and cards only add to a regeneration that the upgrade controller makes possible. Movement
  // has no such condition and still takes its 25 from gear.
  EXPECT_EQ(s.healthRegenPerSecond, 0);
  EXPECT_FLOAT_EQ(s.movementSpeed, 7.5f);  // floor plus what gear gives
}

struct CritCase {
  const char* what;
  bool withCrafting;
  // Tells whether the gear total is already in percent or a fraction that has to be multiplied by
  // 100.
  bool defIsPercent;
  float gearTotal;
  float buff;
  float card;
  bool cardPercent;
  float expected;
};
class CritChance : public HeroStatsTest, public ::testing::WithParamInterface<CritCase> {};
TEST_P(CritChance, Table) {
  const auto& c = GetParam();
  FakeEquipment gear;
  FakeStatDef def;
  def.percent = c.defIsPercent;
  // The total is filed under the stat definition, and the crafting service is what links critical
  // chance to that definition. Without the service the gear cannot be found and adds nothing.
  gear.statTotals[&def] = c.gearTotal;
  // Created only in the cases that ask for it, since the mere presence of the service changes the
  // result.
  std::unique_ptr<FakeCrafting> crafting;
  if (c.withCrafting) {
    crafting = std::make_unique<FakeCrafting>();
    crafting->defs[HeroStatMapping::CritChance] = &def;
  }
  FakeBuffs buffs;
  buffs.critPercent = c.buff;
  FakeCauldron cards;
  cards.values[HeroStatMapping::CritChance] = {c.card, c.cardPercent};
  EXPECT_FLOAT_EQ(Bind().critChancePercent, c.expected) << c.what;
}
// Everything is added to the base of 1 percent: gear of 0.5 gives 1 + 50 = 51. Negative buffs and
// cards are dropped before the sum, but negative gear goes in, so 1 - 50 ends at the lower limit
// of 0. Gear of 5 as a fraction would give 501 and stops at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, CritChance,
    ::testing::Values(CritCase{"nothing", false, false, 0, 0, 0, false, 1},
                      CritCase{"fraction gear x100", true, false, 0.5f, 0, 0, false, 51},
                      CritCase{"percent gear as is", true, true, 5, 0, 0, false, 6},
                      CritCase{"gear needs the crafting service", false, false, 0.5f, 0, 0, false, 1},
                      CritCase{"buff adds", false, false, 0, 10, 0, false, 11},
                      CritCase{"negative buff counts 0", false, false, 0, -10, 0, false, 1},
                      CritCase{"fraction card x100", false, false, 0, 0, 0.2f, false, 21},
                      CritCase{"percent card as is", false, false, 0, 0, 3, true, 4},
                      CritCase{"negative card counts 0", false, false, 0, 0, -1, false, 1},
                      CritCase{"clamped to 100", true, false, 5, 0, 0, false, 100},
                      CritCase{"negative gear clamps at 0", true, true, -50, 0, 0, false, 0}));

// A card of -4 takes damage and attack rate from 10 to 6. The other four stats ignore it, and
// movement is the plain curve value for 10.
TEST_F(HeroStatsTest, NegativeCardCountsForDamageAndRateOnly) {
  FakeUpgrades up;
  for (const char* n : {"Damage", "Attack Rate", "Defense", "Health", "Move Speed", "Regeneration"}) up.Add(n, 10, 0);
  FakeCauldron cards;
  for (auto m : {HeroStatMapping::Damage, HeroStatMapping::AttackRate, HeroStatMapping::Defense,
                 HeroStatMapping::MaxHealth, HeroStatMapping::HealthRegen, HeroStatMapping::MoveSpeed})
    cards.values[m] = {-4, false};
  const auto s = Bind();
  EXPECT_FLOAT_EQ(s.damage, 6);
  EXPECT_FLOAT_EQ(s.attacksPerSecond, 6);
  EXPECT_FLOAT_EQ(s.defense, 10);
  EXPECT_FLOAT_EQ(s.maxHealth, 10);
  EXPECT_FLOAT_EQ(s.healthRegenPerSecond, 10);
  EXPECT_FLOAT_EQ(s.movementSpeed, HeroStatSystem::MovementSpeedFromRaw(10));
}

TEST_F(HeroStatsTest, PercentCardScalesMovement) {
  FakeUpgrades up;
  up.Add("Move Speed", 20, 0);
  FakeCauldron cards;
  cards.values[HeroStatMapping::MoveSpeed] = {25, true};
  EXPECT_FLOAT_EQ(Bind().movementSpeed, 7.5f);  // 20 x 1.25 = 25
}

TEST_F(HeroStatsTest, OnlyMarkedStatsAreRecomputed) {
  FakeUpgrades up;
  auto* dmg = up.Add("Damage", 2, 0);
  auto* def = up.Add("Defense", 3, 0);
  Bind();
  // Both bases change after the first calculation, but only damage is marked, so the difference in
  // the results comes from the mask.
  dmg->baseValue = 7;
  def->baseValue = 9;
  const auto s = Recalc(DirtyMask::Damage);
  EXPECT_FLOAT_EQ(s.damage, 7);
  EXPECT_FLOAT_EQ(s.defense, 3);  // not marked: the cached value stays
}

TEST_F(HeroStatsTest, EventOnlyOnRealChangeAndVersionAlwaysGrows) {
  FakeUpgrades up;
  auto* dmg = up.Add("Damage", 2, 0);
  Bind();
  int raised = 0;
  HeroStatsSnapshot seen;
  // Subscribed after Bind, so the first calculation is not counted.
  HeroStatSystem::OnStatsRecalculated.Subscribe([&](const HeroStatsSnapshot& s) {
    ++raised;
    seen = s;
  });
  const int64_t v0 = HeroStatSystem::Version();

  HeroStatSystem::ForceRecalculate();  // nothing marked
  EXPECT_EQ(raised, 0);
  // A forced calculation raises the version even when no stat was marked, so the version counts
  // calculations and not changes.
  EXPECT_EQ(HeroStatSystem::Version(), v0 + 1);

  Recalc(DirtyMask::All);  // same values again
  EXPECT_EQ(raised, 0);

  dmg->baseValue = 2.0000001f;  // within the relative tolerance
  Recalc(DirtyMask::Damage);
  EXPECT_EQ(raised, 0);

  dmg->baseValue = 3;
  const auto s = Recalc(DirtyMask::Damage);
  EXPECT_EQ(raised, 1);
  EXPECT_FLOAT_EQ(seen.damage, 3);
  EXPECT_EQ(seen.version, s.version);
  // One forced and three marked calculations make four steps, though only the last one raised the
  // event.
  EXPECT_EQ(s.version, v0 + 4);
}

TEST_F(HeroStatsTest, MarksAccumulateUntilAHeroIsBound) {
  FakeUpgrades up;
  up.Add("Damage", 5, 0);
  HeroStatSystem::MarkDirty(DirtyMask::Damage);
  // The early read leaves the mark in place, and it is still there when the hero arrives.
  EXPECT_EQ(HeroStatSystem::GetSnapshot().damage, 0);  // no hero: nothing computed
  EXPECT_TRUE(HeroStatSystem::IsDirty());
  hero_ = MakeHero(&stats_);  // the main hero binds itself on creation
  EXPECT_FLOAT_EQ(HeroStatSystem::GetSnapshot().damage, 5);
  EXPECT_FALSE(HeroStatSystem::IsDirty());
}

TEST_F(HeroStatsTest, GetDamageDoublesOnCrit) {
  FakeUpgrades up;
  up.Add("Damage", 4, 0);
  Bind();
  EXPECT_FLOAT_EQ(HeroStatSystem::GetDamage(false), 4);
  EXPECT_FLOAT_EQ(HeroStatSystem::GetDamage(true), 8);
}

struct RoundCase {
  float in;
  int out;
};
class HitPointRounding : public ::testing::TestWithParam<RoundCase> {};
TEST_P(HitPointRounding, HalvesToEven) { EXPECT_EQ(HeroStatSystem::RoundHitPoints(GetParam().in), GetParam().out); }
// Exact halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2. Converting a float
// outside the range of int is undefined in C++, so 1e20 has to be held at the largest int and NaN
// has to become 0.
INSTANTIATE_TEST_SUITE_P(Cases, HitPointRounding,
                         ::testing::Values(RoundCase{0.5f, 0}, RoundCase{1.5f, 2}, RoundCase{2.5f, 2},
                                           RoundCase{3.5f, 4}, RoundCase{-0.5f, 0}, RoundCase{-1.5f, -2},
                                           RoundCase{2.4f, 2}, RoundCase{2.6f, 3}, RoundCase{1e20f, 2147483647},
                                           RoundCase{NAN, 0}));

}  // namespace
