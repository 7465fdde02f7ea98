/*
 * These cases check the plain arithmetic and text rules of enemies without building a world: level
 * by distance, strength by level, spawn weight, loading from JSON, labels and kill rewards. Level
 * and kill rules are tables, where a row holds the input and the expected result; the rest are
 * single cases on an EnemyData made on the spot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actors/enemies/EnemyData.h"
#include "actors/enemies/EnemyKillTracker.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/Health.h"

namespace {

using Dunmarrow::Enemies::EnemyData;
constexpr float kInf = std::numeric_limits<float>::infinity();

struct LevelCase {
  float step;
  float x;
  int level;
};

class EnemyLevel : public ::testing::TestWithParam<LevelCase> {};

// The level is 1 plus the number of whole steps walked, and never below 1: with a step of 100, x =
// 250 gives 3.
TEST_P(EnemyLevel, ByDistance) {
  EnemyData d;
  d.distancePerLevel = GetParam().step;
  EXPECT_EQ(d.GetLevel(GetParam().x), GetParam().level) << "step " << GetParam().step << " x " << GetParam().x;
}

// The rows cover both sides of a step, 99.9 and 100, and then the odd input. A step that is zero,
// negative or infinite gives level 1, and so does an x that is not a number. The last row divides
// 1e30 by 1e-30, which is too big for a float, and must end at the largest int.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyLevel,
                         ::testing::Values(LevelCase{100, -5, 1}, LevelCase{100, 0, 1}, LevelCase{100, 99.9f, 1},
                                           LevelCase{100, 100, 2}, LevelCase{100, 250, 3}, LevelCase{0, 500, 1},
                                           LevelCase{kInf, 500, 1}, LevelCase{-10, 500, 1},
                                           LevelCase{100, std::nanf(""), 1}, LevelCase{1e-30f, 1e30f, 2147483647}));

TEST(EnemyData, StrengthGrowsPerLevel) {
  EnemyData d;
  d.maxHealth = 10;
  d.healthPerLevel = 4;
  d.damage = 1;
  d.damagePerLevel = 0.5f;
  d.defense = 2;
  d.defensePerLevel = 0.25f;
  // Growth counts from the first level on: 10 + 4 x 1 = 14 at level 1, and damage at level 3 is 1
  // + 0.5 x 3 = 2.5.
  EXPECT_EQ(d.GetMaxHealthForLevel(1), 14);
  EXPECT_FLOAT_EQ(d.GetDamageForLevel(3), 2.5f);
  EXPECT_FLOAT_EQ(d.GetDefenseForLevel(4), 3);
  // A far level saturates instead of wrapping into a negative pool.
  d.healthPerLevel = 1000000;
  EXPECT_GT(d.GetMaxHealthForLevel(1000000), 0);
}

// Both ends of the window belong to it, so 100 and 300 count while 99.9 and 300.1 do not. A
// negative weight counts as 0.
TEST(EnemyData, WeightNeedsTemplateAndWindow) {
  EnemyData d;
  d.minX = 100;
  d.maxX = 300;
  d.weight = 2;
  EXPECT_EQ(d.GetWeight(200), 0) << "no template";
  d.prefab = "Slime";
  EXPECT_EQ(d.GetWeight(99.9f), 0);
  EXPECT_EQ(d.GetWeight(100), 2);
  EXPECT_EQ(d.GetWeight(300), 2);
  EXPECT_EQ(d.GetWeight(300.1f), 0);
  d.weight = -1;
  EXPECT_EQ(d.GetWeight(200), 0);
}

TEST(EnemyData, BrokenFieldIsReportedByName) {
  EnemyData d;
  std::string error;
  EXPECT_FALSE(d.Load(nlohmann::json{{"maxHealth", "lots"}}, error));
  EXPECT_NE(error.find("maxHealth"), std::string::npos);
  EnemyData ok;
  error.clear();
  // A null maxX is accepted and leaves the window open to infinity; fields that are not given keep
  // their defaults.
  ASSERT_TRUE(ok.Load(nlohmann::json{{"enemyName", "Slime"}, {"maxX", nullptr}}, error)) << error;
  EXPECT_TRUE(std::isinf(ok.maxX));
  EXPECT_TRUE(std::isinf(ok.distancePerLevel));
  EXPECT_EQ(ok.maxHealth, 10);
}

TEST(EnemyTexts, LevelLabel) {
  using Dunmarrow::Enemies::Enemy;
  EXPECT_EQ(Enemy::FormatLevelText("Slime", 1), "Slime Lvl 1");
  EXPECT_EQ(Enemy::FormatLevelText("", 7), "Lvl 7");
}

// Health is rounded down, 9.7 to 9, except that anything above 0 but below 1 shows as 1.
TEST(EnemyTexts, HealthLabel) {
  using Dunmarrow::Enemies::Health;
  EXPECT_EQ(Health::FormatLabel(0.4f, 10), "1 / 10") << "a sliver still reads as alive";
  EXPECT_EQ(Health::FormatLabel(0, 10), "0 / 10");
  EXPECT_EQ(Health::FormatLabel(9.7f, 10), "9 / 10");
  EXPECT_EQ(Health::FormatLabel(10, 10), "10 / 10");
}

struct KillCase {
  double kills;
  int level;
  float multiplier;
};

class KillReveal : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillReveal, LevelAndMultiplier) {
  using Dunmarrow::Stats::EnemyKillTracker;
  const int level = EnemyKillTracker::RevealLevelFor(GetParam().kills);
  EXPECT_EQ(level, GetParam().level) << GetParam().kills;
  EXPECT_FLOAT_EQ(EnemyKillTracker::DamageMultiplierFor(level), GetParam().multiplier) << GetParam().kills;
}

// A level starts exactly at its kill count, so 9 and 24999 still get the lower one. The multiplier
// grows by 0.25 a level up to level 4 and by 0.5 after that.
INSTANTIATE_TEST_SUITE_P(Cases, KillReveal,
                         ::testing::Values(KillCase{0, 0, 1}, KillCase{9, 0, 1}, KillCase{10, 1, 1.25f},
                                           KillCase{100, 2, 1.5f}, KillCase{1000, 3, 1.75f},
                                           KillCase{10000, 4, 2}, KillCase{24999, 4, 2}, KillCase{25000, 5, 2.5f},
                                           KillCase{100000, 6, 3}));

}  // namespace
