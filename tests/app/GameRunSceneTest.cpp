// What a run map holds besides the hero's work: Mildred when her quest allows, and the line
// where the reaper waits.
#include <string>

#include "GameFixture.h"
#include "engine/ui/UiQuery.h"
#include "foundation/core/Oracle.h"
#include "actors/hero/HeroController.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyActivator.h"
#include "engine/draw/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "world/map/ReapLineSystem.h"
#include "world/props/AspectRatioBox.h"
#include "world/props/CameraClampExtension.h"
#include "world/props/PixelGridSnap.h"
#include "run/RunCameraFollow.h"
#include "world/stats/GameplayStatTracker.h"

using namespace app_test;
using engine::GameObject;
using engine::ui::UiQuery;

namespace {

// Searches depth first and tests the root itself before its children, so with duplicate names the
// first one met on the way down wins. Activity plays no part in the match, which lets the tests
// find an object that is switched off. A null root gives null, as does a name that is nowhere in
// the tree.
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
  // Needs the town on screen, because the map button is found by its label. The five seconds are
  // game time, counted by RunUntil in frames of 1/60 s.
  void SetOut() {
    ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
    ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
    ASSERT_NE(gm()->CurrentMap(), nullptr);
  }
  // Waits for both signs of the return: the map is gone and the return no longer counts as in
  // progress. A test that sets out again straight afterwards depends on the town being back by
  // then.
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

  // The quest is completed in town, while no map stands, so the map of the second outing is built
  // with it already done. The key is the id that mildredQuestId was checked to hold above.
  auto& quests = Harrowick::Oracle::oracle->saveData.Quests;
  if (!quests) quests.emplace();
  (*quests)["Mildred"].emplace().Completed = true;
  SetOut();
  // The earlier pointer belonged to the first run's map, so she has to be looked up again in the
  // new one.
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
  // One frame lets the system place the line before its position is read.
  Frames(1);
  EXPECT_FLOAT_EQ(system->reapLine->position().x, tracker->MaxRunDistance());
  tracker->SetMaxRunDistance(tracker->MaxRunDistance() + 30);
  // The line may need some frames to follow the new distance: 0.3 s comes to 0.3 * 60 + 0.5 =
  // 18.5, cut to 18 frames.
  Seconds(0.3);
  EXPECT_FLOAT_EQ(system->reapLine->position().x, tracker->MaxRunDistance());
}

TEST_F(GameRunScene, EnemiesTheStartingWarpCarriesTheHeroPastGoBackToTheirPools) {
  Boot();
  // Both values are set before the run starts, so that its opening warp uses them: 40 units in one
  // second.
  gm()->startingDistance = 40;
  gm()->warpDuration = 1;
  SetOut();
  auto* hero = gm()->RunHero();
  ASSERT_NE(hero, nullptr);
  // Arrival is tested with a margin of 0.1 below the 40 units, and the hero's logic must be active
  // as well, so the enemies are not judged in the middle of the warp.
  ASSERT_TRUE(RunUntil([&] { return hero->LogicActive() && hero->gameObject()->position().x >= 39.9f; }, 5));
  const float x = hero->gameObject()->position().x;
  const auto* active = Dunmarrow::Enemies::EnemyActivator::ActiveEnemies();
  ASSERT_NE(active, nullptr);
  for (const auto* enemy : *active) EXPECT_GE(enemy->gameObject()->position().x, x) << enemy->gameObject()->name();
}

TEST_F(GameRunScene, TheCamerasCarryTheirPropsAndTheRunCameraKeepsTheHeroClearOfTheTopPanels) {
  Boot();
  engine::Camera* main = engine::Camera::main();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main->gameObject()->GetComponent<Dunmarrow::AspectRatioBox>(), nullptr);
  EXPECT_NE(main->gameObject()->GetComponent<PixelGridSnap>(), nullptr);
  SetOut();
  auto* follow = gm()->CurrentMap()->GetComponentInChildren<Dunmarrow::Run::RunCameraFollow>(true);
  ASSERT_NE(follow, nullptr);
  auto* clamp = follow->gameObject()->GetComponent<Dunmarrow::CameraClampExtension>();
  ASSERT_NE(clamp, nullptr);
  // The follower has to hold the clamp on its own object, since the level compared at the end of
  // this test is read from that one.
  EXPECT_EQ(follow->clamp.get(), clamp);

  // The hero stands on the map's top row: the view rises so that he is below the top panels.
  auto* hero = gm()->RunHero();
  ASSERT_NE(hero, nullptr);
  hero->SetActiveState(false);
  hero->gameObject()->setPosition({hero->gameObject()->position().x, follow->maxY - 0.5f});
  // 180 frames for the camera to settle on its new height.
  Seconds(3);
  // The orthographic size is half the height of the view, so the share runs from 0 at the bottom
  // edge to 1 at the top. With a half height of 5 and the camera at y 10, the bottom is 5; a hero
  // at y 12 has his head at 13, which gives (13 - 5) / 10 = 0.8 and passes while the panels take
  // at most 0.2 of the height.
  const float half = main->orthographicSize;
  const float bottom = main->gameObject()->position().y - half;
  const float heroShare = (hero->gameObject()->position().y + 1.0f - bottom) / (2 * half);  // his head
  EXPECT_LE(heroShare, 1.0f - follow->hudTopShare) << "camera y " << main->gameObject()->position().y;
  EXPECT_NEAR(clamp->yLevel, main->gameObject()->position().y, 0.1f);
}

TEST_F(GameRunScene, ADoubleClickOnAMapButtonStartsTheRunAndPressesNothingInTheRunView) {
  Boot();
  auto* es = engine::ui::EventSystem::current();
  ASSERT_NE(es, nullptr);
  engine::ui::Button* mapButton = UiQuery::FindButton("Greenway Meadows");
  ASSERT_NE(mapButton, nullptr);
  ASSERT_TRUE(gm()->returnOnDeathButton);
  int returnPresses = 0;
  const auto token = gm()->returnOnDeathButton->onClick.Subscribe([&] { ++returnPresses; });
  // The point is worked out before the first click, while the button is still laid out in town.
  // Both clicks go to this same spot on the screen, whatever lies under it by then.
  const engine::Rect r = mapButton->rectTransform()->worldRect();
  const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};

  es->SimulateClick(at);
  // Eight frames are about 0.13 s, the gap of a quick double click.
  Frames(8);
  es->SimulateClick(at);
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  EXPECT_EQ(returnPresses, 0);
  // The handler writes to a local counter, so it is removed before that counter goes out of scope;
  // the manager lives on until tear-down.
  gm()->returnOnDeathButton->onClick.Unsubscribe(token);
}

