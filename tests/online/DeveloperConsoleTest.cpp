#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "online/console/ConsoleAuth.h"
#include "online/console/ConsoleCommands.h"
#include "support/TestWorld.h"

using Dunmarrow::ConsoleAuth;
using Dunmarrow::ConsoleCommands;

namespace {

class DeveloperConsole : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    ConsoleAuth::ResetForTests();
    engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, ConsoleAuth::HashPassword("Sesame-42"));
  }
  void TearDown() override {
    ConsoleAuth::ResetForTests();
    engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, "");
    TestWorld::TearDown();
  }
};

TEST_F(DeveloperConsole, OnlyTheRightPasswordUnlocksAndItIsNeverShown) {
  EXPECT_EQ(engine::Prefs::GetString(ConsoleAuth::PasswordHashKey).find("Sesame"), std::string::npos);
  auto locked = ConsoleCommands::Execute("wipe-quests");
  EXPECT_FALSE(locked.ok);
  EXPECT_EQ(locked.output, "Developer commands are locked. Use: login <password>");

  auto wrongCase = ConsoleCommands::Execute("login sesame-42");
  EXPECT_FALSE(wrongCase.ok);
  EXPECT_EQ(wrongCase.output, "Invalid password.\nInvalid password for developer commands.");
  EXPECT_EQ(wrongCase.output.find("sesame"), std::string::npos);
  EXPECT_FALSE(ConsoleAuth::IsAuthenticated());

  auto ok = ConsoleCommands::Execute("login Sesame-42");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.output, "Developer commands unlocked.");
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

  ConsoleAuth::ResetForTests();
  engine::Prefs::SetString(ConsoleAuth::PasswordHashKey, "");
  EXPECT_FALSE(ConsoleCommands::Execute("login ").ok);
  EXPECT_FALSE(ConsoleCommands::Execute("login anything").ok);
}

TEST(DeveloperConsoleNumbers, OnlyFiniteNumbersInRangeAreTaken) {
  EXPECT_EQ(ConsoleCommands::ParseAmount("1000"), 1000);
  EXPECT_EQ(ConsoleCommands::ParseAmount("-2.5"), -2.5);
  for (const char* bad : {"inf", "-inf", "nan", "1e400", "12abc", ""})
    EXPECT_THROW(ConsoleCommands::ParseAmount(bad), std::runtime_error) << bad;
  EXPECT_EQ(ConsoleCommands::ParseLevel("7"), 7);
  for (const char* bad : {"-1", "2.5", "1e9", "nan"}) EXPECT_THROW(ConsoleCommands::ParseLevel(bad), std::runtime_error) << bad;
}

}  // namespace
