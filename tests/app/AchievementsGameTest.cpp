// Achievements in the game: meeting Barkley on the meadow unlocks one with a notice, Caleb's
// menu opens the list that shows it, and after a restart it stays unlocked without a second
// notice. The notice and the list are drawn to PNGs in the temp folder (to look at).
#include <filesystem>
#include <fstream>

#include "MeadowRunFixture.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "online/achievements/AchievementManager.h"
#include "online/game/OnlineGame.h"
#include "online/platform/GameServices.h"
#include "online/ui/AchievementNoticeUI.h"
#include "online/ui/AchievementsPanelUI.h"
#include "world/map/MapGenerationConfig.h"
#include "world/map/TilemapChunkGenerator.h"
#include "world/tasks/TaskController.h"
#include "world/tasks/kinds/TalkToNpcTask.h"
#include "world/ui/MeetingController.h"

using namespace app_test;
using Dunmarrow::Platform::GameServices;
using Dunmarrow::UI::AchievementNoticeUI;
using Dunmarrow::UI::AchievementsPanelUI;
using engine::ui::UiQuery;

namespace {

class AchievementsGame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    GameServices::Install(nullptr);
    meadow_ = quietMeadow_.Quiet();
    ASSERT_NE(meadow_, nullptr);
    engine::ui::Screen::SetSize(1280, 720);
  }
  void TearDown() override {
    // A game started again here is closed as the player closes it, so nothing it subscribed stays.
    if (restarted_) rt().Quit();
    quietMeadow_.Restore();
    engine::ui::Screen::ClearOverrides();
    GameFixture::TearDown();
    GameServices::Install(nullptr);
  }
  void BootOnline() {
    Dunmarrow::Online::OnlineGame::AttachToScenes();
    Boot();
  }
  static AchievementNoticeUI* Notice() { return engine::Runtime::Current().FindObjectOfType<AchievementNoticeUI>(true); }
  static AchievementsPanelUI* List() { return engine::Runtime::Current().FindObjectOfType<AchievementsPanelUI>(true); }
  static std::string Status(const std::string& id) {
    const auto* row = List() ? List()->FindRow(id) : nullptr;
    return row && row->status ? row->status->text() : "";
  }
  void Picture(const std::string& name) {
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(1280, 720));
    Frames(1);
    engine::RenderSystem::RenderFrame();
    const auto png = std::filesystem::temp_directory_path() / ("dm_achievements_" + name + ".png");
    EXPECT_TRUE(engine::Renderer2D::Instance().SavePng(png.string()));
    engine::Renderer2D::Instance().ReleaseTarget();
  }
  static Dunmarrow::UI::MeetingController* OpenMeeting() {
    return Dunmarrow::GameManager::Instance()->MeetingParent()->GetComponentInChildren<Dunmarrow::UI::MeetingController>();
  }
  // Barkley stands on the run's map, still waiting to be met.
  bool BarkleyWaiting() const {
    auto* list = gm()->RunTaskController();
    if (!list) return false;
    for (auto* task : list->Tasks())
      if (auto* talk = dynamic_cast<Dunmarrow::Tasks::TalkToNpcTask*>(task); talk && talk->npcId == "Barkley1")
        return !talk->Talked();
    return false;
  }
  void ReadDialogue() {
    for (int i = 0; i < 20; ++i) {
      auto* open = OpenMeeting();
      if (!open) return;
      engine::ui::EventSystem::Click(open->meetButton->gameObject());
      Seconds(0.5);
    }
  }

  Dunmarrow::MapGeneration::MapGenerationConfig* meadow_ = nullptr;
  QuietMeadow quietMeadow_;
  bool restarted_ = false;
};

// Each case plays the same ground every time it runs.
class AchievementsOnGround : public AchievementsGame, public testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    AchievementsGame::SetUp();
    Dunmarrow::MapGeneration::TilemapChunkGenerator::SeedUnpredictableSeeds(GetParam());
  }
};

