/*
 * Rolls a die in a test world and watches when it shows, when it hides and which result it leaves
 * behind. A roll is a routine that flicks through faces and then holds the result, so the tests
 * start it, advance frames and follow its handle. Most tests go through MakeDie(), and
 * RollAndTime() turns the frames used into seconds.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "world/fx/DiceFaces.h"
#include "world/fx/DiceRoller.h"
#include "support/TestWorld.h"

namespace {

using Dunmarrow::DiceRoller;

class DiceRollerTest : public testing_support::TestWorld {
 protected:
  // The batch delays activation until the renderer and the faces are in place. Without a renderer
  // the die has nothing to draw on, which one test uses.
  DiceRoller* MakeDie(bool withRenderer = true) {
    engine::ActivationBatch batch;
    engine::GameObject* go = engine::GameObject::Create("Die");
    if (withRenderer) go->AddComponent<engine::SpriteRenderer>();
    auto* die = go->AddComponent<DiceRoller>();
    die->faces = Dunmarrow::DiceFaces::Faces();
    return die;
  }
  // Game seconds until the die hides again, measured in 1/60 s frames.
  double RollAndTime(DiceRoller* die, float total) {
    engine::RoutineHandle h = die->RollOnDie(total);
    EXPECT_TRUE(die->Shown());
    int frames = 0;
    // The limit of 6000 frames, 100 s of game time, turns a roll that never ends into a failed
    // check instead of a hanging test.
    while (h.Running() && frames < 6000) {
      Frames(1);
      ++frames;
    }
    EXPECT_FALSE(die->Shown());
    return frames / 60.0;
  }
};

TEST_F(DiceRollerTest, TheDieStartsHiddenWithSixFaces) {
  DiceRoller* die = MakeDie();
  EXPECT_FALSE(die->Shown());
  ASSERT_EQ(die->faces.size(), 6u);
  for (const engine::Sprite* f : die->faces) EXPECT_NE(f, nullptr);
}

struct RollCase {
  float total;
  double seconds;
};

class DiceRollTimingTest : public DiceRollerTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(DiceRollTimingTest, ARollIsStretchedToItsTotalDuration) {
  DiceRoller* die = MakeDie();
  // Each of the six waits resumes on the first frame at or after its end.
  EXPECT_NEAR(RollAndTime(die, GetParam().total), GetParam().seconds, 7.0 / 60.0);
  EXPECT_GE(die->Result, 1);
  EXPECT_LE(die->Result, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiceRollTimingTest,
                         ::testing::Values(RollCase{1.0f, 1.0}, RollCase{0.5f, 0.5}, RollCase{2.0f, 2.0},
                                           RollCase{0.0f, 1.0 / 60.0}));

TEST_F(DiceRollerTest, TheResultShowsUntilTheDieHides) {
  DiceRoller* die = MakeDie();
  engine::RoutineHandle h = die->RollOnDie(1.0f);
  Seconds(0.75);  // past the flicking (0.5 s), inside the result's 0.5 s
  ASSERT_TRUE(h.Running());
  // Results count from 1 and the faces from 0, so a result of 4 must show faces[3].
  EXPECT_EQ(die->diceRenderer->currentSprite(), die->faces[static_cast<size_t>(die->Result - 1)]);
}

TEST_F(DiceRollerTest, RollsCoverEveryFace) {
  DiceRoller* die = MakeDie();
  std::set<int> seen;
  // A total of zero keeps each roll short, and the loop stops once all six are seen. With a fair
  // die, 200 rolls miss a face about once in 10^15 runs.
  for (int i = 0; i < 200 && seen.size() < 6; ++i) {
    RollAndTime(die, 0.0f);
    seen.insert(die->Result);
  }
  // Six distinct values with 1 as the smallest and 6 as the largest can only be 1 to 6.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(*seen.begin(), 1);
  EXPECT_EQ(*seen.rbegin(), 6);
}

TEST_F(DiceRollerTest, NoRendererOrNoFacesEndsAtOnceAndKeepsTheResult) {
  DiceRoller* bare = MakeDie(false);
  // A value set beforehand shows that a roll which cannot run leaves the old result alone. No
  // frame passes before the handle is checked.
  bare->Result = 4;
  engine::RoutineHandle h = bare->RollOnDie(1.0f);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(bare->Result, 4);

  DiceRoller* faceless = MakeDie();
  faceless->faces.clear();
  faceless->Result = 3;
  engine::RoutineHandle h2 = faceless->RollOnDie(1.0f);
  EXPECT_FALSE(h2.Running());
  EXPECT_EQ(faceless->Result, 3);
  EXPECT_FALSE(faceless->Shown());
}

TEST_F(DiceRollerTest, AZeroFaceIntervalStillFinishes) {
  DiceRoller* die = MakeDie();
  die->faceInterval = 0;
  // Only the flicking half of the second disappears; the result is still held for its own 0.5 s.
  EXPECT_NEAR(RollAndTime(die, 1.0f), 0.5, 2.0 / 60.0);  // no flicking, then the result
}

TEST_F(DiceRollerTest, ResetRollStopsAndHides) {
  DiceRoller* die = MakeDie();
  engine::RoutineHandle h = die->RollOnDie(1.0f);
  // Stops in the middle of the flicking. The reset must take effect at once, without another
  // frame.
  Seconds(0.2);
  die->ResetRoll();
  EXPECT_FALSE(h.Running());
  EXPECT_FALSE(die->Shown());
}

}  // namespace
