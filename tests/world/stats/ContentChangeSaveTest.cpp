/*
 * Runs a save through two sessions to show that entries unknown to the content are kept. The first
 * session adds known progress beside them, and the save event writes it into the game data, which
 * is then encoded and decoded. The second session starts from the decoded copy and saves again, so
 * both loading and rewriting are covered.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/core/EventHandler.h"
#include "foundation/save/SaveCodec.h"
#include "world/resources/InventoryTestSupport.h"

using namespace inventory_test;
using Harrowick::SaveData::SaveCodec;

namespace {

class ContentChangeSaveTest : public InventoryWorld {};

// A player's save outlives content changes: what the current content does not know is written
// back untouched through the real payload, and what it knows round-trips.
TEST_F(ContentChangeSaveTest, UnknownEntriesSurviveSaveEncodeAndLoad) {
  MakeRoot();
  GameData& d = Save();
  (*d.Resources)["Dragon Scale"] = GameData::ResourceEntry{12, true, 3.5, 3};
  (*d.ResourceStats)["Dragon Scale"] = GameData::ResourceRecord{20, 8};
  (*d.Disciples)["Dragon Scale"] = GameData::DiscipleGenerationRecord{};
  (*d.TaskRecords)[4242] = GameData::TaskRecord{9, 30, 12};
  // Created after the unknown entries are in place, so that loading has them to deal with.
  auto* rm = MakeInventory();
  auto* tracker = MakeTracker();
  rm->Add(R("Oak Log"), 5, false, true, false);
  tracker->RegisterTaskCompleteForId(1, 2, 1);
  Harrowick::EventHandler::OnSaveData.Raise();

  std::optional<GameData> decoded;
  std::string error;
  ASSERT_TRUE(SaveCodec::Decode(SaveCodec::Encode(Save()), decoded, error)) << error;
  ASSERT_TRUE(decoded);

  // Ends the first session, root included. The decoded copy is a separate value and survives, and
  // it must be stored before the inventory and tracker are made again.
  engine::Runtime::Reset();
  MakeRoot();
  Save() = *decoded;
  rm = MakeInventory();
  tracker = MakeTracker();
  EXPECT_DOUBLE_EQ(rm->GetAmount(R("Oak Log")), 5);
  EXPECT_EQ(tracker->GetTaskRecordForId(1)->TotalCompleted, 1);
  // Saves again with no new progress, so a loss or a double count on rewriting would show below.
  Harrowick::EventHandler::OnSaveData.Raise();

  const GameData& again = Save();
  EXPECT_EQ(*again.Resources->at("Dragon Scale"), (GameData::ResourceEntry{12, true, 3.5, 3}));
  EXPECT_EQ(*again.ResourceStats->at("Dragon Scale"), (GameData::ResourceRecord{20, 8}));
  EXPECT_TRUE(again.Disciples->count("Dragon Scale"));
  EXPECT_EQ(*again.TaskRecords->at(4242), (GameData::TaskRecord{9, 30, 12}));
  EXPECT_DOUBLE_EQ(again.Resources->at("Oak Log")->Amount, 5);
  // Still 5 after the second save: loading the logs does not count as gathering them.
  EXPECT_DOUBLE_EQ(again.General->TotalResourcesGathered, 5);
}

}  // namespace
