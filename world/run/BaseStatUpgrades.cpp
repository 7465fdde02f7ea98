/*
 * Serves stat values from the loaded upgrade assets and adds the skill bonuses on each query, so a
 * changed bonus shows in the next call.
 */
#include "world/run/BaseStatUpgrades.h"

#include "engine/content/ContentDatabase.h"
#include "hero/skills/SkillController.h"
#include "world/services/StatUpgrade.h"

namespace Dunmarrow::Run {

void BaseStatUpgrades::Awake() {
  for (const auto* u : engine::ContentDatabase::LoadAll<Upgrades::StatUpgrade>("Upgrades")) upgrades_.push_back(u);
  // A controller that is already registered keeps its place.
  if (!Services::IStatUpgradeController::Instance()) Services::IStatUpgradeController::SetInstance(this);
}

void BaseStatUpgrades::OnDestroy() { Services::IStatUpgradeController::ClearInstance(this); }

float BaseStatUpgrades::GetBaseValue(const Upgrades::StatUpgrade* upgrade) const {
  return upgrade ? upgrade->baseValue : 0.0f;
}

float BaseStatUpgrades::GetIncrease(const Upgrades::StatUpgrade*) const { return 0.0f; }

// Flat bonuses are added before the percentage, which is a fraction: base 10, flat 2 and percent
// 0.5 give 18. Without a SkillController both bonuses stay 0.
float BaseStatUpgrades::GetTotalValue(const Upgrades::StatUpgrade* upgrade) const {
  if (!upgrade) return 0.0f;
  float flat = 0, percent = 0;
  if (const auto* skills = Skills::SkillController::Instance()) {
    flat = skills->GetFlatStatBonus(upgrade);
    percent = skills->GetPercentStatBonus(upgrade);
  }
  return (GetBaseValue(upgrade) + GetIncrease(upgrade) + flat) * (1.0f + percent);
}

}  // namespace Dunmarrow::Run
