#pragma once
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/utilities/Singleton.h"
#include "gear/GearItem.h"
#include "gear/StatDefSO.h"
#include "world/services/ICraftingService.h"

namespace Dunmarrow::Upgrades {
class Resource;
}

namespace Dunmarrow::Gear {

class CoreSO;
class CraftingConfigSO;
class EquipmentController;
class RaritySO;

// The forge's engine: spends a core's ingots and cores, rolls a new piece (rarity, slot, affixes),
// pays the smith Ivan his experience and records the craft. It neither equips, salvages nor saves.
class CraftingService : public Utilities::Singleton<CraftingService>, public Services::ICraftingService {
 public:
  using Utilities::Singleton<CraftingService>::Instance;

  CraftingConfigSO* config = nullptr;
  std::vector<const RaritySO*> rarities;
  std::vector<const StatDefSO*> stats;
  EquipmentController* equipment = nullptr;

  engine::Event<int, float, float> OnIvanXpChanged;
  engine::Event<int> OnIvanLevelUp;

  const CraftingConfigSO* Config() const { return config; }

  // Null, spending and recording nothing, when the craft cannot be paid.
  GearItemPtr Craft(const CoreSO* core, const std::string& selectedSlot, const std::vector<std::string>* slotWhitelist,
                    Upgrades::Resource* coreResource, int coreCost);

  int GetIvanLevel() const;
  // (max(1, level), xp, need(level)); (0, 0, 1) without a save or config.
  std::tuple<int, float, float> GetIvanXpState() const;
  const StatDefSO* GetStatByMapping(Hero::HeroStatMapping mapping) const override;

  const RaritySO* RollRarity(const CoreSO* core) const;
  std::string RollSlot(const CoreSO* core, const std::vector<std::string>* slotWhitelist) const;
  void RollAffixes(GearItem& piece) const;
  float RollValue(const StatDefSO* stat, const RaritySO* rarity) const;
  void RegisterRecentSlot(const std::string& slot);
  void GrantIvanExperience(const CoreSO* core, const RaritySO* rolled);
  const std::deque<std::string>& RecentSlots() const { return recentSlots; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::deque<std::string> recentSlots;
};

}  // namespace Dunmarrow::Gear
