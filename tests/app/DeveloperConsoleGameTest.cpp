// The developer console in the game the executable boots: opened with the backquote key,
// typed into, unlocked with the password of the device settings, editing the live save.
#include <SDL_keycode.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/draw/RenderSystem.h"
#include "engine/draw/Renderer2D.h"
#include "engine/platform/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "foundation/core/EventHandler.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillController.h"
#include "online/console/ConsoleAuth.h"
#include "online/console/ConsoleCommands.h"
#include "online/console/DeveloperConsoleWindow.h"
#include "online/game/OnlineGame.h"
#include "quests/QuestManager.h"
#include "town/TownWindowManager.h"
#include "world/resources/ResourceManager.h"
#include "world/ui/ResourceInventoryUI.h"

using namespace app_test;
using Dunmarrow::ConsoleAuth;
using Dunmarrow::ConsoleCommands;
using Dunmarrow::DeveloperConsoleWindow;
using Dunmarrow::Upgrades::ResourceManager;

namespace {

// Nine characters long, which the masking checks rely on: the input field shows nine asterisks
// while it is typed, and the echoed line in the log shows eight.
constexpr const char* kPassword = "Sesame-42";

// Login state and input live in statics that outlast a test, so they are reset both before the
// boot and after the test. A test starts logged out, with the password hash already in the
// settings.
class DeveloperConsoleGame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ConsoleAuth::ResetForTests();
    engine::Input::Reset();
    // The developer's own device: the hash of the password in the settings, never the password.
    engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, ConsoleAuth::HashPassword(kPassword));
    // Comes before Boot, because the console is looked up in the booted scene right after it.
    Dunmarrow::Online::OnlineGame::AttachToScenes();
    Boot();
    console = rt().FindObjectOfType<DeveloperConsoleWindow>(true);
    // A fatal failure in SetUp makes the test framework skip the test body, so the tests use
    // console without checking it again.
    ASSERT_NE(console, nullptr);
  }
  void TearDown() override {
    engine::Input::Reset();
    ConsoleAuth::ResetForTests();
    GameFixture::TearDown();
  }
  // Press and release get a frame apiece, so a key costs two frames. BeginFrame follows each of
  // them to start fresh input, so that a press already handled is not taken for a new one in the
  // next frame.
  void Key(int key) {
    engine::Input::PressKey(key);
    Frames(1);
    engine::Input::BeginFrame();
    engine::Input::ReleaseKey(key);
    Frames(1);
    engine::Input::BeginFrame();
  }
  // Text goes in as text input, not as key presses, and needs a focused field to land in. One
  // frame runs so the field can take it.
  void Type(const std::string& text) {
    engine::Input::AddText(text);
    Frames(1);
    engine::Input::BeginFrame();
  }
  // Types a line into the console and presses Enter.
  void Enter(const std::string& line) {
    // Type has run its own frame before Return is pressed, so the field holds the whole line when
    // it is submitted. The console must already be open.
    Type(line);
    Key(SDLK_RETURN);
  }
  // Compares whole lines, prompt and spaces included, and searches the log from its start. A match
  // may therefore come from an earlier command with the same text.
  bool Logged(const std::string& line) const {
    const auto& log = console->Log();
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  // Goes through the oracle on each call, so a check reads the save as the last command left it,
  // even after a reload. Needs a booted game.
  Harrowick::SaveData::GameData& Save() { return Harrowick::Oracle::oracle->saveData; }

  // Borrowed from the scene and set in SetUp; the fixture does not delete it.
  DeveloperConsoleWindow* console = nullptr;
};

