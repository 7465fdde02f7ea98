/*
 * Exercises the cloud spawner, pixel snapping, the aspect ratio box and the camera clamp in a
 * headless world. The fixture gives each test a 1920 by 1080 screen and one camera of orthographic
 * size 5, so the view reaches 5 units up and down and about 8.889 units left and right of its
 * centre; many expected numbers derive from that. Static helpers are checked with plain values,
 * while components are checked by stepping frames, because several of their effects wait for the
 * next frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/draw/Camera.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/SpriteRenderer.h"
#include "tests/support/TestWorld.h"
#include "world/props/AspectRatioBox.h"
#include "world/props/CameraClampExtension.h"
#include "world/props/CloudSpawner.h"
#include "world/props/PixelGridSnap.h"

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

namespace {

class SceneProps : public testing_support::TestWorld {
 protected:
  engine::Camera* camera = nullptr;
  void SetUp() override {
    TestWorld::SetUp();
    engine::Renderer2D::Instance().SetHeadlessSize(1920, 1080);
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    camera = go->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
  }
  // The renderer is a shared instance that outlives a test, so a size such as 4000 by 900 would
  // carry over to later tests if it were not put back.
  void TearDown() override {
    engine::Renderer2D::Instance().SetHeadlessSize(1920, 1080);
    TestWorld::TearDown();
  }
  // Counts the clouds whose object exists and is active; a cloud without a transform counts as
  // hidden instead of being dereferenced.
  static int Shown(const CloudSpawner& s) {
    int n = 0;
    for (const auto& c : s.clouds) n += c.Tr && c.Tr->activeSelf();
    return n;
  }
};

TEST_F(SceneProps, CloudsShowThreeInARunSixInTownAndNoneWhenTheMapForbidsThem) {
  CloudSpawner* s = CloudSpawner::Create();
  ASSERT_EQ(s->clouds.size(), 6u);
  EXPECT_EQ(s->TownCloudCount(), 6);
  Frames(1);
  EXPECT_EQ(Shown(*s), 6);

  s->ResetClouds(false);
  EXPECT_EQ(Shown(*s), 6);  // the reset waits for the end of the frame
  Frames(1);
  EXPECT_EQ(Shown(*s), 3);

  // Forbidding clouds hides them at once, with no frame in between, and a later reset must not
  // bring them back while the ban holds.
  s->SetAllowClouds(false);
  EXPECT_EQ(Shown(*s), 0);
  s->ResetClouds(true);
  Frames(1);
  EXPECT_EQ(Shown(*s), 0);

  s->SetAllowClouds(true);
  s->ResetClouds(true);
  Frames(1);
  EXPECT_EQ(Shown(*s), 6);
}

TEST_F(SceneProps, CloudsStayInsideTheViewWhenPlacedThere) {
  // Moving the camera before the spawner exists shifts the expected area to x 100 plus or minus
  // 8.889 and y 4 to 14, which shows that placement follows the camera and not the origin.
  camera->gameObject()->setPosition({100, 9});
  CloudSpawner* s = CloudSpawner::Create();
  const float hw = 5 * 16.0f / 9.0f;
  EXPECT_NEAR(s->screenHalfWidth, hw, 1e-4f);
  EXPECT_FLOAT_EQ(s->screenHalfHeight, 5);
  for (const auto& c : s->clouds) {
    Vec2 p = c.Tr->position();
    EXPECT_GE(p.x, 100 - hw - 1e-3f);
    EXPECT_LE(p.x, 100 + hw + 1e-3f);
    EXPECT_GE(p.y, 4 - 1e-3f);
    EXPECT_LE(p.y, 14 + 1e-3f);
    EXPECT_GE(c.Speed, 0.1f - 1e-6f);
    EXPECT_LE(c.Speed, 0.3f + 1e-6f);
    EXPECT_GE(c.Tr->localScale().x, 0.8f - 1e-6f);
    EXPECT_LE(c.Tr->localScale().x, 1.4f + 1e-6f);
  }
}

TEST_F(SceneProps, ACloudBehindTheViewReentersFromTheRight) {
  struct Case {
    float recycle, ahead, expectedOffset;
  };
  // The offset is measured from the right edge of the view. With a recycle distance of 6 it is 6
  // when the ahead distance is 18, but a short ahead distance of 4 pulls it in to 3.
  for (Case k : {Case{6, 18, 6}, Case{6, 4, 3}}) {
    engine::Runtime::Reset();
    // Resetting the runtime drops the world, so the set-up runs again by hand to give each case a
    // new camera and to refresh the pointer to it.
    SetUp();
    CloudSpawner* s = CloudSpawner::Create();
    Frames(1);  // the town reset on enabling
    s->recycleSpawnDistance = k.recycle;
    s->aheadDistance = k.ahead;
    auto& cloud = s->clouds[0];
    const float hw = s->screenHalfWidth;
    // The left limit lies 2 units outside the view, at about -10.889. The cloud starts 0.001
    // inside it and at speed 0.3 needs about 1/300 of a second to cross, so one ordinary frame is
    // enough.
    cloud.Tr->setPosition({-(hw + 2) + 0.001f, 0});
    cloud.Speed = 0.3f;
    Frames(1);  // drifts past the left limit
    EXPECT_NEAR(cloud.Tr->position().x, hw + k.expectedOffset, 1e-3f) << k.ahead;
  }
}

TEST_F(SceneProps, CloudsDriftLeftWithGameTime) {
  CloudSpawner* s = CloudSpawner::Create();
  // Lets the pending reset finish first; otherwise it could move the cloud away from the position
  // set below. After that, 2 seconds at speed 0.25 give a shift of -0.5.
  Frames(1);
  auto& cloud = s->clouds[1];
  cloud.Tr->setPosition({0, 0});
  cloud.Speed = 0.25f;
  Seconds(2);
  EXPECT_NEAR(cloud.Tr->position().x, -0.5f, 1e-3f);
}

// A camera of size 0 gives a view without extent, and the positions must still be finite numbers
// after several frames.
TEST_F(SceneProps, NoPicturesAndAZeroSizeGiveBlankFiniteClouds) {
  camera->orthographicSize = 0;
  GameObject* go = GameObject::Create("Clouds");
  go->SetActive(false);
  auto* s = go->AddComponent<CloudSpawner>();
  go->SetActive(true);  // no frames at all
  Frames(3);
  EXPECT_EQ(s->screenHalfWidth, 0);
  EXPECT_EQ(s->screenHalfHeight, 0);
  for (const auto& c : s->clouds) {
    EXPECT_TRUE(std::isfinite(c.Tr->position().x));
    EXPECT_TRUE(std::isfinite(c.Tr->position().y));
    EXPECT_EQ(c.Tr->GetComponent<engine::SpriteRenderer>()->spriteId(), "");
  }
}

TEST_F(SceneProps, PixelSnapUsesTheInternalGridWithHalvesToEven) {
  // The unit is the full view height divided by the pixel rows: 2 * 5.76 / 576 = 0.02. A size or
  // row count of 0 gives unit 0, which makes Snap return its input unchanged.
  EXPECT_FLOAT_EQ(PixelGridSnap::Unit(5.76f, 576), 0.02f);
  EXPECT_EQ(PixelGridSnap::Unit(0, 576), 0);
  EXPECT_EQ(PixelGridSnap::Unit(5, 0), 0);
  struct Case {
    float in, out;
  };
  // Unit 1 shows the rounding rule plainly.
  for (Case k : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{2.4f, 2}, Case{2.6f, 3}})
    EXPECT_EQ(PixelGridSnap::Snap({k.in, k.in}, 1).x, k.out) << k.in;
  EXPECT_EQ(PixelGridSnap::Snap({1.3f, 2.7f}, 0), (Vec2{1.3f, 2.7f}));

  camera->orthographicSize = 5.76f;
  auto* snap = camera->gameObject()->AddComponent<PixelGridSnap>();
  EXPECT_EQ(snap->cam.get(), camera);
  camera->gameObject()->setPosition({1.013f, -0.029f});
  Frames(1);
  // With unit 0.02, 1.013 is 50.65 steps and rounds to 51, or 1.02; -0.029 is -1.45 steps and
  // rounds to -1, or -0.02.
  EXPECT_NEAR(camera->gameObject()->position().x, 1.02f, 1e-5f);
  EXPECT_NEAR(camera->gameObject()->position().y, -0.02f, 1e-5f);
}

TEST_F(SceneProps, AspectBoxLettersAndPillarboxesOutsideTheRange) {
  struct Case {
    float w, h;
    Rect expected;
  };
  const Case cases[] = {
      {1600, 1200, {0, 0.125f, 1, 0.75f}},  // 4:3: bars above and below
      {1920, 1080, {0, 0, 1, 1}},           // 16:9
      {2520, 1080, {0, 0, 1, 1}},           // 21:9
      {3840, 1080, {0, 0, 1, 1}},           // 32:9
      {4000, 900, {0.1f, 0, 0.8f, 1}},      // 40:9: bars left and right
  };
  // The allowed range runs from 16:9 to 32:9. For 1600 by 1200 the height is 1.333 / 1.778 = 0.75
  // with bars of 0.125; for 4000 by 900 the width is 3.556 / 4.444 = 0.8 with bars of 0.1.
  for (const Case& k : cases) {
    Rect r = Dunmarrow::AspectRatioBox::ViewportFor(k.w, k.h, {0, 0, 1, 1});
    EXPECT_NEAR(r.x, k.expected.x, 1e-5f) << k.w << "x" << k.h;
    EXPECT_NEAR(r.y, k.expected.y, 1e-5f) << k.w << "x" << k.h;
    EXPECT_NEAR(r.w, k.expected.w, 1e-5f) << k.w << "x" << k.h;
    EXPECT_NEAR(r.h, k.expected.h, 1e-5f) << k.w << "x" << k.h;
  }
  // A minimised window keeps what was there.
  Rect keep{0, 0.125f, 1, 0.75f};
  EXPECT_EQ(Dunmarrow::AspectRatioBox::ViewportFor(800, 0, keep), keep);
  EXPECT_EQ(Dunmarrow::AspectRatioBox::ViewportFor(0, 0, keep), keep);
}

TEST_F(SceneProps, AspectBoxFollowsTheScreenAndRestoresOnDisable) {
  camera->viewport = {0, 0, 1, 1};
  engine::Renderer2D::Instance().SetHeadlessSize(1600, 1200);
  auto* box = camera->gameObject()->AddComponent<Dunmarrow::AspectRatioBox>();
  // The box applies its viewport as soon as it is added, but a later change of screen size is
  // picked up only when a frame runs.
  EXPECT_NEAR(camera->viewport.h, 0.75f, 1e-5f);
  engine::Renderer2D::Instance().SetHeadlessSize(4000, 900);
  Frames(1);
  EXPECT_NEAR(camera->viewport.w, 0.8f, 1e-5f);
  box->setEnabled(false);
  EXPECT_EQ(camera->viewport, (Rect{0, 0, 1, 1}));
}

TEST_F(SceneProps, ClampedCameraStopsAtTheLeftLimitAndHoldsItsHeight) {
  camera->gameObject()->AddComponent<engine::CameraBrain>();
  GameObject* target = GameObject::Create("Target");
  target->setPosition({30, 3});
  GameObject* vcamObject = GameObject::Create("Run Camera");
  auto* vcam = vcamObject->AddComponent<engine::VirtualCamera>();
  vcam->follow = target;
  vcam->orthographicSize = 5;
  auto* clamp = vcamObject->AddComponent<Dunmarrow::CameraClampExtension>();
  clamp->minX = 0;
  clamp->yLevel = 9;
  // The limit applies to the left edge of the view, so the centre stops half a width further
  // right, at 8.889. Targets at 10 and 8.889 are followed exactly; those at 2 and -20 leave the
  // camera at 8.889.
  const float halfWidth = 5 * 16.0f / 9.0f;

  auto* brain = camera->gameObject()->GetComponent<engine::CameraBrain>();
  brain->ManualUpdate(-1);
  EXPECT_NEAR(brain->CurrentState().FinalPosition().x, 30, 1e-4f);
  EXPECT_NEAR(brain->CurrentState().FinalPosition().y, 9, 1e-4f);

  for (float x : {10.0f, halfWidth, 2.0f, -20.0f}) {
    target->setPosition({x, -40});
    brain->ManualUpdate(1.0f / 60);
    Vec2 f = brain->CurrentState().FinalPosition();
    EXPECT_NEAR(f.x, std::max(x, halfWidth), 1e-4f) << x;
    EXPECT_NEAR(f.y, 9, 1e-4f) << x;
  }
}

}  // namespace
