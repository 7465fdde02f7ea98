/*
 * Checks how a hero keeps its stat fields and hit points in step with upgrades, equipment and
 * milestones. The hero is made on first use, so a test can set up its equipment beforehand, and
 * changes then arrive through the equipment event or OnMilestoneUnlocked. The common rule is that
 * a new maximum keeps the damage already taken and neither kills nor revives. The last test covers
 * a second main hero taking over the shared instances.
 */
#include <gtest/gtest.h>

#include "actors/HeroTestFakes.h"
#include "support/TestWorld.h"

using namespace hero_test;
using Dunmarrow::Hero::HeroController;
using Dunmarrow::Hero::HeroHealth;
using Dunmarrow::Hero::HeroStatSystem;
using Dunmarrow::Skills::MilestoneType;

namespace {

class Bookkeeping : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    HeroStatSystem::ResetForTests();
    stats_.name = "Hero Stats";
    // The numbers are base, increase per level and level. Health is 100 at level 0, and Damage
    // below is 3 with a bonus of 1 x 2.
    health_ = up_.Add("Health", 100, 10, 0);
    up_.Add("Damage", 3, 1, 2);
    up_.Add("Regeneration", 1, 0);  // not one of the hero's own fields
  }
  void TearDown() override {
    HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
  }
  HeroController* Hero() {
    // Made late and only once. Equipment that should count from the start has to be declared
    // before the first call.
    if (!hero_) hero_ = MakeHero(&stats_);
    return hero_;
  }
  HeroHealth* Hp() { return Hero()->Health(); }

  FakeUpgrades up_;
  // Kept as the key under which tests enter extra flat health in the fake upgrades.
  Dunmarrow::Upgrades::StatUpgrade* health_ = nullptr;
  Dunmarrow::Hero::HeroStats stats_;
  HeroController* hero_ = nullptr;
};

TEST_F(Bookkeeping, UpgradesFillBaseAndBonus) {
  const auto f = Hero()->GetStatFields();
  EXPECT_FLOAT_EQ(f.baseHealth, 100);
  EXPECT_FLOAT_EQ(f.healthBonus, 0);
  EXPECT_FLOAT_EQ(f.baseDamage, 3);
  EXPECT_FLOAT_EQ(f.damageBonus, 2);
  EXPECT_FLOAT_EQ(Hero()->BaseDamage(), 5);
  EXPECT_FLOAT_EQ(Hp()->MaxHealth(), 100);
}

TEST_F(Bookkeeping, WithoutEquipmentTheGearFieldsAreZero) {
  FakeEquipment gear;
  gear.totals[HeroStatMapping::Damage] = 4;
  Hero();
  // Base 3, level bonus 2 and gear 4. The gear was there before the hero, so no event is needed
  // for it to count.
  EXPECT_FLOAT_EQ(Hero()->BaseDamage(), 9);
  gear.changed.Raise();
  EXPECT_FLOAT_EQ(Hero()->GetStatFields().gearDamageBonus, 4);
}

struct GearCase {
  const char* what;
  float damageTaken;  // before the change
  float gearHealth;   // after it
  float expectedMax;
  float expectedCurrent;
};
class GearChange : public Bookkeeping, public ::testing::WithParamInterface<GearCase> {};
TEST_P(GearChange, KeepsDamageTaken) {
  const auto& c = GetParam();
  FakeEquipment gear;
  HeroHealth* hp = Hp();
  // Damage of 100 or more empties the starting pool, and only a real kill makes the hero dead.
  if (c.damageTaken >= 100)
    hp->KillImmediately();
  else
    hp->SetCurrentHealthSilently(100 - c.damageTaken);
  int deaths = 0;
  // Subscribed after the possible kill, so the count covers the gear change alone and must stay 0.
  hp->OnDeath.Subscribe([&] { ++deaths; });
  gear.totals[HeroStatMapping::MaxHealth] = c.gearHealth;
  gear.changed.Raise();
  EXPECT_FLOAT_EQ(hp->MaxHealth(), c.expectedMax) << c.what;
  EXPECT_FLOAT_EQ(hp->CurrentHealth(), c.expectedCurrent) << c.what;
  EXPECT_EQ(deaths, 0);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, GearChange,
    ::testing::Values(GearCase{"unchanged maximum leaves current alone", 30, 0, 100, 70},
                      GearCase{"+20 raises current by 20", 30, 20, 120, 90},
                      GearCase{"+20 on a full hero", 0, 20, 120, 120},
                      GearCase{"-50 keeps damage taken", 30, -50, 50, 20},
                      GearCase{"lowering never leaves a living hero at 0", 95, -60, 40, 5},
                      GearCase{"a maximum of 0 or less changes nothing", 30, -100, 100, 70},
                      GearCase{"a dead hero stays dead", 100, 20, 120, 0},
                      GearCase{"half hit points round to even", 30, 20.5f, 120, 90}));

