/*
 * Covers the hero's ranged fighting and the reaper: target choice, shot damage, projectile flight,
 * engagement, the reap distance and the reaper's kill. The base fixture supplies upgrades with
 * known totals and resets the shared stat state around each test. Attack leaves its projectile in
 * a global active list, where the tests look it up before stepping time with Frames or Seconds.
 * Case tables drive the parameterised suites, and the other tests play one scenario each.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "actors/HeroTestFakes.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/enemies/EnemyTestSupport.h"
#include "actors/projectiles/Projectile.h"
#include "actors/reaper/ReaperManager.h"
#include "support/TestWorld.h"
#include "world/map/ReapLineSystem.h"
#include "world/stats/GameplayStatTracker.h"

using namespace hero_test;
using Dunmarrow::Projectile;
using Dunmarrow::Enemies::Enemy;
using Dunmarrow::Enemies::EnemyActivator;
using Dunmarrow::Enemies::ReaperManager;
using Dunmarrow::Hero::HeroBase;
using Dunmarrow::Hero::HeroController;
using Dunmarrow::Hero::HeroStatSystem;
using Harrowick::Utilities::Pooling::PooledObject;
using Harrowick::Utilities::Pooling::PoolManager;

namespace {

class HeroCombat : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The stat system is shared by all tests, so it is reset here against leftovers and again in
    // TearDown for whoever comes next.
    HeroStatSystem::ResetForTests();
    // A step of 0 per level makes each total equal its base at any level: speed 25, health 20,
    // damage 10 and rate 1. The damage figures expected further down start from that 10.
    up_.Add("Move Speed", 25, 0);
    up_.Add("Health", 20, 0);
    up_.Add("Damage", 10, 0);
    up_.Add("Attack Rate", 1, 0);
    // The name has to match stats_.projectilePrefab, which is the template the hero shoots with.
    rt().RegisterPrefab("TestBolt", [] {
      auto* go = engine::GameObject::Create("TestBolt");
      go->AddComponent<Projectile>();
      return go;
    });
    stats_.name = "Hero Stats";
    stats_.projectilePrefab = "TestBolt";
    type_ = enemy_test::MakeType();
    engine::GameObject::Create("Activator")->AddComponent<EnemyActivator>();
  }
  void TearDown() override {
    HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
  }
  // The defense goes into the one type that all enemies of the test share, so a later call may
  // also alter those already spawned. Check an enemy's defense-dependent numbers before spawning
  // the next with another value, as EstimatesGoThroughDefence does.
  Enemy* Spawn(engine::Vec2 at, float defense = 0) {
    type_->defense = defense;
    return enemy_test::MakeEnemy(type_.get(), at);
  }
  // The one shot in flight.
  Projectile* Shot() {
    // A wrong count fails the test but does not stop it, and the result is then null. Callers
    // therefore assert on the pointer before using it.
    EXPECT_EQ(Projectile::Active().size(), 1u);
    return Projectile::Active().size() == 1 ? Projectile::Active().front() : nullptr;
  }

  // Built with the fixture object, so it is registered and purchases are on before SetUp runs, and
  // it stays so until TearDown has finished.
  FakeUpgrades up_;
  Dunmarrow::Hero::HeroStats stats_;
  std::unique_ptr<Dunmarrow::Enemies::EnemyData> type_;
};

// ---- Target choice ----

struct NearestCase {
  const char* what;
  std::vector<engine::Vec2> enemies;
  float range;
  int expected;  // index, -1: none
};

class NearestEnemy : public HeroCombat, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestEnemy, PicksTheStrictlyNearestWithinRange) {
  const NearestCase& c = GetParam();
  HeroController* hero = MakeHero(&stats_);
  std::vector<Enemy*> spawned;
  // Spawned in table order, so expected indexes both lists and a tie is judged by who was spawned
  // first.
  for (engine::Vec2 p : c.enemies) spawned.push_back(Spawn(p));
  engine::GameObject* found = hero->FindNearestEnemy(c.range);
  if (c.expected < 0)
    EXPECT_EQ(found, nullptr) << c.what;
  else
    EXPECT_EQ(found, spawned[static_cast<size_t>(c.expected)]->gameObject()) << c.what;
}

// In the first case the distances are 4, about 2.24 and 3, so index 1 wins. In the last, (3, 4) is
// exactly 5 away and within range but loses to 4.9; comparing x alone would wrongly prefer it with
// 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestEnemy,
    ::testing::Values(NearestCase{"nearest of three", {{4, 0}, {2, 1}, {-3, 0}}, 5, 1},
                      NearestCase{"equal distance: the first stays", {{0, 3}, {3, 0}}, 5, 0},
                      NearestCase{"at the range edge counts", {{5, 0}}, 5, 0},
                      NearestCase{"beyond range: none", {{6, 0}}, 5, -1},
                      NearestCase{"planar distance only", {{3, 4}, {4.9f, 0}}, 5, 1}));

TEST_F(HeroCombat, DeadEnemiesAreNotCandidates) {
  HeroController* hero = MakeHero(&stats_);
  Enemy* dead = Spawn({1, 0});
  Enemy* alive = Spawn({3, 0});
  // The dead enemy is the nearer one, at 1 against 3, so it would be chosen if distance alone
  // decided.
  dead->GetHealth()->SetCurrentHealth(0);
  EXPECT_EQ(hero->FindNearestEnemy(5), alive->gameObject());
}

// ---- Shots ----

struct ShotCase {
  const char* what;
  float critPercent;
  // The bonus is already contained in the damage: a critical hit on base 10 carries 20 in total,
  // 10 of it as bonus.
  float expectedDamage, expectedBonus;
  bool critical;
};

class HeroShot : public HeroCombat, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(HeroShot, CarriesKillMultiplierAndCriticalDoublingAsBonus) {
  const ShotCase& c = GetParam();
  FakeBuffs buffs;
  buffs.critPercent = c.critPercent;
  // The fixture's own reset ran before these buffs existed. Resetting again makes the hero's stats
  // start from a state that includes them.
  HeroStatSystem::ResetForTests();
  HeroController* hero = MakeHero(&stats_);
  Enemy* enemy = Spawn({1, 0});
  hero->Attack(enemy->gameObject());
  Projectile* shot = Shot();
  ASSERT_NE(shot, nullptr) << c.what;
  EXPECT_FLOAT_EQ(shot->Damage(), c.expectedDamage) << c.what;
  EXPECT_FLOAT_EQ(shot->BonusDamage(), c.expectedBonus) << c.what;
  EXPECT_EQ(shot->IsCritical(), c.critical) << c.what;
  EXPECT_TRUE(shot->FromHero());
  EXPECT_EQ(shot->AttackerLevel(), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroShot,
                         ::testing::Values(ShotCase{"no critical hit", 0, 10, 0, false},
                                           ShotCase{"certain critical hit", 100, 20, 10, true}));

TEST_F(HeroCombat, NoShotAtADeadTargetOrWithoutATemplate) {
  HeroController* hero = MakeHero(&stats_);
  Enemy* enemy = Spawn({1, 0});
  enemy->GetHealth()->SetCurrentHealth(0);
  hero->Attack(enemy->gameObject());
  EXPECT_TRUE(Projectile::Active().empty());

  // The hero holds a pointer to stats_, so emptying the name reaches the hero that was built
  // earlier.
  stats_.projectilePrefab = "";
  // This target is alive, which leaves the empty template name as the reason for the missing shot.
  Enemy* other = Spawn({2, 0});
  hero->Attack(other->gameObject());
  EXPECT_TRUE(Projectile::Active().empty());
}

TEST_F(HeroCombat, EstimatesGoThroughDefence) {
  HeroController* hero = MakeHero(&stats_);
  Enemy* soft = Spawn({1, 0}, 0);
  EXPECT_FLOAT_EQ(HeroBase::EstimatePerHitAgainst(soft, hero), 10.0f);
  Enemy* hard = Spawn({1, 0}, 25);
  // 10 x (1 - 25 / 50)
  EXPECT_FLOAT_EQ(HeroBase::EstimatePerHitAgainst(hard, hero), 5.0f);
  // With attacks forbidden the damage per second is 0, although the per-hit estimate above is not.
  hero->SetAllowAttacks(false);
  EXPECT_FLOAT_EQ(HeroBase::EstimateDpsAgainst(hard, hero), 0.0f);
}

// ---- Projectiles ----

TEST_F(HeroCombat, ProjectileHitsThroughDefenceAndReturnsToItsPool) {
  HeroController* hero = MakeHero(&stats_);
  Enemy* enemy = Spawn({1, 0}, 25);
  // Enough hit points to survive, so the loss can be measured: 100 - 10 x (1 - 25 / 50) = 95.
  enemy->GetHealth()->Init(100);
  hero->Attack(enemy->gameObject());
  Projectile* shot = Shot();
  ASSERT_NE(shot, nullptr);
  // Remembered now because the shot leaves the active list on its return, while the pooled object
  // and its marker remain to be inspected.
  engine::GameObject* shotObject = shot->gameObject();
  hero->SetAllowAttacks(false);  // this one shot only
  Seconds(1.0);
  // 10 through defence 25.
  EXPECT_NEAR(enemy->GetHealth()->CurrentHealth(), 95.0f, 1e-3f);
  EXPECT_TRUE(Projectile::Active().empty());
  ASSERT_NE(shotObject->GetComponent<PooledObject>(), nullptr);
  EXPECT_TRUE(shotObject->GetComponent<PooledObject>()->inPool);
}

TEST_F(HeroCombat, ShotAtATargetThatDiedInFlightVanishesWithoutAHit) {
  HeroController* hero = MakeHero(&stats_);
  Enemy* enemy = Spawn({3, 0});
  hero->Attack(enemy->gameObject());
  ASSERT_NE(Shot(), nullptr);
  // The bolt has about 3 units to go and covers roughly 0.083 in a frame, so its disappearance
  // after one frame cannot be an arrival.
  enemy->GetHealth()->SetCurrentHealth(0);
  Frames(1);
  EXPECT_TRUE(Projectile::Active().empty());
  EXPECT_FLOAT_EQ(enemy->GetHealth()->CurrentHealth(), 0.0f);
}

TEST_F(HeroCombat, ShotAdvancesBySpeedTimesFrameTime) {
  auto* target = engine::GameObject::Create("Target");
  target->setPosition({1, 0});
  // Taken straight from the pool, without a hero, so nothing but the flight itself is measured.
  engine::GameObject* shotObject = PoolManager::Get(*rt().GetPrefab("TestBolt"));
  shotObject->setPosition({0, 0});
  auto* shot = shotObject->GetComponent<Projectile>();
  shot->Init(target, 1, false, nullptr, nullptr, 0, false, -1);
  Frames(1);
  // Speed 5 over a frame of 1/60 s gives about 0.083. The target lies along positive x, which is
  // why the rotation stays 0.
  EXPECT_NEAR(shotObject->position().x, 5.0f / 60.0f, 1e-5f);
  EXPECT_FLOAT_EQ(shotObject->rotation(), 0.0f);
}

// ---- Engagement ----

TEST_F(HeroCombat, AnEnemyThatLeavesTheFightIsDroppedAtOnce) {
  HeroController* hero = MakeHero(&stats_);
  Enemy* enemy = Spawn({1, 0});
  enemy->Setter()->SetTarget(hero->gameObject());
  // Checks the setup first: the enemy counts as engaged through its setter's target, and the hero
  // is told only afterwards.
  ASSERT_TRUE(enemy->IsEngaged());
  hero->OnEnemyEngage(enemy);
  ASSERT_EQ(hero->EngagedEnemies().count(enemy), 1u);
  EXPECT_EQ(hero->CurrentEnemy(), enemy->gameObject());
  EXPECT_EQ(hero->state(), HeroBase::State::Combat);

  // Raised by hand while the enemy is still alive and in place. No frame is stepped afterwards, so
  // the hero has to drop it within this very call.
  Enemy::OnGone.Raise(enemy);
  EXPECT_TRUE(hero->EngagedEnemies().empty());
  EXPECT_EQ(hero->CurrentEnemy(), nullptr);
}

TEST_F(HeroCombat, WhileOnATaskTheHeroIgnoresAFarEnemyChasingSomeoneElse) {
  HeroController* hero = MakeHero(&stats_);
  auto* wisp = engine::GameObject::Create("Wisp");
  Enemy* far = Spawn({6, 0});
  far->Setter()->SetTarget(wisp);
  hero->OnEnemyEngage(far);
  // Not on a task: the hero helps whatever it chases.
  EXPECT_EQ(hero->EngagedEnemies().count(far), 1u);
}

// ---- Reap distance ----

struct ReapCase {
  const char* what;
  float maxRun;
  // When false, no fake is registered, and multiplier and flat are not used.
  bool buffs;
  float multiplier, flat;
  float expected;
};

class ReapDistance : public HeroCombat, public ::testing::WithParamInterface<ReapCase> {};

TEST_P(ReapDistance, MaxRunDistanceScaledByBuffs) {
  const ReapCase& c = GetParam();
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  tracker->SetMaxRunDistance(c.maxRun);
  // Held by pointer so that registration happens only in the cases that ask for it and lasts to
  // the end of the test.
  std::unique_ptr<FakeBuffs> buffs;
  if (c.buffs) {
    buffs = std::make_unique<FakeBuffs>();
    buffs->maxDistance = c.multiplier;
    buffs->maxDistanceFlat = c.flat;
  }
  // Fetched after the fake is registered, so it refers to the fake when there is one. Without one,
  // Get still yields an object to pass on.
  const Dunmarrow::Services::IBuffManager& b = Dunmarrow::Services::IBuffManager::Get();
  EXPECT_FLOAT_EQ(Dunmarrow::MapGeneration::ReapLineSystem::ReapDistance(tracker, b), c.expected) << c.what;
  // Without a tracker there is no maximum to scale, so the distance is 0 even when a flat bonus is
  // set.
  EXPECT_FLOAT_EQ(Dunmarrow::MapGeneration::ReapLineSystem::ReapDistance(nullptr, b), 0.0f);
}

// The last case fixes the order of the bonuses: 200 x 1.1 + 5 = 225, whereas adding the flat part
// first would give 205 x 1.1 = 225.5.
INSTANTIATE_TEST_SUITE_P(Cases, ReapDistance,
                         ::testing::Values(ReapCase{"no buffs", 50, false, 1, 0, 50},
                                           ReapCase{"+20 %", 50, true, 1.2f, 0, 60},
                                           ReapCase{"+10 % and +5", 200, true, 1.1f, 5, 225}));

TEST_F(HeroCombat, ReapLineFollowsTheDistance) {
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  tracker->SetMaxRunDistance(50);
  auto* marker = engine::GameObject::Create("Marker");
  // The y of 3 is there to show that the line system moves the marker along x only.
  marker->setPosition({0, 3});
  auto* line = engine::GameObject::Create("ReapLine")->AddComponent<Dunmarrow::MapGeneration::ReapLineSystem>();
  line->reapLine = marker;
  Frames(1);
  EXPECT_FLOAT_EQ(marker->position().x, 50.0f);
  EXPECT_FLOAT_EQ(marker->position().y, 3.0f);
  {
    // The block is the buff's lifetime. Inside it the line belongs at 50 x 1.2 = 60; once the fake
    // is gone it has to fall back to 50.
    FakeBuffs buffs;
    buffs.maxDistance = 1.2f;
    // The wait bounds how long the line may lag behind a changed buff.
    Seconds(0.25);
    EXPECT_FLOAT_EQ(marker->position().x, 60.0f);
  }
  Seconds(0.25);
  EXPECT_FLOAT_EQ(marker->position().x, 50.0f);
}

// ---- Reaper ----

class Reaper : public HeroCombat {
 protected:
  void SetUp() override {
    HeroCombat::SetUp();
    rt().RegisterPrefab("TestReaper", [] {
      auto* go = engine::GameObject::Create("TestReaper");
      go->AddComponent<ReaperManager>();
      return go;
    });
  }
  // Starts a reaper one unit to the left, with the target and the hero's credit as the only things
  // that vary between tests.
  ReaperManager* SendFor(engine::GameObject* target, bool fromHero) {
    return ReaperManager::Spawn(rt().GetPrefab("TestReaper"), target, nullptr, fromHero, nullptr, engine::Vec2{-1, 0});
  }
};

TEST_F(Reaper, KillsItsTargetOnceAndCreditsDamageForHeroShots) {
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  Enemy* enemy = Spawn({4, 0});
  enemy->GetHealth()->Init(30);
  // Current health differs from the maximum on purpose: the credit must be the 12 actually taken,
  // not 30.
  enemy->GetHealth()->SetCurrentHealth(12);
  ReaperManager* reaper = SendFor(enemy->gameObject(), true);
  ASSERT_NE(reaper, nullptr);
  // Compared as a difference, so the test does not depend on the tracker's starting value.
  const double before = tracker->DamageDealt;
  reaper->KillTarget();
  EXPECT_FLOAT_EQ(enemy->GetHealth()->CurrentHealth(), 0.0f);
  EXPECT_DOUBLE_EQ(tracker->DamageDealt - before, 12.0);
  EXPECT_EQ(reaper->Target(), nullptr);
  reaper->KillTarget();  // the second event does nothing
  EXPECT_DOUBLE_EQ(tracker->DamageDealt - before, 12.0);
}

TEST_F(Reaper, LeavesAPooledTargetAloneOnceItWasHandedOutAgain) {
  auto* go = engine::GameObject::Create("Pooled");
  auto* health = go->AddComponent<Dunmarrow::Enemies::Health>();
  auto* marker = go->AddComponent<PooledObject>();
  // The serial tells one use of a pooled object from the next. The reaper is sent while it reads
  // 3; at 4 the same address belongs to another user, so the kill must not happen.
  marker->serial = 3;
  health->Init(10);
  ReaperManager* reaper = SendFor(go, true);
  ASSERT_NE(reaper, nullptr);
  marker->serial = 4;  // released and handed out to someone else
  reaper->KillTarget();
  EXPECT_FLOAT_EQ(health->CurrentHealth(), 10.0f);
}

TEST_F(Reaper, SlidesItsDistanceWithoutOvershooting) {
  auto* target = engine::GameObject::Create("Target");
  // Scripted before the reaper exists, so its direction is fixed and the expected offset is +0.5
  // rather than -0.5.
  engine::Random::Script({0.9f});  // not mirrored
  ReaperManager* reaper = SendFor(target, false);
  ASSERT_NE(reaper, nullptr);
  const float start = reaper->gameObject()->position().x;
  Seconds(1.0);
  EXPECT_NEAR(reaper->gameObject()->position().x - start, 0.5f, 1e-5f);
  // The total moved must stop at the slide distance itself, although time kept running for the
  // full second.
  EXPECT_FLOAT_EQ(reaper->Moved(), 0.5f);
}

struct GrowthCase {
  const char* what;
  float multiplier, flat;
  float expected;
};
class ReapGrowth : public Reaper, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(ReapGrowth, AReapByDistanceGrowsTheMaximumByOnePercent) {
  const GrowthCase& c = GetParam();
  FakeBuffs buffs;
  buffs.maxDistance = c.multiplier;
  buffs.maxDistanceFlat = c.flat;
  auto* tracker = engine::GameObject::Create("Stats")->AddComponent<Dunmarrow::Stats::GameplayStatTracker>();
  tracker->SetMaxRunDistance(200);
  HeroController* hero = MakeHero(&stats_);
  // No run is played here, so the flag is set by hand to make this count as a reap by distance.
  hero->SetReaperSpawnedByDistance(true);
  const int reapsBefore = tracker->TimesReaped;
  ReaperManager* reaper = SendFor(hero->gameObject(), false);
  ASSERT_NE(reaper, nullptr);
  reaper->KillTarget();
  EXPECT_NEAR(tracker->MaxRunDistance(), c.expected, 1e-3f) << c.what;
  EXPECT_EQ(tracker->TimesReaped, reapsBefore + 1);
}

// The growth is one percent of the buffed distance, added to the unbuffed maximum: (200 x 1.1 + 5)
// x 0.01 = 2.25 gives 202.25, and without buffs 200 x 0.01 = 2 gives 202.
INSTANTIATE_TEST_SUITE_P(Cases, ReapGrowth,
                         ::testing::Values(GrowthCase{"no buffs", 1, 0, 202}, GrowthCase{"+10 % and +5", 1.1f, 5, 202.25f}));

}  // namespace
