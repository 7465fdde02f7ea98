// The assist grid notes which allies already chase a sender's target, so that the repeats of
// an assist storm skip them. These cases change an ally's destination between two calls for
// help and check that the note never hides the change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/PathAgent.h"
#include "actors/hero/HeroBase.h"
#include "actors/hero/HeroStatSystem.h"
#include "tests/actors/HeroTestFakes.h"
#include "tests/actors/enemies/EnemyTestSupport.h"
#include "tests/support/TestWorld.h"

namespace {

using Dunmarrow::Enemies::Enemy;
using Dunmarrow::Enemies::EnemyData;
using Dunmarrow::Hero::HeroBase;
using Dunmarrow::Hero::HeroStatSystem;

// A fighting actor that is not the main hero: a second thing for enemies to chase.
class ChaseMark : public HeroBase {
 public:
  bool IsWispActor() const override { return true; }
};

class AssistNotes : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    HeroStatSystem::ResetForTests();
    seer_ = enemy_test::MakeType("Slime");
    seer_->visionRange = 5;
    seer_->assistRange = 8;
    // Sees nothing itself, so its own search always sends it back to wandering.
    blind_ = enemy_test::MakeType("Mole");
    blind_->visionRange = 0.5f;
    blind_->assistRange = 8;
  }
  void TearDown() override {
    Enemy::CombatWisps = nullptr;
    TestWorld::TearDown();
    HeroStatSystem::ResetForTests();
  }
  engine::GameObject* MakeMark(engine::Vec2 at) {
    engine::ActivationBatch batch;
    auto* go = engine::GameObject::Create("Wisp");
    go->setPosition(at);
    go->AddComponent<engine::PathAgent>()->canMove = false;
    go->AddComponent<engine::PathDestinationSetter>();
    wisps_.push_back(go->AddComponent<ChaseMark>());
    Enemy::CombatWisps = [this]() -> const std::vector<HeroBase*>& { return wisps_; };
    return go;
  }
  static void Hold(const std::vector<Enemy*>& enemies) {
    for (Enemy* e : enemies) e->GetComponent<engine::PathAgent>()->canMove = false;
  }
  std::unique_ptr<EnemyData> seer_, blind_;
  std::vector<HeroBase*> wisps_;
};

// On a line: the hero at -3, senders A at 0 and C at (0, 1) see him, sender B at 14 sees the
// Wisp at 17; the blind ally R at 7 is within assist range of all three and updates after A
// and before B and C (creation order A, R, B, C). All search in the same frame.
TEST_F(AssistNotes, AnAllyEndsOnWhatTheLastCallerInTheFrameChases) {
  struct Case {
    const char* name;
    bool a, b, c;
    const char* ends;  // "hero", "wisp" or "wander"
  };
  const std::vector<Case> cases = {
      {"A alone: its own search sends it back", true, false, false, "wander"},
      {"A, then C after its own search", true, false, true, "hero"},
      {"A, then B with the Wisp", true, true, false, "wisp"},
      {"A, B, then C with the hero again", true, true, true, "hero"},
      {"B, then C", false, true, true, "hero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wisps_.clear();
    engine::Runtime::Reset();
    HeroStatSystem::ResetForTests();
    auto* hero = hero_test::MakeHero(nullptr, {-3, 0});
    hero->GetComponent<engine::PathAgent>()->canMove = false;
    engine::GameObject* wisp = MakeMark({17, 0});
    std::vector<Enemy*> all;
    if (c.a) all.push_back(enemy_test::MakeEnemy(seer_.get(), {0, 0}, "A"));
    Enemy* ally = enemy_test::MakeEnemy(blind_.get(), {7, 0}, "R");
    all.push_back(ally);
    if (c.b) all.push_back(enemy_test::MakeEnemy(seer_.get(), {14, 0}, "B"));
    if (c.c) all.push_back(enemy_test::MakeEnemy(seer_.get(), {0, 1}, "C"));
    Hold(all);
    Frames(1);
    for (Enemy* e : all) e->InitForSpawn();
    Frames(1);

    const std::string ends = c.ends;
    if (ends == "wander") {
      EXPECT_FALSE(ally->IsEngaged());
      EXPECT_EQ(ally->Destination(), ally->WanderTarget());
    } else {
      EXPECT_EQ(ally->Destination(), ends == "hero" ? hero->gameObject() : wisp);
    }
  }
}

TEST_F(AssistNotes, AnAllyTurnedAwayBetweenFramesHearsTheNextCall) {
  auto* hero = hero_test::MakeHero(nullptr, {-3, 0});
  hero->GetComponent<engine::PathAgent>()->canMove = false;
  Enemy* seer = enemy_test::MakeEnemy(seer_.get(), {0, 0}, "Seer");
  Enemy* ally = enemy_test::MakeEnemy(blind_.get(), {7, 0}, "Ally");
  Hold({seer, ally});
  Frames(1);
  for (Enemy* e : {seer, ally}) e->InitForSpawn();
  seer->targetUpdateInterval = 0.1f;
  ally->targetUpdateInterval = 100;  // searches once, in the first frame
  Seconds(0.25);
  ASSERT_EQ(ally->Destination(), hero->gameObject());

  auto* mark = engine::GameObject::Create("Mark");
  mark->setPosition({30, 0});
  ally->Setter()->SetTarget(mark);
  Seconds(0.15);  // the seer's next search and call
  EXPECT_EQ(ally->Destination(), hero->gameObject());
}

}  // namespace
