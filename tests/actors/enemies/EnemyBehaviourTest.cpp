/*
 * These cases run enemies through search, engagement, calls to allies, pooling, activation and
 * death in a small test world. Most build the hero and the enemies, run one frame, call
 * InitForSpawn, then let time pass and read Destination, IsEngaged or LogicActive. EnemyWorld
 * holds the one type its enemies share, and EnemyKill adds the loaded content for cases that need
 * real resources. Enemy::OnEngage and Enemy::OnGone are static, so a case that subscribes must
 * remove its handlers before the locals they capture go away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Time.h"
#include "engine/draw/Sprites.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/enemies/EnemyActivator.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "tests/actors/HeroTestFakes.h"
#include "tests/actors/enemies/EnemyTestSupport.h"
#include "tests/support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"

namespace {

using Dunmarrow::Enemies::Enemy;
using Dunmarrow::Enemies::EnemyActivator;
using Dunmarrow::Enemies::EnemyData;
using Dunmarrow::Stats::EnemyKillTracker;
using enemy_test::MakeEnemy;

// MakeEnemy stores a plain pointer to type_, so the fixture has to keep the type alive for as long
// as its enemies.
class EnemyWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    type_ = enemy_test::MakeType();
    // Positions in the cases are measured against these ranges: a hero 4 units away is seen and
    // one 20 away is not, while an ally 6 units away still hears a call.
    type_->visionRange = 5;
    type_->attackRange = 1;
    type_->assistRange = 8;
  }
  std::unique_ptr<EnemyData> type_;
};

TEST_F(EnemyWorld, EngagesTheHeroInVisionAndLetsGoWhenHeLeaves) {
  auto* hero = hero_test::MakeHero(nullptr, {4, 0});
  Enemy* enemy = MakeEnemy(type_.get(), {0, 0});
  // Held still, the enemy keeps the distances set here, so only the moves of the hero change what
  // it can see.
  enemy->GetComponent<engine::PathAgent>()->canMove = false;
  int engages = 0;
  auto token = Enemy::OnEngage.Subscribe([&](Enemy* e) { engages += e == enemy; });
  Frames(1);
  enemy->InitForSpawn();
  Frames(1);
  EXPECT_TRUE(enemy->IsEngaged());
  EXPECT_EQ(enemy->Destination(), hero->gameObject());
  EXPECT_GE(engages, 1);

  hero->gameObject()->setPosition({20, 0});
  Seconds(1.2);
  EXPECT_FALSE(enemy->IsEngaged()) << "the next search sends it back to wandering";
  EXPECT_EQ(enemy->Destination(), enemy->WanderTarget());

  hero->SetAllowAttacks(false);
  // At 1 unit the hero is well inside the vision of 5, so only the ban on attacks can keep the
  // enemy from engaging.
  hero->gameObject()->setPosition({1, 0});
  Seconds(1.2);
  EXPECT_FALSE(enemy->IsEngaged()) << "a hero that may not be attacked is no target";
  Enemy::OnEngage.Unsubscribe(token);
}

// Near stands 10 units from the hero, beyond its own vision of 5, so it can get him as a target
// only through a call. Far is 20 units from Seer and 14 from Near, so even a call passed on by
// Near would not reach it.
TEST_F(EnemyWorld, AnAllyInAssistRangeJoinsTheFight) {
  auto* hero = hero_test::MakeHero(nullptr, {4, 0});
  Enemy* seer = MakeEnemy(type_.get(), {0, 0}, "Seer");
  Enemy* near = MakeEnemy(type_.get(), {-6, 0}, "Near");
  Enemy* far = MakeEnemy(type_.get(), {-20, 0}, "Far");
  for (Enemy* e : {seer, near, far}) e->GetComponent<engine::PathAgent>()->canMove = false;
  Frames(1);
  for (Enemy* e : {seer, near, far}) e->InitForSpawn();
  // The allies search rarely, so the seer's next call is what they hear.
  near->targetUpdateInterval = far->targetUpdateInterval = 5;
  Seconds(1.5);
  EXPECT_EQ(seer->Destination(), hero->gameObject());
  EXPECT_EQ(near->Destination(), hero->gameObject()) << "6 units away, within the assist range of 8";
  EXPECT_FALSE(far->IsEngaged());
}

TEST_F(EnemyWorld, HandlersMayComeAndGoWhileOnEngageRuns) {
  hero_test::MakeHero(nullptr, {2, 0});
  Enemy* enemy = MakeEnemy(type_.get(), {0, 0});
  Frames(1);
  int first = 0, second = 0, late = 0;
  // The tokens are declared before the handlers because the first handler captures them by
  // reference and reads t1 only when it runs, after Subscribe has filled it in.
  engine::EventToken t1 = 0, t3 = 0;
  t1 = Enemy::OnEngage.Subscribe([&](Enemy*) {
    ++first;
    Enemy::OnEngage.Unsubscribe(t1);
    t3 = Enemy::OnEngage.Subscribe([&](Enemy*) { ++late; });
  });
  auto t2 = Enemy::OnEngage.Subscribe([&](Enemy*) { ++second; });
  enemy->InitForSpawn();
  Frames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1) << "no handler is skipped when an earlier one unsubscribes";
  // A later engagement must reach the handler added during the first one. Whether that handler
  // also heard the first event is left open, so late is only checked for at least 1.
  Seconds(1.1);
  EXPECT_EQ(first, 1);
  EXPECT_GE(late, 1);
  Enemy::OnEngage.Unsubscribe(t2);
  Enemy::OnEngage.Unsubscribe(t3);
}

TEST_F(EnemyWorld, ReleasedToItsPoolMidFightItLeavesCombat) {
  hero_test::MakeHero(nullptr, {2, 0});
  auto* act = engine::GameObject::Create("Camera")->AddComponent<EnemyActivator>();
  Enemy* enemy = MakeEnemy(type_.get(), {0, 0});
  Frames(1);
  enemy->InitForSpawn();
  Frames(1);
  ASSERT_TRUE(enemy->IsEngaged());
  std::vector<Enemy*> gone;
  auto token = Enemy::OnGone.Subscribe([&](Enemy* e) { gone.push_back(e); });
  const uint64_t serial = enemy->SpawnSerial();

  enemy->gameObject()->SetActive(false);  // what a pool does when its segment is left behind
  // One release must be announced exactly once, and the check stops the case before gone[0] is
  // read from an empty list.
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0], enemy);
  // Both lists are read with no frame or pass in between, so leaving them has to happen during the
  // deactivation itself.
  EXPECT_TRUE(act->Enemies().empty());
  EXPECT_TRUE(act->Active().empty());

  enemy->gameObject()->SetActive(true);  // handed out again
  // The pooled object keeps its address, so a stored pointer alone cannot show that it was reused;
  // the serial has to change with the new spawn.
  enemy->InitForSpawn();
  EXPECT_NE(enemy->SpawnSerial(), serial) << "a holder can tell the new use from the old";
  Enemy::OnGone.Unsubscribe(token);
}

// RunPass gets a box whose right edge is at 10, and the padding of 2 moves that edge to 12. Edge
// at 12 is in, Outside at 12.01 is out, and SeesHero at 40 stays on because the hero at 44 is
// within its vision of 5.
TEST_F(EnemyWorld, ActivatorKeepsWhatCanMatter) {
  auto* act = engine::GameObject::Create("Camera")->AddComponent<EnemyActivator>();
  act->activationPadding = 2;
  Enemy* onEdge = MakeEnemy(type_.get(), {12, 0}, "Edge");
  Enemy* outside = MakeEnemy(type_.get(), {12.01f, 0}, "Outside");
  Enemy* seesHero = MakeEnemy(type_.get(), {40, 0}, "SeesHero");
  Frames(1);
  for (Enemy* e : {onEdge, outside, seesHero}) {
    e->GetComponent<engine::PathAgent>()->canMove = false;
    e->InitForSpawn();
  }
  hero_test::MakeHero(nullptr, {44, 0});
  Frames(1);
  ASSERT_EQ(act->Enemies().size(), 3u);
  act->RunPass({0, -1}, {10, 1});
  EXPECT_TRUE(onEdge->LogicActive()) << "the widened edge counts as inside";
  EXPECT_FALSE(outside->LogicActive());
  EXPECT_TRUE(seesHero->LogicActive()) << "the hero is within its vision";
  EXPECT_EQ(act->Active().size(), 2u);
  ASSERT_NE(EnemyActivator::ActiveEnemies(), nullptr);

  // Engaged far away with the hero beyond vision: stays on until it lets go.
  auto* mark = engine::GameObject::Create("Mark");
  mark->setPosition({100, 0});
  // The target is set directly, without a search. The hero is about 32 units from Outside, so
  // neither the box nor vision can explain why it stays on.
  outside->Setter()->SetTarget(mark);
  act->RunPass({0, -1}, {10, 1});
  EXPECT_TRUE(outside->LogicActive());

  // Destroyed without its hooks (a torn-down world) disappears from both lists.
  engine::Runtime::Current().DestroyImmediate(onEdge->gameObject());
  act->RunPass({0, -1}, {10, 1});
  EXPECT_EQ(act->Enemies().size(), 2u);
}

// This case does without the fixture and resets the runtime itself, so no activator is left from
// an earlier world. Without one, the list is null and an enemy's logic runs by default.
TEST(EnemyActivatorAbsent, EnemiesStillRun) {
  engine::Runtime::Reset();
  EXPECT_EQ(EnemyActivator::ActiveEnemies(), nullptr);
  auto type = enemy_test::MakeType();
  Enemy* e = MakeEnemy(type.get(), {0, 0});
  engine::Runtime::Current().Tick(1.0 / 60);
  EXPECT_TRUE(e->LogicActive());
  // The world is cleared while type still exists, since the enemy points to it.
  engine::Runtime::Reset();
}

TEST_F(EnemyWorld, KillTrackerCountsAndAnnounces) {
  auto* tracker = engine::GameObject::Create("Kills")->AddComponent<EnemyKillTracker>();
  Frames(1);
  const EnemyData* heard = nullptr;
  tracker->OnKillRegistered.Subscribe([&](const EnemyData* d) { heard = d; });
  EXPECT_EQ(tracker->GetKills(type_.get()), 0);
  // A null type is neither counted nor announced, so heard stays null.
  tracker->RegisterKill(nullptr);
  EXPECT_EQ(heard, nullptr);
  // Ten kills are the first step that reveals anything: level 1 and a multiplier of 1.25. Nine
  // would still give level 0 and 1.
  for (int i = 0; i < 10; ++i) tracker->RegisterKill(type_.get());
  EXPECT_EQ(heard, type_.get());
  EXPECT_EQ(tracker->GetKills(type_.get()), 10);
  EXPECT_EQ(tracker->GetRevealLevel(type_.get()), 1);
  EXPECT_FLOAT_EQ(tracker->GetDamageMultiplier(type_.get()), 1.25f);
  EXPECT_FLOAT_EQ(tracker->GetDamageMultiplier(nullptr), 1);
}

// Drops name their resource, and that name is looked up in the content database, so the content
// types must be registered before a case runs. Sprites are shared between tests and are cleared on
// both sides.
class EnemyKill : public EnemyWorld {
 protected:
  void SetUp() override {
    EnemyWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
  void TearDown() override {
    engine::Sprites::Clear();
    EnemyWorld::TearDown();
  }
};

TEST_F(EnemyKill, DropsReachTheInventoryAndTheKillIsCounted) {
  using Dunmarrow::Upgrades::Resource;
  using Dunmarrow::Upgrades::ResourceManager;
  auto* inventory = engine::GameObject::Create("Inventory")->AddComponent<ResourceManager>();
  auto* tracker = engine::GameObject::Create("Kills")->AddComponent<EnemyKillTracker>();
  Dunmarrow::Upgrades::ResourceDrop drop;
  drop.resource = engine::AssetRef<Resource>("Slime");
  // Equal ends fix the drop at 2, so no random draw can change the result.
  drop.dropRange = {2, 2};
  type_->resourceDrops = {drop};
  type_->maxHealth = 10;
  Enemy* enemy = MakeEnemy(type_.get(), {0, 0});
  Frames(1);
  enemy->InitForSpawn();
  Resource* slime = ResourceManager::Find("Slime");
  ASSERT_NE(slime, nullptr);
  const double before = inventory->GetAmount(slime);

  // Of 10 health about 0.4 is left, which the label shows as 1 because the enemy is still alive.
  // The next hit of 5 is more than enough to kill it.
  enemy->GetHealth()->TakeDamage(9.6f, 0, false);
  EXPECT_EQ(enemy->GetHealth()->healthText->text, "1 / 10");
  enemy->GetHealth()->TakeDamage(5, 0, false);
  EXPECT_DOUBLE_EQ(inventory->GetAmount(slime) - before, 2);
  EXPECT_EQ(tracker->GetKills(type_.get()), 1);
}

// Five entries have four gaps between them. The gap after the third is the line break, which
// leaves two commas on the first line and one on the second.
TEST_F(EnemyKill, DropTextGoesThreeToALine) {
  using Dunmarrow::Upgrades::ResourceManager;
  std::vector<std::pair<Dunmarrow::Upgrades::Resource*, double>> five;
  for (const char* n : {"Slime", "Bone", "Feather", "Leather", "Ectoplasm"}) {
    auto* r = ResourceManager::Find(n);
    ASSERT_NE(r, nullptr) << n;
    five.emplace_back(r, 4.4);
  }
  const std::string text = Enemy::DropText(five);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 3);
  EXPECT_NE(text.find("4,"), std::string::npos) << "whole amounts only: " << text;
}

}  // namespace
