// Mixing, tasting sessions, Eva's experience, the outcome roll and the card pools.
#include <limits>

#include "CauldronTestSupport.h"
#include "engine/core/Log.h"
#include "foundation/core/EventHandler.h"

using namespace cauldron_test;
using Outcome = CauldronManager::Outcome;
using Group = CauldronManager::AWResourceGroup;

namespace {

// Adds only a suite name. The base set-up writes content but builds no objects, so a test sets its
// weights first and then calls Build itself.
class Cauldron : public CauldronWorld {};

// A mix is worth amount times base value over 100, here (100 x 2 + 50 x 1) / 100 = 2.5. The event
// carries plain units instead, 100 + 50 = 150, so the base value of Wheat must not leak into it.
TEST_F(Cauldron, MixingTurnsBothStacksIntoStewAndCountsTheUnits) {
  Build();
  int mixed = -1;
  cauldron->OnResourcesMixed.Subscribe([&](int n) { mixed = n; });
  Give("Wheat", 100);  // base value 2
  Give("Carp", 50);
  EXPECT_DOUBLE_EQ(cauldron->MixMax(R("Wheat"), R("Carp")), 2.5);
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 2.5);
  EXPECT_EQ(mixed, 150);
  EXPECT_EQ(inventory->GetAmount(R("Wheat")), 0);
  EXPECT_EQ(inventory->GetAmount(R("Carp")), 0);

  // One held resource is mixed alone; a resource with itself, or nothing held, mixes nothing.
  Give("Carrot", 100);
  // Carp was used up by the first mix, so naming it adds nothing and the 100 Carrot give 100 / 100
  // = 1 alone.
  EXPECT_DOUBLE_EQ(cauldron->MixMax(R("Carrot"), R("Carp")), 1.0);
  Give("Carrot", 10);
  EXPECT_FALSE(cauldron->CanMix(R("Carrot"), R("Carrot")));
  EXPECT_DOUBLE_EQ(cauldron->MixMax(R("Carrot"), R("Carrot")), 0);
  EXPECT_DOUBLE_EQ(cauldron->MixMax(R("Carp"), R("Slime")), 0);
  // The total is 2.5 + 1, so neither refused mix added stew.
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 3.5);
}

TEST_F(Cauldron, UnitsMixedRoundHalvesToEvenAndSaturateAtTheTopOfTheRange) {
  Build();
  struct Case {
    double amount;
    int units;
  };
  // Both halves are needed: 2.5 going to 2 and 3.5 going to 4 rules out rounding always up or
  // always down. The last amount lies far beyond a 32-bit int, so it has to be clamped before the
  // conversion.
  const Case cases[] = {{2.5, 2}, {3.5, 4}, {1e12, std::numeric_limits<int32_t>::max()}};
  for (const Case& c : cases) {
    int mixed = -1;
    auto token = cauldron->OnResourcesMixed.Subscribe([&](int n) { mixed = n; });
    Give("Carrot", c.amount);
    cauldron->MixMax(R("Carrot"), R("Carp"));
    EXPECT_EQ(mixed, c.units) << c.amount;
    // The handler holds a reference to this pass's local, so it has to go before the local does;
    // otherwise the next mix would write through a dead reference.
    cauldron->OnResourcesMixed.Unsubscribe(token);
  }
}