TEST_F(DeveloperConsoleGame, TheBackquoteOpensTheConsoleWhereTheDeveloperLogsInAndAddsAResource) {
  // Starts capturing before the password is typed, so the search at the end covers the login as
  // well.
  engine::LogCapture log;
  auto* inventory = ResourceManager::Instance();
  auto* oak = ResourceManager::Find("Oak Log");
  ASSERT_TRUE(inventory && oak);
  const double before = inventory->GetAmount(oak);

  EXPECT_FALSE(console->IsOpen());
  Key(SDLK_BACKQUOTE);
  ASSERT_TRUE(console->IsOpen());
  auto* field = console->input.get();
  ASSERT_TRUE(field && field->isFocused());
  EXPECT_EQ(field->text(), "") << "the key that opens it is not typed";

  // While locked, the command is still echoed and answered, but the amount must stay exactly as it
  // was.
  Enter("add-resource Oak Log 250");
  EXPECT_TRUE(Logged("> add-resource Oak Log 250"));
  EXPECT_TRUE(Logged("Developer commands are locked. Use: login <password>"));
  EXPECT_EQ(inventory->GetAmount(oak), before);

  // Typed without Enter, so the field can be inspected before the line is submitted.
  Type("login " + std::string(kPassword));
  EXPECT_EQ(field->textComponent()->text(), "login *********") << "the password is never on screen";
  Key(SDLK_RETURN);
  // Eight asterisks stand for a nine-character password, so the echo does not give its length
  // away.
  EXPECT_TRUE(Logged("> login ********"));
  EXPECT_TRUE(Logged("Developer commands unlocked."));
  EXPECT_TRUE(ConsoleAuth::IsAuthenticated());
  EXPECT_TRUE(field->isFocused()) << "ready for the next line";

  // The same line that was refused above, so the login is what makes the difference.
  Enter("add-resource Oak Log 250");
  EXPECT_DOUBLE_EQ(inventory->GetAmount(oak), before + 250);

  // The console closes with the same key; the inventory window shows the new amount.
  Key(SDLK_BACKQUOTE);
  EXPECT_FALSE(console->IsOpen());
  auto* windows = Dunmarrow::UI::TownWindowManager::Instance();
  ASSERT_TRUE(windows && windows->inventory.button);
  windows->inventory.button->Press();
  Frames(2);
  auto* ui = Dunmarrow::Upgrades::ResourceInventoryUI::Instance();
  ASSERT_NE(ui, nullptr);
  // Slots run parallel to resources, so the position of oak in one list is its position in the
  // other. If oak were not listed, the result would be resources.size(), which the bounds check
  // stops as long as there are no more slots than resources.
  const auto at = std::find(ui->resources.begin(), ui->resources.end(), oak) - ui->resources.begin();
  ASSERT_LT(static_cast<size_t>(at), ui->slots.size());
  // A fixed text, unlike the relative check above: it holds when the save starts without oak, 0 +
  // 250.
  EXPECT_EQ(ui->slots[static_cast<size_t>(at)]->countText->visibleText(), "250");

  for (const auto& e : log.entries()) EXPECT_EQ(e.text.find(kPassword), std::string::npos) << e.text;
  for (const auto& line : console->Log()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

// The save-editing commands on the live game, each with what it answers and what it changes.
TEST_F(DeveloperConsoleGame, EverySaveCommandEditsTheLiveGame) {
  // Commands are executed directly here, without the window. This one login serves the whole list
  // of cases until logout at its end.
  ASSERT_TRUE(ConsoleCommands::Execute(std::string("login ") + kPassword).ok);
  auto* inventory = ResourceManager::Instance();
  auto* oak = ResourceManager::Find("Oak Log");
  auto* minnow = ResourceManager::Find("Minnow");
  auto* skills = Dunmarrow::Skills::SkillController::Instance();
  auto* quests = Dunmarrow::Quests::QuestManager::Instance();
  ASSERT_TRUE(inventory && oak && minnow && skills && quests);
  const Dunmarrow::Skills::Skill* mining = nullptr;
  for (const auto* s : skills->skills)
    if (s && s->name == "Mining") mining = s;
  ASSERT_NE(mining, nullptr);

  // A best rate and a tier to keep and to drop, experience and a milestone to keep.
  inventory->Add(minnow, 3, false, true, false);
  // Writes the live state to the save first, so that the Minnow record exists and the values
  // planted next are not overwritten by it. LoadData then carries those values back into the live
  // game.
  Harrowick::EventHandler::OnSaveData.Raise();
  (*Save().Resources)["Minnow"]->BestPerMinute = 42;
  (*Save().Resources)["Minnow"]->Tier = 3;
  // A reference into the save as it is now; it is used up before LoadData, which may replace the
  // record.
  auto& miningRecord = (*Save().SkillData)["Mining"];
  miningRecord->CurrentXP = 7;
  miningRecord->Milestones->push_back("kept_bonus");
  Harrowick::EventHandler::LoadData();

  // One command, the exact answer expected and a check of its effect. The checks capture the
  // test's locals by reference, so they must run inside this test.
  struct Case {
    std::string line, output;
    std::function<void()> check;
  };
  // The order matters, because the cases share one game: 1000 oak plus 5 gives the 1005 expected
  // after the stat command, and the wipes remove what earlier cases set up. An unknown name still
  // succeeds with an empty answer and leaves no entry. Such checks use count, since operator[]
  // would create the entry they look for.
  const std::vector<Case> cases = {
      {"add-resource Dragon Scale 5", "", [&] { EXPECT_EQ(Save().Resources->count("Dragon Scale"), 0u); }},
      {"set-all-resources 1000", "",
       [&] {
         // The amount is set, not added: Minnow had 3 and must end at 1000, not 1003. Its planted
         // rate of 42 stays, while its tier drops from 3 to 0.
         EXPECT_DOUBLE_EQ(inventory->GetAmount(oak), 1000);
         EXPECT_DOUBLE_EQ(inventory->GetAmount(minnow), 1000);
         const auto& m = *(*Save().Resources)["Minnow"];
         EXPECT_EQ(m.BestPerMinute, 42);
         EXPECT_EQ(m.Tier, 0);
         EXPECT_TRUE(m.Earned);
         EXPECT_EQ(Save().Resources->size(), ResourceManager::Lookup().size());
       }},
      // What was gained since the last autosave survives a command that reloads.
      {"add-resource \"Oak Log\" 5", "", [&] { EXPECT_DOUBLE_EQ(inventory->GetAmount(oak), 1005); }},
      {"set-stat-level Damage 7", "",
       [&] {
         EXPECT_EQ(Save().UpgradeLevels->at("Damage"), 7);
         EXPECT_DOUBLE_EQ(inventory->GetAmount(oak), 1005);
       }},
      {"set-stat-level Charisma 7", "", [&] { EXPECT_EQ(Save().UpgradeLevels->count("Charisma"), 0u); }},
      {"set-skill-level Mining 12", "",
       [&] {
         // Fetched again after the command, as a reload may have replaced the progress. The
         // planted 7 experience is cleared and the milestone kept. A failed ASSERT leaves this
         // lambda alone, and the loop goes on to the next case.
         const auto* p = skills->GetProgress(mining);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->Level, 12);
         EXPECT_EQ(p->CurrentXP, 0);
         EXPECT_TRUE(p->HasMilestone("kept_bonus"));
       }},
      {"unlock-witch", "",
       [&] {
         EXPECT_EQ(Save().CompletedNpcTasks->count(std::string("Witch1")), 1u);
         EXPECT_NE(quests->FindActive("Witch's Brew"), nullptr) << "the witch gives her quest at once";
       }},
      {"complete-mildred", "",
       [&] {
         EXPECT_TRUE((*Save().Quests)["Mildred"]->Completed);
         auto* withCaleb = rt().Find("Mildred With Caleb");
         EXPECT_NE(withCaleb, nullptr) << "she walks with Caleb now";
       }},
      {"wipe-achievements", "Steamworks is disabled on this platform.", [] {}},
      {"wipe-upgrades", "", [&] { EXPECT_TRUE(Save().UpgradeLevels->empty()); }},
      {"wipe-skills", "",
       [&] {
         // A wiped skill still has a progress entry, back at level 1 from 12.
         const auto* p = skills->GetProgress(mining);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->Level, 1);
       }},
      {"wipe-disciples", "",
       [&] {
         EXPECT_TRUE(Save().Disciples->empty());
         EXPECT_FLOAT_EQ(Save().DisciplePercent, 0.1f);
       }},
      {"wipe-npc", "", [&] { EXPECT_EQ(Save().CompletedNpcTasks->count(std::string("Witch1")), 0u); }},
      {"wipe-quests", "",
       [&] {
         EXPECT_EQ(Save().Quests->count("Mildred"), 0u);
         EXPECT_EQ(quests->FindActive("Witch's Brew"), nullptr);
       }},
      {"wipe-resources", "",
       [&] {
         // Falls from 1005 to 0 and is locked again, so wiping differs from setting the amount to
         // zero.
         EXPECT_DOUBLE_EQ(inventory->GetAmount(oak), 0);
         EXPECT_FALSE(inventory->IsUnlocked(oak));
       }},
      {"logout", "Developer commands locked.", [] { EXPECT_FALSE(ConsoleAuth::IsAuthenticated()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = ConsoleCommands::Execute(c.line);
    EXPECT_TRUE(r.ok) << r.output;
    EXPECT_EQ(r.output, c.output);
    // Gives the game two frames to settle after the command before its effect is checked.
    Frames(2);
    c.check();
  }
}

TEST_F(DeveloperConsoleGame, AbandonRunEndsTheRunWithoutItsBonusAndBringsCalebHome) {
  ASSERT_TRUE(ConsoleCommands::Execute(std::string("login ") + kPassword).ok);
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  Seconds(2);
  Key(SDLK_BACKQUOTE);
  Enter("abandon-run");
  EXPECT_TRUE(Logged("> abandon-run"));
  // Waits for both conditions, since the map being gone does not by itself mean the return has
  // finished.
  ASSERT_TRUE(RunUntil([&] { return !gm()->CurrentMap() && !gm()->ReturnInProgress(); }, 20));
  EXPECT_TRUE(gm()->tavernUI->activeInHierarchy());
  // The ending is checked in two places: the session's journal here and the saved list of recent
  // runs below. In both, the last entry is taken as this run.
  const auto& finished = Dunmarrow::Run::RunJournal::SessionStats().finished;
  ASSERT_FALSE(finished.empty());
  EXPECT_EQ(finished.back().ending, Dunmarrow::Run::RunJournal::Ending::Abandoned);
  ASSERT_TRUE(Save().General && Save().General->RecentRuns && !Save().General->RecentRuns->empty());
  EXPECT_TRUE(Save().General->RecentRuns->back()->Abandoned);
}

// Drawn offscreen to a PNG in the temp folder to look at; on a narrow screen the window narrows
// and keeps its lines inside.
TEST_F(DeveloperConsoleGame, TheConsoleWindowDrawsOverTheTown) {
  // Two wide sizes and one taller than it is wide. The widths differ, so the pictures named after
  // them do not overwrite one another.
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{900, 1400}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine::ui::Screen::SetSize(w, h);
    ASSERT_TRUE(engine::Renderer2D::Instance().CreateOffscreen(w, h));
    Frames(1);
    Key(SDLK_BACKQUOTE);
    ASSERT_TRUE(console->IsOpen());
    // Fills the window with the help text, an error and a masked line left unsent, so the picture
    // and the bounds checks have varied content.
    Enter("help");
    Enter("login wrong");
    Type("login secret");
    Frames(2);
    engine::RenderSystem::RenderFrame();
    const auto png = std::filesystem::temp_directory_path() / ("dm_developer_console_" + std::to_string(w) + ".png");
    EXPECT_TRUE(engine::Renderer2D::Instance().SavePng(png.string()));
    engine::Renderer2D::Instance().ReleaseTarget();

    const engine::Rect screen = engine::ui::RectTransform::Of(console->gameObject())->worldRect();
    const engine::Rect frame = engine::ui::RectTransform::Of(console->window.get())->worldRect();
    EXPECT_GE(frame.x, screen.x);
    EXPECT_LE(frame.x + frame.w, screen.x + screen.w);
    for (auto* t : console->window->GetComponentsInChildren<engine::ui::Text>(false)) {
      if (t->text().empty() || t->gameObject()->parent()->name() == "Title") continue;
      const engine::Rect r = t->rectTransform()->worldRect();
      // Texts named Line are held to the right edge of the frame, the others to both edges.
      // Heights are not checked.
      if (t->gameObject()->name() != "Line") {
        EXPECT_TRUE(r.x >= frame.x && r.x + r.w <= frame.x + frame.w) << t->text();
      } else {
        EXPECT_LE(r.x + r.w, frame.x + frame.w) << t->text();
      }
    }
    // The key toggles the console, so it is closed here for the next size to open it again.
    Key(SDLK_BACKQUOTE);
  }
  // The screen size is shared static state and would otherwise carry over into later tests.
  engine::ui::Screen::ClearOverrides();
  EXPECT_TRUE(Logged("Invalid password for developer commands."));
  EXPECT_TRUE(Logged("  abandon-run  Abandon the current run and return to town"));
}

// Escape goes to the top-most thing: with the console open over a town window it closes the
// console alone, however the key is pressed; the next Escape closes the window.
TEST_F(DeveloperConsoleGame, EscapeClosesTheOpenConsoleAndLeavesTheTownWindowBehindIt) {
  auto* windows = Dunmarrow::UI::TownWindowManager::Instance();
  ASSERT_NE(windows, nullptr);
  auto* options = windows->options.window.get();
  ASSERT_NE(options, nullptr);
  // The first way spreads press and release over two frames. The second has the key up again
  // before a frame runs, so looking at held keys alone would miss it. The third keeps it down for
  // 0.3 seconds, long enough for a later check to see it after the console has closed.
  const std::pair<const char*, std::function<void()>> presses[] = {
      {"a press and a release a frame later", [&] { Key(SDLK_ESCAPE); }},
      {"a press and release within one frame",
       [&] {
         engine::Input::PressKey(SDLK_ESCAPE);
         engine::Input::ReleaseKey(SDLK_ESCAPE);
         Frames(1);
         engine::Input::BeginFrame();
       }},
      {"a press held over several of the town's checks",
       [&] {
         engine::Input::PressKey(SDLK_ESCAPE);
         Frames(1);
         engine::Input::BeginFrame();
         Seconds(0.3);
         engine::Input::ReleaseKey(SDLK_ESCAPE);
         Frames(1);
         engine::Input::BeginFrame();
       }},
  };
  for (const auto& [how, press] : presses) {
    SCOPED_TRACE(how);
    // A passing round leaves the options window open, so the button is clicked just when the
    // window is closed.
    if (!options->activeSelf()) {
      ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Options"));
    }
    ASSERT_TRUE(options->activeSelf());
    Key(SDLK_BACKQUOTE);
    ASSERT_TRUE(console->IsOpen());
    press();
    // Leaves the town time for its own Escape check. Without the wait, a window closed a moment
    // too late would go unnoticed.
    Seconds(0.3);
    EXPECT_FALSE(console->IsOpen());
    EXPECT_TRUE(options->activeSelf()) << "the window behind the console stays open";
    EXPECT_TRUE(windows->AnyWindowOpen());
  }
  Key(SDLK_ESCAPE);
  Seconds(0.3);
  EXPECT_FALSE(options->activeSelf()) << "with the console closed, Escape closes the town's window";
  EXPECT_FALSE(windows->AnyWindowOpen());
}

}  // namespace
