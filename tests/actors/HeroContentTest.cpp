/*
 * Loads the real content behind the hero and checks that it holds what the game code looks up by
 * name: the stat upgrades, the stats asset and the animator controller. Each test starts with
 * cleared sprites and freshly registered content types, and then reads assets through the content
 * database. A renamed or missing asset therefore fails here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentDatabase.h"
#include "engine/draw/Sprites.h"
#include "actors/hero/HeroStats.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/services/StatUpgrade.h"

namespace {

class HeroContent : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    // Both sets of types have to be registered before a test loads anything, as the loads below
    // ask for assets by type.
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
  void TearDown() override {
    engine::Sprites::Clear();
    TestWorld::TearDown();
  }
};

TEST_F(HeroContent, TheStatUpgradesExistWithSaneNumbers) {
  std::set<std::string> names;
  for (auto* u : engine::ContentDatabase::LoadAll<Dunmarrow::Upgrades::StatUpgrade>("Upgrades")) {
    names.insert(u->name);
    EXPECT_TRUE(std::isfinite(u->baseValue) && u->baseValue >= 0) << u->name;
    // A base of 0 is allowed, but every level must add something, so the increase has to be above
    // 0.
    EXPECT_TRUE(std::isfinite(u->statIncreasePerLevel) && u->statIncreasePerLevel > 0) << u->name;
  }
  // Compared as a whole set, so an additional name fails just as a missing one does.
  EXPECT_EQ(names, (std::set<std::string>{"Damage", "Attack Rate", "Defense", "Health", "Move Speed", "Regeneration",
                                          "Wisp Lifetime"}));
}

TEST_F(HeroContent, HeroStatsAsset) {
  auto* s = engine::ContentDatabase::LoadOne<Dunmarrow::Hero::HeroStats>("Hero/Hero Stats");
  ASSERT_NE(s, nullptr);
  EXPECT_GT(s->visionRange, 0);
  EXPECT_LE(s->visionRange, 50);
}

TEST_F(HeroContent, AnimatorHasEveryStateTriggerAndSprite) {
  auto* c = engine::ContentDatabase::LoadOne<engine::AnimatorController>("Animations/Hero");
  ASSERT_NE(c, nullptr);
  for (const char* state : {"Idle", "Walk", "Chopping", "Mining", "Fishing", "Water", "Loot", "Attack", "Hurt", "Dead"})
    EXPECT_GE(c->FindState(state), 0) << state;
  for (const char* p : {"MoveX", "MoveY", "MoveMagnitude", "StopChopping", "StopMining", "StopWatering",
                        "StopLooting", "CatchFish"})
    EXPECT_GE(c->FindParameter(p), 0) << p;
  for (const auto& st : c->states)
    for (const auto& clip : st.clips) {
      // An empty clip would slip through the loop below without a single check, so it is caught
      // here.
      EXPECT_FALSE(clip.frames.empty()) << st.name;
      for (const auto& f : clip.frames) EXPECT_NE(engine::Sprites::Get(f), nullptr) << st.name << ": " << f;
    }
  // Every work state can be left by its stop trigger.
  for (auto [state, trigger] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Chopping", "StopChopping"}, {"Mining", "StopMining"}, {"Water", "StopWatering"},
           {"Loot", "StopLooting"}, {"Fishing", "CatchFish"}}) {
    bool found = false;
    // Only the first condition of a transition is compared, so the trigger has to stand first
    // there. Fishing is left through CatchFish, the others through their own stop trigger.
    for (const auto& t : c->transitions)
      if (t.from == state && !t.conditions.empty() && t.conditions[0].parameter == trigger) found = true;
    EXPECT_TRUE(found) << state;
  }
}

}  // namespace
