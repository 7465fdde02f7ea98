#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "world/services/IStatUpgradeController.h"
#include "world/services/StatUpgrade.h"

namespace Dunmarrow::Upgrades {

// Keeps the level of each stat upgrade and answers the base, increase and total values the
// hero's stats read; buys the next level for the resources its band asks. Purchases are
// switched off (UpgradeFeatureToggle), so every level counts as 0 and nothing can be bought;
// stored levels are still loaded and written back, also those of upgrades the content no
// longer has.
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
  // The band that holds the upgrade's current level, or null (at its maximum).
  const StatUpgrade::Threshold* GetThreshold(const StatUpgrade* upgrade) const;
  // Every requirement of the band held (true without an inventory); false while purchases are
  // off or at the maximum.
  bool CanUpgrade(const StatUpgrade* upgrade) const;
  // Spends the costs and raises the level by one; the hero's stats are marked for recounting.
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
