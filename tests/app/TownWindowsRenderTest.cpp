// The town with each of its windows open, drawn offscreen at 1280x720 and 1920x1080 to PNGs
// in the temp folder (to look at), with a check that no text spills out of its window and that
// no window covers the town's button row.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GameFixture.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/ui/references/RunCalebUIReferences.h"
#include "online/backend/OnlineBackend.h"
#include "online/game/OnlineGame.h"
#include "online/svc/LeaderboardClient.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/SvcLeaderboardIds.h"
#include "online/ui/AchievementsPanelUI.h"
#include "online/ui/LeaderboardsPanelUI.h"
#include "town/TownWindowManager.h"
#include "world/resources/ResourceManager.h"

using namespace app_test;
using Dunmarrow::UI::TownWindowManager;

namespace {

namespace fs = std::filesystem;

struct Size {
  int w, h;
};

class TownWindowsRender : public GameFixture, public testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine::ui::Screen::SetSize(GetParam().w, GetParam().h);
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(GetParam().w, GetParam().h));
  }
  void TearDown() override {
    engine::Renderer2D::Instance().ReleaseTarget();
    engine::ui::Screen::ClearOverrides();
    GameFixture::TearDown();
    Harrowick::SVC::SvcInitializer::ResetForTests();
    Dunmarrow::Online::OnlineBackend::Install(nullptr);
  }
  fs::path Render(const std::string& name) {
    Frames(2);
    engine::RenderSystem::RenderFrame();
    fs::path png = fs::temp_directory_path() /
                   ("dm_town_" + name + "_" + std::to_string(GetParam().w) + ".png");
    EXPECT_TRUE(engine::Renderer2D::Instance().SavePng(png.string()));
    return png;
  }
  // Every visible text under `window` lies inside the window's rectangle (the part a scroll
  // view's mask lets through; the title ribbon sits on the top edge by design).
  void ExpectTextsInside(engine::GameObject* window, const fs::path& png) {
    auto* root = engine::ui::RectTransform::Of(window);
    ASSERT_NE(root, nullptr);
    const engine::Rect outer = root->worldRect();
    for (auto* t : window->GetComponentsInChildren<engine::ui::Text>(false)) {
      if (t->text().empty()) continue;
      if (t->gameObject()->parent() && t->gameObject()->parent()->name() == "Title") continue;
      engine::Rect r = t->rectTransform()->worldRect();
      if (auto* mask = t->gameObject()->GetComponentInParent<engine::ui::RectMask2D>()) {
        const engine::Rect clip = mask->ClipRect();
        const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
        const float x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
        if (x1 <= x0 || y1 <= y0) continue;  // scrolled out of view
        r = {x0, y0, x1 - x0, y1 - y0};
      }
      EXPECT_TRUE(r.x >= outer.x - 1 && r.y >= outer.y - 1 && r.x + r.w <= outer.x + outer.w + 1 &&
                  r.y + r.h <= outer.y + outer.h + 1)
          << "'" << t->text() << "' leaves its window in " << png;
    }
  }
  // The window's rectangle stays clear of the town's button row (a few units apart at least).
  void ExpectClearOfButtonRow(engine::GameObject* window, const fs::path& png) {
    auto* windows = TownWindowManager::Instance();
    ASSERT_TRUE(windows && windows->townButtons);
    auto* root = engine::ui::RectTransform::Of(window);
    auto* row = engine::ui::RectTransform::Of(windows->townButtons.get());
    ASSERT_TRUE(root && row);
    const engine::Rect w = root->worldRect(), b = row->worldRect();
    const bool apart = w.x >= b.x + b.w || b.x >= w.x + w.w || w.y >= b.y + b.h || b.y >= w.y + w.h;
    EXPECT_TRUE(apart) << window->name() << " (" << w.x << "," << w.y << " " << w.w << "x" << w.h
                       << ") covers the button row (" << b.x << "," << b.y << " " << b.w << "x" << b.h << ") in "
                       << png;
  }
};