// A roll costs 1 stew. From 2.5 the first two ticks leave 1.5 and 0.5, and the third finds less
// than 1, so it ends the session without spending, rolling or counting a tasting.
TEST_F(Cauldron, ASessionTastesWhileThereIsARollsWorthOfStew) {
  config.weightNothing = {1, 0};
  Build();
  int started = 0, stopped = 0;
  cauldron->OnTasteSessionStarted.Subscribe([&] { ++started; });
  cauldron->OnTasteSessionStopped.Subscribe([&] { ++stopped; });
  cauldron->SetStew(2.5);
  cauldron->StartTasting();
  cauldron->TasteTick();
  cauldron->TasteTick();
  EXPECT_TRUE(cauldron->IsTasting());
  cauldron->TasteTick();
  EXPECT_FALSE(cauldron->IsTasting());
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 0.5);
  EXPECT_EQ(cauldron->GetStatsSnapshot().tastings, 2);
  EXPECT_EQ(cauldron->GetStatsSnapshot().gainedNothing, 2);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(stopped, 1);

  // Without stew a session starts and ends on its first tick.
  cauldron->SetStew(0);
  cauldron->StartTasting();
  EXPECT_EQ(started, 2);
  // Starting does not check the stew: the start event has already been raised, and it is this tick
  // that raises the matching stop event.
  cauldron->TasteTick();
  EXPECT_EQ(stopped, 2);
}

// No window exists in this fixture, so the manager has to drive the ticks itself. The stew of 100
// cannot run out within the second, and the tolerance of 1 allows for where the first tick falls
// among the frames.
TEST_F(Cauldron, TheTickerTastesTenTimesASecondAlsoWithTheWindowClosed) {
  config.weightNothing = {1, 0};
  Build();
  cauldron->SetStew(100);
  cauldron->StartTasting();
  Seconds(1);
  EXPECT_NEAR(cauldron->GetStatsSnapshot().tastings, 10, 1);
}

TEST_F(Cauldron, EvaLevelsUpOnTheTickThatFillsHerBar) {
  Build();
  // The need grows by 10 a level from 50, so level 10 asks for 50 + 9 x 10 = 140.
  EXPECT_DOUBLE_EQ(CauldronManager::GetXpToNextLevel(1), 50);
  EXPECT_DOUBLE_EQ(CauldronManager::GetXpToNextLevel(2), 60);
  EXPECT_DOUBLE_EQ(CauldronManager::GetXpToNextLevel(10), 140);
  int weightsChanged = 0;
  cauldron->OnWeightsChanged.Subscribe([&] { ++weightsChanged; });
  // 49 + 1 meets the need of 50 exactly, which is already enough: the level rises and nothing is
  // carried over.
  cauldron->SetEvaXp(49);
  cauldron->GainEvaXp(1);
  EXPECT_EQ(cauldron->EvaLevel(), 2);
  EXPECT_DOUBLE_EQ(cauldron->EvaXp(), 0);
  EXPECT_EQ(weightsChanged, 1);
  // Enough for several levels at once: 60 + 70 + 80, and 5 over.
  cauldron->GainEvaXp(215);
  EXPECT_EQ(cauldron->EvaLevel(), 5);
  EXPECT_DOUBLE_EQ(cauldron->EvaXp(), 5);
  // The weights event is raised once for each level gained, not once for each call: one from
  // before plus three for levels 3, 4 and 5.
  EXPECT_EQ(weightsChanged, 4);
}

// A weight is a base and a growth per level above the first. At level 4 the pair {10, 2} gives 10
// + 3 x 2 = 16, while {-1, 1} gives -1 + 1 = 0 at level 2 and 1 at level 3. Level 0 reads the same
// as level 1.
TEST_F(Cauldron, WeightsGrowWithEvasLevelFromLevelTwo) {
  config.weightNothing = {10, 2};
  config.weightVastSurgeX10 = {-1, 1};  // 0 until level 3
  Build();
  Give("Wheat", 1);
  EXPECT_FLOAT_EQ(cauldron->GetEffectiveWeightsAtLevel(0).wNothing, 10);
  EXPECT_FLOAT_EQ(cauldron->GetEffectiveWeightsAtLevel(1).wNothing, 10);
  EXPECT_FLOAT_EQ(cauldron->GetEffectiveWeightsAtLevel(4).wNothing, 16);
  EXPECT_FLOAT_EQ(cauldron->GetEffectiveWeightsAtLevel(2).wX10, 0);
  EXPECT_FLOAT_EQ(cauldron->GetEffectiveWeightsAtLevel(3).wX10, 1);
}

