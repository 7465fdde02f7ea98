/*
 * Checks which drops a table yields by scripting each random draw. A roll first picks one entry by
 * weight and draws its count, then goes through the extra chances, where each pass costs one draw
 * for the chance and two more for pick and count. A picked entry leaves the pool. Since the helper
 * compares the number of draws as well as the results, a change in the order or number of draws
 * breaks these tests even when the drops look right.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "world/resources/InventoryTestSupport.h"
#include "world/resources/DropResolver.h"

using namespace inventory_test;
using Dunmarrow::Upgrades::DropResolver;
using Dunmarrow::Upgrades::ResourceDrop;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A scripted source that records how many draws were taken.
struct Script {
  std::deque<float> values;
  int used = 0;
  // The returned function holds a pointer to this object, so the script must stay alive and in
  // place while the resolver draws from it; Roll keeps it in a fixture member for that reason.
  std::function<float()> fn() {
    return [this] {
      ++used;
      if (values.empty()) {
        // Running out of values fails the test but still returns a number, so the roll can finish
        // and the test can report its result.
        ADD_FAILURE() << "more draws than scripted";
        return 0.5f;
      }
      float v = values.front();
      values.pop_front();
      return v;
    };
  }
};

ResourceDrop Drop(const std::string& resource, int least = 1, int most = 1, float weight = 1) {
  ResourceDrop d;
  d.resource.set(resource);
  d.dropRange = {least, most};
  d.weight = weight;
  return d;
}

// Turns results into texts such as "Oak Log x2", so one comparison covers resource, count and
// order.
std::vector<std::string> Names(const std::vector<DropResolver::DropResult>& out) {
  std::vector<std::string> names;
  for (const auto& r : out) names.push_back((r.resource ? r.resource->name : "?") + " x" + std::to_string(r.count));
  return names;
}

class DropResolverTest : public InventoryWorld {
 protected:
  void SetUp() override {
    InventoryWorld::SetUp();
    // The root holds the save in which the quest check finds its records.
    MakeRoot();
  }
  std::vector<std::string> Roll(const std::vector<ResourceDrop>& drops, const std::vector<float>& chances,
                                std::initializer_list<float> draws, float x = 0, bool ignoreQuest = false) {
    script = Script{{draws.begin(), draws.end()}, 0};
    auto out = DropResolver::RollDrops(drops, chances, x, ignoreQuest, script.fn());
    // Values left over mean the resolver stopped earlier than expected, which the list of drops
    // alone might not show.
    EXPECT_TRUE(script.values.empty()) << script.values.size() << " draws left";
    return Names(out);
  }
  Script script;
};

using V = std::vector<std::string>;

TEST_F(DropResolverTest, NothingEligibleGivesNothingAndDrawsNothing) {
  ResourceDrop noResource = Drop("");
  ResourceDrop unknown = Drop("Dragon Scale");
  ResourceDrop weightless = Drop("Oak Log", 1, 1, 0);
  ResourceDrop negative = Drop("Oak Log", 1, 1, -2);
  ResourceDrop nanWeight = Drop("Oak Log", 1, 1, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Roll({}, {1, 1}, {}), V{});
  EXPECT_EQ(Roll({noResource, unknown, weightless, negative, nanWeight}, {1}, {}), V{});
  EXPECT_TRUE(DropResolver::RollDrops({}, {}, 0, false).empty());
}

TEST_F(DropResolverTest, ASingleEntryDropsOnceWhateverTheChances) {
  // The two draws are pick and count. The pool is empty after that, so the three sure chances cost
  // no draw.
  EXPECT_EQ(Roll({Drop("Oak Log")}, {1, 1, 1}, {0.3f, 0.0f}), V{"Oak Log x1"});
}

TEST_F(DropResolverTest, ExtraChancesStopAtTheFirstFailure) {
  std::vector<ResourceDrop> table = {Drop("Oak Log"), Drop("Slime"), Drop("Copper Ore")};
  // Sure drop (pick, count), chance 1 passes (chance, pick, count), chance 0 fails even on a draw
  // of exactly 0, and the last chance is never drawn.
  EXPECT_EQ(Roll(table, {1, 0, 1}, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}), (V{"Oak Log x1", "Slime x1"}));
  // Chances outside 0..1: above 1 counts as 1, below 0 as 0.
  EXPECT_EQ(Roll(table, {5, -1}, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}), (V{"Oak Log x1", "Slime x1"}));
  // A chance passes when the draw is not above it: at 0.5 a draw of 0.51 fails and a draw of 0.5
  // passes. A chance that is not a number still takes its draw and then fails.
  EXPECT_EQ(Roll(table, {0.5f}, {0.0f, 0.0f, 0.51f}), V{"Oak Log x1"});
  EXPECT_EQ(Roll(table, {0.5f}, {0.0f, 0.0f, 0.5f, 0.0f, 0.0f}), (V{"Oak Log x1", "Slime x1"}));
  EXPECT_EQ(Roll(table, {std::numeric_limits<float>::quiet_NaN()}, {0.0f, 0.0f, 0.0f}), V{"Oak Log x1"});
}

TEST_F(DropResolverTest, TheWalkEndsWhenThePoolIsEmpty) {
  std::vector<ResourceDrop> table = {Drop("Oak Log"), Drop("Slime")};
  EXPECT_EQ(Roll(table, {1, 1, 1}, {0.0f, 0.0f, 1.0f, 0.0f, 0.0f}), (V{"Oak Log x1", "Slime x1"}));
}

TEST_F(DropResolverTest, EntriesOfOneResourceCanBothDrop) {
  std::vector<ResourceDrop> table = {Drop("Oak Log", 1, 1), Drop("Oak Log", 2, 2)};
  EXPECT_EQ(Roll(table, {1}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}), (V{"Oak Log x1", "Oak Log x2"}));
}

TEST_F(DropResolverTest, PickFollowsTheWeights) {
  struct Case {
    float draw;
    const char* picked;
  } cases[] = {{0.0f, "Oak Log x1"}, {0.25f, "Oak Log x1"}, {0.26f, "Slime x1"}, {1.0f, "Slime x1"}};
  // The weights 1 and 3 add up to 4. A draw of 0.25 lands on 1.0, the inclusive end of the first
  // entry, while 0.26 lands on 1.04 in the second. A draw of 1.0 must still find the last entry.
  std::vector<ResourceDrop> table = {Drop("Oak Log", 1, 1, 1), Drop("Slime", 1, 1, 3)};
  for (const auto& c : cases) EXPECT_EQ(Roll(table, {}, {c.draw, 0.0f}), V{c.picked}) << c.draw;
  // A huge weight wins nearly every draw instead of overflowing the total.
  std::vector<ResourceDrop> huge = {Drop("Oak Log"), Drop("Slime", 1, 1, kInf), Drop("Copper Ore")};
  EXPECT_EQ(Roll(huge, {}, {0.5f, 0.0f}), V{"Slime x1"});
  EXPECT_EQ(Roll(huge, {}, {0.0f, 0.0f}), V{"Oak Log x1"});
}

TEST_F(DropResolverTest, CountsFavourTheLowEndAndStayInRange) {
  struct Case {
    int least, most;
    float draw;
    int count;  // 0: nothing appended
  } cases[] = {
      {1, 3, 0.0f, 1},   {1, 3, 0.57f, 1},  {1, 3, 0.58f, 2}, {1, 3, 0.82f, 3}, {1, 3, 1.0f, 3},
      {0, 0, 0.7f, 0},   {5, 2, 0.0f, 5},   {5, 2, 1.0f, 5},  {-3, 2, 0.0f, 0}, {-3, 2, 1.0f, 2},
      {4, 4, 0.5f, 4},   {0, std::numeric_limits<int>::max(), 1.0f, std::numeric_limits<int>::max()},
      {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 1.0f, 0},
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0.0f, std::numeric_limits<int>::max()},
  };
  // The borders for 1 to 3 fit a squared draw times the 3 possible counts: 0.57 gives 0.97 and
  // stays at 1, 0.58 gives 1.01 and yields 2, 0.82 gives 2.02 and yields 3. A reversed range gives
  // its first number, negative counts become 0, and the extreme ranges guard against integer
  // overflow.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.least) + ".." + std::to_string(c.most) + " r=" + std::to_string(c.draw));
    EXPECT_EQ(DropResolver::RollCount({c.least, c.most}, c.draw), c.count);
    V expected = c.count > 0 ? V{"Oak Log x" + std::to_string(c.count)} : V{};
    EXPECT_EQ(Roll({Drop("Oak Log", c.least, c.most)}, {}, {0.0f, c.draw}), expected);
  }
  EXPECT_EQ(DropResolver::RollCount({1, 3}, std::numeric_limits<float>::quiet_NaN()), 1);
}

TEST_F(DropResolverTest, AnEmptyCountStillUsesUpItsEntry) {
  std::vector<ResourceDrop> table = {Drop("Oak Log", 0, 0), Drop("Slime")};
  // Both table entries would match a pick draw of 0, so getting the Slime second proves that the
  // empty Oak Log entry has left the pool.
  EXPECT_EQ(Roll(table, {1}, {0.0f, 0.5f, 0.0f, 0.0f, 0.0f}), V{"Slime x1"});
}

TEST_F(DropResolverTest, TheXBandIncludesBothEnds) {
  ResourceDrop d = Drop("Oak Log");
  d.minX = 10;
  d.maxX = 50;
  struct Case {
    float x;
    bool drops;
  } cases[] = {{9.99f, false}, {10.0f, true}, {30.0f, true}, {50.0f, true}, {50.01f, false}};
  for (const auto& c : cases) {
    // Outside the band no draws are scripted, so even a single draw for an ineligible entry would
    // fail the test.
    auto out = c.drops ? Roll({d}, {}, {0.0f, 0.0f}, c.x) : Roll({d}, {}, {}, c.x);
    EXPECT_EQ(out.size(), c.drops ? 1u : 0u) << c.x;
  }
  // Salvage rolls at x 0 and ignores quests: the band still applies.
  EXPECT_TRUE(Roll({d}, {}, {}, 0, true).empty());
}

TEST_F(DropResolverTest, QuestGatedEntriesWaitForTheQuest) {
  ResourceDrop gated = Drop("Slime");
  gated.requiredQuest.set("Witch1");
  std::vector<ResourceDrop> table = {gated};
  EXPECT_EQ(Roll(table, {}, {}), V{});
  EXPECT_EQ(Roll(table, {}, {0.0f, 0.0f}, 0, true), V{"Slime x1"});
  GameData::QuestRecord done;
  // The drop names the quest by its asset, Witch1, but the save keys its record by the quest id,
  // witch_1. The resolver has to go through the asset to find it.
  done.Completed = true;
  (*Save().Quests)["witch_1"] = done;
  EXPECT_EQ(Roll(table, {}, {0.0f, 0.0f}), V{"Slime x1"});
}

TEST_F(DropResolverTest, WithoutASourceTheEngineRandomIsUsed) {
  std::vector<ResourceDrop> table = {Drop("Oak Log", 1, 3), Drop("Slime", 1, 3)};
  // In order: 1.0 picks the last entry, 1.0 gives its highest count of 3, 0.2 passes the 0.5
  // chance, 0.0 picks what remains and 0.0 gives the lowest count.
  engine::Random::Script({1.0f, 1.0f, 0.2f, 0.0f, 0.0f});
  auto out = DropResolver::RollDrops(table, std::vector<float>{0.5f}, 0, false);
  EXPECT_EQ(Names(out), (V{"Slime x3", "Oak Log x1"}));
}

}  // namespace
