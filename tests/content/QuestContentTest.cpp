/*
 * Checks the quests one by one and then as a whole line. The single checks cover ids, texts,
 * references and reward ranges, with the people named by quests looked up among the ids found in
 * the meeting assets. The wider checks ask whether the line as a whole uses the goal and reward
 * kinds, stays within the buff slot limit and can be played through from the start. Each test
 * loads the quests anew through the fixture.
 */
#include <set>
#include <string>

#include "content/ContentCheck.h"
#include "actors/enemies/EnemyData.h"
#include "progression/buffs/BuffRecipe.h"
#include "world/quests/QuestData.h"
#include "world/resources/Resource.h"
#include "world/tasks/kinds/MeetingData.h"

namespace {

using Dunmarrow::Quests::QuestData;
using Type = QuestData::RequirementType;

class QuestContent : public content_check::ContentCheck {
 protected:
  static std::vector<QuestData*> Quests() { return engine::ContentDatabase::LoadAll<QuestData>("Quests"); }
  // Gathers the ids a quest may name as a person. A set is used because only membership matters,
  // so several meetings with the same person count once.
  static std::set<std::string> PeopleMet() {
    std::set<std::string> ids;
    for (auto* m : engine::ContentDatabase::LoadAll<Dunmarrow::Tasks::MeetingData>("Meetings")) ids.insert(m->npcId);
    return ids;
  }
};

TEST_F(QuestContent, EveryQuestLoadsWithAUniqueIdAndReadableTexts) {
  const auto quests = Quests();
  // Compares loaded quests with the files in the folder, since a file that fails to load would
  // otherwise just be absent from the loops below.
  ASSERT_EQ(quests.size(), engine::ContentDatabase::FilePaths("Quests").size()) << "a quest file did not load";
  std::set<std::string> ids;
  for (const QuestData* q : quests) {
    EXPECT_FALSE(q->questId.empty()) << q->path;
    EXPECT_TRUE(ids.insert(q->questId).second) << q->path << ": the id \"" << q->questId << "\" is taken";
    EXPECT_FALSE(q->questName.empty()) << q->path;
    EXPECT_FALSE(q->description.empty()) << q->path;
    EXPECT_FALSE(q->rewardDescription.empty()) << q->path;
    EXPECT_FALSE(q->requirements.empty()) << q->path << ": a quest without goals is never ready";
  }
  // Other parts of the game name these.
  for (const char* id : {"Meeting Ivan", "Protect the Town", "The names Gill", "Mildred"})
    EXPECT_TRUE(ids.count(id)) << "no quest \"" << id << "\"";
}

TEST_F(QuestContent, GatesGoalsAndRewardsNameWhatExists) {
  const auto people = PeopleMet();
  for (const QuestData* q : Quests()) {
    const std::string where = q->path;
    // A quest may name nobody; only an id that is given must belong to someone with a meeting.
    if (!q->npcId.empty()) {
      EXPECT_TRUE(people.count(q->npcId)) << where << ": nobody is \"" << q->npcId << "\"";
    }
    for (const auto& pre : q->requiredQuests) {
      content_check::ExpectRef(pre, where + " requiredQuests", false);
      // Catches a loop of one quest with a clear message. Longer loops are found by the
      // reachability test below.
      EXPECT_NE(pre.get(), q) << where << " requires itself";
    }
    for (size_t i = 0; i < q->requirements.size(); ++i) {
      const auto& r = q->requirements[i];
      const std::string at = where + " requirements[" + std::to_string(i) + "]";
      if (r.type == Type::Resource) content_check::ExpectRef(r.resource, at, false);
      for (const auto& e : r.enemies) content_check::ExpectRef(e, at + " enemies", false);
      // Buff recipes are named by plain strings, not asset references, so they are looked up by
      // name here.
      for (const std::string& recipe : r.buffs)
        EXPECT_NE(engine::ContentDatabase::FindByName<Dunmarrow::Buffs::BuffRecipe>(recipe), nullptr)
            << at << ": no buff recipe \"" << recipe << "\"";
      if (r.type == Type::Meet) {
        EXPECT_TRUE(people.count(r.meetNpcId)) << at << ": nobody is \"" << r.meetNpcId << "\"";
      }
      // Instant and Meet goals are exempt from needing an amount; for the other types an amount of
      // 0 or less fails.
      if (r.type != Type::Instant && r.type != Type::Meet) {
        EXPECT_GT(r.amount, 0) << at << " can never be met";
      }
    }
    for (const auto& reward : q->rewards) {
      content_check::ExpectRef(reward.resource, where + " rewards", false);
      EXPECT_GT(reward.amount, 0) << where;
    }
    content_check::ExpectInRange(q->maxDistanceIncrease, 0, 10000, where + " maxDistanceIncrease");
    // This reward is a fraction, so 0.25 passes and 25 fails.
    content_check::ExpectInRange(q->disciplePercentReward, 0, 1, where + " disciplePercentReward");
    content_check::ExpectInRange(q->unlockBuffSlots, 0, 4, where + " unlockBuffSlots");
    content_check::ExpectInRange(q->unlockAutoBuffSlots, 0, 5, where + " unlockAutoBuffSlots");
  }
}

TEST_F(QuestContent, TheQuestLineUsesEveryGoalAndRewardKind) {
  // Gathers goal types over all quests, so it does not matter which quest uses a type, only that
  // eleven different ones occur.
  std::set<Type> kinds;
  bool resources = false, slots = false, autoSlots = false, distance = false, disciples = false;
  int buffSlots = 0;
  for (const QuestData* q : Quests()) {
    for (const auto& r : q->requirements) kinds.insert(r.type);
    resources |= !q->rewards.empty();
    slots |= q->unlockBuffSlots > 0;
    autoSlots |= q->unlockAutoBuffSlots > 0;
    distance |= q->maxDistanceIncrease > 0;
    disciples |= q->disciplePercentReward > 0;
    // Slots add up over the whole line: quests giving 1, 1 and 2 reach the limit of 4, although
    // each passes the single check on its own.
    buffSlots += q->unlockBuffSlots;
  }
  EXPECT_EQ(kinds.size(), 11u);
  EXPECT_TRUE(resources && slots && autoSlots && distance && disciples);
  EXPECT_LE(buffSlots, 4) << "one slot is open from the start, five at most";
}

TEST_F(QuestContent, EveryQuestCanBeReachedFromTheStart) {
  // Hand in whatever has its prerequisites done until nothing more opens: all must open, so no
  // prerequisite chain loops back on itself.
  const auto quests = Quests();
  // Holds the quests that can be finished so far. If C needs B, B needs A, and they are listed C,
  // B, A, the passes add A, then B, then C, and a fourth adds nothing and ends the loop.
  std::set<const QuestData*> done;
  for (bool grew = true; grew;) {
    grew = false;
    for (const QuestData* q : quests) {
      if (done.count(q)) continue;
      bool open = true;
      // A quest without prerequisites stays open here, which is what starts the chain. A
      // prerequisite that does not resolve is never in the set, so its quest stays closed.
      for (const auto& pre : q->requiredQuests) open = open && done.count(pre.get()) > 0;
      // Finished quests were skipped above, so this insert is always new and can only turn `grew`
      // to true. The set grows on each repeated pass, so the loop must end.
      if (open) grew = done.insert(q).second;
    }
  }
  for (const QuestData* q : quests) EXPECT_TRUE(done.count(q)) << q->path << " can never start";
}

}  // namespace