TEST_P(TownWindowsRender, EveryTownWindow) {
  Boot();
  Seconds(1);
  auto* windows = TownWindowManager::Instance();
  ASSERT_NE(windows, nullptr);
  windows->CloseAllWindows();
  Render("closed");
  for (TownWindowManager::WindowReference* ref : windows->AllWindows()) {
    if (!ref->window || !ref->button) continue;
    engine::ui::Button* button = ref->button.get();
    button->Press();
    const std::string name = ref->window->name();
    const fs::path png = Render(name);
    ExpectTextsInside(ref->window.get(), png);
    ExpectClearOfButtonRow(ref->window.get(), png);
    windows->CloseAllWindows();
  }

  // The options' second page with the export text shown.
  windows->options.button->Press();
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Save Files"));
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Export"));
  const fs::path png = Render("OptionsSaves");
  ExpectTextsInside(windows->options.window.get(), png);
  windows->CloseAllWindows();

  // The townsfolk menu with a joke, then the run's HUD with a tier rise.
  windows->townsfolkButton->Press();
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Hear a Joke"));
  Render("Joke");
  windows->CloseAllWindows();
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Seconds(2);
  auto* inventory = Dunmarrow::Upgrades::ResourceManager::Instance();
  ASSERT_NE(inventory, nullptr);
  inventory->OnResourceTierUpgraded.Raise(Dunmarrow::Upgrades::ResourceManager::Find("Berries"), 3);
  const fs::path hud = Render("RunHud");
  auto* panel = engine::Runtime::Current().FindObjectOfType<References::UI::RunCalebUIReferences>();
  ASSERT_NE(panel, nullptr);
  ExpectTextsInside(panel->gameObject(), hud);
}

// The online game's windows in the town: the leaderboards from the townsfolk menu, filled by the
// embedded backend, and the achievements list from Caleb's menu.
TEST_P(TownWindowsRender, OnlineTownWindows) {
  using Harrowick::SVC::LeaderboardClient;
  using Harrowick::SVC::SvcInitializer;
  Dunmarrow::Online::OnlineBackend::Install(nullptr);
  SvcInitializer::ResetForTests();
  Dunmarrow::Online::OnlineGame::AttachToScenes();
  SvcInitializer::AutoInit();
  Boot();
  auto playUntil = [&](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  // A score on both boards, so the player's row shows whichever the save may enter.
  for (const char* id : {Harrowick::SVC::SvcLeaderboardIds::DistanceReached,
                         Harrowick::SVC::SvcLeaderboardIds::DistanceReachedSeasonal}) {
    auto sent = LeaderboardClient::SubmitAsync(98765, id);
    ASSERT_TRUE(playUntil([&] { return sent.Done(); }));
  }
  auto* windows = TownWindowManager::Instance();
  ASSERT_NE(windows, nullptr);
  windows->CloseAllWindows();

  auto* board = rt().FindObjectOfType<Dunmarrow::UI::LeaderboardsPanelUI>(true);
  ASSERT_NE(board, nullptr);
  windows->townsfolkButton->Press();
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Leaderboards"));
  ASSERT_TRUE(board->gameObject()->activeSelf());
  ASSERT_TRUE(playUntil([&] { return !board->Refreshing(); }));
  fs::path png = Render("Leaderboards");
  ExpectTextsInside(board->gameObject(), png);
  ExpectClearOfButtonRow(board->gameObject(), png);
  windows->CloseAllWindows();

  auto* list = rt().FindObjectOfType<Dunmarrow::UI::AchievementsPanelUI>(true);
  ASSERT_NE(list, nullptr);
  windows->calebButton->Press();
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Achievements"));
  ASSERT_TRUE(list->gameObject()->activeSelf());
  png = Render("Achievements");
  ExpectTextsInside(list->gameObject(), png);
  ExpectClearOfButtonRow(list->gameObject(), png);
  windows->CloseAllWindows();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TownWindowsRender, testing::Values(Size{1280, 720}, Size{1920, 1080}),
                         [](const auto& info) { return std::to_string(info.param.w); });

}  // namespace
