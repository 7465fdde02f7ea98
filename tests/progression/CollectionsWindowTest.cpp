// The card collection: card counts, tiers and progress, section tiers, the tooltip texts, the
// Eternal Boons section, rebuilds on new cards, and the collections bonus to the disciples.
#include "CauldronTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/references/CollectionItemUIReferences.h"
#include "foundation/ui/references/CollectionSectionUIReferences.h"
#include "progression/cauldron/CauldronWindowUI.h"
#include "progression/cauldron/CollectionsWindowUI.h"

using namespace cauldron_test;
using Dunmarrow::UI::CollectionsWindowUI;
using Group = CauldronManager::AWResourceGroup;

namespace {

// Adds two buff recipes to the base content and holds four resources, so the collection starts
// with six cards: two buffs, two Farming, one Fishing and one Looting.
class Collections : public CauldronWorld {
 protected:
  // Called from the base SetUp before the content root is set. Without these files there would be
  // no BUFF cards in this world.
  void ExtraContent() override {
    for (const char* name : {"Battle Fury", "Stone Skin"})
      WriteAsset(std::string("Buffs/") + name, {{"type", "BuffRecipe"}, {"title", name}});
  }
  void SetUp() override {
    CauldronWorld::SetUp();
    Build();
    canvas = engine::ui::UiFactory::CreateCanvas("UI")->gameObject();
    auto* cauldronWindow = Dunmarrow::UI::CauldronWindowUI::Create(canvas, cauldron, false);
    engine::GameObject* area = engine::ui::RectTransform::Create("Cards", canvas)->gameObject();
    window = CollectionsWindowUI::Create(area, 900, cauldron, cauldronWindow);
    // The resources come in after the window was made, so Rebuild is called to lay out their cards
    // before a test begins.
    for (const char* r : {"Wheat", "Carrot", "Carp", "Old Coin"}) Give(r, 1);
    Frames(1);
    window->Rebuild();
  }
  References::UI::CollectionItemUIReferences* Card(const std::string& id) {
    auto it = window->itemById.find(id);
    return it == window->itemById.end() ? nullptr : it->second.get();
  }
  // Returns only the text; the tier and the boon flag that BuildTooltipText also fills in are
  // dropped.
  std::string Tip(const std::string& id) {
    int tier = 0;
    bool infinity = false;
    return window->BuildTooltipText(id, tier, infinity);
  }
  engine::GameObject* canvas = nullptr;
  CollectionsWindowUI* window = nullptr;
};

TEST_F(Collections, SectionsStandInOrderWithACardPerUnlockedRecipeAndResource) {
  ASSERT_NE(window->currentBuffsSection.get(), nullptr);
  EXPECT_EQ(window->currentBuffsSection->titleText->text(), "Buffs");
  EXPECT_EQ(window->currentAWSections.size(), 3u);  // farming, fishing, looting
  EXPECT_EQ(window->currentAWSections[Group::Farming]->titleText->text(), "Alter-Wisps — Farming");
  // Cards within a section follow the resource id, Wheat 1 before Carrot 2. The manager's card
  // pool uses asset order instead, where Carrot comes first.
  EXPECT_EQ(window->sectionItemIdsByGroup[Group::Farming], (std::vector<std::string>{"RES:Wheat", "RES:Carrot"}));
  EXPECT_EQ(window->itemById.size(), 6u);
  EXPECT_EQ(window->itemById.count("RES:Slime"), 0u);  // never held
}

TEST_F(Collections, ACardShowsItsCountProgressAndMaxAtTheLastTier) {
  auto* wheat = Card("RES:Wheat");
  ASSERT_NE(wheat, nullptr);
  EXPECT_EQ(wheat->countText->text(), "0");
  // A card never gained is treated as tier 1 here, though its tier label stays empty and its bar
  // stands at 0.
  EXPECT_EQ(window->ComputeTierForCount("RES:Wheat"), 1);
  EXPECT_FLOAT_EQ(wheat->tierFillImage->fillAmount(), 0);
  EXPECT_EQ(wheat->tierText->text(), "");
  SetCount("RES:Wheat", 4);
  // SetCount raises no event, so the card has to be told to redraw.
  window->UpdateItemCount("RES:Wheat");
  EXPECT_EQ(wheat->countText->text(), "4");
  // Tier 1 runs from 1 card to 5, so 4 cards fill (4 - 1) / (5 - 1) = 0.75 of the bar.
  EXPECT_FLOAT_EQ(wheat->tierFillImage->fillAmount(), 0.75f);
  SetCount("RES:Wheat", 500);
  window->UpdateItemCount("RES:Wheat");
  EXPECT_EQ(wheat->countText->text(), "Max");
  EXPECT_EQ(wheat->tierText->text(), "Max");
}

TEST_F(Collections, ASectionStandsAtItsLowestCardAndTheBonusSumsTheSections) {
  SetCount("RES:Wheat", 20);   // tier 3
  SetCount("RES:Carrot", 100); // tier 5
  // The weakest card decides: Wheat at tier 3 holds the section there in spite of Carrot at tier
  // 5.
  EXPECT_EQ(cauldron->GetCollectionsSectionTier(Group::Farming), 3);
  SetCount("RES:Carrot", 0);   // tier 0 counts as 1
  EXPECT_EQ(cauldron->GetCollectionsSectionTier(Group::Farming), 1);
  EXPECT_EQ(cauldron->GetCollectionsSectionTier(Group::Mining), 0);  // no card
  // Farming 1, Fishing at tier 8, Looting 2: 11 tenths of a percentage point.
  SetCount("RES:Carp", 500);
  SetCount("RES:Old Coin", 5);
  // Each section tier is worth 0.001, so 1 + 8 + 2 gives 0.011. Farming is at 1 because Carrot was
  // set back to 0 above.
  EXPECT_FLOAT_EQ(cauldron->ComputeCollectionsDiscipleBonus(), 0.011f);
  window->ApplyCollectionsDiscipleBonus();
  EXPECT_FLOAT_EQ(Harrowick::SaveData::StaticReferences::DisciplePercentCollectionsBonus(), 0.011f);
  window->UpdateSectionTierVisuals();  // the tooltip reads the tier last drawn
  EXPECT_NE(Tip("RES:Carp").find("Collections Bonus: +0.8% Disciple Rate"), std::string::npos) << Tip("RES:Carp");
  // The bonus is static and would carry over into the next test if it were left set.
  Harrowick::SaveData::StaticReferences::SetDisciplePercentCollectionsBonus(0);
}

TEST_F(Collections, TheBonusIsPublishedAtLoadAndOnTierChangesWithTheWindowClosed) {
  // With the window inactive, the manager itself has to publish the bonus.
  window->gameObject()->SetActive(false);
  int applied = 0;
  cauldron->OnCollectionsBonusApplied.Subscribe([&] { ++applied; });
  SetCount("RES:Carp", 19);
  // The 20th card starts tier 3, so this one gain lifts the Fishing section and the bonus is
  // applied once. Farming and Looting stand at 1 with no cards gained, which makes 1 + 3 + 1 = 5
  // tenths of a point.
  cauldron->AddCardCount("RES:Carp", 1);  // tier 2 -> 3
  EXPECT_EQ(applied, 1);
  const float bonus = Harrowick::SaveData::StaticReferences::DisciplePercentCollectionsBonus();
  EXPECT_FLOAT_EQ(bonus, cauldron->ComputeCollectionsDiscipleBonus());
  // Cleared first, so that the value found after the load can only have come from the load.
  Harrowick::SaveData::StaticReferences::SetDisciplePercentCollectionsBonus(0);
  // Without this the loaded save would lack the four resources, and their sections count toward
  // the bonus.
  Harrowick::EventHandler::OnSaveData.Raise();  // the inventory writes what it holds
  Harrowick::EventHandler::LoadData();
  EXPECT_FLOAT_EQ(Harrowick::SaveData::StaticReferences::DisciplePercentCollectionsBonus(), bonus);
  Harrowick::SaveData::StaticReferences::SetDisciplePercentCollectionsBonus(0);
}

TEST_F(Collections, TooltipsTellTheCardsEffectAndTheGroupsLine) {
  SetCount("BUFF:Battle Fury", 25);  // tier 4
  // The lower of the two buffs sets the group line, so Battle Fury reads tier 4 on its own line
  // and tier 3 on the group's.
  SetCount("BUFF:Stone Skin", 10);   // tier 3: the group stands at 3
  EXPECT_EQ(Tip("BUFF:Battle Fury"),
            "<b>Battle Fury</b> | Tier 4\nEffect: Cooldown: -25% | Power: +10%<line-height=50%>\n</line-height>\n"
            "<b>Buffs</b> | Tier 3\nEffect: Global Buff Power: +7.5%");
  // 5 cards start tier 2, but Carrot has none, so the Farming line stays at tier 1 with its 0.1%.
  SetCount("RES:Wheat", 5);
  EXPECT_EQ(Tip("RES:Wheat"),
            "<b>Wheat</b> | Tier 2\nEffect: +25% Alter-Wisp Power<line-height=50%>\n</line-height>\n"
            "<b>Farming</b> | Tier 1\nEffect: Collections Bonus: +0.1% Disciple Rate");
  // The id names the stat while the text shows the boon's own name. This boon is not a percentage,
  // so the value 8.00 has no percent sign.
  SetCount("INF:Damage", 4);  // exponent 1.5
  EXPECT_EQ(Tip("INF:Damage"),
            "<b>Eternal Might</b>\nEffect: +8.00 Eternal Might<line-height=50%>\n</line-height>\n"
            "<b>Eternal Boon Formula</b>\n4 ^ 1.5 = 8.00");
  // An id with an unknown prefix gives an empty text, not an error.
  EXPECT_EQ(Tip("XYZ:Odd"), "");
  EXPECT_EQ(CollectionsWindowUI::FormatPercentNoTrailingZero(2.5f), "2.5");
  EXPECT_EQ(CollectionsWindowUI::FormatPercentNoTrailingZero(5.0f), "5");
  EXPECT_EQ(CollectionsWindowUI::FormatGroupName(Group::Woodcutting), "Logging");
}

TEST_F(Collections, ACardOfANewlyHeldResourceRebuildsAndBoonsShowOnlyOnceAllIsMaxed) {
  window->gameObject()->SetActive(true);
  Give("Slime", 1);
  // No Rebuild is called here: the gain itself has to make the window add the card and, as Slime
  // is the first of its group, the Combat section.
  cauldron->AddCardCount("RES:Slime", 1);
  EXPECT_NE(Card("RES:Slime"), nullptr);
  EXPECT_EQ(window->currentAWSections.count(Group::Combat), 1u);
  EXPECT_EQ(window->itemById.count("INF:Damage"), 0u);

  // All seven cards have to be at their last tier, as one below it would keep the boons out.
  // Resources are there at 500 cards, buffs already at 300.
  for (const char* id : {"RES:Wheat", "RES:Carrot", "RES:Carp", "RES:Old Coin", "RES:Slime"}) SetCount(id, 500);
  for (const char* id : {"BUFF:Battle Fury", "BUFF:Stone Skin"}) SetCount(id, 300);
  cauldron->MarkCardPoolsDirty();
  // The counts were written straight to the save, so the pools need both the mark above and this
  // wait before the boons count as active.
  Later();
  window->Rebuild();
  Frames(1);
  ASSERT_NE(Card("INF:Damage"), nullptr);
  // The card sits two levels below its section, so the grandparent's place among its siblings is
  // the section's place in the list.
  EXPECT_EQ(Card("INF:Damage")->transform()->parent()->parent()->GetSiblingIndex(), 0);  // the top section
}

}  // namespace
