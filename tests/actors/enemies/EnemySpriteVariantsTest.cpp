/*
 * A table of variant picks is run with scripted random values, so each row has one certain result.
 * When both kinds of variant are present, the first draw chooses between the plain and the
 * weighted section and the second picks within it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "actors/enemies/EnemySpriteVariants.h"

namespace {

using Dunmarrow::Enemies::EnemySpriteVariants;
using W = EnemySpriteVariants::Weighted;

struct PickCase {
  const char* what;
  std::vector<std::string> plain;
  std::vector<W> weighted;
  float section;
  std::vector<float> draws;  // the random values the pick takes, in order (at most two)
  std::string picked;
};

// Worked rows: three plain names and a draw of 0.5 give 1.5, so index 1, "b". Weights 1 and 3 sum
// to 4, so 0.5 gives r = 2, which x at 1 misses and y at 4 reaches.
TEST(EnemySpriteVariants, PicksPlainAndWeightedVariants) {
  const PickCase cases[] = {
      {"nothing to pick", {}, {}, 1, {}, ""},
      {"plain ones are equally likely", {"a", "b", "c"}, {}, 1, {0.5f}, "b"},
      {"empty plain entries are dropped", {"", "a"}, {}, 1, {0.99f}, "a"},
      {"the plain section wins when s >= (s + W) x u", {"a"}, {{"g", 1}}, 1, {0.5f, 0.0f}, "a"},
      {"else the weighted section", {"a"}, {{"g", 1}}, 1, {0.51f, 0.3f}, "g"},
      {"a section weight of 0 still wins on u = 0", {"a"}, {{"g", 1}}, 0, {0.0f, 0.0f}, "a"},
      {"a negative section weight counts as 0", {"a"}, {{"g", 1}}, -3, {0.1f, 0.5f}, "g"},
      {"weighted only: first entry whose running sum reaches r", {}, {{"x", 1}, {"y", 3}}, 1, {0.5f}, "y"},
      {"r on a boundary takes the earlier entry", {}, {{"x", 1}, {"y", 3}}, 1, {0.25f}, "x"},
      {"entries without an asset or weight are dropped", {}, {{"", 5}, {"z", 0}, {"g", 2}}, 1, {1.0f}, "g"},
      {"only dropped weighted entries leave the plain ones", {"a", "b"}, {{"z", 0}}, 1, {0.9f}, "b"},
      {"nothing left at all", {""}, {{"z", -1}}, 1, {}, ""},
  };
  for (const PickCase& c : cases) {
    // Values left over from the row before would shift the draws of this one.
    engine::Random::ClearScript();
    if (c.draws.size() == 1) engine::Random::Script({c.draws[0]});
    if (c.draws.size() == 2) engine::Random::Script({c.draws[0], c.draws[1]});
    EXPECT_EQ(EnemySpriteVariants::Pick(c.plain, c.weighted, c.section), c.picked) << c.what;
  }
  // The script is shared by the whole process, so it must not reach later tests.
  engine::Random::ClearScript();
}

}  // namespace
