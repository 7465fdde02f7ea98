// The main scene is assembled from one list of parts; a part or a run-loop reference left out
// stops the start with a message that names it.
#include <gmock/gmock.h>

#include "GameFixture.h"
#include "run/GameScenes.h"

using namespace app_test;
using Dunmarrow::Run::GameSceneDef;
using Dunmarrow::Run::GameSceneParts;
using Dunmarrow::Run::GameScenes;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(GameFixture, TheGameTheExecutableBootsHasEveryPart) {
  Boot();
  EXPECT_EQ(GameScenes::StartFailure(), "");
  EXPECT_FALSE(rt().quitRequested());
}

TEST_F(GameFixture, APartOrARunLoopReferenceLeftOutStopsTheStartAndIsNamed) {
  GameScenes::Register(GameSceneDef{});
  GameSceneParts parts;
  {
    engine::ActivationBatch batch;
    parts = GameScenes::BuildMain(GameSceneDef{});
  }
  ASSERT_TRUE(GameScenes::Missing(parts).empty());
  ASSERT_NE(parts.runLoop, nullptr);
  EXPECT_EQ(parts.autopilot, nullptr);  // only the headless game has one

  parts.quests = nullptr;
  parts.runLoop->deathWindow = {};
  EXPECT_THAT(GameScenes::Missing(parts), ElementsAre("QuestManager", "GameManager.deathWindow"));
  EXPECT_FALSE(GameScenes::CheckComplete(parts));
  EXPECT_THAT(GameScenes::StartFailure(), HasSubstr("cannot start"));
  EXPECT_THAT(GameScenes::StartFailure(), HasSubstr("QuestManager, GameManager.deathWindow"));
  EXPECT_TRUE(rt().quitRequested());

  // A new start begins without the old failure.
  GameScenes::Register(GameSceneDef{});
  EXPECT_EQ(GameScenes::StartFailure(), "");
}
