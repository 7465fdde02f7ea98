// What the game does with the screen: the stored frame-rate and vsync choices reach the engine at
// start-up and whenever they change, and the UI is fitted to windows of any shape.
#include "GameFixture.h"
#include "engine/platform/FramePacing.h"
#include "engine/storage/Prefs.h"
#include "engine/draw/Renderer2D.h"
#include "engine/ui/RectTransform.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/ScreenSafeArea.h"

using namespace app_test;
using engine::FramePacing;
using Harrowick::SaveData::StaticReferences;

TEST_F(GameFixture, TheStoredFrameRateAndVSyncPaceTheGameFromStartUp) {
  engine::Prefs::SetInt("TargetFps", 45);
  engine::Prefs::SetInt("VSyncEnabled", 1);
  Boot();
  EXPECT_EQ(FramePacing::targetFrameRate(), 45);
  EXPECT_EQ(FramePacing::vSyncCount(), 1);
  // The display paces while vsync is on; off, the stored target does.
  EXPECT_FALSE(FramePacing::PacedRate().has_value());
  StaticReferences::SetVSyncEnabled(false);
  EXPECT_EQ(FramePacing::PacedRate(), 45);
}

TEST_F(GameFixture, ChangingTheFrameRatePreferenceChangesTheEnginesTargetAtOnce) {
  Boot();
  EXPECT_EQ(FramePacing::targetFrameRate(), 60);  // a new device's default
  EXPECT_EQ(FramePacing::vSyncCount(), 0);
  StaticReferences::SetTargetFps(144);
  EXPECT_EQ(FramePacing::targetFrameRate(), 144);
  StaticReferences::SetTargetFps(5);  // clamped like the stored value
  EXPECT_EQ(FramePacing::targetFrameRate(), 30);
  EXPECT_EQ(engine::Prefs::GetInt("TargetFps", 0), 30);
}

namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  float expectedAspect;  // of the fitted UI panel
};

class SafeAreaInTheGame : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void TearDown() override {
    GameFixture::TearDown();
    engine::Renderer2D::Instance().SetHeadlessSize(1280, 720);
  }
};

}  // namespace

TEST_P(SafeAreaInTheGame, TheUiIsFittedToTheWindow) {
  const ScreenCase& c = GetParam();
  engine::Renderer2D::Instance().SetHeadlessSize(c.width, c.height);
  Boot();
  Frames(3);
  auto areas = engine::Runtime::Current().FindObjectsOfType<Harrowick::Utilities::ScreenSafeArea>();
  ASSERT_EQ(areas.size(), 1u);
  auto* panel = engine::ui::RectTransform::Of(areas[0]);
  ASSERT_NE(panel, nullptr);
  // The town's screens live inside it.
  ASSERT_NE(gm()->tavernUI.get(), nullptr);
  EXPECT_TRUE(gm()->tavernUI->IsChildOf(panel->gameObject()));
  const engine::Rect r = panel->rect();
  ASSERT_GT(r.h, 0);
  EXPECT_NEAR(r.w / r.h, c.expectedAspect, 0.01f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Windows, SafeAreaInTheGame,
                         ::testing::Values(ScreenCase{"ultrawide 21:9 to 16:9", 2520, 1080, 16.0f / 9.0f},
                                           ScreenCase{"4:3 to 16:9", 1024, 768, 16.0f / 9.0f}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });
