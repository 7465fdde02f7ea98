/*
 * Checks the meeting content that ships with the game against the code that loads it and builds
 * people from it. The fixture points the content database at its root and registers the world and
 * actor types, after which the tests look meetings up by name or load whole folders. One group
 * follows a meeting outwards, into the prefab built from it and the map recipes that place it. The
 * other feeds small JSON snippets straight to Load and Validate: Load refuses a value of the wrong
 * shape, while Validate reports content that parses but could not be played.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/draw/Sprites.h"
#include "support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/MapGenerationConfig.h"
#include "world/tasks/kinds/MeetingData.h"
#include "world/tasks/kinds/MeetingTemplates.h"
#include "world/tasks/kinds/TalkToNpcTask.h"

namespace {

using Dunmarrow::MapGeneration::MapGenerationConfig;
using Dunmarrow::Tasks::MeetingData;
using Dunmarrow::Tasks::MeetingTemplates;
using Dunmarrow::Tasks::TalkToNpcTask;

class MeetingContentTest : public testing_support::TestWorld {
 protected:
  // The lookups in the test bodies need the content types registered first, so a new test that
  // reads content should derive from this fixture.
  void SetUp() override {
    TestWorld::SetUp();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
};

struct Person {
  const char* id;
  const char* portrait;
};

TEST_F(MeetingContentTest, ThePeopleTheLaterStoriesNameAreThere) {
  const Person people[] = {{"Witch1", "portraits:witch"},
                           {"Ivan1", "portraits:ivan"},
                           {"Farmers1", "portraits:farmer_a"},
                           {"Barkley1", "portraits:barkley"},
                           {"OldTimer1", "portraits:old_timer"}};
  for (const Person& p : people) {
    const MeetingData* m = engine::ContentDatabase::FindByName<MeetingData>(p.id);
    // A fatal check, because the lines below dereference the meeting.
    ASSERT_NE(m, nullptr) << p.id;
    EXPECT_EQ(m->npcId, p.id);
    EXPECT_EQ(m->portrait, p.portrait);
    EXPECT_GE(m->lines.size(), 2u) << p.id;
    // Validate returns a list, and each entry becomes its own failure, so one run shows every
    // problem of a meeting.
    for (const std::string& problem : m->Validate()) ADD_FAILURE() << problem;
  }
}

TEST_F(MeetingContentTest, EachMeetingBuildsAPersonWithAnIdleAndTheMeetingTask) {
  for (MeetingData* m : engine::ContentDatabase::LoadAll<MeetingData>("Meetings")) {
    const engine::Prefab* prefab = MeetingTemplates::Find(m->name);
    ASSERT_NE(prefab, nullptr) << m->name;
    engine::GameObject* go = engine::Instantiate(*prefab);
    go->SetActive(true);
    auto* task = go->GetComponent<TalkToNpcTask>();
    ASSERT_NE(task, nullptr) << m->name;
    EXPECT_EQ(task->npcId, m->npcId);
    EXPECT_EQ(task->lines, m->lines);
    EXPECT_NE(task->npcSprite, nullptr);
    EXPECT_NE(task->meetingPrefab, nullptr);
    auto* animator = go->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr) << m->name;
    // No frame has run since activation, so the first idle frame has to be showing as soon as the
    // person becomes active.
    EXPECT_EQ(animator->CurrentSprite(), m->idleFrames.front());
    // One renderer for the person plus one per companion: Farmers1 has one companion, so two are
    // expected.
    EXPECT_EQ(go->GetComponentsInChildren<engine::SpriteRenderer>().size(), 1 + m->companions.size());
  }
  EXPECT_EQ(engine::ContentDatabase::FindByName<MeetingData>("Farmers1")->companions.size(), 1u) << "Tilly and Bram";
}

TEST_F(MeetingContentTest, EveryMeetingARecipeNamesHasItsTemplateAndId) {
  std::set<std::string> placed;
  for (MapGenerationConfig* map : engine::ContentDatabase::LoadAll<MapGenerationConfig>("Maps")) {
    for (const auto& entry : map->taskGeneratorSettings.npcTasks) {
      // The recipe's prefab text is used as the meeting's name, so renaming a meeting means
      // changing the map entries that refer to it.
      const MeetingData* m = engine::ContentDatabase::FindByName<MeetingData>(entry.prefab);
      ASSERT_NE(m, nullptr) << map->name << ": \"" << entry.prefab << "\" is no meeting";
      EXPECT_EQ(entry.id, m->npcId) << map->name << ": the entry's id records the meeting";
      EXPECT_GE(entry.localX, map->taskGeneratorSettings.minX) << map->name << " " << entry.id;
      // A set, so a person placed on several maps counts once. The comparison at the end fails for
      // a person no map places and equally for one missing from the expected list.
      placed.insert(entry.id);
    }
  }
  EXPECT_EQ(placed, (std::set<std::string>{"Witch1", "Ivan1", "Farmers1", "Barkley1", "OldTimer1"}))
      << "every person can be met on some map";
}

struct BrokenCase {
  const char* json;
  const char* fragment;
};

class BrokenMeetingTest : public MeetingContentTest, public ::testing::WithParamInterface<BrokenCase> {};

// Load has to fail and its error has to name the offending field. The fragments include the JSON
// quotes around the key. Companions are counted from one: the bad entry in [3] sits at index 0 and
// is reported as "companion 1".
TEST_P(BrokenMeetingTest, ABrokenFieldIsNamed) {
  MeetingData m;
  m.name = "Broken";
  std::string error;
  EXPECT_FALSE(m.Load(nlohmann::json::parse(GetParam().json), error));
  EXPECT_NE(error.find(GetParam().fragment), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Fields, BrokenMeetingTest,
                         ::testing::Values(BrokenCase{R"({"lines": "hello"})", "\"lines\""},
                                           BrokenCase{R"({"npcId": 7})", "\"npcId\""},
                                           BrokenCase{R"({"chatPoint": [1]})", "\"chatPoint\""},
                                           BrokenCase{R"({"idleFps": 0})", "\"idleFps\""},
                                           BrokenCase{R"({"companions": [3]})", "companion 1"}));

// Leaving out the idle frames and lines is no load error, hence the ASSERT_TRUE on Load. The gaps,
// and a portrait that cannot be found, come out of Validate instead.
TEST_F(MeetingContentTest, AMeetingThatSaysNothingOrShowsNobodyIsReported) {
  MeetingData m;
  m.name = "Ghost";
  std::string error;
  ASSERT_TRUE(m.Load(nlohmann::json::parse(R"({"npcId": "Ghost1", "portrait": "portraits:nobody"})"), error));
  auto problems = m.Validate();
  auto has = [&](const char* fragment) {
    for (auto& p : problems)
      if (p.find(fragment) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("portraits:nobody"));
  EXPECT_TRUE(has("no idle frames"));
  EXPECT_TRUE(has("nothing to say"));
}

}  // namespace
