/*
 * Builds windows from loaded resources and made-up gains, renders them into an offscreen target,
 * saves a picture and samples a pixel of each frame. Every test follows the same path: fill the
 * inventory or tracker, create the windows, call Render, then probe with FrameDrawnAt. The probe
 * reads the target that Render has just drawn, so it has no meaning before that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/content/ContentDatabase.h"
#include "engine/draw/Renderer2D.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "world/ui/GeneralStatsUIReferences.h"
#include "world/ui/MapUI.h"
#include "world/ui/MeetingController.h"
#include "world/ui/ResourceInventoryUI.h"
#include "world/ui/RunDropUI.h"
#include "world/ui/RunResourceTrackerUI.h"
#include "world/ui/WindowSkin.h"
#include "WorldUiFixture.h"

using namespace Dunmarrow;

namespace {

namespace fs = std::filesystem;

// Draws the run and town windows with the game's content offscreen at 1920x1080, writes PNGs
// (to look at) and checks that each window's frame lands where its rectangle is.
class WindowRenderTest : public world_ui_test::WorldUiFixture {
 protected:
  void SetUp() override {
    // Screen overrides are dropped and the target is created before the base SetUp makes the
    // canvas, so the canvas starts out with the 1920x1080 target in place.
    engine::ui::Screen::ClearOverrides();
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(1920, 1080));
    WorldUiFixture::SetUp();
    inventory_ = MakeInventory();
    tracker_ = MakeTracker();
    auto all = engine::ContentDatabase::LoadAll<Upgrades::Resource>("Resource Items");
    // Sorting by resourceID gives the indexes used below a fixed meaning, whatever order the
    // content was loaded in.
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->resourceID < b->resourceID; });
    resources_.assign(all.begin(), all.end());
    ASSERT_GE(resources_.size(), 12u);
  }
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    WorldUiFixture::TearDown();
  }
  // Runs two frames before drawing so that the windows can take in what the test has just changed.
  // The picture goes to the temporary directory under a fixed name, so a later run replaces it.
  // The returned path is printed when a probe fails.
  fs::path Render(const char* name) {
    Frames(2);
    engine::Renderer2D& r = engine::Renderer2D::Instance();
    r.BeginFrame();
    // FrameDrawnAt compares against this red and green, so the two places must change together.
    r.Clear({0.23f, 0.36f, 0.27f, 1});
    engine::ui::UiRenderer::DrawCanvases(r);
    fs::path png = fs::temp_directory_path() / name;
    EXPECT_TRUE(r.SavePng(png.string()));
    return png;
  }
  // A frame pixel: the wood rim of the panel, not the background colour.
  bool FrameDrawnAt(engine::ui::RectTransform* rt) {
    // Samples halfway along the rectangle, 6 units in from its y edge, and uses world units
    // directly as pixels. The point counts as bare only if red and green are both within 0.02 of
    // the background: red 0.23 with green 0.50 is drawn. Anything painted at that point passes,
    // not just the frame.
    engine::Rect w = rt->worldRect();
    engine::Color c = engine::Renderer2D::Instance().ReadPixel(static_cast<int>(w.x + w.w / 2), static_cast<int>(w.y + 6));
    return !(std::abs(c.g - 0.36f) < 0.02f && std::abs(c.r - 0.23f) < 0.02f);
  }
  void Gain(int i, double amount) { inventory_->Add(resources_[static_cast<size_t>(i)], amount, false, true, false); }

  Upgrades::ResourceManager* inventory_ = nullptr;
  Stats::GameplayStatTracker* tracker_ = nullptr;
  std::vector<Upgrades::Resource*> resources_;
};

TEST_F(WindowRenderTest, InventoryAndMapButton) {
  // Every fourth resource is left without a gain, so the inventory also has entries with nothing
  // gained. The amounts mix sizes: index 0 gets 17,000, index 1 gets 68 and index 2 gets 153.
  for (int i = 0; i < 30; ++i)
    if (i % 4 != 3) Gain(i, 17.0 * (i + 1) * (i + 1) * (i % 3 == 0 ? 1000 : 1));
  auto* inv = Upgrades::ResourceInventoryUI::Create(canvas(), resources_, true);
  inv->GetComponent<engine::ui::RectTransform>()->setAnchoredPosition({200, 0});
  inv->SelectSlot(5, false);

  // A map button's statistics block.
  engine::ui::Image* button = UI::WindowSkin::Window(canvas(), {560, 168}, "", "MapButton");
  UI::WindowSkin::PlaceTopLeft(button->gameObject(), 40, 120, {560, 168});
  auto* stats = References::UI::GeneralStatsUIReferences::Create(button->gameObject());
  stats->GetComponent<engine::ui::RectTransform>()->StretchToParent(40, 40, 36, 32);
  stats->distanceLongestTasksText->setText("Steps Taken: 812\nLongest Run: 812\nTasks Completed: 9\nResources Gathered: 1.4 K");
  stats->killsDamageDeathsText->setText("Kills: 12\nDamage Dealt: 340\nDeaths: 0\nDamage Taken: 55");

  fs::path png = Render("dm_inventory_window.png");
  EXPECT_TRUE(FrameDrawnAt(inv->GetComponent<engine::ui::RectTransform>())) << png;
  EXPECT_TRUE(FrameDrawnAt(button->rectTransform())) << png;
}

TEST_F(WindowRenderTest, EndOfRunWindow) {
  auto* end = Upgrades::RunResourceTrackerUI::Create(canvas());
  // The session and run must be open before the first gain, since the window does not count gains
  // made outside a run.
  tracker_->BeginSession();
  tracker_->BeginRun(nullptr);
  end->BeginRun();
  tracker_->RecordHeroPosition({1, 0});
  for (int i = 0; i < 7; ++i) Gain(i * 3, 40.0 * (i + 1));
  for (int k = 0; k < 12; ++k) tracker_->AddKill("");
  tracker_->IncreaseMaxRunDistance(25);
  Seconds(3);
  tracker_->RecordHeroPosition({812, 0});
  // No strip exists here to pay the bonus, so it is added by hand before the run ends. Twelve
  // kills at 2 percent give 0.24, so the first resource gets 40 and then 9.6.
  for (int i = 0; i < 7; ++i)
    inventory_->Add(resources_[static_cast<size_t>(i * 3)], 40.0 * (i + 1) * 0.24, true, true, false);
  tracker_->EndRun(false, false);
  end->ShowWindow();

  fs::path png = Render("dm_end_of_run_window.png");
  EXPECT_TRUE(FrameDrawnAt(end->window->GetComponent<engine::ui::RectTransform>())) << png;
}

TEST_F(WindowRenderTest, RunWindows) {
  auto* map = UI::MapUI::Create(canvas());
  tracker_->SetMaxRunDistance(1500);
  auto* strip = Upgrades::RunDropUI::Create(canvas());
  Frames(1);
  tracker_->BeginRun(nullptr);
  // Twelve gains are two more than the strip's ten cells, so the picture shows a full row.
  for (int i = 0; i < 12; ++i) Gain(i, 3.0 * (i + 1) * (i + 1));
  map->UpdateDistance(987.6f);

  auto* meeting = UI::MeetingController::Create(canvas());
  meeting->Init(engine::Sprites::Get("portraits:witch"),
                {"Ah, Caleb. The woods are restless tonight, and the reaper walks closer than he used to."}, nullptr);
  meeting->StartConversation();

  fs::path png = Render("dm_run_windows.png");
  EXPECT_TRUE(FrameDrawnAt(map->GetComponent<engine::ui::RectTransform>())) << png;
  EXPECT_TRUE(FrameDrawnAt(strip->displayObject->GetComponent<engine::ui::RectTransform>())) << png;
  // The distance is cut, not rounded: 987.6 reads 987. The limit is grouped by thousands.
  EXPECT_EQ(map->distanceText->text(), "987 / 1,500");
}

}  // namespace
