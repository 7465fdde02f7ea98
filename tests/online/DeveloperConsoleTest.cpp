/*
 * Tests the developer console through its text commands: a line goes into
 * ConsoleCommands::Execute, and the test compares the ok flag and the output, and where it matters
 * the save data, the log and the stored settings. Login state and log categories outlive a single
 * command, so the fixture resets them around each test. Tests of what a command does log in first,
 * because a locked command refuses before it looks at its arguments. Number parsing and word
 * splitting are called directly without the fixture, and the last test drives the touch gesture
 * that toggles the console window.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "foundation/core/Oracle.h"
#include "online/console/ConsoleAuth.h"
#include "online/console/ConsoleCommands.h"
#include "online/console/DMLogger.h"
#include "online/console/DeveloperConsoleWindow.h"
#include "online/console/GantryMobileActivator.h"
#include "gear/GearContent.h"
#include "progression/ProgressionContent.h"
#include "support/TestWorld.h"
#include "town/TownContent.h"
#include "world/WorldContent.h"

using Dunmarrow::ConsoleAuth;
using Dunmarrow::ConsoleCommands;
using Dunmarrow::DMLogCategory;
using Dunmarrow::DMLogger;

namespace {

class DeveloperConsole : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Login state and log categories are reached without an instance, so a test that logs in would
    // leave the next one unlocked if these resets were missing.
    ConsoleAuth::ResetForTests();
    DMLogger::ResetForTests();
    engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, ConsoleAuth::HashPassword("Sesame-42"));
  }
  // Console state goes first and the TestWorld last, the reverse of SetUp.
  void TearDown() override {
    ConsoleAuth::ResetForTests();
    DMLogger::ResetForTests();
    // Root() puts a raw pointer in this static; clearing it keeps a later test from starting with
    // the save root of this one.
    Harrowick::Oracle::oracle = nullptr;
    engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, "");
    TestWorld::TearDown();
  }
  // A save root with no managers around it.
  Harrowick::Oracle* Root() {
    auto* go = engine::GameObject::Create("Oracle");
    // Set inactive before the component is added, so the Oracle does not sit on an active object
    // here.
    go->SetActive(false);
    auto* o = go->AddComponent<Harrowick::Oracle>();
    Harrowick::Oracle::oracle = o;
    return o;
  }
};

// Walks the lock through its whole cycle: refused, wrong password, unlocked, a locked command let
// through, logged out, refused again.
TEST_F(DeveloperConsole, OnlyTheRightPasswordUnlocksAndItIsNeverShown) {
  EXPECT_EQ(engine::Prefs::GetString(ConsoleAuth::PasswordHashKey).find("Sesame"), std::string::npos);
  auto locked = ConsoleCommands::Execute("wipe-quests");
  EXPECT_FALSE(locked.ok);
  EXPECT_EQ(locked.output, "Developer commands are locked. Use: login <password>");

  // Differs from the right password only in the case of its first letter, so the comparison has to
  // be case sensitive. The answer must not repeat the guess either.
  auto wrongCase = ConsoleCommands::Execute("login sesame-42");
  EXPECT_FALSE(wrongCase.ok);
  EXPECT_EQ(wrongCase.output, "Invalid password.\nInvalid password for developer commands.");
  EXPECT_EQ(wrongCase.output.find("sesame"), std::string::npos);
  EXPECT_FALSE(ConsoleAuth::IsAuthenticated());

  auto ok = ConsoleCommands::Execute("login Sesame-42");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.output, "Developer commands unlocked.");
  // The platform message in place of the lock message shows that the command got past the lock.
  EXPECT_EQ(ConsoleCommands::Execute("wipe-achievements").output, "Steamworks is disabled on this platform.");
  EXPECT_EQ(ConsoleCommands::Execute("logout").output, "Developer commands locked.");
  EXPECT_FALSE(ConsoleCommands::Execute("wipe-achievements").ok);
}

TEST_F(DeveloperConsole, NoHashSettingMeansNoUnlockAndRepeatedGuessesAreRefused) {
  for (int i = 0; i < ConsoleAuth::MaxFailures; ++i) EXPECT_FALSE(ConsoleCommands::Execute("login guess").ok);
  auto refused = ConsoleCommands::Execute("login Sesame-42");  // even the right one, for a while
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.output, "Invalid password.\nToo many wrong passwords; try again in a minute.");
  EXPECT_FALSE(ConsoleAuth::IsAuthenticated());

  // Without this reset the logins below could be refused because of the guesses above, and would
  // say nothing about the empty setting.
  ConsoleAuth::ResetForTests();
  engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, "");
  // An empty password against an empty setting must not count as a match.
  EXPECT_FALSE(ConsoleCommands::Execute("login ").ok);
  EXPECT_FALSE(ConsoleCommands::Execute("login anything").ok);
}

TEST_F(DeveloperConsole, ANewPasswordReachesTheSettingsFileOnlyAsItsHash) {
  EXPECT_THROW(ConsoleAuth::SetPassword(""), std::runtime_error);
  ConsoleAuth::SetPassword("Open Sesame");
  // Reads the raw file, so the check covers what is on disk and not just what Prefs returns.
  // Finding the key first proves the file was written; otherwise the absence of the password would
  // prove nothing.
  std::ifstream file(engine::Prefs::FilePath());
  const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find(ConsoleAuth::PasswordHashKey), std::string::npos);
  EXPECT_EQ(stored.find("Sesame"), std::string::npos);
  // SetPassword replaces the hash from SetUp, so the old password stops working.
  EXPECT_FALSE(ConsoleCommands::Execute("login Sesame-42").ok);
  EXPECT_TRUE(ConsoleCommands::Execute("login Open Sesame").ok);
}

// The quotes are part of this password. Login takes the rest of the line as it stands instead of
// splitting it into words, so the same words without quotes fail.
TEST_F(DeveloperConsole, APasswordWithSpacesIsTakenAsTypedAndNeverLoggedOrEchoed) {
  engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, ConsoleAuth::HashPassword("open \"the\" gate"));
  engine::LogCapture log;
  EXPECT_FALSE(ConsoleCommands::Execute("login open the gate").ok);
  // The three spaces before the password and the two after it are dropped; the quotes and the
  // inner spaces count.
  EXPECT_TRUE(ConsoleCommands::Execute("login   open \"the\" gate  ").ok);
  EXPECT_FALSE(log.Contains("gate"));
  // Echo prints eight stars whatever the length, so the length does not show, while Masked below
  // prints one star for each character.
  EXPECT_EQ(ConsoleCommands::Echo("login open the gate"), "login ********");
  EXPECT_EQ(ConsoleCommands::Echo("login"), "login");
  EXPECT_EQ(ConsoleCommands::Echo("Login open"), "Login ********");
  // Masked keeps the leading space and the typed letter case; Echo trims the outer spaces, as the
  // next check shows.
  EXPECT_EQ(Dunmarrow::DeveloperConsoleWindow::Masked(" LOGIN ab"), " LOGIN **");
  EXPECT_EQ(ConsoleCommands::Echo("  add-resource Oak Log 5 "), "add-resource Oak Log 5");
  // Stars are counted by character and not by byte: this password takes six bytes in UTF-8 but has
  // four characters.
  EXPECT_EQ(Dunmarrow::DeveloperConsoleWindow::Masked("login héé1"), "login ****");
  EXPECT_EQ(Dunmarrow::DeveloperConsoleWindow::Masked("logout"), "logout");
}

// Every command but login, logout and help stays shut, whatever its arguments, and shut
// commands leave the save alone.
TEST_F(DeveloperConsole, EveryLockedCommandRefusesBeforeLookingAtItsArguments) {
  // The save gets one completed quest, so that a wipe which slipped past the lock would have
  // something to change.
  auto* root = Root();
  (*root->saveData.Quests)["Fetch"].emplace().Completed = true;
  const auto before = root->saveData;
  int locked = 0;
  for (const auto& c : ConsoleCommands::All()) {
    if (!c.locked) continue;
    ++locked;
    // Each locked command is tried bare and with three surplus words. Both must give the lock
    // message, so the lock check has to come before the argument check, which would answer with a
    // usage line.
    for (const std::string& line : std::vector<std::string>{c.name, c.name + " x y z"}) {
      auto r = ConsoleCommands::Execute(line);
      EXPECT_FALSE(r.ok) << line;
      EXPECT_EQ(r.output, "Developer commands are locked. Use: login <password>") << line;
    }
  }
  // Pins the number of locked commands: adding or removing one fails here until the count is
  // changed too. It also shows that the loop did not pass by skipping everything.
  EXPECT_EQ(locked, 17);
  EXPECT_THROW(ConsoleCommands::WipeQuests(), std::runtime_error);  // called directly, too
  EXPECT_TRUE(root->saveData == before);
  EXPECT_TRUE(ConsoleCommands::Execute("help").ok);
}

// Logs in first, so that each refusal comes from the command or argument checks and not from the
// lock.
TEST_F(DeveloperConsole, ArgumentsAreCheckedBeforeAnythingChanges) {
  auto* root = Root();
  ASSERT_TRUE(ConsoleCommands::Execute("login Sesame-42").ok);
  struct Case {
    const char* line;
    const char* output;
  };
  // The last word is the number and the words before it form the name, so "Oak Log inf" fails on
  // inf, and "Oak" alone lacks an amount. 1e400 overflows a double and counts as not a number,
  // while -5 is a number out of range. The level of twenty nines is whole but too large, so it
  // gets the range message.
  const Case cases[] = {
      {"add-resource", "Use: add-resource <resourceName> <amount>"},
      {"add-resource Oak", "Use: add-resource <resourceName> <amount>"},
      {"add-resource Oak Log inf", "Not a number: inf"},
      {"add-resource Oak Log nan", "Not a number: nan"},
      {"add-resource Oak Log 1e400", "Not a number: 1e400"},
      {"add-resource Oak Log -5", "An amount must be from 0 to 1e300."},
      {"set-all-resources", "Use: set-all-resources <amount>"},
      {"set-all-resources 10 20", "Use: set-all-resources <amount>"},
      {"set-all-resources -inf", "Not a number: -inf"},
      {"set-all-resources 12abc", "Not a number: 12abc"},
      {"set-stat-level Damage 2.5", "Not a whole number: 2.5"},
      {"set-stat-level Damage -1", "A level must be a whole number from 0 to 1000000."},
      {"set-skill-level Mining 99999999999999999999", "A level must be a whole number from 0 to 1000000."},
      {"set-skill-level Mining", "Use: set-skill-level <skillName> <level>"},
      {"wipe-quests now", "Use: wipe-quests"},
      {"enable-log Dragons",
       "Unknown log category: Dragons. The categories are General, Hero, Task, Combat, Map, Resource, Quest, Buff, "
       "Upgrade, Run."},
      {"dance", "Unknown command: dance. Type help for the list."},
  };
  const auto before = root->saveData;
  for (const Case& c : cases) {
    auto r = ConsoleCommands::Execute(c.line);
    EXPECT_FALSE(r.ok) << c.line;
    EXPECT_EQ(r.output, c.output) << c.line;
  }
  EXPECT_TRUE(root->saveData == before);
  // The refused enable-log must not have switched on a category.
  EXPECT_TRUE(DMLogger::ListLogCategories().empty());
}

TEST(DeveloperConsoleNumbers, OnlyFiniteNumbersInRangeAreTaken) {
  EXPECT_EQ(ConsoleCommands::ParseAmount("1000"), 1000);
  EXPECT_EQ(ConsoleCommands::ParseAmount("2.5e3"), 2500);
  EXPECT_EQ(ConsoleCommands::ParseAmount("0"), 0);
  // 1e301 fits in a double but lies above the limit of 1e300, while 1e400 does not fit at all.
  for (const char* bad : {"inf", "-inf", "nan", "1e400", "1e301", "-2.5", "12abc", ""})
    EXPECT_THROW(ConsoleCommands::ParseAmount(bad), std::runtime_error) << bad;
  EXPECT_EQ(ConsoleCommands::ParseLevel("7"), 7);
  EXPECT_EQ(ConsoleCommands::ParseLevel("1000000"), 1000000);
  // 1000000 is the highest level taken, so 1000001 is the first whole number refused.
  for (const char* bad : {"-1", "2.5", "1e9", "nan", "1000001", "99999999999999999999", ""})
    EXPECT_THROW(ConsoleCommands::ParseLevel(bad), std::runtime_error) << bad;
}

TEST(DeveloperConsoleWords, QuotesKeepSpacesAndExtraWordsJoinTheName) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ConsoleCommands::Split("  add-resource \"Oak Log\"   5 "), (V{"add-resource", "Oak Log", "5"}));
  // A pair of quotes with nothing in it is still a word, so this line gives three words with an
  // empty one in the middle.
  EXPECT_EQ(ConsoleCommands::Split("a \"\" b"), (V{"a", "", "b"}));
  EXPECT_EQ(ConsoleCommands::Split(""), V{});
}

// Root() is not called, so there is no save root. Each command has to notice that it has nothing
// to act on and still return ok with empty output.
TEST_F(DeveloperConsole, WithoutASaveOrManagersTheCommandsDoNothing) {
  Dunmarrow::World::RegisterContentTypes();
  Dunmarrow::Progression::RegisterContentTypes();
  Dunmarrow::Gear::GearContent::RegisterContentTypes();
  Dunmarrow::Town::TownContent::RegisterContentTypes();
  ASSERT_TRUE(ConsoleCommands::Execute("login Sesame-42").ok);
  for (const char* line : {"add-resource Oak Log 5", "set-all-resources 5", "set-stat-level Damage 3",
                           "set-skill-level Mining 3", "unlock-witch", "complete-mildred", "wipe-quests",
                           "wipe-resources", "wipe-upgrades", "wipe-skills", "wipe-npc", "wipe-disciples",
                           "abandon-run"}) {
    auto r = ConsoleCommands::Execute(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.output;
    EXPECT_EQ(r.output, "") << line;
  }
}

TEST_F(DeveloperConsole, LogCategoriesAreSwitchedFromTheConsole) {
  ASSERT_TRUE(ConsoleCommands::Execute("login Sesame-42").ok);
  engine::LogCapture log;
  DMLogger::Log("the hero sneezed", DMLogCategory::Hero);
  EXPECT_FALSE(log.Contains("sneezed"));
  EXPECT_EQ(ConsoleCommands::Execute("list-log-categories").output, "No log categories are enabled.");
  EXPECT_TRUE(ConsoleCommands::Execute("enable-log combat").ok);
  // A category can be given by number: 1 switches on Hero. The list below follows the category
  // order and not the order of enabling, since Combat was switched on first but is printed second.
  EXPECT_TRUE(ConsoleCommands::Execute("enable-log 1").ok);
  EXPECT_EQ(ConsoleCommands::Execute("list-log-categories").output, "Hero, Combat");

  auto* caleb = engine::GameObject::Create("Caleb");
  // The third argument puts the object's name in brackets at the end of the line. The same text
  // logged earlier left no trace, so a match has to come from this call.
  DMLogger::Log("the hero sneezed", DMLogCategory::Hero, caleb);
  DMLogger::Log("a quiet quest line", DMLogCategory::Quest);
  EXPECT_TRUE(log.Contains("[Hero] the hero sneezed (Caleb)", engine::LogLevel::Info));
  EXPECT_FALSE(log.Contains("quiet quest"));

  EXPECT_TRUE(ConsoleCommands::Execute("disable-log Hero").ok);
  EXPECT_EQ(ConsoleCommands::Execute("list-log-categories").output, "Combat");
  ConsoleCommands::Execute("logout");
  EXPECT_FALSE(ConsoleCommands::Execute("enable-log Hero").ok);
}

// Adds simulated touches on a screen forced to count as mobile. Both settings are global, so
// TearDown undoes them before the console fixture goes.
class ThreeFingerHold : public DeveloperConsole {
 protected:
  void SetUp() override {
    DeveloperConsole::SetUp();
    engine::Input::Reset();
    engine::ui::Screen::SetMobileOverride(1);
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::ui::Screen::ClearOverrides();
    DeveloperConsole::TearDown();
  }
  // The extra frame after lifting lets the activator see zero fingers and start its count over;
  // without it, two holds in a row could run together.
  void Hold(int fingers, double seconds) {
    engine::Input::SetTouchCount(fingers);
    Seconds(seconds);
    engine::Input::SetTouchCount(0);
    Frames(1);
  }
};

TEST_F(ThreeFingerHold, ThreeFingersForTwoSecondsToggleTheConsoleTwoNever) {
  Dunmarrow::GantryMobileActivator::Bootstrap();
  Frames(1);
  // The console comes later than the opener; it is found once it exists.
  auto* console = Dunmarrow::DeveloperConsoleWindow::Create();
  Dunmarrow::GantryMobileActivator::Bootstrap();  // one opener only
  EXPECT_EQ(rt().FindObjectsOfType<Dunmarrow::GantryMobileActivator>(true).size(), 1u);

  // Ten seconds would be enough for several toggles, so it is the finger count that keeps the
  // console shut.
  Hold(2, 10);
  EXPECT_FALSE(console->IsOpen());
  Hold(3, 1.5);
  EXPECT_FALSE(console->IsOpen());  // letting go starts over
  // Held on: open after two seconds, closed again after four.
  engine::Input::SetTouchCount(3);
  // The three checks fall at about 2.05, 3.85 and 4.15 seconds of one hold: just past the first
  // toggle, shortly before the second and just past it.
  Seconds(2.05);
  EXPECT_TRUE(console->IsOpen());
  Seconds(1.8);
  EXPECT_TRUE(console->IsOpen());
  Seconds(0.3);
  EXPECT_FALSE(console->IsOpen());
  engine::Input::SetTouchCount(0);
  Frames(1);

  engine::ui::Screen::SetMobileOverride(0);  // a desktop ignores touches
  // Three seconds would have opened the console under the mobile setting.
  Hold(3, 3);
  EXPECT_FALSE(console->IsOpen());
}

}  // namespace
