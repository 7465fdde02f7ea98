// What a run map holds besides the hero's work: Mildred when her quest allows, and the line
// where the reaper waits.
#include "GameFixture.h"
#include "engine/ui/UiQuery.h"
#include "foundation/core/Oracle.h"
#include "world/map/ReapLineSystem.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;
using engine::GameObject;
using engine::ui::UiQuery;

namespace {

GameObject* FindNamed(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (GameObject* child : root->children())
    if (GameObject* found = FindNamed(child, name)) return found;
  return nullptr;
}

}  // namespace

class GameRunScene : public GameFixture {
 protected:
  void SetOut() {
    ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
    ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
    ASSERT_NE(gm()->CurrentMap(), nullptr);
  }
  void BackToTown() {
    ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
    ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 10));
  }
};

TEST_F(GameRunScene, MildredStaysAwayInANewGameAndFollowsOnceHerQuestIsDone) {
  Boot();
  EXPECT_EQ(gm()->mildredQuestId, "Mildred");
  SetOut();
  GameObject* mildred = FindNamed(gm()->CurrentMap(), "Mildred");
  ASSERT_NE(mildred, nullptr);
  EXPECT_FALSE(mildred->activeSelf());
  BackToTown();

  auto& quests = Harrowick::Oracle::oracle->saveData.Quests;
  if (!quests) quests.emplace();
  (*quests)["Mildred"].emplace().Completed = true;
  SetOut();
  mildred = FindNamed(gm()->CurrentMap(), "Mildred");
  ASSERT_NE(mildred, nullptr);
  EXPECT_TRUE(mildred->activeInHierarchy());
}

TEST_F(GameRunScene, TheReapLineStandsAtTheReapDistanceAndMovesWithIt) {
  Boot();
  auto* tracker = Dunmarrow::Stats::GameplayStatTracker::Instance();
  ASSERT_NE(tracker, nullptr);
  SetOut();
  auto* system = gm()->CurrentMap()->GetComponentInChildren<Dunmarrow::MapGeneration::ReapLineSystem>(true);
  ASSERT_NE(system, nullptr);
  ASSERT_TRUE(system->reapLine);
  Frames(1);
  EXPECT_FLOAT_EQ(system->reapLine->position().x, tracker->MaxRunDistance());
  tracker->SetMaxRunDistance(tracker->MaxRunDistance() + 30);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(system->reapLine->position().x, tracker->MaxRunDistance());
}
