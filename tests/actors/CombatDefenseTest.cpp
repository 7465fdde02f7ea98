/*
 * Pins down how defence reduces damage: a table of exact cases, then separate tests for tiny hits,
 * the overloads and non-finite input. The expected values fit damage * k / (k + defence), where k
 * is 25 unless a positive tuning replaces it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "actors/hero/Combat.h"

using Dunmarrow::Combat;

namespace {

struct DefenseCase {
  float damage, defense, tuning;  // tuning < 0: the two-argument form
  float expected;
};

class DefenseTable : public ::testing::TestWithParam<DefenseCase> {};

TEST_P(DefenseTable, OneFormula) {
  const auto& c = GetParam();
  // The sign of tuning picks the overload, so one table covers both.
  const float got = c.tuning < 0 ? Combat::ApplyDefense(c.damage, c.defense)
                                 : Combat::ApplyDefense(c.damage, c.defense, 0, c.tuning);
  EXPECT_FLOAT_EQ(got, c.expected) << "damage " << c.damage << " defence " << c.defense;
}

// Worked through: 10 * 25 / (25 + 75) = 2.5, and with tuning 75, 10 * 75 / (75 + 25) = 7.5.
// Negative damage is expected to give 0, not healing.
INSTANTIATE_TEST_SUITE_P(Cases, DefenseTable,
                         ::testing::Values(DefenseCase{10, 25, -1, 5},     // 25 halves
                                           DefenseCase{10, 75, -1, 2.5f},  // 75 quarters
                                           DefenseCase{10, 0, -1, 10},
                                           DefenseCase{10, -5, -1, 10},  // negative defence counts as 0
                                           DefenseCase{0, 0, -1, 0},
                                           DefenseCase{-3, 0, -1, 0},
                                           DefenseCase{-3, 25, -1, 0},
                                           DefenseCase{10, 25, 75, 7.5f},  // tuning replaces 25
                                           DefenseCase{10, 25, 0, 5},      // tuning 0 falls back to 25
                                           DefenseCase{10, 25, -7, 5}));

// Guards against rounding or a cutoff that would make a heavily defended target immune.
TEST(Defense, PositiveHitNeverDropsToZero) {
  EXPECT_GT(Combat::ApplyDefense(1, 1e6f), 0.0f);
  EXPECT_GT(Combat::ApplyDefense(0.001f, 1e4f), 0.0f);
}

// The 99 in third place must have no effect when a tuning follows it.
TEST(Defense, TuningFormsAgree) {
  EXPECT_FLOAT_EQ(Combat::ApplyDefense(12, 30, 40.0f), Combat::ApplyDefense(12, 30, 99, 40.0f));
}

// NaN is unequal to itself, so these checks also fail if NaN comes out. A NaN defence leaves the
// damage whole; an infinite one is the case where a positive hit does reach 0.
TEST(Defense, NonFiniteInputsGiveNoNonsense) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Combat::ApplyDefense(nan, 10), 0.0f);
  EXPECT_EQ(Combat::ApplyDefense(10, nan), 10.0f);
  EXPECT_EQ(Combat::ApplyDefense(10, inf), 0.0f);
}

}  // namespace
