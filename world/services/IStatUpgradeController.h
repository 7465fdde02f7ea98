#pragma once
#include <string_view>
#include <vector>

#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Upgrades {
class StatUpgrade;
}

namespace Dunmarrow::Services {

// What the hero's stats need of the stat-upgrade controller. Until it registers, Get() hands
// out the neutral one: no upgrades, so every stat-upgrade term is 0. (The hero's regeneration
// asks Instance(): it is 0 without a real controller.)
class IStatUpgradeController {
 public:
  virtual ~IStatUpgradeController() = default;

  // The registered controller, else the neutral one.
  static IStatUpgradeController& Get() {
    static IStatUpgradeController neutral;
    return slot_.GetOr(neutral);
  }
  // The registered controller or null, for a caller that must tell a real one from none.
  static IStatUpgradeController* Instance() { return slot_.Get(); }
  static void SetInstance(IStatUpgradeController* controller) { slot_.Set(controller); }
  static void ClearInstance(IStatUpgradeController* controller) { slot_.Clear(controller); }

  // Empty for none.
  virtual std::vector<const Upgrades::StatUpgrade*> UpgradeList() const { return {}; }
  // The upgrade's baseValue; 0 for none.
  virtual float GetBaseValue(const Upgrades::StatUpgrade* upgrade) const { return 0; }
  // Purchased level x statIncreasePerLevel; 0 for none or while purchases are switched off.
  virtual float GetIncrease(const Upgrades::StatUpgrade* upgrade) const { return 0; }
  // (base + purchased increase + skill flat bonus) x (1 + skill percent bonus); 0 for none.
  virtual float GetTotalValue(const Upgrades::StatUpgrade* upgrade) const { return 0; }

  // The first listed upgrade with this asset name, or null.
  const Upgrades::StatUpgrade* FindUpgrade(std::string_view name) const;

 protected:
  IStatUpgradeController() = default;

 private:
  inline static ServiceSlot<IStatUpgradeController> slot_;
};

}  // namespace Dunmarrow::Services
