// The cauldron window: the ingredient grid and its two choices, the taste and stop buttons, the
// odds pie, the weights table, the statistics text and the marker after a session ends unseen.
#include "CauldronTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/references/CauldronDrinkingUIReferences.h"
#include "foundation/ui/references/CauldronMixItemUIReferences.h"
#include "progression/cauldron/CauldronWindowUI.h"

using namespace cauldron_test;
using Dunmarrow::UI::CauldronWindowUI;

namespace {

// Gives Nothing and Farming a weight of 1 each. No resource is held at the start, so Farming does
// not count yet and the odds begin at 100% Nothing.
class CauldronWindow : public CauldronWorld {
 protected:
  void SetUp() override {
    CauldronWorld::SetUp();
    config.weightNothing = {1, 0};
    config.weightAWFarming = {1, 0};
    Build();
    canvas = engine::ui::UiFactory::CreateCanvas("UI")->gameObject();
    window = CauldronWindowUI::Create(canvas, cauldron, true);
    Frames(1);
  }
  Resource* Cell(size_t i) {
    auto list = window->MixableResources();
    return i < list.size() ? list[i] : nullptr;
  }
  void Click(engine::ui::Button* b) { engine::ui::EventSystem::Click(b->gameObject()); }
  // A missing button counts as not clickable, so a check for false also passes when the reference
  // is empty.
  bool Clickable(const engine::Ref<engine::ui::Button>& b) { return b && b->IsInteractable(); }
  bool Green(size_t i) { return window->mixSlots[i]->selectionImageGreen->gameObject()->activeSelf(); }
  bool White(size_t i) { return window->mixSlots[i]->selectionImageWhite->gameObject()->activeSelf(); }

  engine::GameObject* canvas = nullptr;
  CauldronWindowUI* window = nullptr;
};

TEST_F(CauldronWindow, TheGridOffersHeldFarmingAndFishingResourcesByIdAndAChoiceReplacesTheOlderOne) {
  // Given out of order on purpose: the grid has to sort by id, not by when a resource was first
  // held.
  Give("Carp", 10);  // id 3
  Give("Wheat", 5);  // id 1
  Give("Carrot", 7);
  Give("Slime", 9);  // combat: not offered
  // The grid picks up changes in the inventory on a frame, not inside Give.
  Frames(1);
  ASSERT_EQ(window->MixableResources(), (std::vector<Resource*>{R("Wheat"), R("Carrot"), R("Carp")}));
  EXPECT_EQ(window->mixSlots[2]->countText->text(), "10");
  // The slot after the last resource still exists, but as an empty cell without icon or click.
  EXPECT_FALSE(window->mixSlots[3]->iconImage->enabled());
  EXPECT_FALSE(Clickable(window->mixSlots[3]->selectButton));

  Click(window->mixSlots[0]->selectButton.get());  // A = Wheat
  Click(window->mixSlots[1]->selectButton.get());  // B = Carrot; the white frame marks A
  EXPECT_TRUE(White(0));
  EXPECT_TRUE(Green(1));
  // A chosen cell cannot be clicked again; a choice goes away by being replaced, by running out or
  // by mixing.
  EXPECT_FALSE(Clickable(window->mixSlots[0]->selectButton));
  EXPECT_TRUE(Clickable(window->mixButton));
  EXPECT_EQ(window->predictedStewText->visibleText(), "0.17");  // (5 x 2 + 7) / 100
  // The older choice gives way each time. Wheat and Carrot become Carp and Carrot; Carrot is then
  // the older one, so the next choice lands in B and leaves Carp and Wheat.
  Click(window->mixSlots[2]->selectButton.get());  // C replaces A
  EXPECT_EQ(window->selectedA, R("Carp"));
  EXPECT_EQ(window->selectedB, R("Carrot"));
  window->ToggleSelection(R("Wheat"));  // D replaces B
  EXPECT_EQ(window->selectedB, R("Wheat"));

  // A choice that runs out is dropped at the next refresh, and the mix is no longer possible.
  inventory->Spend(R("Carp"), 10);
  Frames(1);
  EXPECT_EQ(window->selectedA, nullptr);
  // Wheat is still chosen and held, yet the button is off: the window asks for two choices,
  // although MixMax itself accepts a single held resource.
  EXPECT_FALSE(Clickable(window->mixButton));
}

TEST_F(CauldronWindow, MixingFromTheWindowFillsTheStewAndClearsTheChoices) {
  Give("Wheat", 100);
  Give("Carp", 100);
  Frames(1);
  window->ToggleSelection(R("Wheat"));
  window->ToggleSelection(R("Carp"));
  Click(window->mixButton.get());
  // (100 x 2 + 100 x 1) / 100 = 3, with the whole of both stacks used.
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 3);
  EXPECT_EQ(window->selectedA, nullptr);
  EXPECT_EQ(window->selectedB, nullptr);
  EXPECT_EQ(window->drinking->stewRemainingText->visibleText(), "Stew Remaining | 3.00");
}

