/*
 * Feeds small JSON texts to the quest loader and checks both the fields it fills and the messages
 * it returns. A missing field falls back to a default, while a field of the wrong kind makes the
 * load fail with the place of the mistake. The goal kinds are also checked in both directions
 * between number and name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "world/quests/QuestData.h"

using Dunmarrow::Quests::QuestData;
using Type = QuestData::RequirementType;

namespace {

// Only well-formed JSON reaches the loader, because the parser throws on a syntax error; the error
// text therefore describes wrong content, not wrong syntax.
bool Load(QuestData& q, const char* text, std::string& error) { return q.Load(nlohmann::json::parse(text), error); }

TEST(QuestDataLoad, AFileWithOnlyAnIdIsAQuestWithoutGoals) {
  QuestData q;
  std::string error;
  ASSERT_TRUE(Load(q, R"({"type": "QuestData", "questId": "Mildred"})", error)) << error;
  EXPECT_EQ(q.questId, "Mildred");
  EXPECT_TRUE(q.requirements.empty());
  EXPECT_TRUE(q.rewards.empty());
  EXPECT_TRUE(q.requiredQuests.empty());
  EXPECT_EQ(q.unlockBuffSlots, 0);
  EXPECT_FALSE(q.autoPin);
}

TEST(QuestDataLoad, ReadsGoalsRewardsAndGates) {
  QuestData q;
  std::string error;
  // A goal kind may be written as a name or as a number, and both forms are mixed here: 6 reads as
  // Meet. The second goal leaves out its amount and its auto-cast flag, so it shows the defaults 1
  // and true.
  ASSERT_TRUE(Load(q, R"({
    "questId": "Protect the Town", "questName": "Protect the Town", "npcId": "Farmers1",
    "requiredQuests": ["Good Boy"], "autoPin": true, "useN0ForPinnedNumbers": true,
    "requirements": [
      {"type": "Kill", "amount": 15, "enemies": ["Slime"], "killName": "slimes"},
      {"type": 6, "meetNpcId": "Witch1"},
      {"type": "BuffCast", "amount": 3, "buffs": ["Wisp Tasks"], "includeAutoCasts": false},
      {"type": "Resource", "resource": "Wheat", "amount": 20}
    ],
    "rewards": [{"resource": "Carrot", "amount": 5}],
    "unlockBuffSlots": 1, "unlockAutoBuffSlots": 2, "maxDistanceIncrease": 25.5,
    "disciplePercentReward": 0.01
  })", error)) << error;
  ASSERT_EQ(q.requirements.size(), 4u);
  EXPECT_EQ(q.requirements[0].type, Type::Kill);
  EXPECT_EQ(q.requirements[0].amount, 15);
  ASSERT_EQ(q.requirements[0].enemies.size(), 1u);
  EXPECT_EQ(q.requirements[0].enemies[0].name(), "Slime");
  EXPECT_EQ(q.requirements[1].type, Type::Meet);
  EXPECT_EQ(q.requirements[1].amount, 1);  // the default
  EXPECT_EQ(q.requirements[2].buffs, std::vector<std::string>{"Wisp Tasks"});
  EXPECT_FALSE(q.requirements[2].includeAutoCasts);
  EXPECT_TRUE(q.requirements[1].includeAutoCasts);
  EXPECT_EQ(q.requirements[3].resource.name(), "Wheat");
  ASSERT_EQ(q.rewards.size(), 1u);
  EXPECT_EQ(q.rewards[0].amount, 5);
  EXPECT_EQ(q.requiredQuests.at(0).name(), "Good Boy");
  EXPECT_EQ(q.unlockAutoBuffSlots, 2);
  EXPECT_FLOAT_EQ(q.maxDistanceIncrease, 25.5f);
  EXPECT_TRUE(q.HasRequirement(Type::Meet));
  EXPECT_FALSE(q.HasRequirement(Type::Instant));
}

// Positions count from 0, so the unknown kind in the second goal is reported at requirements[1].
// The number 11 is the first one past the known kinds 0 to 10.
TEST(QuestDataLoad, ABrokenGoalNamesItsPlace) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"requirements": [{"type": "Kill"}, {"type": "Dance"}]})", "requirements[1]: the goal kind \"Dance\" is unknown"},
      {R"({"requirements": [{"type": 11}]})", "requirements[0]: the field \"type\" names no goal kind"},
      {R"({"requirements": [{"amount": "ten"}]})", "requirements[0]: the field \"amount\" must be a whole number"},
      {R"({"rewards": [3]})", "rewards[0]: a reward must be an object"},
      {R"({"requirements": {"type": "Kill"}})", "the field \"requirements\" must be a list"},
  };
  for (const auto& c : cases) {
    QuestData q;
    std::string error;
    EXPECT_FALSE(Load(q, c.text, error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(QuestDataLoad, EveryKindNameRoundTrips) {
  for (int i = 0; i <= 10; ++i) {
    const auto type = static_cast<Type>(i);
    // ParseType returns an optional, so a name that fails to parse compares unequal and fails the
    // check. Names are case-sensitive: "Resource" is a kind, "resource" is not.
    EXPECT_EQ(QuestData::ParseType(QuestData::TypeName(type)), type);
  }
  EXPECT_FALSE(QuestData::ParseType("resource").has_value());
}

}  // namespace
