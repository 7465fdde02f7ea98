/*
 * Moves, disables and destroys colliders around a trigger box and compares the enter and exit
 * hooks with an expected log. A recorder component writes each hook as text through a shared
 * pointer into the fixture's log, and each check drains that log. New overlaps are found when a
 * frame runs, while switching a collider off reports the exit immediately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/ITriggerHandler2D.h"
#include "engine/physics/Physics2D.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Components are created by type alone, so the recorder reaches the current fixture's log through
// this pointer. It must be set before any hook can fire.
std::vector<std::string>* gLog = nullptr;

// Writes "<own object> enter|exit <other object>" for every hook it hears.
class Recorder : public Component, public ITriggerHandler2D {
 public:
  // Runs after the enter line is written, so whatever it causes is logged behind that line.
  std::function<void(Collider2D*)> onEnter;
  void OnTriggerEnter2D(Collider2D* other) override {
    gLog->push_back(gameObject()->name() + " enter " + other->gameObject()->name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D* other) override {
    gLog->push_back(gameObject()->name() + " exit " + other->gameObject()->name());
  }
};

class PhysicsTriggerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    gLog = &log_;
    zone_ = GameObject::Create("zone");
    // Covers -2 to 2 on both axes; the hero starts at x 10, well outside.
    auto* box = zone_->AddComponent<BoxCollider2D>(Vec2{4, 4});
    box->isTrigger = true;
    zone_->AddComponent<Recorder>();
    hero_ = GameObject::Create("hero");
    hero_->setPosition({10, 0});
    hero_->AddComponent<CircleCollider2D>(0.5f);
  }
  void TearDown() override {
    // Goes first so that hooks sent while the world comes down still find a log to write to.
    TestWorld::TearDown();
    gLog = nullptr;
  }
  // Empties the log as it reads, so each check sees just the hooks since the one before.
  std::vector<std::string> Take() {
    auto out = log_;
    log_.clear();
    return out;
  }
  std::vector<std::string> log_;
  GameObject* zone_ = nullptr;
  GameObject* hero_ = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(PhysicsTriggerTest, EnterOnceWhileInsideThenExit) {
  Frames(1);
  EXPECT_TRUE(Take().empty());
  // The circle's left side is at 2.4 - 0.5 = 1.9, just within the box edge at 2.
  hero_->setPosition({2.4f, 0});  // the circle reaches the box edge
  Frames(1);
  EXPECT_EQ(Take(), Log{"zone enter hero"});
  hero_->setPosition({0, 0});
  Frames(3);
  EXPECT_TRUE(Take().empty());
  hero_->setPosition({3, 0});
  Frames(1);
  EXPECT_EQ(Take(), Log{"zone exit hero"});
}

TEST_F(PhysicsTriggerTest, BothObjectsHearTheHooks) {
  hero_->AddComponent<Recorder>();
  hero_->setPosition({0, 0});
  Frames(1);
  EXPECT_EQ(Take(), (Log{"zone enter hero", "hero enter zone"}));
}

TEST_F(PhysicsTriggerTest, SwitchingOffInsideSendsExitAtOnce) {
  hero_->setPosition({0, 0});
  Frames(1);
  Take();
  hero_->GetComponent<CircleCollider2D>()->setEnabled(false);
  // No frame has run since the collider was disabled. The frame after it must not repeat the exit.
  EXPECT_EQ(Take(), Log{"zone exit hero"});
  Frames(1);
  EXPECT_TRUE(Take().empty());
  hero_->GetComponent<CircleCollider2D>()->setEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), Log{"zone enter hero"});
  hero_->SetActive(false);
  EXPECT_EQ(Take(), Log{"zone exit hero"});
}

TEST_F(PhysicsTriggerTest, DestroyedVisitorLeavesWithoutDanglingCalls) {
  hero_->AddComponent<Recorder>();
  hero_->setPosition({0, 0});
  Frames(1);
  Take();
  Destroy(hero_);
  // Destruction waits for the frame, so the exit arrives during it.
  Frames(1);
  // The zone hears the exit; the doomed hero hears nothing more.
  EXPECT_EQ(Take(), Log{"zone exit hero"});
  EXPECT_EQ(Physics2D::triggerPairCount(), 0u);
  Frames(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTriggerTest, CollidersOfOneObjectIgnoreEachOther) {
  // Lies fully inside the zone's trigger box, yet two colliders of one object form no pair.
  zone_->AddComponent<CircleCollider2D>(1.0f);
  Frames(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTriggerTest, OverlappingTriggersMakeOnePair) {
  GameObject* other = GameObject::Create("other");
  auto* c = other->AddComponent<CircleCollider2D>(1.0f);
  c->isTrigger = true;
  other->AddComponent<Recorder>();
  Frames(1);
  // Each side hears the overlap once, although both colliders are triggers.
  EXPECT_EQ(Take(), (Log{"zone enter other", "other enter zone"}));
  EXPECT_EQ(Physics2D::triggerPairCount(), 1u);
}

TEST_F(PhysicsTriggerTest, HookThatSwitchesTheOtherOffIsSafe) {
  // Deactivates the visitor while its enter hook is still running. The exit follows within the
  // same frame, and the pair must not be reported again.
  zone_->GetComponent<Recorder>()->onEnter = [](Collider2D* other) { other->gameObject()->SetActive(false); };
  hero_->setPosition({0, 0});
  Frames(1);
  EXPECT_EQ(Take(), (Log{"zone enter hero", "zone exit hero"}));
  Frames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTriggerTest, RuntimeResetWithPairsAlive) {
  hero_->setPosition({0, 0});
  Frames(1);
  ASSERT_EQ(Physics2D::triggerPairCount(), 1u);
  Take();
  engine::Runtime::Reset();
  EXPECT_EQ(Physics2D::triggerPairCount(), 0u);
  // Reset drops live pairs silently: no exit hook is sent.
  EXPECT_TRUE(Take().empty());
  // The new runtime's frames run the trigger pass too.
  GameObject* a = GameObject::Create("a");
  a->AddComponent<CircleCollider2D>(1.0f)->isTrigger = true;
  a->AddComponent<Recorder>();
  GameObject::Create("b")->AddComponent<CircleCollider2D>(1.0f);
  Frames(1);
  // Just one line, because b has no recorder.
  EXPECT_EQ(Take(), Log{"a enter b"});
}

}  // namespace
