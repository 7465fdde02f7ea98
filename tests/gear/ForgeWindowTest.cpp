/*
 * These tests build the forge window from its template, put materials in the inventory and call
 * the click handlers directly, then read the counters, the held amounts and the widgets. A crafted
 * piece either fills an empty slot or waits in lastCrafted, with a copy in the save, until it is
 * replaced or salvaged. Automatic crafting does its first craft inside the click and the rest as
 * Seconds moves time on. A fake window switcher tells the forge whether it is open and counts its
 * calls for attention.
 */
#include <gtest/gtest.h>

#include "engine/storage/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/save/SaveWriter.h"
#include "gear/GearFixture.h"
#include "gear/ui/CoreSlotUIReferences.h"
#include "gear/ui/CraftSection2x1UIReferences.h"
#include "gear/ui/ForgeStatsUIController.h"
#include "gear/ui/ForgeWindowTemplate.h"
#include "gear/ui/ForgeWindowUI.h"
#include "gear/ui/GearSlotUIReferences.h"
#include "world/services/ITownWindows.h"

namespace gear_test {
namespace {

using namespace Dunmarrow::Gear::UI;
using Machine = Dunmarrow::Services::ITownWindows::Machine;

// A window switcher that only notes what the forge asks of it.
class FakeTownWindows : public Dunmarrow::Services::ITownWindows {
 public:
  bool forgeOpen = false;
  int attention = 0;
  bool IsMachineWindowOpen(Machine m) const override { return m == Machine::Forge && forgeOpen; }
  // The comparison adds 1 for the forge and 0 for other machines.
  void ShowMachineAttention(Machine m) override { attention += m == Machine::Forge; }
};

class ForgeWindow : public GearFixture {
 protected:
  void SetUp() override {
    GearFixture::SetUp();
    parent = engine::GameObject::Create("Canvas");
    built = ForgeWindowTemplate::Create(parent);
    ui = built.window;
    Dunmarrow::Services::ITownWindows::SetInstance(&town);
  }
  // The fake is a member of the fixture, so it has to be unregistered before it is destroyed, or
  // the service would keep a dangling pointer. The wait lets the background writer finish before
  // the world under it is torn down.
  void TearDown() override {
    Dunmarrow::Services::ITownWindows::ClearInstance(&town);
    Harrowick::SaveData::SaveWriter::Instance().WaitIdle();  // the chosen amounts' flush
    GearFixture::TearDown();
  }
  // The active object and the fake's flag are separate and must change together, because the
  // window learns from the switcher whether it is open.
  void Open() {
    ui->gameObject()->SetActive(true);
    town.forgeOpen = true;
  }
  void Close() {
    ui->gameObject()->SetActive(false);
    town.forgeOpen = false;
  }
  void Stock(const std::string& tier, double ingots, double cores) {
    Give(tier + " Ingot", ingots);
    Give(tier + " Core", cores);
  }
  // Clicking a slot other than the current one salvages a piece that is still waiting, so calling
  // this in the middle of a test can change the counters and the stock.
  void Select(const std::string& core, const std::string& slot) {
    ui->SelectCore(Core(core));
    ui->OnGearSlotClicked(slot);
  }
  GearItemPtr Weak(const std::string& slot) {
    auto p = std::make_shared<GearItem>();
    p->slot = slot;
    p->rarity = Rarity("Eznorb");
    return p;  // no affixes: anything rolled beats it
  }
  // A value of 1000 lies far above what a craft can roll (MaxHealth, for example, ends at 120), so
  // a piece crafted for this slot is never an upgrade.
  GearItemPtr Strong(const std::string& slot, const char* stat) {
    auto p = Weak(slot);
    p->affixes.push_back({Stat(stat), 1000});
    return p;
  }

