#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/draw/Renderer2D.h"
#include "support/TestWorld.h"
#include "run/RunCameraFollow.h"

namespace {

using Dunmarrow::Run::RunCameraFollow;

class RunCameraFollowTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(1280, 720));
    hero = engine::GameObject::Create("Hero");
    engine::GameObject* go = engine::GameObject::Create("Map Camera");
    cam = go->AddComponent<engine::VirtualCamera>();
    follow = go->AddComponent<RunCameraFollow>();
    follow->target = hero;
    follow->minY = 0;
    follow->maxY = 18;
  }
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    TestWorld::TearDown();
  }
  float HalfWidth() const { return cam->orthographicSize * 1280.0f / 720.0f; }
  engine::GameObject* hero = nullptr;
  engine::VirtualCamera* cam = nullptr;
  RunCameraFollow* follow = nullptr;
};

// At the start of the map the view stops at its left edge; further on it leads the hero.
TEST_F(RunCameraFollowTest, NeverShowsGroundLeftOfTheMap) {
  const struct {
    float heroX;
    bool clamped;
  } cases[] = {{0, true}, {-3, true}, {200, false}};
  for (const auto& c : cases) {
    hero->setPosition({c.heroX, 9});
    follow->Snap();
    const float x = follow->gameObject()->position().x;
    if (c.clamped)
      EXPECT_FLOAT_EQ(x - HalfWidth(), follow->minX) << "hero at " << c.heroX;
    else
      EXPECT_FLOAT_EQ(x, c.heroX + follow->leadX);
  }
  // Smoothed following from a view left of the edge lands on the edge at once.
  follow->gameObject()->setPosition({-50, 9});
  hero->setPosition({0, 9});
  Frames(1);
  EXPECT_GE(follow->gameObject()->position().x - HalfWidth(), follow->minX - 1e-4f);
}

}  // namespace
