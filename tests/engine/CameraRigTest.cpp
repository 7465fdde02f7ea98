/*
 * Checks how a CameraBrain picks one virtual camera by priority and moves the real camera to its
 * view, by cut or by blend. The fixture builds the real camera and the brain, and each test adds
 * virtual cameras and steps the brain by hand with a chosen time, so positions can be worked out
 * exactly. The last test lets the frame loop drive the brain instead. A small extension that
 * clamps the view shows how a hook corrects the position without touching the raw one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraExtension.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/draw/Camera.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Keeps the view's left edge right of minX and the camera at one height, after the last stage.
class ClampLeft : public CameraExtension {
 public:
  float minX = 0, yLevel = 0;
  std::vector<CameraStage> stages;
  void PostPipelineStage(VirtualCamera&, CameraStage stage, CameraState& s, float) override {
    // Recorded before the early return, so a test can check that every stage arrived and in which
    // order.
    stages.push_back(stage);
    if (stage != CameraStage::Finalize) return;
    Vec2 f = s.FinalPosition();
    // Only the missing distance is added. With the camera at x = -20, minX = 0 and a half width of
    // 16, the correction is 36 and the camera ends at 16. Further right than the limit, the x part
    // is 0.
    s.positionCorrection += Vec2{std::max(f.x, minX + s.HalfWidth()) - f.x, yLevel - f.y};
  }
};

class CameraRigTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    cam = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>();
    // With a cut, a change of camera shows in full after one update. The blend test replaces this
    // setting.
    brain->defaultBlend = {CameraBlend::Style::Cut, 0};
  }
  // The order of these calls matters when priorities are equal, because the camera made last then
  // wins.
  VirtualCamera* MakeVcam(const char* name, int priority, Vec2 at, float size = 5) {
    GameObject* go = GameObject::Create(name);
    go->setPosition(at);
    auto* v = go->AddComponent<VirtualCamera>();
    v->setPriority(priority);
    v->orthographicSize = size;
    return v;
  }
  // Reads the real camera, which the brain moves, and not the object of a virtual camera.
  Vec2 CamPos() const { return cam->gameObject()->position(); }
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
};

}  // namespace

TEST_F(CameraRigTest, HighestPriorityDrivesTheCamera) {
  VirtualCamera* town = MakeVcam("Town", 10, {0, 0}, 4);
  VirtualCamera* run = MakeVcam("Run", 5, {100, 9}, 9);
  brain->ManualUpdate(0.016f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), town);
  EXPECT_EQ(CamPos(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(cam->orthographicSize, 4);

  // Subscribed after the first update, so that only the change from Town to Run is recorded.
  std::vector<std::pair<VirtualCamera*, VirtualCamera*>> switches;
  brain->cameraActivated.Subscribe([&](VirtualCamera* in, VirtualCamera* out) { switches.push_back({in, out}); });
  run->setPriority(20);
  brain->ManualUpdate(0.016f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), run);
  EXPECT_EQ(CamPos(), (Vec2{100, 9}));
  EXPECT_FLOAT_EQ(cam->orthographicSize, 9);
  ASSERT_EQ(switches.size(), 1u);
  // The event passes the incoming camera first and the outgoing one second.
  EXPECT_EQ(switches[0], std::make_pair(run, town));

  // Disabling the live camera falls back to the next one.
  run->setEnabled(false);
  brain->ManualUpdate(0.016f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), town);
  EXPECT_EQ(CamPos(), (Vec2{0, 0}));
}

TEST_F(CameraRigTest, EqualPrioritiesGoToTheLatest) {
  VirtualCamera* a = MakeVcam("A", 10, {1, 0});
  VirtualCamera* b = MakeVcam("B", 10, {2, 0});
  brain->ManualUpdate(0.016f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  // Setting the priority it already has still makes this camera the latest, so setPriority must
  // not skip equal values.
  a->setPriority(10);
  brain->ManualUpdate(0.016f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  // Switching the object off and on counts as arriving anew and puts b ahead of a again.
  b->gameObject()->SetActive(false);
  b->gameObject()->SetActive(true);
  brain->ManualUpdate(0.016f);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(CameraRigTest, BlendsEaseFromTheOldView) {
  MakeVcam("Town", 10, {0, 0}, 4);
  // Town has to be live before the blend is set, or there would be no old view to ease away from.
  brain->ManualUpdate(0.1f);
  brain->defaultBlend = {CameraBlend::Style::EaseInOut, 1.0f};
  VirtualCamera* run = MakeVcam("Run", 20, {10, 10}, 8);
  // A quarter of the one-second blend has passed: 3 * 0.0625 - 2 * 0.015625 = 0.15625, times the
  // distance of 10.
  brain->ManualUpdate(0.25f);
  EXPECT_TRUE(brain->IsBlending());
  // Smoothstep at a quarter: 0.15625 of the way.
  EXPECT_NEAR(CamPos().x, 1.5625f, 1e-4f);
  brain->ManualUpdate(0.25f);
  EXPECT_NEAR(CamPos().x, 5.0f, 1e-4f);
  // Halfway through, the view size is also halfway between 4 and 8.
  EXPECT_NEAR(cam->orthographicSize, 6.0f, 1e-4f);
  brain->ManualUpdate(0.5f);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(CamPos(), (Vec2{10, 10}));
  EXPECT_EQ(brain->ActiveVirtualCamera(), run);

  struct Case {
    CameraBlend::Style style;
    float t, want;
  } curves[] = {{CameraBlend::Style::Linear, 0.3f, 0.3f},  {CameraBlend::Style::EaseIn, 0.5f, 0.25f},
                {CameraBlend::Style::EaseOut, 0.5f, 0.75f}, {CameraBlend::Style::EaseInOut, 0.5f, 0.5f},
                {CameraBlend::Style::Cut, 0.1f, 1.0f},      {CameraBlend::Style::Linear, 2.0f, 1.0f}};
  // At 0.5, easing in gives 0.5 squared and easing out gives one minus that. A cut is complete at
  // once, and a time past the end stays at 1.
  for (auto& c : curves) EXPECT_FLOAT_EQ((CameraBlend{c.style, 1}).Evaluate(c.t), c.want);
}

TEST_F(CameraRigTest, FollowsItsTargetWithOffsetAndDamping) {
  GameObject* hero = GameObject::Create("Hero");
  hero->setPosition({3, 2});
  VirtualCamera* v = MakeVcam("Run", 10, {0, 0});
  v->follow = hero;
  v->followOffset = {4, 1};
  brain->ManualUpdate(0.1f);
  // The first frame jumps to the target.
  EXPECT_EQ(CamPos(), (Vec2{7, 3}));
  // Damping is set per axis, and only after the first update, so the start position is already
  // settled.
  v->damping = {1.0f, 0.0f};
  hero->setPosition({13, 5});
  // The target is now x = 13 + 4 = 17 and the camera stands at 7. One per cent of the gap of 10 is
  // 0.1, which leaves it at 16.9.
  brain->ManualUpdate(1.0f);
  // After the damping time only 1 % of the x gap is left; y has no damping.
  EXPECT_NEAR(CamPos().x, 16.9f, 1e-3f);
  EXPECT_FLOAT_EQ(CamPos().y, 6.0f);
  // The virtual camera's own object moves with it.
  EXPECT_NEAR(v->gameObject()->position().x, 16.9f, 1e-3f);
}

TEST_F(CameraRigTest, ClampHookKeepsTheViewRightOfALimit) {
  GameObject* hero = GameObject::Create("Hero");
  hero->setPosition({30, 4});
  VirtualCamera* v = MakeVcam("Run", 10, {0, 0}, 9);
  v->follow = hero;
  auto* clamp = v->gameObject()->AddComponent<ClampLeft>();
  clamp->minX = 0;
  clamp->yLevel = 9;
  brain->ManualUpdate(0.016f);
  // Half the view's width is its half height, 9, times the aspect ratio. The camera's centre
  // cannot go left of this when minX is 0.
  float half = 9 * cam->aspect();
  EXPECT_FLOAT_EQ(CamPos().x, std::max(30.0f, half));
  EXPECT_FLOAT_EQ(CamPos().y, 9);
  std::vector<CameraStage> want{CameraStage::Body, CameraStage::Aim, CameraStage::Noise, CameraStage::Finalize};
  EXPECT_EQ(clamp->stages, want);

  // The target walks left past the limit; the view's left edge stops at minX, the height
  // stays whatever the target's height.
  for (float x : {20.0f, 10.0f, 0.0f, -20.0f}) {
    // The height changes with x, so a camera that followed the target's y would fail the check for
    // 9.
    hero->setPosition({x, x / 3});
    brain->ManualUpdate(0.016f);
    EXPECT_FLOAT_EQ(CamPos().x, std::max(x, half)) << x;
    EXPECT_FLOAT_EQ(CamPos().y, 9) << x;
    EXPECT_GE(CamPos().x - brain->CurrentState().HalfWidth(), -1e-4f);
  }
  // The raw position still follows the target; only the correction holds the view.
  EXPECT_FLOAT_EQ(v->state().rawPosition.x, -20.0f);
  // A disabled hook is skipped, so the camera returns to the uncorrected position.
  clamp->setEnabled(false);
  brain->ManualUpdate(0.016f);
  EXPECT_FLOAT_EQ(CamPos().x, -20.0f);

  // A hook destroyed, and one added later, are seen from the next update.
  clamp->setEnabled(true);
  // Enabled again first, so that the unclamped position below comes from the removal and not from
  // the disabled state.
  Destroy(clamp);
  Frames(1);
  brain->ManualUpdate(0.016f);
  EXPECT_FLOAT_EQ(CamPos().x, -20.0f);
  // Its minX keeps the default of 0, so the limit is again half the view's width.
  auto* later = v->gameObject()->AddComponent<ClampLeft>();
  later->yLevel = 9;
  brain->ManualUpdate(0.016f);
  EXPECT_FLOAT_EQ(CamPos().x, half);
}

TEST_F(CameraRigTest, RunsInTheFrameLoopAfterTheUpdates) {
  GameObject* hero = GameObject::Create("Hero");
  VirtualCamera* v = MakeVcam("Run", 10, {0, 0});
  v->follow = hero;
  hero->setPosition({5, 1});
  // No manual update here: one frame must both see the target's new position and move the camera
  // to it.
  Frames(1);
  EXPECT_EQ(CamPos(), (Vec2{5, 1}));
  hero->setPosition({6, 1});
  Frames(1);
  EXPECT_EQ(CamPos(), (Vec2{6, 1}));
}
