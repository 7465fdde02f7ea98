// The clouds of the game scene: the town shows twice a run's clouds, the mine none, and each
// view gets its clouds where the camera ends up looking, not where it looked before.
#include "GameFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/Random.h"
#include "engine/draw/Camera.h"
#include "engine/ui/UiQuery.h"
#include "world/props/CloudSpawner.h"

using namespace app_test;
using engine::ui::UiQuery;

namespace {

class GameClouds : public GameFixture {
 protected:
  // Waits for the camera to settle on the view, then checks the clouds showing in it.
  void ExpectClouds(int count, const char* where) {
    SCOPED_TRACE(where);
    auto* brain = engine::Camera::main()->GetComponent<engine::CameraBrain>();
    ASSERT_TRUE(RunUntil([&] { return !brain->IsBlending(); }, 3));
    Frames(1);
    CloudSpawner* s = CloudSpawner::Instance();
    ASSERT_NE(s, nullptr);
    const engine::Vec2 cam = engine::Camera::main()->gameObject()->position();
    int shown = 0;
    for (const auto& c : s->clouds) {
      if (!c.Tr || !c.Tr->activeInHierarchy()) continue;
      ++shown;
      // In sight (a cloud may have drifted a little past the left edge, and the run's camera
      // rises and falls a little with the hero), not waiting off to the right or left behind
      // over the other view.
      const engine::Vec2 p = c.Tr->position();
      EXPECT_GE(p.x, cam.x - s->screenHalfWidth - s->behindDistance);
      EXPECT_LE(p.x, cam.x + s->screenHalfWidth);
      EXPECT_GE(p.y, cam.y - s->screenHalfHeight - 1);
      EXPECT_LE(p.y, cam.y + s->screenHalfHeight + 1);
    }
    EXPECT_EQ(shown, count);
  }
  void SetOut(const char* map) {
    ASSERT_TRUE(UiQuery::ClickButton(map)) << map;
    ASSERT_TRUE(RunUntil([&] { return gm()->RunActive() && !gm()->StartInProgress(); }, 10));
  }
  void GoHome() {
    gm()->ReturnToTavern();
    ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 10));
  }
};

}  // namespace

TEST_F(GameClouds, SixOverTheTownThreeOverTheMeadowNoneInTheMine) {
  engine::Random::InitState(1);
  Boot();
  ASSERT_NE(CloudSpawner::Instance(), nullptr);
  EXPECT_EQ(CloudSpawner::Instance()->clouds.size(), 6u);
  ExpectClouds(6, "town");

  SetOut("Greenway Meadows");
  ExpectClouds(3, "meadow");
  GoHome();
  ExpectClouds(6, "town after the meadow");

  SetOut("Deepdelve Mine");
  ExpectClouds(0, "mine");
  GoHome();
  ExpectClouds(6, "town after the mine");
}
