/*
 * Runs an Animator through a small hero state machine written as JSON and checks its states,
 * sprites, parameters, events and clocks. The fixture parses that text into a controller it owns,
 * hangs an Animator on a new object and moves time only through Step, so an expected sprite
 * follows from clip rate times elapsed seconds. The broken machines go through the same parser
 * without a world. The content test instead writes files to a temporary folder and loads them
 * through ContentDatabase, which takes a static root that has to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/Facing.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Idle (4 fps loop) -> Walk on MoveMagnitude; any state -> Attack on a trigger; Attack (10 fps,
// once) -> Idle at its end.
const char* kHero = R"({
  "type": "AnimatorController",
  "parameters": [{"name": "MoveX"}, {"name": "MoveY", "default": -1}, {"name": "MoveMagnitude"},
                 {"name": "Attack", "type": "trigger"}, {"name": "Dead", "type": "bool"}],
  "states": [
    {"name": "Idle", "fps": 4, "frames": ["hero:idle_[0-3]"], "events": [{"frame": 2, "function": "Blink"}]},
    {"name": "Walk", "fps": 8, "directions": {
       "side": {"frames": ["hero:walk_side_[0-3]"]},
       "up": {"frames": ["hero:walk_up_[0-3]"]},
       "down": {"frames": ["hero:walk_down_[0-3]"]}}},
    {"name": "Attack", "fps": 10, "loop": false, "speed": 2, "frames": ["hero:attack_[0-4]"],
     "events": [{"frame": 3, "function": "Swing", "string": "axe", "int": 7}]},
    {"name": "Fall", "fps": 10, "loop": false, "frames": ["hero:fall_0"]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "MoveMagnitude", "mode": "greater", "threshold": 0.01}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "MoveMagnitude", "mode": "less", "threshold": 0.01}]},
    {"to": "Attack", "conditions": [{"parameter": "Attack", "mode": "if"}]},
    {"to": "Fall", "conditions": [{"parameter": "Dead", "mode": "if"}]},
    {"from": "Attack", "to": "Idle", "exitTime": 1.0}
  ]
})";

// Folds both ways of failing, a false result from Load and a thrown exception such as a JSON
// syntax error, into a null return with the text in errorOut. Callers that pass no errorOut lose
// only the reason.
std::unique_ptr<AnimatorController> Parse(const char* text, std::string* errorOut = nullptr) {
  auto c = std::make_unique<AnimatorController>();
  std::string error;
  bool ok = false;
  try {
    ok = c->Load(nlohmann::json::parse(text), error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (errorOut) *errorOut = error;
  // The move has to be spelled out: inside a conditional expression a local is not moved
  // implicitly, and a unique_ptr cannot be copied.
  return ok ? std::move(c) : nullptr;
}

class AnimatorTest : public testing_support::TestWorld {
 protected:
  // A failed parse of kHero stops here, before anim_ is created, so the test bodies can rely on
  // both pointers.
  void SetUp() override {
    TestWorld::SetUp();
    controller_ = Parse(kHero);
    ASSERT_NE(controller_, nullptr);
    anim_ = GameObject::Create("Hero")->AddComponent<Animator>();
    // The animator gets a raw pointer while the fixture keeps ownership. As a member, controller_
    // is destroyed only after TearDown has run, so it is still there while the world is taken
    // down.
    anim_->SetController(controller_.get());
    // The limit is static and would leak into later tests, so the old value is kept for TearDown.
    // The longest step in these tests is 10 s, well below the 100 s set here.
    savedMaxDelta_ = Time::maximumDeltaTime();
    Time::setMaximumDeltaTime(100.0f);  // long frames are part of what we test
  }
  void TearDown() override {
    Time::setMaximumDeltaTime(savedMaxDelta_);
    TestWorld::TearDown();
  }
  // One frame of exactly `dt` seconds.
  void Step(double dt) { rt().Tick(dt); }
  float savedMaxDelta_ = 0;
  std::unique_ptr<AnimatorController> controller_;
  Animator* anim_ = nullptr;
};

TEST_F(AnimatorTest, PlaysFramesAtTheClipRateAndLoops) {
  EXPECT_EQ(anim_->CurrentStateName(), "Idle");
  EXPECT_EQ(anim_->CurrentSprite(), "hero:idle_0");
  Step(0.25);
  EXPECT_EQ(anim_->CurrentSprite(), "hero:idle_1");
  // At 4 fps, 1.05 s is 4.2 frames. Frame 4 wraps to 0 in a clip of four.
  Step(0.8);  // 1.05 s: second loop, frame 0
  EXPECT_EQ(anim_->CurrentSprite(), "hero:idle_0");
  // Normalised time keeps the finished loops: 1.05 s over a 1 s clip reads 1.05, not 0.05.
  EXPECT_NEAR(anim_->NormalizedTime(), 1.05f, 1e-5);
  EXPECT_FLOAT_EQ(anim_->CurrentStateLength(), 1.0f);
  anim_->speed = 2;
  // At double speed 0.125 s adds 0.25 s, giving 1.3 s or 5.2 frames, which wraps to frame 1.
  Step(0.125);
  EXPECT_EQ(anim_->CurrentSprite(), "hero:idle_1");
}

TEST_F(AnimatorTest, TriggersFireOnceAndCanBeClearedInTime) {
  anim_->SetTrigger("Attack");
  // Set and cleared with no step in between, so the transition never gets to see the trigger.
  anim_->ResetTrigger("Attack");
  Step(0.01);
  EXPECT_EQ(anim_->CurrentStateName(), "Idle");

  anim_->SetTrigger("Attack");
  Step(0.01);
  EXPECT_EQ(anim_->CurrentStateName(), "Attack");
  EXPECT_FALSE(anim_->IsTriggerSet("Attack"));  // used by the transition
  EXPECT_EQ(anim_->CurrentSprite(), "hero:attack_0");
  // State speed 2 halves the length: 5 frames at 10 fps last 0.25 s.
  EXPECT_FLOAT_EQ(anim_->CurrentStateLength(), 0.25f);
  anim_->SetTrigger("Attack");
  // State speed 2 turns 0.1 s into 0.2 s of clip time, which is frame 2 at 10 fps. A restart would
  // show frame 0. As no transition was taken, the trigger is not used up either.
  Step(0.1);  // an any-state transition does not restart its own target
  EXPECT_EQ(anim_->CurrentSprite(), "hero:attack_2");
  EXPECT_TRUE(anim_->IsTriggerSet("Attack"));
  // Left set, the trigger would send the hero back into Attack as soon as Idle is the current
  // state.
  anim_->ResetTrigger("Attack");
  // Now 0.4 s of clip time, which is 0.8 of the clip and short of the exit time 1.0. The next step
  // brings 0.6 s, or 1.2, and the transition to Idle fires.
  Step(0.1);
  EXPECT_EQ(anim_->CurrentSprite(), "hero:attack_4");  // a clip played once holds its last frame
  Step(0.1);  // past its exit time
  EXPECT_EQ(anim_->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, FloatAndBoolConditions) {
  anim_->SetFloat("MoveMagnitude", 1.0f);
  Step(0.01);
  EXPECT_EQ(anim_->CurrentStateName(), "Walk");
  anim_->SetFloat("MoveMagnitude", 0.0f);
  Step(0.01);
  EXPECT_EQ(anim_->CurrentStateName(), "Idle");
  // Unlike a trigger, a bool survives the transition it causes, so the condition for Fall still
  // holds on the following step.
  anim_->SetBool("Dead", true);
  Step(0.01);
  EXPECT_EQ(anim_->CurrentStateName(), "Fall");
  Step(0.01);
  EXPECT_EQ(anim_->CurrentStateName(), "Fall");  // no restart while the bool stays true
  EXPECT_TRUE(anim_->GetBool("Dead"));
}

TEST_F(AnimatorTest, DirectionalStatePicksTheClipFromMovement) {
  struct Case {
    float x, y;
    const char* sprite;
  };
  // The larger of |x| and |y| chooses between the side clip and up or down, and left and right
  // share the side clip. Row order matters: the last row has no movement and expects the down clip
  // because the row before it faced down.
  const Case cases[] = {
      {1, 0, "hero:walk_side_0"}, {-1, 0, "hero:walk_side_0"}, {0, 1, "hero:walk_up_0"},
      {0, -1, "hero:walk_down_0"}, {0.5f, 0.5f, "hero:walk_side_0"},  // a tie goes to x
      {0.2f, -0.9f, "hero:walk_down_0"}, {0, 0, "hero:walk_down_0"},  // standing keeps the last facing
  };
  // A magnitude above the 0.01 threshold enters Walk and keeps the transition back to Idle from
  // firing during the loop.
  anim_->SetFloat("MoveMagnitude", 1);
  // A step of zero seconds evaluates transitions without moving the clip on, so the sprites below
  // all end in frame 0.
  Step(0.0);
  ASSERT_EQ(anim_->CurrentStateName(), "Walk");
  for (const auto& c : cases) {
    anim_->SetFloat("MoveX", c.x);
    anim_->SetFloat("MoveY", c.y);
    // Starts Walk afresh for each row, so that the clip is chosen again from the new MoveX and
    // MoveY.
    anim_->Play("Walk");
    Step(0.0);
    EXPECT_EQ(anim_->CurrentSprite(), c.sprite) << c.x << "," << c.y;
  }
}

// Parameters set by hash act like the same names; a wrong type or a name the controller lacks
// is ignored like a wrong name.
TEST_F(AnimatorTest, ParametersByHashMatchTheirNames) {
  const int dead = AnimatorController::ParameterHash("Dead");
  EXPECT_EQ(dead, AnimatorController::ParameterHash("Dead"));
  EXPECT_NE(dead, AnimatorController::ParameterHash("MoveMagnitude"));
  EXPECT_EQ(AnimatorController::ParameterName(dead), "Dead");
  // One call supplies both direction and magnitude: Walk needs MoveMagnitude above 0.01, and the
  // up clip needs MoveY to win over MoveX.
  anim_->SetMovement({0, 1}, 1);
  Step(0.0);
  EXPECT_EQ(anim_->CurrentSprite(), "hero:walk_up_0");
  EXPECT_FLOAT_EQ(anim_->GetFloat("MoveY"), 1);
  anim_->SetFloat(dead, 1.0f);                                       // a bool, not a float
  anim_->SetBool(AnimatorController::ParameterHash("Deadly"), true);  // not in this controller
  Step(0.01);
  EXPECT_FALSE(anim_->GetBool("Dead"));
  anim_->SetBool(dead, true);
  Step(0.01);
  EXPECT_EQ(anim_->CurrentStateName(), "Fall");
  // No step follows, so nothing can use up the trigger before it is read.
  anim_->SetTrigger(AnimatorController::ParameterHash("Attack"));
  EXPECT_TRUE(anim_->IsTriggerSet("Attack"));
}

TEST(FacingTest, FourAndTwoDirections) {
  struct Case {
    float x, y;
    bool four;
    FacingDirection previous, expected;
  };
  using F = FacingDirection;
  // With four directions a tie goes to x; with two, y is ignored, so {-0.2, 5} faces left and {0,
  // 1} keeps the previous facing. Tiny moves also keep it: {0.009, 0} would turn left into right
  // if it counted as movement.
  const Case cases[] = {
      {1, 0, true, F::Down, F::Right},   {-1, 0, true, F::Down, F::Left},  {0, 1, true, F::Down, F::Up},
      {0.3f, -0.8f, true, F::Up, F::Down}, {0.7f, 0.7f, true, F::Up, F::Right}, {0, 1, false, F::Left, F::Left},
      {-0.2f, 5, false, F::Right, F::Left}, {0.005f, 0.005f, true, F::Up, F::Up}, {0.009f, 0, false, F::Left, F::Left},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Facing::FromMove(c.x, c.y, c.four, c.previous), c.expected) << c.x << "," << c.y << " four=" << c.four;
}

TEST_F(AnimatorTest, EventsFireOnTheirFrameOncePerPass) {
  std::vector<std::string> calls;
  int owner = 0;
  // The address of owner serves only as a key for removing the handler later; its value is never
  // read.
  anim_->AddEventHandler("Blink", [&](const AnimationEvent&) { calls.push_back("blink"); }, &owner);
  // Blink sits on frame 2, which shows from 0.5 s to 0.75 s of each 1 s loop. The steps reach 0.4
  // s, 0.6 s and 0.7 s, so the third one stays on the same frame and must not fire again.
  Step(0.4);  // frame 1
  EXPECT_TRUE(calls.empty());
  Step(0.2);  // frame 2
  EXPECT_EQ(calls.size(), 1u);
  Step(0.1);
  EXPECT_EQ(calls.size(), 1u);
  // Lands at 10.7 s, on frame 2 again but ten loops later.
  Step(10.0);  // a long stall plays the event once, not once per skipped loop
  EXPECT_EQ(calls.size(), 2u);
  anim_->RemoveEventHandlers(&owner);
  LogCapture log;
  // A further full loop passes frame 2 with its handler gone, which has to leave a warning.
  Step(1.0);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_TRUE(log.Contains("animation event 'Blink' has no handler", LogLevel::Warning));

  AnimationEvent seen;
  anim_->AddEventHandler("Swing", [&](const AnimationEvent& e) { seen = e; });
  anim_->Play("Attack");
  // 0.4 s of clip time lands on frame 4. The event on frame 3 fires although that frame was never
  // shown.
  Step(0.2);
  EXPECT_EQ(seen.function, "Swing");
  EXPECT_EQ(seen.stringParameter, "axe");
  EXPECT_EQ(seen.intParameter, 7);
}

TEST_F(AnimatorTest, HandlersMayChangeStateOrDestroyTheAnimator) {
  int blinks = 0;
  // Play is called from inside the animator's own event dispatch, so the animator must cope with
  // its state changing under it.
  anim_->AddEventHandler("Blink", [&](const AnimationEvent&) {
    ++blinks;
    anim_->Play("Attack");
  });
  Step(0.6);
  EXPECT_EQ(blinks, 1);
  EXPECT_EQ(anim_->CurrentStateName(), "Attack");

  // Once this handler has run, anim_ dangles. That is why the result is checked by looking up the
  // object's name and not through the animator.
  anim_->AddEventHandler("Swing", [&](const AnimationEvent&) { rt().DestroyImmediate(anim_->gameObject()); });
  Step(0.2);  // must not touch the freed animator
  EXPECT_EQ(rt().Find("Hero"), nullptr);
}

TEST_F(AnimatorTest, PlayFromNormalisedTimeAndUnknownStates) {
  // Half of a four-frame clip is frame 2, and the sprite is right at once, without a step.
  EXPECT_TRUE(anim_->Play("Idle", 0.5f));
  EXPECT_EQ(anim_->CurrentSprite(), "hero:idle_2");
  int blinks = 0;
  anim_->AddEventHandler("Blink", [&](const AnimationEvent&) { ++blinks; });
  Step(0.1);
  EXPECT_EQ(blinks, 0);  // joined midway: the frame already showing does not fire again
  LogCapture log;
  EXPECT_FALSE(anim_->Play("Swim"));
  EXPECT_TRUE(log.Contains("state 'Swim' could not be found", LogLevel::Warning));
  EXPECT_EQ(anim_->CurrentStateName(), "Idle");
  anim_->SetFloat("Nope", 1);
  anim_->SetFloat("Nope", 2);
  anim_->SetFloat("Attack", 1);  // a trigger is not a float
  // Four calls were refused but only three warnings are expected, so not every refusal logs one of
  // its own.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
  EXPECT_FALSE(anim_->IsTriggerSet("Attack"));
}

TEST_F(AnimatorTest, DisableStartsOverUnlessKept) {
  anim_->SetFloat("MoveMagnitude", 1);
  Step(0.3);
  ASSERT_EQ(anim_->CurrentStateName(), "Walk");
  // Switching off and on returns the machine to Idle and each parameter to its declared default: 0
  // for MoveMagnitude, which declares none, and -1 for MoveY. No step is needed for this.
  anim_->gameObject()->SetActive(false);
  anim_->gameObject()->SetActive(true);
  EXPECT_EQ(anim_->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(anim_->GetFloat("MoveMagnitude"), 0);
  EXPECT_FLOAT_EQ(anim_->GetFloat("MoveY"), -1);

  anim_->keepStateOnDisable = true;
  anim_->Play("Attack");
  anim_->gameObject()->SetActive(false);
  anim_->gameObject()->SetActive(true);
  EXPECT_EQ(anim_->CurrentStateName(), "Attack");
}

TEST_F(AnimatorTest, ScaledAndUnscaledClocks) {
  Time::setTimeScale(0);
  Step(0.3);
  EXPECT_EQ(anim_->CurrentSprite(), "hero:idle_0");
  anim_->updateMode = Animator::UpdateMode::UnscaledTime;
  // 0.3 s at 4 fps is frame 1. The 0.3 s that passed at time scale 0 are not caught up, or the
  // clip would stand at 0.6 s on frame 2.
  Step(0.3);
  EXPECT_EQ(anim_->CurrentSprite(), "hero:idle_1");
}

TEST(AnimatorControllerTest, BrokenMachinesAreRejectedWithAReason) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each reason is a fragment that must occur in the error text. In the row with mode "if", P
  // declares no type and so counts as a float, which that mode does not accept.
  const Case cases[] = {
      {R"({"states": []})", "no states"},
      {R"({"states": [{"name": "A", "frames": ["x_[3-1]"]}]})", "frame range"},
      {R"({"states": [{"name": "A", "fps": 0, "frames": ["x"]}]})", "fps"},
      {R"({"states": [{"name": "A", "frames": ["x"], "events": [{"frame": 4, "function": "F"}]}]})", "outside the clip"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "declared twice"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "missing state"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})", "condition or an exit time"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]})",
       "missing parameter"},
      {R"({"parameters": [{"name": "P"}], "states": [{"name": "A"}],
           "transitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "if"}]}]})", "type does not allow"},
      {R"({"states": [{"name": "A", "directions": {"north": {"frames": ["x"]}}}]})", "unknown direction"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "default state"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Parse(c.json, &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
  }
}

TEST(AnimatorContentTest, LoadsControllersFromContent) {
  Runtime::Reset();
  // The process id keeps test runs in parallel out of each other's folder, and remove_all clears
  // what an earlier run with the same id left.
  auto root = std::filesystem::temp_directory_path() / ("dm_anim_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "Animators");
  // The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
  // before anything reads it.
  std::ofstream(root / "Animators" / "Hero.json") << kHero;
  std::ofstream(root / "Animators" / "Broken.json") << R"({"type": "AnimatorController", "states": [{"name": "A"}],
      "transitions": [{"to": "Nowhere", "exitTime": 1}]})";
  ContentDatabase::SetRoot(root);
  {
    LogCapture log;
    auto* anim = GameObject::Create("Hero")->AddComponent<Animator>();
    EXPECT_TRUE(anim->LoadController("Animators/Hero"));
    EXPECT_EQ(anim->CurrentSprite(), "hero:idle_0");
    // The JSON has no name of its own at the top level; the name comes from the file.
    EXPECT_EQ(anim->controller()->name, "Hero");
    EXPECT_FALSE(anim->LoadController("Animators/Broken"));
    EXPECT_TRUE(log.Contains("Animators/Broken.json", LogLevel::Error));
    EXPECT_EQ(anim->controller()->name, "Hero");  // a failed load keeps what was there
  }
  // Later tests must not look for content in the folder that is about to be deleted.
  ContentDatabase::SetRoot({});
  std::filesystem::remove_all(root);
  Runtime::Reset();
}

}  // namespace