// The roll walks Nothing, the six groups, Eternal Boon, Buff, Lowest, Blessing, Surge.
TEST_F(Cauldron, TheRollPicksTheOutcomeWhoseShareTheDrawFallsIn) {
  config.weightNothing = {1, 0};
  config.weightAWFarming = {1, 0};
  config.weightAWLooting = {1, 0};
  config.weightLowestCountCard = {1, 0};
  config.weightEvasBlessingX2 = {0, 0};
  config.weightVastSurgeX10 = {0, 0};
  Build();
  Give("Wheat", 1);
  Give("Old Coin", 1);
  struct Case {
    float u;
    Outcome outcome;
  };
  // Total 4: Nothing [0, 1], Farming (1, 2], Looting (2, 3], Lowest (3, 4].
  const Case cases[] = {{0.0f, Outcome::Nothing},   {0.25f, Outcome::Nothing},    {0.26f, Outcome::AWFarming},
                        {0.5f, Outcome::AWFarming}, {0.74f, Outcome::AWLooting}, {0.99f, Outcome::Lowest},
                        {1.0f, Outcome::Lowest}};
  for (const Case& c : cases) {
    // The first draw picks the outcome and the second is there for picking a card in a group. The
    // draw is scaled by the total: 0.25 x 4 = 1 still belongs to Nothing, because a share includes
    // its upper end, while 0.26 x 4 = 1.04 is Farming. Assigning the list anew drops draws the
    // previous case left unread.
    draws = {c.u, 0.0f};
    EXPECT_EQ(cauldron->ResolveTasteOutcome(), c.outcome) << c.u;
  }
  const auto s = cauldron->GetStatsSnapshot();
  EXPECT_EQ(s.gainedNothing, 2);
  EXPECT_EQ(s.awLooting, 1);
  // The Alter-Wisp count sums the groups, 2 Farming + 1 Looting. Cards gained adds the 2 Lowest to
  // those 3, and Nothing adds none.
  EXPECT_EQ(s.alterWisp, 3);
  EXPECT_EQ(s.awFarming, 2);
  EXPECT_EQ(s.lowCards, 2);
  EXPECT_EQ(s.cardsGained, 5);
}

TEST_F(Cauldron, AnOutcomeWithoutWeightNeverWins) {
  // Nothing has no weight: a draw of exactly 0 goes to the first outcome that has some.
  config.weightNothing = {0, 0};
  config.weightLowestCountCard = {1, 0};
  Build();
  Give("Wheat", 1);
  draws = {0.0f};
  EXPECT_EQ(cauldron->ResolveTasteOutcome(), Outcome::Lowest);
  // Because shares include their upper end, an empty share at 0 would catch a draw of 0 unless
  // outcomes without weight are passed over.
  EXPECT_EQ(cauldron->GetStatsSnapshot().gainedNothing, 0);
  EXPECT_EQ(Count("RES:Wheat"), 1);

  // Every weight 0: the tick spends stew, gives experience, counts a tasting, grants nothing.
  config.weightLowestCountCard = {0, 0};
  cauldron->SetStew(1);
  cauldron->StartTasting();
  cauldron->TasteTick();
  const auto s = cauldron->GetStatsSnapshot();
  // The earlier direct call to ResolveTasteOutcome is not in this count: tastings, experience and
  // the cost in stew belong to TasteTick. The one card and the one low card below are left from
  // that call.
  EXPECT_EQ(s.tastings, 1);
  EXPECT_EQ(s.cardsGained, 1);
  EXPECT_EQ(s.lowCards, 1);
  EXPECT_DOUBLE_EQ(cauldron->EvaXp(), 1);
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 0);
}