  engine::GameObject* parent = nullptr;
  ForgeWindowTemplate::Built built;
  ForgeWindowUI* ui = nullptr;
  FakeTownWindows town;
};

TEST_F(ForgeWindow, ARefusedCraftSpendsNothingAndCountsTheAttempt) {
  Open();
  // Cores alone are not enough; the missing ingots are what refuses the craft.
  Give("Eznorb Core", 3);
  Select("Eznorb", "Weapon");
  EXPECT_FALSE(ui->CanCraft());
  EXPECT_FALSE(ui->craftButton->interactable());
  // Calling the handler gets past the disabled button, so the handler must make its own check. The
  // attempt is counted but the three cores stay.
  ui->OnCraftClicked();
  EXPECT_EQ(forge().TotalFailedCraftAttempts, 1);
  EXPECT_EQ(Held("Eznorb Core"), 3);
  EXPECT_EQ(forge().TotalCrafts, 0);
}

TEST_F(ForgeWindow, CraftingFillsAnEmptySlotThenWaitsForTheChoice) {
  Open();
  Stock("Eznorb", 5, 5);
  Select("Eznorb", "Chest");
  ui->OnCraftClicked();
  ASSERT_TRUE(equipment->GetEquipped("Chest"));
  EXPECT_FALSE(ui->lastCrafted);
  EXPECT_FALSE(ui->replaceButton->interactable());
  EXPECT_EQ(forge().TotalEquippedFromCraft, 1);
  EXPECT_EQ(forge().EquipsBySlot->at("Chest"), 1);

  // The slot is taken now: the next piece waits, the one after salvages it first.
  ui->OnCraftClicked();
  ASSERT_TRUE(ui->lastCrafted);
  EXPECT_TRUE(ui->replaceButton->interactable());
  EXPECT_FALSE(ui->resultText->text().empty());
  // Holding this pointer keeps the first piece alive after it is salvaged. Otherwise a new piece
  // could get the same address and the comparison below would mean nothing.
  GearItemPtr first = ui->lastCrafted;
  const int craftsBefore = forge().TotalCrafts;
  ui->OnCraftClicked();
  // Every Eznorb salvage table entry drops at least one, so the first piece turned into drops.
  EXPECT_EQ(forge().TotalSalvaged, 1);
  EXPECT_EQ(forge().TotalCrafts, craftsBefore + 1);
  EXPECT_NE(ui->lastCrafted, first);

  // Replace equips the waiting piece; the old one is gone without drops.
  GearItemPtr waiting = ui->lastCrafted;
  const int salvages = forge().TotalSalvaged;
  ui->OnReplaceClicked();
  EXPECT_EQ(equipment->GetEquipped("Chest"), waiting);
  EXPECT_FALSE(ui->lastCrafted);
  EXPECT_EQ(forge().TotalSalvaged, salvages);
  // The two counters part here: a replacement raises the total to 2, while the count for the slot
  // stays at the 1 it got when the empty slot was filled.
  EXPECT_EQ(forge().TotalEquippedFromCraft, 2);
  EXPECT_EQ(forge().EquipsBySlot->at("Chest"), 1);
}

TEST_F(ForgeWindow, ChangingSlotSalvagesThePendingPieceButItsOwnSlotKeepsIt) {
  Open();
  Stock("Eznorb", 5, 5);
  // With the slot already taken, the crafted piece has to wait instead of being equipped at once.
  equipment->Equip(Strong("Boots", "MoveSpeed"));
  Select("Eznorb", "Boots");
  ui->OnCraftClicked();
  ASSERT_TRUE(ui->lastCrafted);
  const std::string text = ui->resultText->text();
  // Clicking the slot the piece belongs to is no change of slot, so both the piece and its text
  // stay. The click on Helmet then clears the piece, the text and the record in the save.
  ui->OnGearSlotClicked("Boots");
  EXPECT_TRUE(ui->lastCrafted);
  EXPECT_EQ(ui->resultText->text(), text);
  ui->OnGearSlotClicked("Helmet");
  EXPECT_FALSE(ui->lastCrafted);
  EXPECT_TRUE(ui->resultText->text().empty());
  EXPECT_FALSE(data().ForgePendingPiece);
}

// The piece waiting for a decision lives in the save: it survives a quit and a load.
TEST_F(ForgeWindow, APendingPieceIsKeptInTheSave) {
  Open();
  Stock("Eznorb", 5, 5);
  equipment->Equip(Strong("Weapon", "Damage"));
  Select("Eznorb", "Weapon");
  ui->OnCraftClicked();
  ASSERT_TRUE(ui->lastCrafted);
  ASSERT_TRUE(data().ForgePendingPiece);
  EXPECT_EQ(data().ForgePendingCore, std::optional<std::string>("Eznorb"));
  // Read before the load, which sets lastCrafted anew from the save.
  const float value = ui->lastCrafted->affixes[0].value;

  Harrowick::EventHandler::LoadData();
  ASSERT_TRUE(ui->lastCrafted);
  EXPECT_EQ(ui->lastCrafted->core, Core("Eznorb"));
  // The value has been through its stored form and back, so it is compared with a small tolerance.
  EXPECT_NEAR(ui->lastCrafted->affixes[0].value, value, 1e-4f);
  EXPECT_TRUE(ui->replaceButton->interactable());
  // A closed window follows the save too.
  Close();
  // Stands for loading a save in which no piece is waiting; the window must then drop the one it
  // still shows.
  data().ForgePendingPiece.reset();
  Harrowick::EventHandler::LoadData();
  EXPECT_FALSE(ui->lastCrafted);
}

TEST_F(ForgeWindow, CostsMaximumAndOdds) {
  Open();
  Stock("Dlog", 3, 5);  // Dlog costs 2 ingots
  Select("Dlog", "Weapon");
  // The scarcer material decides: 3 ingots at 2 each allow one craft with one ingot left over,
  // although there are 5 cores.
  EXPECT_EQ(ui->craftSection->maxCraftsText->text(), "Max: 1");
  EXPECT_EQ(ui->craftSection->cost2Text->text(), "2");
  ui->SelectCore(nullptr);
  EXPECT_EQ(ui->craftSection->maxCraftsText->text(), "Max: 0");

  ui->SelectCore(Core("Eznorb"));
  ui->RefreshOdds();
  // Eznorb 70, Nori 22, Dlog 6, Erif 2: the lowest tier draws on top of the others.
  const auto& slices = ui->oddsPieSlices;
  ASSERT_EQ(slices.size(), 9u);
  // The fills are running sums: 0.70, then 0.70 + 0.22 = 0.92, then 0.92 + 0.06 = 0.98. Each
  // larger slice lies under the smaller ones, so only its own share stays visible.
  EXPECT_NEAR(slices[8]->fillAmount(), 0.70f, 1e-5f);
  EXPECT_EQ(slices[8]->color(), Rarity("Eznorb")->color);
  EXPECT_NEAR(slices[7]->fillAmount(), 0.92f, 1e-5f);
  EXPECT_NEAR(slices[6]->fillAmount(), 0.98f, 1e-5f);
  ui->ShowCoreWeightTooltip();
  EXPECT_TRUE(ui->coreWeightHoverObject->activeSelf());
  const std::string tip = ui->coreWeightHoverText->text();
  // The tooltip starts with the lowest tier, in that rarity's colour. Tiers that this core cannot
  // roll are still listed, with 0.000%.
  EXPECT_EQ(tip.substr(0, tip.find('\n')), "<color=#8F8FA0>Eznorb:</color> 70.000%");
  EXPECT_NE(tip.find("Vastium:</color> 0.000%"), std::string::npos);
  ui->HideCoreWeightTooltip();
  EXPECT_FALSE(ui->coreWeightHoverObject->activeSelf());
}

TEST_F(ForgeWindow, EachStopOfCraftingUntilAnUpgrade) {
  Open();
  Stock("Eznorb", 40, 40);
  // Nothing equipped: the first piece is an upgrade and waits.
  Select("Eznorb", "Weapon");
  ui->OnCraftUntilUpgradeClicked();
  // No time has passed since the click, so the loop has already crafted, found its upgrade and
  // stopped within the handler.
  EXPECT_FALSE(ui->isAutoCrafting);
  EXPECT_TRUE(ui->lastCrafted);
  EXPECT_EQ(forge().AutocraftStopReasons->at("Upgraded"), 1);
  EXPECT_EQ(forge().TotalAutocraftSessions, 1);
  EXPECT_EQ(forge().TotalCraftUntilUpgradeSessions, 1);
  EXPECT_EQ(forge().AutocraftBestRarityTierBySlot->count("Weapon"), 1u);

  // Against a piece nothing beats, it crafts every 0.1 s until the cores run out.
  equipment->Equip(Strong("Helmet", "MaxHealth"));
  Select("Eznorb", "Helmet");  // salvages the weapon left waiting
  ui->OnCraftUntilUpgradeClicked();
  EXPECT_TRUE(ui->isAutoCrafting);
  EXPECT_EQ(ui->craftUntilUpgradeButtonText->text(), "Stop");
  EXPECT_FALSE(ui->craftButton->interactable());
  const int crafted = forge().AutocraftCrafts;
  Seconds(0.5);
  // Half a second holds about five crafts. Asking for at least three leaves room for how the
  // frames fall.
  EXPECT_GT(forge().AutocraftCrafts, crafted + 2);
  // Stop counts as cancelled and marks nothing.
  ui->OnCraftUntilUpgradeClicked();
  EXPECT_FALSE(ui->isAutoCrafting);
  EXPECT_EQ(forge().AutocraftStopReasons->at("Cancelled"), 1);
  // The player pressed Stop with the window open, so there is nothing to call attention to.
  EXPECT_EQ(town.attention, 0);

  // Closed, it goes on and marks the forge when it runs dry.
  ui->OnCraftUntilUpgradeClicked();
  Close();
  // Ten seconds have room for about 100 crafts, well beyond the 40 ingots and cores stocked at the
  // start.
  Seconds(10);
  EXPECT_FALSE(ui->isAutoCrafting);
  EXPECT_EQ(forge().AutocraftStopReasons->at("OutOfResources"), 1);
  EXPECT_EQ(town.attention, 1);
  EXPECT_TRUE(ui->forgeAttentionObject->activeSelf());
  Open();
  EXPECT_FALSE(ui->forgeAttentionObject->activeSelf());
  // Either material may run out first, so having less than one of either is accepted.
  EXPECT_EQ(Held("Eznorb Core") < 1 || Held("Eznorb Ingot") < 1, true);
}

TEST_F(ForgeWindow, ChangingCoreCancelsTheLoopAndVastiumStopsIt) {
  Open();
  Stock("Eznorb", 20, 20);
  Stock("Vastium", 40, 40);
  equipment->Equip(Strong("Chest", "Defense"));
  Select("Eznorb", "Chest");
  ui->OnCraftUntilUpgradeClicked();
  ASSERT_TRUE(ui->isAutoCrafting);
  // Selecting another core ends the loop before it can go on with different materials, and it is
  // counted like a press of Stop.
  ui->SelectCore(Core("Nori"));
  EXPECT_FALSE(ui->isAutoCrafting);
  EXPECT_EQ(forge().AutocraftStopReasons->at("Cancelled"), 1);

  // A Vastium core rolls only Vastium: with the option on (the default) the first one stops.
  ui->SelectCore(Core("Vastium"));
  ui->OnCraftUntilUpgradeClicked();
  EXPECT_FALSE(ui->isAutoCrafting);
  EXPECT_EQ(forge().AutocraftStopReasons->at("Vastium"), 1);
  EXPECT_TRUE(ui->lastCrafted);
  Harrowick::SaveData::StaticReferences::SetStopAutocraftOnVastium(false);
  // With the option off, a Vastium piece no longer ends the loop by itself, and the strong chest
  // piece keeps it from being an upgrade, so crafting goes on.
  ui->OnCraftUntilUpgradeClicked();
  EXPECT_TRUE(ui->isAutoCrafting);
  ui->StopAutoCrafting();
}

TEST_F(ForgeWindow, ConversionsMakeWhatTheMaterialsAllow) {
  Open();
  Select("Eznorb", "Weapon");
  // Crystals: 2 chunks and 1 slime each.
  Give("Eznorb Chunk", 7);
  Give("Slime", 5);
  // Ten are asked for, but 7 chunks at 2 each make only 3, which also uses 3 of the 5 slime. That
  // leaves 7 - 6 = 1 chunk and 5 - 3 = 2 slime.
  ui->crystalConversionSection->amountInput->setText("10");
  ui->OnCraftCrystalClicked();
  EXPECT_EQ(Held("Eznorb Crystal"), 3);
  EXPECT_EQ(Held("Eznorb Chunk"), 1);
  EXPECT_EQ(Held("Slime"), 2);
  EXPECT_EQ(forge().CrystalCrafted, 3);
  EXPECT_EQ(forge().CrystalsCraftedByResource->at("Eznorb Crystal"), 3);
  EXPECT_EQ(forge().ConversionSpentByResource->at("Eznorb Chunk"), 6);
  // The stored amount is the 10 that was typed, not the 3 that could be made.
  EXPECT_EQ(engine::Prefs::GetInt(ForgeWindowUI::CrystalAmountKey, 0), 10);
  // The write runs in the background, so it must be finished before Reload, or the old contents
  // could be read back.
  Harrowick::SaveData::SaveWriter::Instance().WaitIdle();
  engine::Prefs::Reload();
  EXPECT_EQ(engine::Prefs::GetInt(ForgeWindowUI::CrystalAmountKey, 0), 10) << "the chosen amount reaches the disk";

  // Ingots: 3 chunks and 1 crystal each.
  Give("Eznorb Chunk", 8);
  // The 8 new chunks join the 1 left over: 9 / 3 = 3 ingots, which also takes all 3 crystals.
  // IngotConversions goes up by one for the whole click, unlike CrystalCrafted, which counted each
  // crystal.
  ui->ingotConversionSection->amountInput->setText("5");
  ui->OnCraftIngotClicked();
  EXPECT_EQ(Held("Eznorb Ingot"), 3);
  EXPECT_EQ(forge().IngotConversions, 1);

  // Cores: 5 of this tier and 1 of the next give 2 of the next.
  Give("Eznorb Core", 9);
  // This click must take nothing, although there are enough Eznorb cores. Had it spent 5, the
  // later check for 9 - 5 = 4 would fail.
  ui->OnCraftCoreConversionClicked();
  EXPECT_FALSE(ui->CanCraftCoreConversion());  // no Nori core in hand
  Give("Nori Core", 1);
  ui->OnCraftCoreConversionClicked();
  EXPECT_EQ(Held("Eznorb Core"), 4);
  // The one Nori core is used up and two come back: 1 - 1 + 2 = 2. The crafted counter records the
  // full 2, not the net gain of 1.
  EXPECT_EQ(Held("Nori Core"), 2);
  EXPECT_EQ(forge().CoresCraftedByResource->at("Nori Core"), 2);
  ui->SelectCore(Core("Vastium"));
  // Vastium has no next tier to convert into, so its section is hidden.
  EXPECT_FALSE(ui->coreConversionSection->gameObject()->activeSelf());

  // Amount fields: letters become 1, zero stays as typed but counts as 1.
  ui->chunkConversionSection->amountInput->setText("abc");
  EXPECT_EQ(ui->chunkCraftAmount, 1);
  EXPECT_EQ(ui->chunkConversionSection->amountInput->text(), "1");
  ui->chunkConversionSection->amountInput->setText("0");
  EXPECT_EQ(ui->chunkCraftAmount, 1);
  EXPECT_EQ(ui->chunkConversionSection->amountInput->text(), "0");
}

TEST_F(ForgeWindow, HugeConversionsNeverWrapAround) {
  Open();
  Select("Nori", "Weapon");
  // 2,000,000,000 crystals need 4,000,000,000 chunks. The amount typed still fits a signed 32-bit
  // integer, whose limit is 2,147,483,647, but the cost does not, so it has to be worked out in a
  // wider type.
  Give("Nori Chunk", 4.0e9);
  Give("Slime", 2.0e9);
  ui->crystalConversionSection->amountInput->setText("2000000000");
  ui->OnCraftCrystalClicked();
  EXPECT_EQ(Held("Nori Chunk"), 0);
  EXPECT_EQ(Held("Nori Crystal"), 2.0e9);
}

// A fixture of its own, because ForgeWindow builds its window in SetUp, before a test could store
// any amounts.
class ForgeWindowStartUp : public GearFixture {};

TEST_F(ForgeWindowStartUp, StoredAmountsAreReadWhenTheWindowIsMade) {
  engine::Prefs::SetInt(ForgeWindowUI::IngotAmountKey, 7);
  // A stored amount below 1 is raised to 1 when it is read, as it is for typed amounts.
  engine::Prefs::SetInt(ForgeWindowUI::CoreAmountKey, -4);
  auto built = ForgeWindowTemplate::Create(engine::GameObject::Create("Canvas"));
  EXPECT_EQ(built.window->ingotCraftAmount, 7);
  EXPECT_EQ(built.window->coreCraftAmount, 1);
  EXPECT_EQ(built.window->ingotConversionSection->amountInput->text(), "7");
}

}  // namespace
}  // namespace gear_test
