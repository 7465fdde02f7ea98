#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "world/services/IStatUpgradeController.h"

namespace Dunmarrow::Upgrades {

class StatUpgrade;

// Keeps the level of each stat upgrade and answers the base, increase and total values the
// hero's stats read. Purchases are switched off (UpgradeFeatureToggle), so every level counts
// as 0; stored levels are still loaded and written back.
class StatUpgradeController : public engine::Component, public Services::IStatUpgradeController {
 public:
  static StatUpgradeController* Instance();

  // The upgrades it manages; empty means every "StatUpgrade" asset of the content.
  std::vector<const StatUpgrade*> upgrades;

  int ExecutionOrder() const override { return -1; }
  void Awake() override;
  void OnDestroy() override;

  const std::vector<const StatUpgrade*>& AllUpgrades() const { return upgrades; }
  int GetLevel(const StatUpgrade* upgrade) const;
  float GetIncrease(const StatUpgrade* upgrade) const override;
  float GetBaseValue(const StatUpgrade* upgrade) const override;
  float GetTotalValue(const StatUpgrade* upgrade) const override;
  std::vector<const StatUpgrade*> UpgradeList() const override { return upgrades; }
  bool CanUpgrade(const StatUpgrade* upgrade) const;
  bool ApplyUpgrade(const StatUpgrade* upgrade);

  void LoadState();
  void SaveState();

 private:
  std::map<const StatUpgrade*, int> levels_;
  // Levels saved under names no managed upgrade has: kept so content changes lose nothing.
  std::map<std::string, int> unknownLevels_;
  engine::EventToken loadToken_ = 0, saveToken_ = 0;
};

}  // namespace Dunmarrow::Upgrades
