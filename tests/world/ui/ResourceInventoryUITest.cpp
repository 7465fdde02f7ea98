/*
 * Checks the resource window: one cell per resource with icon, amount and selection mark, plus the
 * name of the selected resource. The fixture creates an inventory and three resources; a test adds
 * amounts, builds the window from a list and reads the cells. Amounts reach the window through the
 * inventory's change event, which it follows only while active. Selection comes from a click,
 * SelectSlot or HighlightResource, and a timed one clears itself after three seconds. The most
 * recently built window is also reachable through a static instance.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "world/ui/ResourceInventoryUI.h"
#include "WorldUiFixture.h"

using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceInventoryUI;
using Harrowick::Utilities::CalcUtils;
using References::UI::ResourceUIReferences;

namespace {

class ResourceInventoryUITest : public world_ui_test::WorldUiFixture {
 protected:
  void SetUp() override {
    WorldUiFixture::SetUp();
    inventory_ = MakeInventory();
    wood_ = MakeResource("Oak Log", 1);
    stone_ = MakeResource("Stone", 2);
    fish_ = MakeResource("Carp", 3);
  }
  // Overwrites ui_ without destroying an earlier window, so a test that builds two has to keep its
  // own pointer to the first.
  ResourceInventoryUI* Build(std::vector<Resource*> list, bool shown = true) {
    ui_ = ResourceInventoryUI::Create(canvas(), std::move(list), shown);
    return ui_;
  }
  // Uses at(), so a wrong index throws instead of reading past the cells.
  ResourceUIReferences* Cell(int i) const { return ui_->slots.at(static_cast<size_t>(i)).get(); }
  std::string Count(int i) const { return Cell(i)->countText->text(); }
  bool Selected(int i) const { return Cell(i)->selectionImage->enabled(); }
  std::string Name() const { return ui_->selectedResourceNameText->text(); }
  void Gain(Resource* r, double amount) { inventory_->Add(r, amount, false, true, false); }

  Dunmarrow::Upgrades::ResourceManager* inventory_ = nullptr;
  Resource *wood_ = nullptr, *stone_ = nullptr, *fish_ = nullptr;
  ResourceInventoryUI* ui_ = nullptr;
};

TEST_F(ResourceInventoryUITest, CellsFollowTheContentOrderAndLockedOnesShowTheirLockedPicture) {
  Gain(stone_, 5);
  // The list runs against the order in which the fixture made the resources, so the cells can only
  // match by following the list. Stone is the one resource gained, hence the only one unlocked.
  Build({fish_, stone_, wood_});
  ASSERT_EQ(ui_->slots.size(), 3u);
  EXPECT_EQ(Cell(0)->gameObject()->name(), "Carp");
  EXPECT_EQ(Cell(1)->gameObject()->name(), "Stone");
  EXPECT_EQ(Cell(2)->gameObject()->name(), "Oak Log");
  EXPECT_EQ(Cell(1)->iconImage->sprite(), stone_->IconSprite());
  EXPECT_EQ(Cell(0)->iconImage->sprite(), fish_->UnknownIconSprite());
  ASSERT_NE(fish_->UnknownIconSprite(), nullptr);
  EXPECT_EQ(Count(0), CalcUtils::FormatNumber(0, true, 400, false));  // locked shows its amount too
  EXPECT_EQ(Count(1), "5");

  ui_->SelectSlot(0, false);
  // A locked resource can be selected, but its name stays hidden.
  EXPECT_EQ(Name(), "???");
  ui_->SelectSlot(1, false);
  EXPECT_EQ(Name(), "Stone");
  EXPECT_FALSE(Selected(0));
  EXPECT_TRUE(Selected(1));
}

TEST_F(ResourceInventoryUITest, EmptyEntriesDoNotShiftLaterCells) {
  // The null entry gets no cell. Stone is third in the list but sits in slot 1, and selectedIndex
  // counts slots, not list positions.
  Build({wood_, nullptr, stone_});
  ASSERT_EQ(ui_->slots.size(), 2u);
  EXPECT_EQ(Cell(1)->gameObject()->name(), "Stone");
  ui_->HighlightResource(stone_, false);
  EXPECT_EQ(ui_->selectedIndex, 1);
}

TEST_F(ResourceInventoryUITest, CountsUseTheNumberFormat) {
  Gain(wood_, 1234567);
  Gain(stone_, 99.7);
  Build({wood_, stone_});
  EXPECT_EQ(Count(0), CalcUtils::FormatNumber(1234567, true, 400, false));
  // text() is compared with the formatter's own result above, visibleText() with the characters a
  // player reads.
  EXPECT_EQ(Cell(0)->countText->visibleText(), "1.23 M");
  EXPECT_EQ(Count(1), "99");  // decimals hidden, cut not rounded
}

TEST_F(ResourceInventoryUITest, RefreshesOnInventoryChangesOnlyWhileShown) {
  Build({wood_});
  Gain(wood_, 3);
  EXPECT_EQ(Count(0), "3");
  EXPECT_EQ(Cell(0)->iconImage->sprite(), wood_->IconSprite());  // now unlocked
  ui_->gameObject()->SetActive(false);
  // Hiding the window must remove its listener, not merely ignore the event. The gain of 4 that
  // follows therefore leaves "3" on screen until the window is shown again and reads 3 + 4 = 7.
  EXPECT_EQ(inventory_->OnInventoryChanged.Count(), 0u);
  Gain(wood_, 4);
  EXPECT_EQ(Count(0), "3");
  ui_->gameObject()->SetActive(true);  // showing refreshes at once
  EXPECT_EQ(Count(0), "7");
}

TEST_F(ResourceInventoryUITest, WithoutAnInventoryEverythingIsLockedAtZero) {
  // Removed immediately rather than at the end of a frame, so the window is built with no
  // inventory present.
  engine::Runtime::Current().DestroyImmediate(inventory_->gameObject());
  Build({wood_});
  EXPECT_EQ(Cell(0)->iconImage->sprite(), wood_->UnknownIconSprite());
  EXPECT_EQ(Cell(0)->countText->visibleText(), "0");
  ui_->SelectSlot(0, false);
  EXPECT_EQ(Name(), "???");
}

TEST_F(ResourceInventoryUITest, ClickingACellSelectsItAndTheSelectionFadesAfterThreeSeconds) {
  Gain(stone_, 1);
  Build({wood_, stone_});
  ASSERT_TRUE(engine::ui::EventSystem::Click(Cell(1)->highlightButton->gameObject()));
  EXPECT_TRUE(Selected(1));
  EXPECT_EQ(Name(), "Stone");
  // Checked on both sides of the three seconds: still selected at 2.9, cleared at 3.1. The margin
  // keeps the test independent of the exact frame in which the timer runs out.
  Seconds(2.9);
  EXPECT_TRUE(Selected(1));
  Seconds(0.2);
  EXPECT_FALSE(Selected(1));
  EXPECT_EQ(ui_->selectedIndex, -1);
  EXPECT_EQ(Name(), "Stone");  // the name stays until the window closes or another cell is chosen
}

TEST_F(ResourceInventoryUITest, ASecondHighlightReplacesTheFirstTimedDeselection) {
  Build({wood_, stone_});
  ui_->HighlightResource(wood_, false);
  Seconds(2);
  // Highlighting the same cell again has to cancel the running timer. If the first one survived,
  // it would clear the selection at 3 s, before the check at 3.5 s. The new timer ends between 1.5
  // s and 3.1 s after the second call.
  ui_->HighlightResource(wood_, false);
  Seconds(1.5);  // 3.5 s after the first, 1.5 s after the second
  EXPECT_TRUE(Selected(0));
  Seconds(1.6);
  EXPECT_FALSE(Selected(0));
}

TEST_F(ResourceInventoryUITest, HighlightFindsAnotherAssetOfTheSameName) {
  Build({wood_, stone_});
  // A different object with a listed name: the match falls back on the name when the pointer is
  // not among the cells. A resource that matches neither way leaves the current selection as it
  // was.
  Resource* twin = MakeResource("Stone", 2);
  ui_->HighlightResource(twin, false);
  EXPECT_EQ(ui_->selectedIndex, 1);
  Resource* stranger = MakeResource("Moonstone", 40);
  ui_->HighlightResource(stranger, false);
  EXPECT_EQ(ui_->selectedIndex, 1);  // not listed: nothing happens
}

TEST_F(ResourceInventoryUITest, HighlightOpensAHiddenWindowAndScrollsToTheCell) {
  std::vector<Resource*> many;
  for (int i = 1; i <= 70; ++i) many.push_back(MakeResource("Res" + std::to_string(i), i));
  // Built hidden, yet already registered as the instance, so other code can find the window and
  // open it by highlighting something.
  Build(many, false);
  EXPECT_FALSE(ui_->inventoryWindow->activeSelf());
  EXPECT_EQ(ResourceInventoryUI::Instance(), ui_);
  ResourceInventoryUI::Instance()->HighlightResource(many.back(), true);
  EXPECT_TRUE(ui_->inventoryWindow->activeSelf());
  EXPECT_EQ(ui_->selectedIndex, 69);
  // The normalized position is 1 at the top and 0 at the bottom. The last of 70 cells, slot 69,
  // must bring the view close to 0, and the first one back near 1.
  EXPECT_LT(ui_->scrollRect->verticalNormalizedPosition(), 0.05f);
  ui_->HighlightResource(many.front(), true);
  EXPECT_GT(ui_->scrollRect->verticalNormalizedPosition(), 0.85f);  // the first row, by its centre
}

TEST_F(ResourceInventoryUITest, ClosingClearsTheSelectionAndTheName) {
  Gain(wood_, 1);
  Build({wood_});
  ui_->HighlightResource(wood_, false);
  // Closing clears the name as well, unlike the timed deselection, which leaves it standing.
  ui_->gameObject()->SetActive(false);
  EXPECT_FALSE(Selected(0));
  EXPECT_EQ(Name(), "");
  EXPECT_EQ(ui_->selectedIndex, -1);
}

TEST_F(ResourceInventoryUITest, SelectionTouchesOnlyThisWindowsCells) {
  Build({wood_});
  ResourceInventoryUI* first = ui_;
  ResourceInventoryUI* second = Build({wood_});
  EXPECT_EQ(ResourceInventoryUI::Instance(), second);
  first->SelectSlot(0, false);
  // An index of -1 clears the selection. Done on the second window, it must not touch the mark in
  // the first, although both show the same resource.
  second->SelectSlot(-1, false);
  EXPECT_TRUE(first->slots[0]->selectionImage->enabled());
  engine::Runtime::Current().DestroyImmediate(second->gameObject());
  // The instance becomes null when its window is destroyed; it does not fall back to the first
  // window, which still exists.
  EXPECT_EQ(ResourceInventoryUI::Instance(), nullptr);
}

}  // namespace
