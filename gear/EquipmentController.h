#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/save/GearItemRecord.h"
#include "foundation/utilities/Singleton.h"
#include "gear/GearItem.h"
#include "world/services/IEquipmentController.h"

namespace Dunmarrow::Gear {

class RaritySO;
class StatDefSO;

// The hero's four equipped pieces. Sums their affixes for the hero's stats, raises a change
// event, and keeps them in the save as GameData::EquipmentBySlot with each affix stored as a
// quality (its place in the stat's range).
class EquipmentController : public Utilities::Singleton<EquipmentController>, public Services::IEquipmentController {
 public:
  using Utilities::Singleton<EquipmentController>::Instance;

  std::vector<std::string> slots{"Weapon", "Helmet", "Chest", "Boots"};

  engine::Event<> OnEquipmentChangedEvent;

  const std::vector<std::string>& Slots() const { return slots; }
  GearItemPtr GetEquipped(const std::string& slot) const;
  // Puts the piece into its slot, dropping whatever was there.
  void Equip(GearItemPtr item);
  bool EquipmentLoaded() const { return equipmentLoaded; }

  engine::Event<>& OnEquipmentChanged() override { return OnEquipmentChangedEvent; }
  float GetTotalForMapping(Hero::HeroStatMapping mapping) const override;
  float GetTotalForStat(const Services::IStatDefinition* stat) const override;
  float GetCritChance(const StatDefSO* critStat) const;

  void SaveState();
  void LoadState();

  // The stored form of a piece (also used for the forge's undecided piece).
  static Harrowick::SaveData::GearItemRecord ToRecord(const GearItem& item, const std::string& slotKey);
  // A piece rebuilt from its record; null when the slot does not resolve.
  GearItemPtr FromRecord(const Harrowick::SaveData::GearItemRecord& record, const std::string& key,
                         const std::vector<RaritySO*>& rarities, const std::vector<StatDefSO*>& stats) const;
  // The record's slot, else the map key: trimmed, "Helm" read as "Helmet", matched exactly and
  // then ignoring case against the slot list.
  std::optional<std::string> ResolveSlotName(const std::optional<std::string>& recordSlot,
                                             const std::optional<std::string>& dictKeySlot) const;

  int ExecutionOrder() const override { return -1; }
  void Awake() override;
  void OnDestroy() override;

 private:
  std::map<std::string, GearItemPtr> equippedBySlot;
  bool equipmentLoaded = false;
  engine::EventToken saveToken_ = 0, loadToken_ = 0;
};

}  // namespace Dunmarrow::Gear
