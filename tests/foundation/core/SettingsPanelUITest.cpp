/*
 * Deletes save slots through SettingsPanelUI::DeleteSlot, then looks at the two places where a
 * slot leaves traces: its Prefs keys and its directory. The keys carry the zero-based index while
 * SlotDir takes that index plus one, so slot 1 owns Slot1_Completion and SlotDir(2). A deleted
 * mark stays behind, and selecting such a slot logs that and starts a new game.
 */
#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "foundation/core/SettingsPanelUI.h"
#include "foundation/save/SaveTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using Harrowick::SettingsPanelUI;

class SettingsPanelUITest : public save_test::SaveWorld {};

TEST_F(SettingsPanelUITest, DeletingASlotMarksItAndRemovesItsFiles) {
  auto* o = BootReady();
  o->SaveToSlot(1);
  ASSERT_TRUE(fs::exists(SlotDir(2) / "snapshot.bin"));
  ASSERT_TRUE(Prefs::HasKey("Slot1_Completion"));
  EXPECT_TRUE(SettingsPanelUI::DeleteSlot(1));
  EXPECT_EQ(Prefs::GetInt("Slot1_Deleted", 0), 1);
  for (const char* k : {"Slot1_Completion", "Slot1_Playtime", "Slot1_Date"}) EXPECT_FALSE(Prefs::HasKey(k)) << k;
  EXPECT_FALSE(fs::exists(SlotDir(2)));
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("Slot1_Deleted", 0), 1);

  engine::LogCapture log;
  o->SelectSlot(1);
  EXPECT_TRUE(log.Contains("No save found for intentionally deleted slot 1; starting new game."));
}

TEST_F(SettingsPanelUITest, AnIndexOutsideTheSlotsIsRefused) {
  auto* o = BootReady();
  o->SaveToSlot(2);
  // Index 2 owns SlotDir(3), so taking the refused index 3 for a directory number would wipe this
  // save.
  for (int bad : {3, -1, 7}) EXPECT_FALSE(SettingsPanelUI::DeleteSlot(bad));
  EXPECT_TRUE(fs::exists(SlotDir(3) / "snapshot.bin"));
  EXPECT_FALSE(Prefs::HasKey("Slot3_Deleted"));
}

TEST_F(SettingsPanelUITest, DeletingAnEmptySlotIsFine) {
  EXPECT_TRUE(SettingsPanelUI::DeleteSlot(0));
  EXPECT_EQ(Prefs::GetInt("Slot0_Deleted", 0), 1);
}

}  // namespace
