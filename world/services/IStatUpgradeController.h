#pragma once
#include <string_view>
#include <vector>

#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Upgrades {
class StatUpgrade;
}

namespace Dunmarrow::Services {

// What the hero's stats need of the stat-upgrade controller. Without one every stat-upgrade
// term is 0 (and so the hero's regeneration).
class IStatUpgradeController {
 public:
  virtual ~IStatUpgradeController() = default;

  static IStatUpgradeController* Instance() { return slot_.Get(); }
  static void SetInstance(IStatUpgradeController* controller) { slot_.Set(controller); }
  static void ClearInstance(IStatUpgradeController* controller) { slot_.Clear(controller); }

  virtual std::vector<const Upgrades::StatUpgrade*> UpgradeList() const = 0;
  // The upgrade's baseValue; 0 for none.
  virtual float GetBaseValue(const Upgrades::StatUpgrade* upgrade) const = 0;
  // Purchased level x statIncreasePerLevel; 0 for none or while purchases are switched off.
  virtual float GetIncrease(const Upgrades::StatUpgrade* upgrade) const = 0;
  // (base + purchased increase + skill flat bonus) x (1 + skill percent bonus); 0 for none.
  virtual float GetTotalValue(const Upgrades::StatUpgrade* upgrade) const = 0;

  // The first listed upgrade with this asset name, or null.
  const Upgrades::StatUpgrade* FindUpgrade(std::string_view name) const;

 private:
  inline static ServiceSlot<IStatUpgradeController> slot_;
};

}  // namespace Dunmarrow::Services