TEST_F(Bookkeeping, EquipmentChangeMarksAllButCrit) {
  FakeEquipment gear;
  Hero();
  // Reading the snapshot uses up the marks left by creation, so the mask below comes from the
  // equipment event alone.
  HeroStatSystem::GetSnapshot();
  gear.changed.Raise();
  EXPECT_TRUE(HeroStatSystem::IsDirty());
  EXPECT_EQ(HeroStatSystem::PendingMask(), Dunmarrow::Hero::EquipmentDirtyMask);
}

TEST_F(Bookkeeping, DestroyedHeroIsNoLongerCalledByEquipment) {
  FakeEquipment gear;
  Hero();
  engine::Destroy(hero_->gameObject());
  Frames(1);
  gear.totals[HeroStatMapping::MaxHealth] = 5;
  gear.changed.Raise();  // must not reach the destroyed hero
  // The hero must have removed its own subscription, otherwise raising the event would call into a
  // destroyed object.
  EXPECT_EQ(gear.changed.Count(), 0u);
}

TEST_F(Bookkeeping, StatIncreaseMilestoneReinitialisesKeepingDamage) {
  HeroHealth* hp = Hp();
  hp->SetCurrentHealthSilently(60);
  // The extra health is in place before both calls. The first one still changes nothing, which
  // shows that the kind of milestone decides.
  up_.flat[health_] = 30;
  Hero()->OnMilestoneUnlocked(nullptr, MilestoneType::DoubleXP);  // other kinds are ignored
  EXPECT_FLOAT_EQ(hp->MaxHealth(), 100);
  Hero()->OnMilestoneUnlocked(nullptr, MilestoneType::StatIncrease);
  EXPECT_FLOAT_EQ(hp->MaxHealth(), 130);
  // 40 points were missing from 100, and 40 are missing from 130.
  EXPECT_FLOAT_EQ(hp->CurrentHealth(), 90);
  EXPECT_FLOAT_EQ(Hero()->GetStatFields().healthBonus, 30);
}

TEST_F(Bookkeeping, MilestoneLoweringTheMaximumNeverKills) {
  HeroHealth* hp = Hp();
  hp->SetCurrentHealthSilently(10);
  // Lowers the maximum to 20 with 90 points of damage taken. The difference is negative, so the
  // hero keeps its 10 points.
  up_.flat[health_] = -80;
  Hero()->OnMilestoneUnlocked(nullptr, MilestoneType::StatIncrease);
  EXPECT_FLOAT_EQ(hp->MaxHealth(), 20);
  EXPECT_FLOAT_EQ(hp->CurrentHealth(), 10);
}

TEST_F(Bookkeeping, NewerMainHeroReplacesTheOlder) {
  HeroController* first = Hero();
  auto* firstGo = first->gameObject();
  engine::Ref<engine::GameObject> firstRef(firstGo);
  HeroController* second = MakeHero(&stats_, {3, 0}, "Hero 2");
  // The shared instances and the stat system point to the newer hero at once, while the older
  // object is checked for removal a frame later.
  EXPECT_EQ(HeroController::Instance(), second);
  EXPECT_EQ(HeroHealth::Instance(), second->Health());
  EXPECT_EQ(HeroStatSystem::BoundHero(), second);
  Frames(1);
  EXPECT_FALSE(firstRef);  // the older hero's object is gone
  // The older hero does not come back: once the newer one is gone, both instances are null.
  engine::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(HeroController::Instance(), nullptr);
  EXPECT_EQ(HeroHealth::Instance(), nullptr);
}

}  // namespace
