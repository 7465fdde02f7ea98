#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "world/services/IStatUpgradeController.h"

namespace Dunmarrow::Run {

// The hero's six stat upgrades at their content values, for as long as the game has no
// stat-upgrade controller of its own (their purchase is switched off, so no level is bought):
// base value plus the skills' stat bonuses. Registers itself as the scene's controller while
// enabled; a real controller registered later replaces it.
class BaseStatUpgrades : public engine::Component, public Services::IStatUpgradeController {
 public:
  std::vector<const Upgrades::StatUpgrade*> UpgradeList() const override { return upgrades_; }
  float GetBaseValue(const Upgrades::StatUpgrade* upgrade) const override;
  float GetIncrease(const Upgrades::StatUpgrade* upgrade) const override;
  float GetTotalValue(const Upgrades::StatUpgrade* upgrade) const override;

  // Takes the "Upgrades" content and registers, unless another controller is in place.
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<const Upgrades::StatUpgrade*> upgrades_;
};

}  // namespace Dunmarrow::Run