// No frame passes between the steps, so the buttons have to follow the stew and session events at
// once. A stew of 0.5 is below the cost of one roll, 1, and therefore leaves the taste button off.
TEST_F(CauldronWindow, TasteNeedsARollsWorthOfStewAndStopOnlyWorksDuringASession) {
  auto* d = window->drinking.get();
  cauldron->SetStew(0.5);
  EXPECT_FALSE(Clickable(d->tasteButton));
  EXPECT_FALSE(Clickable(d->stopButton));
  cauldron->SetStew(3);
  EXPECT_TRUE(Clickable(d->tasteButton));
  Click(d->tasteButton.get());
  EXPECT_TRUE(cauldron->IsTasting());
  EXPECT_FALSE(Clickable(d->tasteButton));
  EXPECT_TRUE(Clickable(d->stopButton));
  EXPECT_EQ(d->cardsGainedThisSessionText->text(), "Cards Gained | 0");
  Click(d->stopButton.get());
  EXPECT_FALSE(cauldron->IsTasting());
  // The session was stopped before a single tick, so no experience came in; 50 is the need of
  // level 1.
  EXPECT_EQ(window->evaXpText->text(), "xp: 0 / 50");
}

TEST_F(CauldronWindow, ThePieAndTheTableLeaveOutTheGroupsWhenNoneCanBeDrawn) {
  // No resource held: only Nothing has weight among the groups' neighbours.
  window->RefreshPieChart();
  window->RefreshWeightsText();
  int enabled = 0;
  for (size_t i = 1; i < window->oddsPieSlices.size(); ++i) enabled += window->oddsPieSlices[i]->enabled() ? 1 : 0;
  // The six are Nothing, Eternal Boon, Buff, Lowest, Blessing and Surge. Five of them have a share
  // of 0 and are still enabled, so this counts entries and not visible areas. The loop leaves
  // slice 0 out of the count.
  EXPECT_EQ(enabled, 6);  // six entries, each drawn (the first covers the whole disc)
  const std::string names = window->nameColText->text();
  // A heading and six rows make seven lines and so six line breaks. With the six groups added
  // below there are twelve rows and twelve breaks.
  EXPECT_EQ(std::count(names.begin(), names.end(), '\n'), 6);
  EXPECT_EQ(names.find("Farming"), std::string::npos);
  EXPECT_EQ(window->firstPercentText->text(), "<b>Current</b>\n<b>100.00%</b>\n<b>0.00%</b>\n<b>0.00%</b>\n"
                                              "<b>0.00%</b>\n<b>0.00%</b>\n<b>0.00%</b>");

  // With Wheat held the Farming group has weight: twelve rows, half and half.
  Give("Wheat", 1);
  // Wheat's card enters the pools only when they are rebuilt; before that Farming would still
  // weigh 0. Afterwards Nothing and Farming have 1 each, hence 50% apiece.
  Later();
  window->RefreshWeightsText();
  EXPECT_EQ(std::count(window->nameColText->text().begin(), window->nameColText->text().end(), '\n'), 12);
  EXPECT_NE(window->firstPercentText->text().find("<b>50.00%</b>"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this checks how the column
  // begins.
  EXPECT_EQ(window->spriteColText->text().rfind("<sprite=48>\n<sprite=48 color=#4D4D4D>", 0), 0u);
}

// StatsText is static and works from the numbers alone, so no world is built. One nonzero group
// count is enough to switch from the combined line to all six group lines, those at 0 included.
TEST(CauldronStatsText, SixGroupLinesOnceAnyGroupHasCountedElseTheCombinedLine) {
  Dunmarrow::Upgrades::CauldronManager::TastingStats s;
  s.tastings = 1234;
  // A total without any group count, which is what selects the combined line.
  s.alterWisp = 3;
  EXPECT_EQ(CauldronWindowUI::StatsText(s),
            "<b>Totals</b>\n• Tastings: 1,234\n• Cards Gained: 0\n<b>Roll Distribution</b>\n• Gained Nothing: 0\n"
            "• Alter-Wisp: 3\n• Buffs: 0\n• Low Cards: 0\n• Eva's Blessing: 0\n• The Vast One's Surge: 0");
  s.awLooting = 1;
  const std::string t = CauldronWindowUI::StatsText(s);
  EXPECT_NE(t.find("• AW - Logging: 0\n• AW - Looting: 1\n"), std::string::npos);
  EXPECT_EQ(t.find("Alter-Wisp:"), std::string::npos);
}

TEST_F(CauldronWindow, ASessionThatEndsWhileTheWindowIsHiddenShowsTheMarker) {
  auto* marker = engine::GameObject::Create("Marker", canvas);
  marker->SetActive(false);
  window->cauldronAttentionObject = marker;
  cauldron->SetStew(2);
  cauldron->StartTasting();
  // The session runs in the manager and goes on while the window is inactive. The window still has
  // to notice the end, so its listening cannot depend on being shown.
  window->gameObject()->SetActive(false);
  // Half a second is about five ticks at ten a second, more than the three needed: two that spend
  // the stew and one that ends the session.
  Seconds(0.5);  // two rolls, then the stew runs out
  EXPECT_FALSE(cauldron->IsTasting());
  EXPECT_TRUE(marker->activeSelf());
  window->gameObject()->SetActive(true);
  EXPECT_FALSE(marker->activeSelf());
}

// A tier above the last picture gets the last one, and an empty list gives null instead of an
// index out of range.
TEST_F(CauldronWindow, TierPicturesAreSharedByTiersZeroAndOne) {
  EXPECT_EQ(window->GetTierSprite(0), window->GetTierSprite(1));
  EXPECT_EQ(window->GetTierSprite(99), window->tierSprites.back());
  window->tierSprites.clear();
  EXPECT_EQ(window->GetTierSprite(3), nullptr);
}

}  // namespace
