/*
 * These tests write gear records into the save or equip ready-made pieces, then compare what the
 * controller reports with what the save holds. Data goes in through LoadState and comes out either
 * when OnSaveData is raised or directly on an Equip. The fixture has already loaded once by then,
 * so records stored by a test count only after another LoadState. The last test goes in through a
 * quest hand-in event instead.
 */
#include <gtest/gtest.h>

#include "foundation/core/EventHandler.h"
#include "gear/MeetIvanReward.h"
#include "gear/StatRollMath.h"
#include "gear/GearFixture.h"

namespace gear_test {
namespace {

using Harrowick::SaveData::GearAffixRecord;
using Harrowick::SaveData::GearItemRecord;

// The affix list is created even when no affixes are given, so such a piece has an empty list
// rather than an absent one. The affixes are pushed one by one because the stored list wraps each
// record, which is why the tests dereference twice to reach a field.
GearItemRecord Record(std::optional<std::string> slot, std::optional<std::string> rarity,
                      std::vector<GearAffixRecord> affixes) {
  GearItemRecord r;
  r.slot = std::move(slot);
  r.rarity = std::move(rarity);
  r.affixes.emplace();
  for (auto& a : affixes) r.affixes->push_back(a);
  return r;
}

class Equipment : public GearFixture {
 protected:
  // Writes behind the controller's back, so nothing is equipped until the next LoadState.
  void Store(const std::string& key, GearItemRecord r) { (*data().EquipmentBySlot)[key] = std::move(r); }
  GearItemPtr Piece(const std::string& slot, const char* stat, float value, const char* rarity = "Eznorb") {
    auto p = std::make_shared<GearItem>();
    p->slot = slot;
    p->rarity = Rarity(rarity);
    p->affixes.push_back({Stat(stat), value});
    return p;
  }
};

TEST_F(Equipment, LoadResolvesSlotsRaritiesAndQualities) {
  // A lower-case helm with a trailing blank under the key "Helm" is the Helmet; rarities match
  // ignoring case, as the migrations match them.
  Store("Helm", Record("helm ", "nori", {GearAffixRecord{"maxhealth", 0, 0.5}}));
  Store("Weapon", Record("Weapon", "Eznorb", {GearAffixRecord{"Damage", 3.2f, 0}, GearAffixRecord{"Defense", 0, 0},
                                              GearAffixRecord{"CritChance", 7, 1.5}}));
  Store("Tail", Record("Tail", "Eznorb", {}));
  // Subscribed after the fixture's own load, so the counter sees just the load below. Three stored
  // records must raise one event, not one for each.
  int changes = 0;
  equipment->OnEquipmentChanged().Subscribe([&] { ++changes; });
  equipment->LoadState();
  EXPECT_EQ(changes, 1);

  auto helmet = equipment->GetEquipped("Helmet");
  ASSERT_TRUE(helmet);
  EXPECT_EQ(helmet->rarity, Rarity("Nori"));
  // Quality 0.5 of 5..120 is 62.5, above the Nori floor.
  EXPECT_FLOAT_EQ(helmet->affixes[0].value, 62.5f);

  auto weapon = equipment->GetEquipped("Weapon");
  ASSERT_TRUE(weapon);
  ASSERT_EQ(weapon->affixes.size(), 3u);
  EXPECT_FLOAT_EQ(weapon->affixes[0].value, 3.2f);                     // an old save's raw value
  EXPECT_FLOAT_EQ(weapon->affixes[1].value, Stat("Defense")->minRoll);  // quality 0 and value 0: the floor
  EXPECT_FLOAT_EQ(weapon->affixes[2].value, 7);                         // a quality outside 0..1
  // Tail is no gear slot, so the record is dropped although its rarity is known.
  EXPECT_FALSE(equipment->GetEquipped("Tail"));
  EXPECT_FLOAT_EQ(equipment->GetTotalForMapping(Dunmarrow::Hero::HeroStatMapping::Damage), 3.2f);
  EXPECT_FLOAT_EQ(equipment->GetTotalForStat(Stat("MaxHealth")), 62.5f);
}

TEST_F(Equipment, UnknownRaritiesAndStatsSurviveALoadAndSaveRoundTrip) {
  Store("Chest", Record("Chest", "Mythic", {GearAffixRecord{"Defense", 0, 0.25}, GearAffixRecord{"Luck", 2.5f, 0.75}}));
  equipment->LoadState();
  auto chest = equipment->GetEquipped("Chest");
  ASSERT_TRUE(chest);
  // An unknown rarity gives a null pointer but does not cost the player the piece. The unknown
  // stat is left out of the live affixes, so Defense is the only one.
  EXPECT_EQ(chest->rarity, nullptr);
  ASSERT_EQ(chest->affixes.size(), 1u);
  EXPECT_EQ(equipment->GetTotalForMapping(Dunmarrow::Hero::HeroStatMapping::Defense), chest->affixes[0].value);

  Harrowick::EventHandler::OnSaveData.Raise();
  const auto& stored = *data().EquipmentBySlot->at("Chest");
  EXPECT_EQ(stored.rarity, std::optional<std::string>("Mythic"));
  // The save must bring back what the live piece could not hold: the text "Mythic", and the Luck
  // record with both its value and quality, still in second place.
  ASSERT_EQ(stored.affixes->size(), 2u);
  EXPECT_EQ(*(*stored.affixes)[0]->statId, "Defense");
  EXPECT_DOUBLE_EQ((*stored.affixes)[0]->quality, 0.25);
  EXPECT_EQ(*(*stored.affixes)[1], (GearAffixRecord{"Luck", 2.5f, 0.75}));
}

TEST_F(Equipment, ASaveBeforeASuccessfulLoadKeepsTheStoredPieces) {
  Store("Weapon", Record("Weapon", "Eznorb", {GearAffixRecord{"Damage", 0, 0.5}}));
  Store("Boots", Record("Boots", "Eznorb", {GearAffixRecord{"MoveSpeed", 0, 0.5}}));
  // A fresh controller that has not loaded yet.
  auto* go = engine::GameObject::Create("Second");
  // The old controller must be gone before the new one is added, or Instance() would not be the
  // fresh one. After this the fixture's equipment pointer must not be used.
  equipment->gameObject()->SetActive(false);
  engine::Destroy(equipment->gameObject());
  Frames(1);
  auto* fresh = go->AddComponent<EquipmentController>();
  ASSERT_EQ(EquipmentController::Instance(), fresh);
  // The fresh controller holds no pieces yet. If it answered this save by writing its own state,
  // both stored records would be lost.
  Harrowick::EventHandler::OnSaveData.Raise();
  EXPECT_EQ(data().EquipmentBySlot->size(), 2u);
  // Once loaded, the same two pieces are written back.
  fresh->LoadState();
  EXPECT_TRUE(fresh->EquipmentLoaded());
  Harrowick::EventHandler::OnSaveData.Raise();
  EXPECT_EQ(data().EquipmentBySlot->size(), 2u);
  EXPECT_DOUBLE_EQ((*data().EquipmentBySlot->at("Weapon")->affixes)[0]->quality, 0.5);
}

TEST_F(Equipment, EquippingReplacesTheSlotAndWritesTheSave) {
  equipment->Equip(Piece("Weapon", "Damage", 5));
  // The later piece wins even though it is weaker: the total must be 2, neither 5 nor the sum 7.
  // The piece with a blank slot and the null are ignored, or the 9 would show in the total.
  equipment->Equip(Piece("Weapon", "Damage", 2));
  equipment->Equip(Piece(" ", "Damage", 9));
  equipment->Equip(nullptr);
  EXPECT_FLOAT_EQ(equipment->GetTotalForMapping(Dunmarrow::Hero::HeroStatMapping::Damage), 2);
  const auto& stored = *data().EquipmentBySlot->at("Weapon");
  EXPECT_EQ(*(*stored.affixes)[0]->statId, "Damage");
  // No save event was raised, so Equip itself wrote this record. A new record carries the roll as
  // a quality and leaves value at 0, since a nonzero value beside quality 0 is read on load as a
  // raw roll.
  EXPECT_EQ((*stored.affixes)[0]->value, 0);
  EXPECT_DOUBLE_EQ((*stored.affixes)[0]->quality, StatRollMath::ToNormalizedQuantileLinear(Stat("Damage"), 2, Rarity("Eznorb")));
}

TEST_F(Equipment, MeetingIvanGivesTheStarterWeaponOverABetterOne) {
  auto* reward = engine::GameObject::Create("MeetIvanReward")->AddComponent<MeetIvanReward>();
  ASSERT_TRUE(reward);
  equipment->Equip(Piece("Weapon", "Damage", 10, "Idle"));
  // Another quest's hand-in must leave the weapon alone, so the total stays 10 before the right
  // quest brings it down to 1.
  Harrowick::EventHandler::QuestHandin(std::string("Meeting Mildred"));
  EXPECT_FLOAT_EQ(equipment->GetTotalForMapping(Dunmarrow::Hero::HeroStatMapping::Damage), 10);
  Harrowick::EventHandler::QuestHandin(std::string("Meeting Ivan"));
  auto weapon = equipment->GetEquipped("Weapon");
  ASSERT_TRUE(weapon);
  EXPECT_EQ(weapon->rarity, Rarity("Eznorb"));
  EXPECT_EQ(weapon->core, Core("Eznorb"));
  EXPECT_FLOAT_EQ(equipment->GetTotalForMapping(Dunmarrow::Hero::HeroStatMapping::Damage), 1);
}

}  // namespace
}  // namespace gear_test
