/*
 * Takes the buff manager through casting, running, resting, automatic casting, slot changes and
 * save switches. Recipes are written as assets, rescanned and loaded before the fixture makes its
 * manager. Tests then push time through Tick and distance through UpdateDistance, while the
 * tracker supplies the run state that decides whether a cast is possible. Slot counts, assigned
 * names and auto-cast switches live in the save, which the tests both write and read back. How
 * long a buff runs and when its cooldown starts depend on its duration type and effects, and the
 * recipes are chosen to show those differences.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"
#include "actors/hero/HeroHealth.h"
#include "progression/buffs/BuffTestSupport.h"

using namespace buff_test;

namespace {

class Buffs : public BuffWorld {
 protected:
  void SetUp() override {
    BuffWorld::SetUp();
    MakeRoot();
    tracker = MakeTracker();
    WriteRecipe("Fury", {{"baseDuration", 30}, {"baseCooldown", 60}, {"baseEffects", {Effect("DamagePercent", 20)}}});
    // For this type the duration is a fraction of the longest run, not seconds: 0.5 of a longest
    // run of 800 ends at distance 400.
    WriteRecipe("Far", {{"durationType", "DistancePercent"},
                         {"baseDuration", 0.5},
                         {"baseCooldown", 100},
                         {"baseEffects", {Effect("ResourceMultiplier", 50)}}});
    WriteRecipe("Reprieve", {{"baseDuration", 30}, {"baseCooldown", 120}, {"baseEffects", {Effect("MaxDistanceIncrease", 25)}}});
    WriteRecipe("Slow", {{"baseDuration", 30}, {"baseCooldown", 300}, {"baseEffects", {Effect("MoveSpeedPercent", -20)}}});
    // The recipes have just been written, so the content is scanned again before they are loaded
    // by name.
    Rescan();
    timed = Load("Fury");
    far = Load("Far");
    reap = Load("Reprieve");
    slow = Load("Slow");
    buffs = MakeManager();
    Frames(2);
  }
  // Game time in frames of at most 1/20 s, as the game ticks it.
  void Tick(float seconds) {
    // The loop below skips zero and negative times, so they are passed on as one frame; the
    // zero-frame test relies on this.
    if (seconds <= 0) buffs->Tick(seconds);
    // Repeated float subtraction may leave a tiny remainder instead of zero, and the bound keeps
    // that from becoming one more frame. Tick(0.12f) gives frames of 0.05, 0.05 and about 0.02.
    while (seconds > 1e-6f) {
      const float dt = std::min(seconds, 0.05f);
      buffs->Tick(dt);
      seconds -= dt;
    }
  }
  // Writes the counts straight into the save. Unlike UnlockAutoSlots, this does not switch
  // auto-cast on for the opened slots, so tests toggle those themselves.
  void OpenSlots(int slots, int autoSlots) {
    Save().UnlockedBuffSlots = slots;
    Save().UnlockedAutoBuffSlots = autoSlots;
  }

  GameplayStatTracker* tracker = nullptr;
  BuffManager* buffs = nullptr;
  BuffRecipe *timed = nullptr, *far = nullptr, *reap = nullptr, *slow = nullptr;
};

TEST_F(Buffs, ACastRunsThenRestsThenIsReadyAgain) {
  int casts = 0;
  buffs->OnBuffCast.Subscribe([&](const Dunmarrow::Buffs::BuffRecipe* r, bool isAuto) {
    EXPECT_EQ(r, timed);
    EXPECT_FALSE(isAuto);
    ++casts;
  });
  ASSERT_TRUE(buffs->CanActivate(timed));
  EXPECT_TRUE(buffs->PurchaseBuff(timed));
  EXPECT_EQ(casts, 1);
  EXPECT_EQ(tracker->BuffsCast, 1);
  // 20 percent becomes a factor of 1 + 20 / 100.
  EXPECT_FLOAT_EQ(buffs->DamageMultiplier(), 1.2f);
  EXPECT_FLOAT_EQ(buffs->GetRemaining(timed), 30);

  // Running: refused, and a refusal neither counts nor raises.
  EXPECT_FALSE(buffs->CanActivate(timed));
  EXPECT_FALSE(buffs->PurchaseBuff(timed));
  EXPECT_EQ(casts, 1);
  EXPECT_EQ(tracker->BuffsCast, 1);

  Tick(29);
  EXPECT_NEAR(buffs->GetRemaining(timed), 1, 1e-3);
  Tick(1.01f);
  EXPECT_FLOAT_EQ(buffs->DamageMultiplier(), 1);
  // This cooldown starts when the buff ends, not at the cast. The tolerance allows for the part of
  // a frame, at most 0.05 s, that passes after the end.
  EXPECT_NEAR(buffs->GetCooldownRemaining(timed), 60, 0.06);
  EXPECT_FALSE(buffs->CanActivate(timed));  // resting
  // Leaves roughly half a second of the 60, so the recipe must still be refused; the 0.7 s after
  // it goes past the end.
  Tick(59.4f);
  EXPECT_FALSE(buffs->CanActivate(timed));
  Tick(0.7f);
  EXPECT_TRUE(buffs->CanActivate(timed));
  EXPECT_FALSE(buffs->CanActivate(nullptr));
}

TEST_F(Buffs, AReapDistanceBuffRestsFromTheCastAndKeepsItsCooldownWhenItEnds) {
  ASSERT_TRUE(buffs->PurchaseBuff(reap));
  EXPECT_FLOAT_EQ(buffs->MaxDistanceFlatBonus(), 25);
  EXPECT_FLOAT_EQ(buffs->GetCooldownRemaining(reap), 120);  // running and resting at once
  // The full duration passes, and the cooldown has been counting since the cast: 120 - 30 = 90.
  // Starting it again at the end, as for Fury, would show 120 here.
  Tick(30);
  EXPECT_FLOAT_EQ(buffs->GetRemaining(reap), 0);
  EXPECT_NEAR(buffs->GetCooldownRemaining(reap), 90, 0.01);  // not restarted
  EXPECT_FLOAT_EQ(buffs->MaxDistanceFlatBonus(), 0);
}

TEST_F(Buffs, ADistanceBuffCoversItsShareOfTheLongestRunAndEndsWithoutCooldown) {
  tracker->LongestRun = 800;
  tracker->CurrentRunDistance = 100;
  // The buff is cast at distance 100 but still ends at 400, not 500: its share is measured from
  // the start of the run.
  ASSERT_TRUE(buffs->PurchaseBuff(far));
  EXPECT_TRUE(std::isinf(buffs->GetRemaining(far)));
  Tick(1000);  // time does not end it
  EXPECT_FLOAT_EQ(buffs->ResourceGainMultiplier(), 1.5f);
  // UpdateDistance is given the distance directly, while CanActivate goes by the tracker's
  // CurrentRunDistance, so the test moves the two separately. The end itself is already outside:
  // 399 still runs and 400 does not.
  buffs->UpdateDistance(399);
  EXPECT_GT(buffs->GetRemaining(far), 0);
  buffs->UpdateDistance(400);
  EXPECT_FLOAT_EQ(buffs->GetRemaining(far), 0);
  EXPECT_FLOAT_EQ(buffs->GetCooldownRemaining(far), 0);
  // Past its end it cannot be cast again in this run.
  tracker->CurrentRunDistance = 400;
  EXPECT_FALSE(buffs->CanActivate(far));
  tracker->CurrentRunDistance = 399;
  EXPECT_TRUE(buffs->CanActivate(far));
  // A longest run below 1 counts as 1.
  tracker->LongestRun = 0.5f;
  // With the floor the end lies at 0.5 x 1 = 0.5, so 0.4 is allowed. Without it the end would be
  // 0.25 and this cast would be refused.
  tracker->CurrentRunDistance = 0.4f;
  EXPECT_TRUE(buffs->CanActivate(far));
  tracker->CurrentRunDistance = 0.5f;
  EXPECT_FALSE(buffs->CanActivate(far));
}

TEST_F(Buffs, ARetreatRestsOnlyWhatTheRunWasTooShortFor) {
  // The long duration keeps this buff running until the retreat, so its cooldown has not begun.
  auto* shortCooldown = Recipe("Short", {{"baseDuration", 500}, {"baseCooldown", 60}, {"baseEffects", {Effect("DamagePercent", 5)}}});
  auto* resting = Recipe("Resting", {{"baseDuration", 1}, {"baseCooldown", 90}});
  // The pointer is cleared before the object is destroyed, and a frame passes before a new manager
  // is made.
  buffs = nullptr;
  engine::Destroy(BuffManager::Instance()->gameObject());
  Frames(1);
  buffs = MakeManager();
  ASSERT_TRUE(buffs->PurchaseBuff(resting));
  Tick(1);
  ASSERT_GT(buffs->GetCooldownRemaining(resting), 89);
  ASSERT_TRUE(buffs->PurchaseBuff(shortCooldown));
  ASSERT_TRUE(buffs->PurchaseBuff(slow));
  // The full cooldown is compared with 100. 60 and 90 fit and are dropped, while 300 does not and
  // is set in full, not reduced to 200.
  buffs->ClearActiveBuffsForRetreat(100);
  EXPECT_TRUE(buffs->ActiveBuffs().empty());
  EXPECT_FLOAT_EQ(buffs->GetCooldownRemaining(shortCooldown), 0);
  EXPECT_FLOAT_EQ(buffs->GetCooldownRemaining(slow), 300);
  EXPECT_FLOAT_EQ(buffs->GetCooldownRemaining(resting), 0);  // its full cooldown fits in the run
}

TEST_F(Buffs, ADeathClearsRunningBuffsAndEveryCooldown) {
  ASSERT_TRUE(buffs->PurchaseBuff(timed));
  // Reprieve rests from its cast on, so it is ready again only if both its run and its cooldown
  // are cleared.
  ASSERT_TRUE(buffs->PurchaseBuff(reap));
  buffs->ClearActiveBuffs(false);
  buffs->ResetCooldowns();
  EXPECT_TRUE(buffs->ActiveBuffs().empty());
  EXPECT_TRUE(buffs->CanActivate(timed));
  EXPECT_TRUE(buffs->CanActivate(reap));
}

TEST_F(Buffs, EffectSums) {
  auto* a = Recipe("A", {{"baseEffects", {Effect("MoveSpeedPercent", 10), Effect("TaskSpeedPercent", 50),
                                          Effect("HealthRegenPercent", -30), Effect("CritChancePercent", 4),
                                          Effect("ResourceMultiplier", 1), Effect("MaxDistancePercent", 10)}}});
  auto* b = Recipe("B", {{"baseEffects", {Effect("MoveSpeedPercent", 15), Effect("DefensePercent", 40),
                                          Effect("AttackSpeedPercent", 25), Effect("ResourceMultiplier", -80),
                                          Effect("InstantTasks", 0)}}});
  buffs = nullptr;
  engine::Destroy(BuffManager::Instance()->gameObject());
  Frames(1);
  buffs = MakeManager();
  ASSERT_TRUE(buffs->PurchaseBuff(a));
  ASSERT_TRUE(buffs->PurchaseBuff(b));
  // Percentages of one type are added across buffs before they become a factor: 1 + (10 + 15) /
  // 100 = 1.25.
  EXPECT_FLOAT_EQ(buffs->MoveSpeedMultiplier(), 1.25f);
  EXPECT_FLOAT_EQ(buffs->TaskSpeedMultiplier(), 1.5f);
  EXPECT_FLOAT_EQ(buffs->DefenseMultiplier(), 1.4f);
  EXPECT_FLOAT_EQ(buffs->AttackSpeedMultiplier(), 1.25f);
  EXPECT_FLOAT_EQ(buffs->HealthRegenPercent(), -30);
  EXPECT_FLOAT_EQ(buffs->CritChancePercent(), 4);
  EXPECT_FLOAT_EQ(buffs->MaxDistanceMultiplier(), 1.1f);
  // A resource effect of 1 doubles; negative ones are ignored.
  EXPECT_FLOAT_EQ(buffs->ResourceGainMultiplier(), 2);
  // An InstantTasks effect with value 0 is listed but does not switch instant tasks on.
  EXPECT_FALSE(buffs->InstantTaskBuffActive());
  // The list holds 6 + 5 entries: types shared by the two recipes, such as MoveSpeedPercent, are
  // not merged.
  EXPECT_EQ(buffs->ActiveEffects().size(), 11u);
}

TEST_F(Buffs, CardPowerScalesAResourceGainOfOneAsAPercent) {
  auto* one = Recipe("One", {{"baseEffects", {Effect("ResourceMultiplier", 1)}}});
  // Power of 5 percent turns the value 1 into 1.05. That is above 1, so it is read as a
  // percentage: 1 + 1.05 / 100 = 1.0105. The plain 1 is read as a whole share and doubles the
  // gain.
  UseCauldron(5, 0);
  ASSERT_TRUE(buffs->PurchaseBuff(one));
  EXPECT_NEAR(buffs->ResourceGainMultiplier(), 1.0105f, 1e-5);
  // A card tier change reaches running buffs when the cauldron asks.
  UseCauldron(0, 0);
  buffs->RecomputeActiveBuffEffects();
  EXPECT_FLOAT_EQ(buffs->ResourceGainMultiplier(), 2);
}

TEST_F(Buffs, AutoCastOnlyDuringARunOnlyInOpenSlotsFirstSlotFirst) {
  OpenSlots(3, 2);
  buffs->AssignBuff(0, timed);
  buffs->AssignBuff(1, reap);
  buffs->AssignBuff(2, slow);
  buffs->ToggleSlotAutoCast(0);
  buffs->ToggleSlotAutoCast(1);
  buffs->ToggleSlotAutoCast(2);  // not unlocked: nothing
  EXPECT_FALSE(buffs->IsSlotAutoCasting(2));

  std::vector<const BuffRecipe*> order;
  buffs->OnBuffCast.Subscribe([&](const BuffRecipe* r, bool isAuto) {
    EXPECT_TRUE(isAuto);
    order.push_back(r);
  });
  Tick(0.1f);  // in town
  EXPECT_TRUE(order.empty());
  tracker->RunInProgress = true;
  Tick(0.1f);
  // Both casts happen once the run has started, in slot order, and slot 2 stays out although it
  // holds a recipe.
  EXPECT_EQ(order, (std::vector<const BuffRecipe*>{timed, reap}));
  // Recast on the first frame the cooldown is over.
  Tick(30);
  // Fury needs 30 s of running and 60 s of rest. By now 0.1 + 30 + 59.8 = 89.9 s have passed since
  // the run began, and the next 0.2 s go past 90. Reprieve needs 120 s from its cast, so it cannot
  // be the third entry.
  Tick(59.8f);
  EXPECT_EQ(order.size(), 2u);
  Tick(0.2f);
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(order.back(), timed);
}

TEST_F(Buffs, NoAutoCastForAFallenHero) {
  OpenSlots(1, 1);
  // Reprieve's cooldown starts at the cast, so even a cast that was cleared at once would show up
  // in the cooldown check below.
  buffs->AssignBuff(0, reap);
  buffs->ToggleSlotAutoCast(0);
  tracker->RunInProgress = true;
  auto* health = engine::GameObject::Create("Hero")->AddComponent<Dunmarrow::Hero::HeroHealth>();
  health->SetCurrentHealth(0);
  const int before = tracker->BuffsCast;
  Tick(0.1f);
  EXPECT_EQ(tracker->BuffsCast, before);
  EXPECT_TRUE(buffs->ActiveBuffs().empty());
  EXPECT_FLOAT_EQ(buffs->GetCooldownRemaining(reap), 0);  // nothing wasted for the next run
  health->SetCurrentHealth(10);
  Tick(0.1f);
  EXPECT_EQ(tracker->BuffsCast, before + 1);
}

TEST_F(Buffs, AFrameOfZeroFreezesTimersButAutoCastGoesOn) {
  OpenSlots(2, 2);
  buffs->AssignBuff(0, timed);
  ASSERT_TRUE(buffs->PurchaseBuff(timed));
  Tick(0);
  EXPECT_FLOAT_EQ(buffs->GetRemaining(timed), 30);
  // From here time is positive but must not count for the running buff, unlike the single zero
  // frame above.
  buffs->Pause();
  Tick(5);
  EXPECT_FLOAT_EQ(buffs->GetRemaining(timed), 30);
  buffs->AssignBuff(1, slow);
  buffs->ToggleSlotAutoCast(1);
  tracker->RunInProgress = true;
  // Slow was given its slot and switch while paused, and its remaining time shows that auto-cast
  // still started it.
  Tick(5);
  EXPECT_GT(buffs->GetRemaining(slow), 0);
  buffs->Resume();
  Tick(5);
  // Only the 5 s after Resume count: 30 - 5 = 25.
  EXPECT_NEAR(buffs->GetRemaining(timed), 25, 1e-3);
}

TEST_F(Buffs, AssigningMovesARecipeAndWritesTheSave) {
  OpenSlots(5, 0);
  buffs->AssignBuff(3, timed);
  // A recipe sits in one slot at a time, so assigning it to slot 0 also empties slot 3, in the
  // manager and in the save.
  buffs->AssignBuff(0, timed);
  EXPECT_EQ(buffs->GetAssigned(0), timed);
  EXPECT_EQ(buffs->GetAssigned(3), nullptr);
  EXPECT_EQ((*Save().BuffSlots)[0], std::optional<std::string>("Fury"));
  EXPECT_FALSE((*Save().BuffSlots)[3].has_value());
  buffs->AssignBuff(0, nullptr);
  EXPECT_FALSE((*Save().BuffSlots)[0].has_value());
  // Locked and out of range slots are left alone.
  OpenSlots(1, 0);
  // Slot 2 exists but is locked with one slot open, and 7 lies beyond the five slots; both calls
  // must change nothing.
  buffs->AssignBuff(2, slow);
  buffs->AssignBuff(7, slow);
  EXPECT_EQ(buffs->GetAssigned(2), nullptr);
  EXPECT_FALSE(buffs->ActivateSlot(2));
  EXPECT_FALSE(buffs->ActivateSlot(-1));
}

TEST_F(Buffs, QuestRewardsOpenSlotsAndSwitchTheNewAutoCastsOn) {
  Save().UnlockedAutoBuffSlots = 1;
  // One slot was open, so 1 and 2 are the new ones and get switched on. Slot 0 was open already
  // and keeps its own setting.
  buffs->UnlockAutoSlots(2);
  EXPECT_EQ(buffs->UnlockedAutoSlots(), 3);
  EXPECT_FALSE(buffs->IsSlotAutoCasting(0));
  EXPECT_TRUE(buffs->IsSlotAutoCasting(1));
  EXPECT_TRUE(buffs->IsSlotAutoCasting(2));
  EXPECT_EQ(*Save().AutoBuffSlots, (std::vector<bool>{false, true, true, false, false}));
  // 3 + 10 is cut to the five slots there are, and a negative count further down takes none away.
  buffs->UnlockAutoSlots(10);
  EXPECT_EQ(Save().UnlockedAutoBuffSlots, 5);
  buffs->UnlockSlots(2);
  EXPECT_EQ(buffs->UnlockedSlots(), 3);
  buffs->UnlockSlots(9);
  EXPECT_EQ(buffs->UnlockedSlots(), 5);
  buffs->UnlockSlots(-1);
  EXPECT_EQ(buffs->UnlockedSlots(), 5);
}

// Switching save slots: the new slot's switches and names, and nothing running from the old one.
TEST_F(Buffs, ASlotSwitchTakesSwitchesFromTheLoadedSaveAndDropsRunningBuffs) {
  OpenSlots(2, 2);
  buffs->AssignBuff(1, slow);
  buffs->ToggleSlotAutoCast(0);
  buffs->ToggleSlotAutoCast(1);
  ASSERT_TRUE(buffs->PurchaseBuff(timed));
  // Brings Fury to its end so that it rests, and Slow is cast afterwards. The old save thus leaves
  // both a cooldown and a running buff to be dropped.
  Tick(30);
  ASSERT_GT(buffs->GetCooldownRemaining(timed), 0);
  ASSERT_TRUE(buffs->PurchaseBuff(slow));

  // The order matters: old state is reset, the save is replaced, and only then is LoadData raised
  // to read the new one.
  Harrowick::EventHandler::ResetData();
  GameData other;
  other.BuffSlots = std::vector<GameData::Text>{std::string("Far"), std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  other.AutoBuffSlots = std::vector<bool>(5, false);
  other.UnlockedBuffSlots = 2;
  other.UnlockedAutoBuffSlots = 2;
  Save() = other;
  Harrowick::EventHandler::LoadData();

  EXPECT_TRUE(buffs->ActiveBuffs().empty());
  EXPECT_FLOAT_EQ(buffs->GetCooldownRemaining(timed), 0);
  EXPECT_EQ(buffs->GetAssigned(0), far);
  EXPECT_EQ(buffs->GetAssigned(1), nullptr);
  EXPECT_FALSE(buffs->IsSlotAutoCasting(0));
  EXPECT_FALSE(buffs->IsSlotAutoCasting(1));  // empty in the new save, so off
}

TEST_F(Buffs, AnUnknownSavedNameLeavesTheSlotEmptyAndStaysInTheSave) {
  // Only two entries are stored; loading fills the list up to five without overwriting the name it
  // cannot resolve.
  Save().BuffSlots = std::vector<GameData::Text>{std::string("Retired Buff"), std::string("Fury")};
  buffs->LoadSlots();
  EXPECT_EQ(buffs->GetAssigned(0), nullptr);
  EXPECT_EQ(buffs->GetAssigned(1), timed);
  EXPECT_EQ(Save().BuffSlots->size(), 5u);
  EXPECT_EQ((*Save().BuffSlots)[0], std::optional<std::string>("Retired Buff"));
}

TEST_F(Buffs, ARecipeBehindAQuestWaitsForIt) {
  auto* gated = Recipe("Gated", {{"requiredQuest", "Witch1"}});
  // No quest manager exists yet, and that counts as locked, just like a manager without the
  // finished quest.
  EXPECT_FALSE(buffs->CanActivate(gated));
  auto* quests = MakeQuests();
  EXPECT_FALSE(buffs->CanActivate(gated));
  quests->completed = {"Witch1"};
  EXPECT_TRUE(buffs->CanActivate(gated));
}

}  // namespace
