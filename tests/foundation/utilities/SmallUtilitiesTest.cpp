/*
 * Covers several small helpers: level-dependent weights, animator triggers that clear themselves,
 * callbacks delayed by frames, and removal of UI children. Apart from the plain weight test, the
 * cases run in a test world whose frames are advanced by hand, so an effect can be checked during
 * the call and again some frames later. The animator cases share a controller with one trigger
 * that leads from Idle to Work.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "foundation/utilities/AnimatorUtils.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "foundation/utilities/ISecondaryAnimatorTarget.h"
#include "foundation/utilities/UIUtils.h"
#include "foundation/utilities/WeightedValue.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace Dunmarrow::Utilities;

namespace {

// Logs the calls in order, so a test can check that set comes before reset and that neither
// happens twice.
struct HeroLike : Component, ISecondaryAnimatorTarget {
  std::vector<std::string> calls;
  void SetSecondaryTrigger(const std::string& t) override { calls.push_back("set " + t); }
  void ResetSecondaryTrigger(const std::string& t) override { calls.push_back("reset " + t); }
};
struct Runner : Component {};

// Fires the trigger from its first update, as a task does when the hero arrives, and records
// whether the trigger is still set when the later updates run.
struct TriggerWatch : Component {
  Animator* anim = nullptr;
  std::vector<bool> seen;
  void Update() override {
    // An empty record marks the first update, so the trigger is fired once and later updates only
    // observe it.
    if (seen.empty()) AnimatorUtils::SetTriggerAndReset(this, anim, "Chop");
    seen.push_back(anim->IsTriggerSet("Chop"));
  }
};

class SmallUtilitiesTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    controller_ = std::make_unique<AnimatorController>();
    std::string error;
    // Loading is asserted with the error text as the message, so a broken controller stops the
    // test here and not as a puzzling trigger failure later.
    ASSERT_TRUE(controller_->Load(nlohmann::json::parse(R"({
      "parameters": [{"name": "Chop", "type": "trigger"}],
      "states": [{"name": "Idle", "frames": ["a"]}, {"name": "Work", "frames": ["b"]}],
      "transitions": [{"from": "Idle", "to": "Work", "conditions": [{"parameter": "Chop"}]}]})"),
                                  error))
        << error;
  }
  Animator* MakeAnimator(GameObject* go) {
    auto* a = go->AddComponent<Animator>();
    // The animator gets a plain pointer; controller_ keeps ownership for the length of the test.
    a->SetController(controller_.get());
    return a;
  }
  std::unique_ptr<AnimatorController> controller_;
};

TEST(WeightedValueTest, EvaluatesPerLevel) {
  struct Case {
    float base, perLevel;
    int level;
    float expected;
  };
  // The weight grows from level 1 on: 10 + 2 x (5 - 1) = 18. Levels below 1 count as level 1, and
  // a result below zero becomes 0, as in 5 - 2 x 3 = -1 at level 4.
  const Case cases[] = {{10, 2, 1, 10}, {10, 2, 0, 10}, {10, 2, -5, 10}, {10, 2, 5, 18},
                        {5, -2, 3, 1},  {5, -2, 4, 0},  {5, -2, 100, 0}, {0.1f, 0.2f, 3, 0.1f + 0.2f * 2.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ((WeightedValue{c.base, c.perLevel}.Evaluate(c.level)), c.expected)
        << c.base << " " << c.perLevel << " @" << c.level;
  auto v = WeightedValue::FromJson(nlohmann::json::parse(R"({"baseWeight": 3, "weightPerLevel": 1.5})"));
  EXPECT_FLOAT_EQ(v.Evaluate(3), 6.0f);
  // JSON that is not an object gives a weight of zero at level 2 instead of an error.
  EXPECT_FLOAT_EQ(WeightedValue::FromJson(nlohmann::json::parse("[1]")).Evaluate(2), 0.0f);
}

TEST_F(SmallUtilitiesTest, TriggerIsSetForOneFrameOnly) {
  auto* go = GameObject::Create("Tree");
  auto* anim = MakeAnimator(go);
  auto* watch = go->AddComponent<TriggerWatch>();
  watch->anim = anim;
  Frames(3);
  // The first update sees its own trigger. By the second the animator has used it and the reset
  // has run, so the later two see it cleared.
  EXPECT_EQ(watch->seen, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(anim->CurrentStateName(), "Work");  // the animator saw it in between
}

TEST_F(SmallUtilitiesTest, HeroRunnerMirrorsOnItsOverlay) {
  auto* go = GameObject::Create("Hero");
  auto* anim = MakeAnimator(go);
  auto* hero = go->AddComponent<HeroLike>();
  AnimatorUtils::SetTriggerAndReset(hero, anim, "Chop");
  // The overlay is told during the call itself; only the reset waits for the next frame.
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"set Chop"}));
  Frames(1);
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"set Chop", "reset Chop"}));
  EXPECT_FALSE(anim->IsTriggerSet("Chop"));
}

TEST_F(SmallUtilitiesTest, MissingPiecesChangeNothing) {
  auto* go = GameObject::Create("Hero");
  auto* anim = MakeAnimator(go);
  auto* hero = go->AddComponent<HeroLike>();
  AnimatorUtils::SetTriggerAndReset(hero, anim, "");
  AnimatorUtils::SetTriggerAndReset(nullptr, anim, "Chop");
  AnimatorUtils::SetTriggerAndReset(hero, nullptr, "Chop");
  EXPECT_FALSE(anim->IsTriggerSet("Chop"));
  EXPECT_TRUE(hero->calls.empty());
  // None of the three calls may leave a coroutine waiting, even though each had some valid
  // arguments.
  EXPECT_EQ(rt().routineCount(), 0u);
}

TEST_F(SmallUtilitiesTest, RunNextFrameCountsFrames) {
  auto* host = GameObject::Create("Window")->AddComponent<Runner>();
  std::vector<int64_t> ranAt;
  auto record = [&] { ranAt.push_back(Time::frameCount()); };
  Frames(1);
  int64_t now = Time::frameCount();
  // A delay of 0 runs the callback at once, before the call returns.
  CoroutineUtils::RunNextFrame(host, record, 0);
  ASSERT_EQ(ranAt.size(), 1u);  // during the call
  EXPECT_EQ(ranAt[0], now);
  CoroutineUtils::RunNextFrame(host, record);
  CoroutineUtils::RunNextFrame(host, record, 3);
  CoroutineUtils::RunNextFrame(nullptr, record);
  CoroutineUtils::RunNextFrame(host, nullptr);
  Frames(4);
  // The default delay is one frame. The calls without a host or without a callback add no entry,
  // so three remain, although four frames passed.
  EXPECT_EQ(ranAt, (std::vector<int64_t>{now, now + 1, now + 3}));
}

TEST_F(SmallUtilitiesTest, RunNextFrameIsDroppedWithItsHost) {
  auto* host = GameObject::Create("Window")->AddComponent<Runner>();
  int calls = 0;
  CoroutineUtils::RunNextFrame(host, [&] { ++calls; }, 2);
  // Deactivating the host drops its waiting callback. Three frames are enough for the two-frame
  // delay to have passed.
  host->gameObject()->SetActive(false);
  Frames(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(SmallUtilitiesTest, ClearChildrenDestroysWholeSubtrees) {
  auto* list = GameObject::Create("List");
  UIUtils::ClearChildren(list);  // nothing to do
  UIUtils::ClearChildren(nullptr);
  Ref<GameObject> row(GameObject::Create("Row", list));
  Ref<GameObject> cell(GameObject::Create("Cell", row.get()));
  Ref<GameObject> hidden(GameObject::Create("Hidden", list));
  // An inactive child has to be removed as well, so the clearing cannot be limited to visible
  // rows.
  hidden->SetActive(false);
  UIUtils::ClearChildren(list);
  Frames(1);
  EXPECT_FALSE(row);
  EXPECT_FALSE(cell);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(list->childCount(), 0);
}

}  // namespace