TEST_F(Cauldron, GroupOutcomesNeedAnUnlockedCardOfTheGroup) {
  config.weightAWFishing = {5, 0};
  config.weightAWMining = {5, 0};
  config.weightNothing = {1, 0};
  Build();
  // Holding Carp is what unlocks its card, so Fishing keeps its weight of 5, while Mining, set to
  // the same 5, drops to 0.
  Give("Carp", 1);
  const auto w = cauldron->GetEffectiveWeightsAtLevel(1);
  EXPECT_FLOAT_EQ(w.wAWFishing, 5);
  EXPECT_FLOAT_EQ(w.wAWMining, 0);  // no mining resource unlocked
  EXPECT_FLOAT_EQ(w.wBuff, 0);      // no buff card can be drawn
}

TEST_F(Cauldron, ACardAtItsLastTierTakesNoMoreButTheOutcomeStillCounts) {
  config.weightAWFarming = {1, 0};
  Build();
  Give("Wheat", 1);
  // Starts one short of the last tier, which a resource card reaches at 500. SetCount writes to
  // the save behind the manager's back, so the cached pools have to be marked stale by hand.
  SetCount("RES:Wheat", 499);
  cauldron->MarkCardPoolsDirty();
  int gained = 0;
  cauldron->OnCardGained.Subscribe([&](const std::string&, int n) { gained += n; });
  cauldron->AddCardCount("RES:Wheat", 1);
  EXPECT_EQ(Count("RES:Wheat"), 500);
  EXPECT_TRUE(cauldron->IsResourceMaxed("Wheat"));
  cauldron->AddCardCount("RES:Wheat", 1);
  cauldron->GrantRandomResourceCardFromGroup(Group::Farming);
  EXPECT_EQ(Count("RES:Wheat"), 500);
  // Of the three attempts only the step from 499 to 500 raises the event and enters the
  // statistics.
  EXPECT_EQ(gained, 1);
  EXPECT_EQ(cauldron->GetStatsSnapshot().cardsGained, 1);
}

TEST_F(Cauldron, EternalBoonsEnterOnceEveryCardIsAtItsLastTier) {
  config.weightInfinity = {1, 0};
  config.weightLowestCountCard = {1, 0};
  config.weightEvasBlessingX2 = {1, 0};
  config.weightAWFarming = {1, 0};
  Build();
  Give("Wheat", 1);
  EXPECT_FALSE(cauldron->IsInfinityActive());
  EXPECT_FLOAT_EQ(cauldron->GetEffectiveWeightsAtLevel(1).wInfinity, 0);

  SetCount("RES:Wheat", 500);
  cauldron->MarkCardPoolsDirty();
  Later();
  EXPECT_TRUE(cauldron->IsInfinityActive());
  const auto w = cauldron->GetEffectiveWeightsAtLevel(1);
  EXPECT_FLOAT_EQ(w.wInfinity, 1);
  // With every card at its last tier, neither the lowest card nor a group has anything to give, so
  // their weights fall to 0. The blessing keeps its weight because it can hand out boons instead.
  EXPECT_FLOAT_EQ(w.wLow, 0);
  EXPECT_FLOAT_EQ(w.wAWFarming, 0);
  EXPECT_FLOAT_EQ(w.wX2, 1);
  // Eva's Blessing now grants two boon cards (the pool lists the boons in asset order).
  draws = {0.9f, 0.0f, 0.0f};
  EXPECT_EQ(cauldron->ResolveTasteOutcome(), Outcome::EvasBlessing);
  EXPECT_EQ(Count("INF:CritChance"), 2);
}

TEST_F(Cauldron, TheLowestCountCardIsTheFirstOfTheFewestInPoolOrder) {
  config.weightLowestCountCard = {1, 0};
  Build();
  Give("Wheat", 1);
  Give("Carrot", 1);
  Give("Carp", 1);
  SetCount("RES:Wheat", 3);
  SetCount("RES:Carp", 1);
  // Carrot has no entry in the save yet, which reads as 0 and so beats Carp's 1 and Wheat's 3.
  EXPECT_EQ(cauldron->GetLowestCountCardId(), "RES:Carrot");
  // A tie goes to the first in asset order: Carp before Carrot.
  SetCount("RES:Carrot", 1);
  EXPECT_EQ(cauldron->GetLowestCountCardId(), "RES:Carp");
}

