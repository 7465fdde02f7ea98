/*
 * Holds upgrade levels in a map keyed by asset pointer and translates it to and from the
 * name-keyed levels of the save data. Awake publishes the instance, fills the upgrade list, loads
 * the levels and then follows the load and save events; OnDestroy undoes the subscriptions and the
 * publishing. A purchase goes through CanUpgrade, spends the costs, raises the level and marks the
 * hero's stats dirty.
 */
#include "progression/upgrades/StatUpgradeController.h"

#include "engine/content/ContentDatabase.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "actors/hero/HeroStatSystem.h"
#include "world/skills/SkillController.h"
#include "world/resources/ResourceManager.h"
#include "world/services/StatUpgrade.h"
#include "world/services/UpgradeFeatureToggle.h"

namespace Dunmarrow::Upgrades {

namespace {
StatUpgradeController* gInstance = nullptr;
std::weak_ptr<int> gLife;

Harrowick::SaveData::GameData* Save() {
  auto* o = Harrowick::Oracle::oracle;
  return o ? &o->saveData : nullptr;
}
}  // namespace

// Testing the life token first means a controller that went away without OnDestroy yields null
// instead of a dangling pointer.
StatUpgradeController* StatUpgradeController::Instance() { return gLife.expired() ? nullptr : gInstance; }

void StatUpgradeController::Awake() {
  gInstance = this;
  gLife = life();
  Services::IStatUpgradeController::SetInstance(this);
  // The list has to be filled before LoadState, which makes level entries just for the upgrades in
  // it.
  if (upgrades.empty())
    for (auto* u : engine::ContentDatabase::LoadAll<StatUpgrade>("Upgrades")) upgrades.push_back(u);
  LoadState();
  // A world torn down without destroy hooks leaves these behind; they then do nothing.
  std::weak_ptr<int> alive = life();
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] { if (!alive.expired()) LoadState(); }, this);
  saveToken_ = Harrowick::EventHandler::OnSaveData.Subscribe([this, alive] { if (!alive.expired()) SaveState(); }, this);
}

void StatUpgradeController::OnDestroy() {
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnSaveData.Unsubscribe(saveToken_);
  Services::IStatUpgradeController::ClearInstance(this);
  // Another controller may have taken over in its own Awake; then its registration has to stay.
  if (gInstance == this) {
    gInstance = nullptr;
    gLife.reset();
  }
}

int StatUpgradeController::GetLevel(const StatUpgrade* upgrade) const {
  if (!upgrade || Services::UpgradeFeatureToggle::DisableStatUpgrades) return 0;
  auto it = levels_.find(upgrade);
  return it == levels_.end() ? 0 : it->second;
}

float StatUpgradeController::GetIncrease(const StatUpgrade* upgrade) const {
  if (!upgrade || Services::UpgradeFeatureToggle::DisableStatUpgrades) return 0.0f;
  return upgrade->statIncreasePerLevel * static_cast<float>(GetLevel(upgrade));
}

float StatUpgradeController::GetBaseValue(const StatUpgrade* upgrade) const { return upgrade ? upgrade->baseValue : 0.0f; }

float StatUpgradeController::GetTotalValue(const StatUpgrade* upgrade) const {
  if (!upgrade) return 0.0f;
  float flat = 0.0f, percent = 0.0f;
  if (auto* skills = Skills::SkillController::Instance()) {
    flat = skills->GetFlatStatBonus(upgrade);
    percent = skills->GetPercentStatBonus(upgrade);
  }
  // The percent bonus scales the whole sum, flat bonus included. With base 10, level 3 at 2 per
  // level, flat 4 and percent 0.5 the result is (10 + 6 + 4) * 1.5 = 30.
  return (upgrade->baseValue + static_cast<float>(GetLevel(upgrade)) * upgrade->statIncreasePerLevel + flat) *
         (1.0f + percent);
}

const StatUpgrade::Threshold* StatUpgradeController::GetThreshold(const StatUpgrade* upgrade) const {
  return upgrade ? upgrade->ThresholdFor(GetLevel(upgrade)) : nullptr;
}

bool StatUpgradeController::CanUpgrade(const StatUpgrade* upgrade) const {
  if (!upgrade || Services::UpgradeFeatureToggle::DisableStatUpgrades) return false;
  const int level = GetLevel(upgrade);
  const StatUpgrade::Threshold* band = upgrade->ThresholdFor(level);
  // No band for the current level means the upgrade is at its maximum.
  if (!band) return false;
  const ResourceManager* inventory = ResourceManager::Instance();
  if (!inventory) return true;
  for (const auto& q : band->requirements)
    if (inventory->GetAmount(q.resource.get()) < StatUpgrade::Threshold::Cost(*band, q, level)) return false;
  return true;
}

bool StatUpgradeController::ApplyUpgrade(const StatUpgrade* upgrade) {
  if (!CanUpgrade(upgrade)) return false;
  // Level and band are read before the level is raised, so the costs spent are the ones CanUpgrade
  // has just compared with the inventory.
  const int level = GetLevel(upgrade);
  const StatUpgrade::Threshold* band = upgrade->ThresholdFor(level);
  if (ResourceManager* inventory = ResourceManager::Instance())
    for (const auto& q : band->requirements) inventory->Spend(q.resource.get(), StatUpgrade::Threshold::Cost(*band, q, level));
  levels_[upgrade] = level + 1;
  Hero::HeroStatSystem::MarkDirty(Hero::DirtyMask::All);
  return true;
}

void StatUpgradeController::LoadState() {
  auto* data = Save();
  if (!data) return;
  if (!data->UpgradeLevels) data->UpgradeLevels.emplace();
  levels_.clear();
  // Starts with a copy of the saved levels and takes out each one a managed upgrade claims. With
  // {"Damage": 5, "Old": 2} saved and only Damage managed, levels_ gets 5 and "Old" stays here
  // with 2.
  unknownLevels_ = *data->UpgradeLevels;
  for (auto* u : upgrades) {
    if (!u) continue;
    auto it = unknownLevels_.find(u->name);
    // The level is copied before the erase below, which invalidates the iterator.
    levels_[u] = it == unknownLevels_.end() ? 0 : it->second;
    if (it != unknownLevels_.end()) unknownLevels_.erase(it);
  }
}

void StatUpgradeController::SaveState() {
  auto* data = Save();
  if (!data) return;
  // Beginning with the unclaimed levels carries them into the new save.
  std::map<std::string, int32_t> out = unknownLevels_;
  // Reads levels_ directly, since GetLevel answers 0 while purchases are off and would overwrite
  // the stored levels with zeros.
  for (auto* u : upgrades)
    if (u) out[u->name] = levels_.count(u) ? levels_.at(u) : 0;
  data->UpgradeLevels = std::move(out);
}

}  // namespace Dunmarrow::Upgrades
