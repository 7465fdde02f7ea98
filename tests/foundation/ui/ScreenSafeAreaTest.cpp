/*
 * Checks how ScreenSafeArea turns the screen size, the device safe area and a stored ratio into
 * the offsets of a stretched panel. Tests call Build for a canvas with a panel and read the result
 * back through ExpectMargins. The ratio is kept in Prefs under SafeAreaRatio, where the component
 * and the tests both reach it. References such as the slider are set while the panel is still
 * inactive, and a refit after a screen change needs frames to run before margins are compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/ui/ScreenSafeArea.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace engine::ui;
using Harrowick::Utilities::ScreenSafeArea;

namespace {

class SafeArea : public testing_support::TestWorld {
 protected:
  void TearDown() override {
    // Size, safe area and mobile override are set through static calls, so they are cleared here
    // to keep them out of the next test.
    Screen::ClearOverrides();
    TestWorld::TearDown();
  }
  // A screen of w x h pixels and a canvas of canvas units at a fixed scale.
  void Build(int w, int h, float scale = 1.0f, bool enable = true) {
    Screen::SetSize(w, h);
    canvas = UiFactory::CreateCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler->constantScaleFactor = scale;
    canvas->SyncToScreen();
    panel = RectTransform::Create("Panel", canvas->gameObject());
    panel->StretchToParent();
    // On an inactive panel the new component is not enabled yet, so a test that passes enable =
    // false can still set references, preferences or anchors first.
    panel->gameObject()->SetActive(false);
    area = panel->gameObject()->AddComponent<ScreenSafeArea>();
    if (enable) {
      panel->gameObject()->SetActive(true);
      Frames(2);
    }
  }
  // left, right, top, bottom margins the panel has now.
  void ExpectMargins(float left, float right, float top, float bottom) {
    EXPECT_NEAR(panel->offsetMin().x, left, 1e-3f);
    // The upper right offset is negative when the panel is moved inwards, so its sign is turned to
    // get a positive margin.
    EXPECT_NEAR(-panel->offsetMax().x, right, 1e-3f);
    EXPECT_NEAR(-panel->offsetMax().y, top, 1e-3f);
    EXPECT_NEAR(panel->offsetMin().y, bottom, 1e-3f);
  }
  Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
  ScreenSafeArea* area = nullptr;
};

}  // namespace

// Margins of 6 leave 988 x 738 of the canvas. At 16:9 a width of 988 gets a height of 555.75, so
// (738 - 555.75) / 2 = 91.125 is added to the 6 above and below.
TEST_F(SafeArea, FourByThreeGetsBarsAboveAndBelow) {
  Build(2000, 1500, 2.0f);  // a 1000 x 750 canvas
  ExpectMargins(6, 6, 97.125f, 97.125f);
  EXPECT_NEAR(panel->size().x, 988, 1e-3f);
  EXPECT_NEAR(panel->size().y, 555.75f, 1e-3f);
}

// Ratio 0 limits the width to 16:9 and 1 to 32:9, with values between interpolated, so 0.5 means
// 24:9. In the last case a height of 1068 allows a width of 2848; half of the remaining 980, plus
// 6, makes a side margin of 496.
TEST_F(SafeArea, WideScreensFollowTheChosenRatio) {
  struct Case {
    int w, h;
    float ratio;
    float side;  // margin left and right
  } cases[] = {
      {2520, 1080, 0.0f, 6 + (2508 - 1068 * 16.0f / 9.0f) / 2},  // 21:9 narrowed to 16:9
      {2520, 1080, 1.0f, 6},                                     // 21:9 is below 32:9: full width
      {1920, 1080, 0.0f, 6},                                     // exactly 16:9: never side bars
      {1920, 1080, 1.0f, 6},
      {3840, 1080, 0.5f, 6 + (3828 - 1068 * 24.0f / 9.0f) / 2},  // 32:9 screen, limit 24:9
  };
  for (const Case& c : cases) {
    Prefs::SetFloat("SafeAreaRatio", c.ratio);
    Build(c.w, c.h);
    ExpectMargins(c.side, c.side, 6, 6);
    EXPECT_FLOAT_EQ(area->RatioPreference(), c.ratio);
    // Removed at once, so the next case does not share the world with this canvas.
    rt().DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(SafeArea, InsetsBeyondTheMinimumMarginWin) {
  Screen::SetSafeArea({3, 40, 1920 - 3 - 100, 1080 - 40 - 2});  // left 3, right 100, bottom 40, top 2
  Build(1920, 1080);
  // Left and top stay at 6; the 16:9 screen gets no side bars; the panel is now narrower than
  // 16:9, so the height is trimmed evenly.
  float A = 1920 - 6 - 100, B = 1080 - 6 - 40;
  // A is 1814, which needs a height of 1020.375 at 16:9. B is 1034, so 6.8125 comes off at the top
  // and at the bottom.
  float trim = (B - A / (16.0f / 9.0f)) / 2;
  ExpectMargins(6, 100, 6 + trim, 40 + trim);
}

TEST_F(SafeArea, ZeroOrNegativeAvailableHeightGivesFiniteOffsets) {
  // The two margins take 12, so these heights leave 0, -2 and -12 for the panel.
  for (int h : {12, 10, 0}) {
    Build(1000, h);
    for (float v : {panel->offsetMin().x, panel->offsetMin().y, panel->offsetMax().x, panel->offsetMax().y})
      EXPECT_TRUE(std::isfinite(v)) << h;
    if (h > 0) ExpectMargins(6, 6, 6, 6);
    rt().DestroyImmediate(canvas->gameObject());
  }
}

TEST_F(SafeArea, RatioPreferenceIsClampedStoredAndApplied) {
  Build(2520, 1080);
  area->SetRatioPreference(7);
  EXPECT_FLOAT_EQ(area->RatioPreference(), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SafeAreaRatio", -1), 1);
  // No frame has run since the call, so the setter itself refits the panel.
  ExpectMargins(6, 6, 6, 6);
  area->SetRatioPreference(-2);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SafeAreaRatio", -1), 0);
  EXPECT_GT(panel->offsetMin().x, 6);
  // A stored value out of range reads back clamped.
  Prefs::SetFloat("SafeAreaRatio", 2);
  Harrowick::EventHandler::LoadData();
  Frames(1);
  // The 2 was stored without the setter, so it has to be clamped on reading.
  EXPECT_FLOAT_EQ(area->RatioPreference(), 1);
}

TEST_F(SafeArea, PhonesAlwaysUseTheWidestRatio) {
  Screen::SetMobileOverride(1);
  Prefs::SetFloat("SafeAreaRatio", 0.2f);
  Build(2520, 1080, 1.0f, false);
  GameObject* desktopOnly = GameObject::Create("Desktop only");
  area->hideOnMobile = desktopOnly;
  panel->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SafeAreaRatio", -1), 1);
  EXPECT_FALSE(desktopOnly->activeSelf());
  // Enabling again must write the 1 again, not just the first time.
  Prefs::SetFloat("SafeAreaRatio", 0.3f);
  panel->gameObject()->SetActive(false);
  panel->gameObject()->SetActive(true);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SafeAreaRatio", -1), 1);
}

TEST_F(SafeArea, TwoQuickScreenChangesFitOnceAfterTheLast) {
  Build(1920, 1080);
  ExpectMargins(6, 6, 6, 6);
  Screen::SetSize(2000, 1500);
  Frames(1);  // change seen, fit scheduled
  Screen::SetSize(2520, 1080);
  Frames(1);  // seen again: the first fit is dropped
  ExpectMargins(6, 6, 6, 6);
  Frames(1);
  // A height of 1068 allows a width of 1898.667; half of the remaining 609.333, plus 6, is about
  // 310.667.
  float side = 6 + (2508 - 1068 * 16.0f / 9.0f) / 2;
  ExpectMargins(side, side, 6, 6);
}

TEST_F(SafeArea, SliderEditsTheRatioAndShowsThePreviewWhileDragged) {
  Build(2520, 1080, 1.0f, false);
  Slider* slider = UiFactory::CreateSlider(canvas->gameObject(), {400, 30});
  Image* preview = UiFactory::CreateImage(canvas->gameObject(), {10, 10});
  area->ratioSlider = slider;
  area->previewImage = preview;
  Prefs::SetFloat("SafeAreaRatio", 0.25f);
  panel->gameObject()->SetActive(true);
  EXPECT_FALSE(preview->enabled());
  Frames(2);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  slider->setValue(1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("SafeAreaRatio", -1), 1);
  ExpectMargins(6, 6, 6, 6);

  EventSystem* es = EventSystem::EnsureExists();
  Rect r = slider->GetComponent<RectTransform>()->worldRect();
  Vec2 mid{r.x + r.w / 2, r.y + r.h / 2};
  es->SimulatePointerDown(mid);
  // The move turns the press into a drag. It ends a little right of the middle, so the value stays
  // above the 0.4 checked further down.
  es->SimulatePointerMove(mid + Vec2{20, 0});
  EXPECT_TRUE(preview->enabled());
  es->SimulatePointerUp(mid + Vec2{20, 0});
  EXPECT_FALSE(preview->enabled());
  EXPECT_NEAR(Prefs::GetFloat("SafeAreaRatio", -1), slider->value(), 1e-6f);

  // Disabled, the slider no longer edits the ratio; enabled again it is wired once more.
  panel->gameObject()->SetActive(false);
  // Only the slider may take this 0; the ratio keeps the value the drag left.
  slider->setValue(0);
  EXPECT_NEAR(area->RatioPreference(), Prefs::GetFloat("SafeAreaRatio", -1), 1e-6f);
  EXPECT_GT(area->RatioPreference(), 0.4f);
  panel->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(slider->GetComponent<EventTrigger>()->triggers().size(), 2u);  // drag entries added once
  slider->setValue(0.75f);
  EXPECT_FLOAT_EQ(area->RatioPreference(), 0.75f);
}

TEST_F(SafeArea, APanelThatDoesNotStretchIsWarnedAbout) {
  Build(1920, 1080, 1.0f, false);
  panel->AnchorAt({0.5f, 0.5f}, {100, 100});
  LogCapture log;
  panel->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_TRUE(log.Contains("[ScreenSafeArea] The target RectTransform is not stretch-stretch. Offsets will not behave as intended.",
                           LogLevel::Warning));
  EXPECT_FLOAT_EQ(panel->offsetMin().x, 6);  // written anyway
}