TEST_P(AchievementsOnGround, MeetingBarkleyUnlocksOneThatTheListShowsAndARestartKeeps) {
  BootOnline();
  ASSERT_TRUE(RunUntil([] { return GameServices::Current().IsSignedIn(); }, 5)) << "signed in at start";
  ASSERT_NE(Notice(), nullptr);
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(Notice()->ShownTitle(), "") << "nothing earned yet";

  engine::Random::InitState(1);
  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  // The hero works the nearest task first. Where the shore leads him past Barkley, who stands
  // on the grass, the reaper can come before he turns back: Barkley stays unmet and is placed
  // again on the next run, and the player runs again.
  bool met = false;
  for (int run = 1; run <= 3; ++run) {
    ASSERT_TRUE(RunUntil([&] { return OpenMeeting() || gm()->HeroDead(); }, 300)) << "run " << run;
    met = OpenMeeting() != nullptr;
    if (met) break;
    EXPECT_TRUE(gm()->RunEndedByReaper()) << "run " << run;
    EXPECT_TRUE(BarkleyWaiting()) << "run " << run << " left Barkley standing";
    ASSERT_TRUE(RunUntil([] { return UiQuery::FindButton("Run Again") != nullptr; }, 5));
    ASSERT_TRUE(UiQuery::ClickButton("Run Again"));
  }
  ASSERT_TRUE(met) << "Barkley met within three runs";
  ReadDialogue();
  ASSERT_TRUE(RunUntil([] { return Notice()->ShownTitle() == "Good Dog"; }, 2));
  EXPECT_TRUE(GameServices::Current().IsUnlocked("MeetBarkley"));
  EXPECT_NE(UiQuery::FindText("Achievement unlocked"), nullptr);
  Seconds(0.5);
  Picture("notice");

  ASSERT_TRUE(UiQuery::ClickButton("Return To Town"));
  ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 10));
  Frames(2);
  ASSERT_TRUE(UiQuery::ClickButton("Caleb"));
  Picture("caleb_menu");
  ASSERT_TRUE(UiQuery::ClickButton("Achievements"));
  Frames(2);
  ASSERT_TRUE(List()->gameObject()->activeInHierarchy());
  EXPECT_EQ(List()->summaryText->text(), "1 of 33 unlocked");
  EXPECT_EQ(Status("MeetBarkley").rfind("Unlocked ", 0), 0u) << Status("MeetBarkley");
  EXPECT_EQ(Status("MeetIvan"), "Locked");
  Picture("list");

  // The record is the device's: a new start finds it, and the catch-up tells nothing again.
  Quit();
  GameServices::Install(nullptr);
  engine::Runtime::Reset();
  Dunmarrow::MapGeneration::MapGenerationConfig::current = nullptr;
  FreshProcess();
  restarted_ = true;
  BootOnline();
  ASSERT_TRUE(RunUntil([] { return GameServices::Current().IsSignedIn(); }, 5));
  Seconds(1);
  ASSERT_NE(Dunmarrow::AchievementManager::Existing(), nullptr);
  EXPECT_TRUE(Dunmarrow::AchievementManager::Existing()->Reported().count("MeetBarkley")) << "caught up from the save";
  EXPECT_EQ(Notice()->ShownTitle(), "");
  EXPECT_EQ(Notice()->Waiting(), 0u);
  ASSERT_TRUE(UiQuery::ClickButton("Caleb"));
  ASSERT_TRUE(UiQuery::ClickButton("Achievements"));
  Frames(2);
  EXPECT_EQ(List()->summaryText->text(), "1 of 33 unlocked");
}

// Ground 1 meets Barkley on the first run; on ground 12 the first run walks the shore past him.
INSTANTIATE_TEST_SUITE_P(Grounds, AchievementsOnGround, testing::Values(1u, 12u),
                         [](const auto& info) { return "Ground" + std::to_string(info.param); });

}  // namespace

namespace {

TEST_F(AchievementsGame, ADamagedRecordIsToldInTheWindowAndKeptAside) {
  const auto record = dataDir() / "Online" / "achievements.json";
  std::filesystem::create_directories(record.parent_path());
  { std::ofstream(record) << "{\"unlocked\": oops"; }
  BootOnline();
  ASSERT_TRUE(RunUntil([] { return Notice()->ShownTitle() == "About your achievements record"; }, 5));
  EXPECT_NE(Notice()->line->text().find("was damaged"), std::string::npos) << Notice()->line->text();
  auto aside = record;
  aside += ".damaged";
  EXPECT_TRUE(std::filesystem::exists(aside));
  EXPECT_TRUE(GameServices::Current().IsSignedIn()) << "a fresh record is started";
  Seconds(0.5);
  Picture("problem");
}

}  // namespace