TEST_F(Cauldron, QuickGainsRaiseTheStatisticsEventOnce) {
  Build();
  Give("Wheat", 1);
  int stats = 0;
  cauldron->OnStatsChanged.Subscribe([&](const CauldronManager::TastingStats&) { ++stats; });
  cauldron->AddCardCount("RES:Wheat", 1);
  cauldron->AddCardCount("RES:Wheat", 1);
  // The second gain comes at the same moment as the first and raises nothing more, so a burst of
  // cards does not redraw the listeners each time.
  EXPECT_EQ(stats, 1);
  Later(0.25);
  cauldron->AddCardCount("RES:Wheat", 1);
  EXPECT_EQ(stats, 2);
}

TEST_F(Cauldron, ASessionEndsWithItsSaveAndDoesNotTasteTheNextSlotsStew) {
  config.weightNothing = {1, 0};
  Build();
  cauldron->SetStew(50);
  cauldron->StartTasting();
  cauldron->TasteTick();
  // Another slot comes in: reset, then the new save with its own stew.
  Harrowick::EventHandler::ResetData();
  root->saveData = GameData{};
  root->saveData.CauldronStew = 7;
  Harrowick::EventHandler::LoadData();
  EXPECT_FALSE(cauldron->IsTasting());
  cauldron->TasteTick();
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 7);
  EXPECT_EQ(cauldron->GetStatsSnapshot().tastings, 0);
}

TEST_F(Cauldron, AFailingSaveAfterMixingIsLoggedAndTheMixStands) {
  Build();
  // Mixing saves at once, so this handler throws from inside MixMax. The event is shared by the
  // whole program, hence the token: a handler left behind would throw in later tests too.
  auto token = Harrowick::EventHandler::OnSaveData.Subscribe([] { throw std::runtime_error("disk full"); });
  engine::LogCapture log;
  Give("Wheat", 100);
  cauldron->MixMax(R("Wheat"), R("Carp"));
  Harrowick::EventHandler::OnSaveData.Unsubscribe(token);
  // 100 Wheat at base value 2 make 200 / 100 = 2, so the failed save has not undone the mix.
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 2);
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().text, "Cauldron SaveData failed: disk full");
}

TEST_F(Cauldron, WithoutASaveNothingIsGrantedAndEverythingReadsNeutral) {
  Build();
  Harrowick::Oracle::oracle = nullptr;
  EXPECT_DOUBLE_EQ(cauldron->Stew(), 0);
  // The neutral level is 1, not 0, as levels count from 1.
  EXPECT_EQ(cauldron->EvaLevel(), 1);
  cauldron->AddCardCount("RES:Wheat", 1);
  EXPECT_EQ(cauldron->GetCountForId("RES:Wheat"), 0);
  EXPECT_EQ(cauldron->GetStatsSnapshot(), CauldronManager::TastingStats{});
  Harrowick::Oracle::oracle = root;
}

TEST_F(Cauldron, ResourceGroupsComeFromTheCategoryOrFromWhatDropsThem) {
  Build();
  EXPECT_EQ(cauldron->GetResourceGroup(R("Wheat")), Group::Farming);
  EXPECT_EQ(cauldron->GetResourceGroup(R("Old Coin")), Group::Looting);
  EXPECT_EQ(cauldron->GetResourceGroup(R("Slime")), Group::Combat);
  // A null resource is accepted and falls back to Combat, whereas an Auto resource that nothing
  // drops falls back to Farming.
  EXPECT_EQ(cauldron->GetResourceGroup(nullptr), Group::Combat);
  // Auto: the copper rock's skill names mining; nothing drops the ingot, so it is Farming.
  EXPECT_EQ(cauldron->GetResourceGroup(R("Copper Ore")), Group::Mining);
  EXPECT_EQ(cauldron->GetResourceGroup(R("Eznorb Ingot")), Group::Farming);
}

}  // namespace
