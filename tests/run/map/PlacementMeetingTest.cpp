/*
 * Checks where character meetings are placed on the map, when they are held back, and how they
 * make room among tasks. Most tests give the placer a list of entries and run a whole segment,
 * while two call the meeting step directly to inspect the record of placed objects. Whether a
 * meeting may appear depends on the save's completed set and on a static set of meetings now
 * showing, so the latter is cleared after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"
#include "run/map/PlacementTestSupport.h"

namespace placement_test {
namespace {

using engine::Vec2;
using Harrowick::SaveData::StaticReferences;
using Harrowick::Utilities::Pooling::PoolManager;

class PlacementMeetingTest : public PlacementFixture {
 protected:
  void SetUp() override {
    PlacementFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterStub("Npc");
    RegisterStub("DecoyNpc", true);
    // With ordinary tasks and enemies switched off, whatever turns up in a segment is a meeting.
    bottom->taskSettings.taskDensity = 0;
    middle->taskSettings.taskDensity = 0;
    top->taskSettings.taskDensity = 0;
    placer->enemyDensity = 0;
    // The top band is the single row 17, so a meeting's spot is fixed by its x.
    PaintColumns(0, 192, 8, 9, 1);
  }
  void TearDown() override {
    StaticReferences::ActiveNpcMeetings().clear();
    PlacementFixture::TearDown();
  }

  // The entry asks for the top band, which is one row high here. A meeting at x 10 therefore has a
  // single possible cell.
  static ProceduralTaskGenerator::NpcSpawnEntry Entry(const std::string& id, float x, bool once = true,
                                                      const std::string& prefab = "Npc") {
    ProceduralTaskGenerator::NpcSpawnEntry e;
    e.prefab = prefab;
    e.id = id;
    e.localX = x;
    e.spawnTerrains.emplace_back("Top");
    e.spawnOnlyOnce = once;
    return e;
  }
  // Runs the segment routine over [x0, x1) to its end; returns the root.
  engine::GameObject* Segment(float x0, float x1) {
    engine::GameObject* root = SegmentRoot("Segment_" + std::to_string(static_cast<int>(x0)));
    auto h = rt().StartRoutine(placer, placer->GenerateSegmentAsync(x0, x1, root, 10));
    RunUntil([&] { return !h.Running(); });
    return root;
  }
  Harrowick::Oracle* MakeSave() {
    // The batch lasts until the function returns, so the component is disabled while activation is
    // still held back. It serves as a holder of save data and does not run.
    engine::ActivationBatch batch;
    auto* root = engine::GameObject::Create("Oracle")->AddComponent<Harrowick::Oracle>();
    root->setEnabled(false);
    return root;
  }
  // A listed task standing at `at`, recorded in `placed` as one of this segment's.
  engine::GameObject* ListedTask(Vec2 at, std::vector<ProceduralTaskGenerator::Placed>& placed) {
    // Taken from the pool so that the placer can release it there when a meeting pushes it aside.
    engine::GameObject* go = PoolManager::Get(*rt().GetPrefab("Stub"));
    go->SetParent(mapObject, false);
    go->setPosition(at);
    list->AddRuntimeTaskObject(go);
    placed.push_back({at, go, go->GetComponent<BaseTask>()});
    return go;
  }
};

// Segments include their start and exclude their end, so x 64 belongs to 64 to 128 and a meeting
// on the border appears once. It stands at the middle of its cell, hence 64.5 and 17.5.
TEST_F(PlacementMeetingTest, AMeetingBelongsToTheSegmentThatStartsAtItsX) {
  placer->npcTasks = {Entry("Witch1", 64)};
  engine::GameObject* first = Segment(0, 64);
  EXPECT_TRUE(Placed(first).empty());
  engine::GameObject* second = Segment(64, 128);
  ASSERT_EQ(Placed(second).size(), 1u);
  EXPECT_EQ(Placed(second)[0]->position(), (Vec2{64.5f, 17.5f}));
  EXPECT_EQ(list->TaskCount(), 1) << "meetings enter the task list";
}

struct GateCase {
  const char* label;
  std::string id;
  bool once, completed, showing;
  bool placed;
};

class MeetingGateTest : public PlacementMeetingTest, public ::testing::WithParamInterface<GateCase> {};

// Both sets are filled before the segment runs, since the gate is checked during placement.
TEST_P(MeetingGateTest, CompletedAndShowingMeetings) {
  const GateCase c = GetParam();
  Harrowick::Oracle* save = MakeSave();
  if (c.completed) save->saveData.CompletedNpcTasks->insert(c.id);
  if (c.showing) StaticReferences::ActiveNpcMeetings().insert(c.id);
  placer->npcTasks = {Entry(c.id, 10, c.once)};
  EXPECT_EQ(Placed(Segment(0, 64)).size(), c.placed ? 1u : 0u) << c.label;
}

// Completion holds back a meeting that is marked once, while showing holds it back even when it
// may return on each run. The last case sets every flag and is still placed, because without an id
// there is nothing to look up.
INSTANTIATE_TEST_SUITE_P(
    Gates, MeetingGateTest,
    ::testing::Values(GateCase{"once, not yet met", "Ivan1", true, false, false, true},
                      GateCase{"once, already met", "Ivan1", true, true, false, false},
                      GateCase{"every run, already met", "Ivan1", false, true, false, true},
                      GateCase{"showing right now", "Ivan1", false, false, true, false},
                      GateCase{"no id is never held back", "", true, true, true, true}));

// No save object is made here, so a once-only meeting must pass the gate instead of failing on the
// missing data.
TEST_F(PlacementMeetingTest, WithoutASaveNobodyCountsAsMet) {
  placer->npcTasks = {Entry("Barkley1", 10)};
  EXPECT_EQ(Placed(Segment(0, 64)).size(), 1u);
}

TEST_F(PlacementMeetingTest, AMeetingPushesAsideTasksStandingTooClose) {
  std::vector<ProceduralTaskGenerator::Placed> placed;
  // The collections work on this same list, so changes made by the call can be read from it
  // afterwards.
  ProceduralTaskGenerator::Collections coll{nullptr, placed};
  engine::GameObject* near = ListedTask({9.5f, 17.5f}, placed);  // 1 from the meeting's spot
  engine::GameObject* far = ListedTask({12.5f, 17.5f}, placed);  // 2 from it
  ASSERT_EQ(list->TaskCount(), 2);
  engine::GameObject* root = SegmentRoot();
  ASSERT_TRUE(placer->TrySpawnMeeting(Entry("Farmers1", 10.5f), 0, 64, root, false, coll));
  EXPECT_FALSE(near->activeSelf()) << "back in its pool";
  EXPECT_EQ(near->parent(), PoolManager::PoolRoot());
  EXPECT_TRUE(far->activeSelf());
  EXPECT_EQ(list->TaskCount(), 2) << "the far task and the meeting";
  EXPECT_EQ(list->IndexOf(near->GetComponent<BaseTask>()), -1);
  // The near task's record is removed and the meeting's is added at the end, which keeps the count
  // at 2 and moves the far task to the front.
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].object.get(), far);
  EXPECT_EQ(placed[1].pos, (Vec2{10.5f, 17.5f})) << "a later meeting can push this one aside too";
}

// The template carries another component ahead of the real task. Listing the wrong one would leave
// the task list and the placed record pointing at different things.
TEST_F(PlacementMeetingTest, TheListedMeetingIsItsTaskNotTheTemplatesFirstComponent) {
  std::vector<ProceduralTaskGenerator::Placed> placed;
  ProceduralTaskGenerator::Collections coll{nullptr, placed};
  engine::GameObject* root = SegmentRoot();
  ASSERT_TRUE(placer->TrySpawnMeeting(Entry("OldTimer1", 20.5f, true, "DecoyNpc"), 0, 64, root, false, coll));
  ASSERT_EQ(placed.size(), 1u);
  BaseTask* task = placed[0].task.get();
  ASSERT_NE(task, nullptr);
  EXPECT_NE(dynamic_cast<PlacedStub*>(task), nullptr);
  ASSERT_EQ(list->TaskCount(), 1);
  EXPECT_EQ(list->TaskAt(0), task);
}

TEST_F(PlacementMeetingTest, AMeetingWithoutAValidSpotIsNotPlaced) {
  // 9 and 9 fill the 18 rows and leave none for the top band, and x 30.5 falls in this column. The
  // second entry has a good spot but names a template that does not exist, so each fails for its
  // own reason.
  PaintColumns(30, 31, 9, 9, 0);  // no top band in this column
  placer->npcTasks = {Entry("Witch1", 30.5f), Entry("Nobody", 10, true, "NoSuchTemplate")};
  EXPECT_TRUE(Placed(Segment(0, 64)).empty());
  EXPECT_EQ(list->TaskCount(), 0);
}

}  // namespace
}  // namespace placement_test
