#pragma once
#include <map>
#include <optional>
#include <string>

#include "foundation/save/GameData.h"
#include "gear/GearItem.h"

namespace Dunmarrow::Upgrades {
class Resource;
}

namespace Dunmarrow::Gear {

class CoreSO;
class CraftingService;
class EquipmentController;

// The update rules of the forge's lifetime statistics (GameData::Forge). Every rule does nothing
// without a loaded save; a map missing in an older save is created before it is written.
class ForgeStatistics {
 public:
  using ForgeStats = Harrowick::SaveData::GameData::ForgeStats;

  // The live record, or null without a root, a loaded save or a record.
  static ForgeStats* Current();

  static std::string CoreKey(const CoreSO* core);
  static std::string RarityKey(const RaritySO* rarity);
  static std::string SlotKey(const std::string& slot);
  static std::string StatKey(const StatDefSO* stat);

  // The entry of a map, created with the map when either is missing.
  template <class V>
  static V& At(std::optional<std::map<std::string, V>>& map, const std::string& key) {
    if (!map) map.emplace();
    return (*map)[key];
  }
  template <class V>
  static V& At(std::optional<std::map<std::string, std::optional<V>>>& map, const std::string& key) {
    if (!map) map.emplace();
    auto& slot = (*map)[key];
    if (!slot) slot.emplace();
    return *slot;
  }
  template <class V>
  static V& At(std::map<std::string, V>& map, const std::string& key) {
    return map[key];
  }
  template <class V>
  static V& At(std::map<std::string, std::optional<V>>& map, const std::string& key) {
    auto& slot = map[key];
    if (!slot) slot.emplace();
    return *slot;
  }
  template <class V>
  static V& At(std::optional<std::map<int32_t, V>>& map, int32_t key) {
    if (!map) map.emplace();
    return (*map)[key];
  }
  // "Best" keeps the larger value (a tie keeps the stored one); true when the new one was taken.
  static bool KeepBest(std::optional<std::map<std::string, float>>& map, const std::string& key, float value);
  static bool KeepLowest(std::optional<std::map<std::string, float>>& map, const std::string& key, float value);

  // A craft's spend succeeded.
  static void RecordSpend(const CoreSO* core, const Upgrades::Resource* ingot, int ingotCost,
                          const Upgrades::Resource* coreResource, int coreCost);
  // A piece was rolled and the smith paid; `equipped` is the piece in its slot (may be null).
  static void RecordCraft(const CraftingService* crafting, const GearItem& piece, const GearItem* equipped);
  // A smith experience grant of g >= 1.
  static void RecordSmith(const CoreSO* core, const RaritySO* rolled, double g, int levelBefore, int levelAfter,
                          float xpAfter);
  // One salvage drop entry.
  static void RecordSalvageYield(const Upgrades::Resource* resource, int count);
  // A salvage that added `entries` >= 1 drop entries.
  static void RecordSalvage(const CraftingService* crafting, const EquipmentController* equipment, const GearItem& piece,
                            int entries);

 private:
  static void RecordAbsolute(ForgeStats& f, const std::string& slot, const std::string& core,
                             const std::string& rarity, float absolute);
};

}  // namespace Dunmarrow::Gear
