/*
 * Puts the booted game through saves that fail to write, fail to read or come back damaged, and
 * checks what the notice says, whether it can be closed and whether the game may quit. Faults come
 * from file operations that a test hands to the save manager; it keeps its own pointer, so it can
 * end the fault or count steps while the game runs. When the faults go in decides what they hit:
 * before a restart they meet the loading, after booting only later saves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GameFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/SaveTestSupport.h"
#include "foundation/save/SaveWriter.h"
#include "town/SaveNoticeUI.h"

namespace {

using Dunmarrow::UI::SaveNoticeUI;
using Harrowick::SaveData::SaveManager;

class SaveNoticeScenarioTest : public app_test::GameFixture {
 protected:
  // The save manager outlives the test, so the faulty file operations are taken out before the
  // base fixture closes down and before another test starts.
  void TearDown() override {
    SaveManager::Instance().SetFileOps(nullptr);
    GameFixture::TearDown();
  }
  SaveNoticeUI* Notice() {
    auto* n = SaveNoticeUI::Instance();
    EXPECT_NE(n, nullptr);
    return n;
  }
  bool Shown() { return Notice() && Notice()->panel->gameObject()->activeInHierarchy(); }
  // Lets a write handed to the background writer finish and answer, however busy the machine.
  static bool Written() {
    // Returns true only so that it can lead a RunUntil condition: the writer has answered before
    // the notice is looked at.
    Harrowick::SaveData::SaveWriter::Instance().WaitIdle();
    return true;
  }
};

TEST_F(SaveNoticeScenarioTest, AFullDiskIsShownInTheWindowUntilSavingWorksAgain) {
  Boot();
  ASSERT_TRUE(Notice());
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(SaveNoticeUI::AllowQuit()) << "nothing to warn about";

  auto disk = std::make_shared<save_test::FaultFileOps>();
  disk->diskFull = true;
  SaveManager::Instance().SetFileOps(disk);
  // Saving is tried again every 30 seconds, so 35 seconds of game time hold at least one try.
  ASSERT_TRUE(RunUntil([&] { return Written() && Shown(); }, 35));
  EXPECT_EQ(Notice()->ShownText().rfind("Your game could not be saved: the disk is full. The game tries again every 30 "
                                        "seconds; ",
                                        0),
            0u)
      << Notice()->ShownText();
  EXPECT_FALSE(Notice()->closeButton->gameObject()->activeSelf()) << "it goes only when saving works";

  // Closing the window says what would be lost; closing again quits.
  EXPECT_FALSE(SaveNoticeUI::AllowQuit());
  // The refused call itself changed the text and armed the next one, which is let through.
  EXPECT_EQ(Notice()->ShownText(),
            "Your game could not be saved (the disk is full). Close the window again to quit without saving.");
  EXPECT_TRUE(SaveNoticeUI::AllowQuit());
  // The warning passes; the notice of the failing save stays.
  Seconds(SaveNoticeUI::QuitAgainSeconds + 1);
  EXPECT_EQ(Notice()->ShownText().rfind("Your game could not be saved: the disk is full.", 0), 0u);

  disk->diskFull = false;
  ASSERT_TRUE(RunUntil([&] { return Written() && !Shown(); }, 35));
  EXPECT_TRUE(Notice()->ShownText().empty());
  EXPECT_TRUE(SaveNoticeUI::AllowQuit());
}

TEST_F(SaveNoticeScenarioTest, ASaveThatCannotBeReadIsShownFromTheStartAndKept) {
  Boot();
  Quit();  // writes the new game
  const auto bin = SaveManager::SlotFolder("Save1") / SaveManager::kSnapshot;
  ASSERT_TRUE(std::filesystem::exists(bin));
  const auto before = save_test::ReadBytes(bin);

  auto disk = std::make_shared<save_test::FaultFileOps>();
  disk->failReads = -1;
  disk->failReadsOf = SaveManager::kSnapshot;
  // Set between quitting and restarting: the first save was written normally, and only loading it
  // fails.
  SaveManager::Instance().SetFileOps(disk);
  Restart();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Notice()->ShownText().rfind("The save of File 1 could not be read: the disk reported an error while reading "
                                        "it. It is kept as it is in ",
                                        0),
            0u)
      << Notice()->ShownText();
  EXPECT_FALSE(Notice()->closeButton->gameObject()->activeSelf());
  // Long enough for two of the 30-second tries, so an attempt to save over the unread file would
  // show in the steps counted below.
  Seconds(65);
  EXPECT_FALSE(SaveNoticeUI::AllowQuit());
  EXPECT_EQ(Notice()->ShownText().rfind("This game is not saved anywhere, because File 1 could not be read.", 0), 0u);
  Quit();
  EXPECT_EQ(disk->steps, 0) << "nothing was written";
  SaveManager::Instance().SetFileOps(nullptr);
  EXPECT_EQ(save_test::ReadBytes(bin), before);
}

TEST_F(SaveNoticeScenarioTest, ADamagedSaveIsToldAndTheNoticeCanBeClosed) {
  Boot();
  Quit();
  Restart();
  Quit();  // two snapshots now
  const auto bin = SaveManager::SlotFolder("Save1") / SaveManager::kSnapshot;
  auto bytes = save_test::ReadBytes(bin);
  // Flips a single bit in the middle and keeps the length, so the damage shows only in the
  // contents.
  bytes[bytes.size() / 2] ^= 0x20;
  save_test::WriteBytes(bin, bytes);
  Restart();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Notice()->ShownText().rfind("The newest save of File 1 was damaged, so the one before it was loaded.", 0), 0u)
      << Notice()->ShownText();
  ASSERT_TRUE(Notice()->closeButton->gameObject()->activeInHierarchy());
  Notice()->closeButton->Invoke();
  EXPECT_FALSE(Shown());
}

}  // namespace
