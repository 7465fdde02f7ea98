/*
 * Gives hero tests scriptable doubles for the buff, upgrade, cauldron, equipment and crafting
 * interfaces, plus a builder for a complete hero object. The five manager doubles register as the
 * instance in their constructor and withdraw in their destructor, so the scope of the variable
 * decides when code under test can see them. Tests write the public fields and the overridden
 * getters read them at call time, so a value changed halfway through a test counts from the next
 * query. The stat definition is a plain value that the crafting and equipment doubles refer to by
 * address.
 */
#pragma once
// Stand-ins for the managers of later subsystems, registered while they live.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "actors/hero/HeroStats.h"
#include "world/services/IBuffManager.h"
#include "world/services/ICauldronManager.h"
#include "world/services/ICraftingService.h"
#include "world/services/IEquipmentController.h"
#include "world/services/IStatDefinition.h"
#include "world/services/IStatUpgradeController.h"
#include "world/services/StatUpgrade.h"
#include "world/services/UpgradeFeatureToggle.h"

namespace hero_test {

using Dunmarrow::Hero::HeroStatMapping;
namespace Services = Dunmarrow::Services;

// Starts out neutral: multipliers are 1 and additive bonuses 0, so a test that sets one field sees
// the effect of that field alone.
class FakeBuffs : public Dunmarrow::Services::IBuffManager {
 public:
  FakeBuffs() { SetInstance(this); }
  ~FakeBuffs() override { ClearInstance(this); }
  float damage = 1, attack = 1, defense = 1, move = 1, task = 1, maxDistance = 1;
  float regenPercent = 0, critPercent = 0, maxDistanceFlat = 0, resourceGain = 1;
  bool instantTasks = false;
  std::vector<Services::BuffEffect> effects;
  // Resume and UpdateDistance only record their calls here, so a test can check how often the
  // first came and which x positions the second was given, in order.
  int resumes = 0;
  std::vector<float> distances;

  float DamageMultiplier() const override { return damage; }
  float AttackSpeedMultiplier() const override { return attack; }
  float DefenseMultiplier() const override { return defense; }
  float MoveSpeedMultiplier() const override { return move; }
  float TaskSpeedMultiplier() const override { return task; }
  float MaxDistanceMultiplier() const override { return maxDistance; }
  float HealthRegenPercent() const override { return regenPercent; }
  float CritChancePercent() const override { return critPercent; }
  float MaxDistanceFlatBonus() const override { return maxDistanceFlat; }
  float ResourceGainMultiplier() const override { return resourceGain; }
  bool InstantTaskBuffActive() const override { return instantTasks; }
  void UpdateDistance(float heroX) override { distances.push_back(heroX); }
  void Resume() override { ++resumes; }
  std::vector<Services::BuffEffect> ActiveEffects() const override { return effects; }
};

// Upgrade totals as the real controller computes them: (base + level x step + flat) x (1 + pct).
class FakeUpgrades : public Services::IStatUpgradeController {
 public:
  // Purchases on, so stored levels count; the game's default (off) comes back afterwards.
  FakeUpgrades() {
    SetInstance(this);
    Services::UpgradeFeatureToggle::DisableStatUpgrades = false;
  }
  ~FakeUpgrades() override {
    ClearInstance(this);
    // The toggle is static and outlives this object. It is set to true outright, not to the value
    // found on construction.
    Services::UpgradeFeatureToggle::DisableStatUpgrades = true;
  }
  // The returned pointer stays valid while this fake lives: owned holds unique_ptrs, so growth of
  // the vector moves those and not the upgrades. Use the pointer as the key into levels, flat and
  // percent to change the numbers later.
  Dunmarrow::Upgrades::StatUpgrade* Add(const std::string& name, float base, float perLevel, int level = 0) {
    auto u = std::make_unique<Dunmarrow::Upgrades::StatUpgrade>();
    u->name = name;
    u->baseValue = base;
    u->statIncreasePerLevel = perLevel;
    // Must come before the move below, after which u is null and the level would be filed under
    // the wrong key.
    levels[u.get()] = level;
    owned.push_back(std::move(u));
    return owned.back().get();
  }
  std::vector<const Dunmarrow::Upgrades::StatUpgrade*> UpgradeList() const override {
    std::vector<const Dunmarrow::Upgrades::StatUpgrade*> out;
    for (auto& u : owned) out.push_back(u.get());
    return out;
  }
  // Gives 0 while purchases are off and for an upgrade that Add did not make, so GetIncrease and
  // GetTotalValue then fall back to the base and bonuses.
  int Level(const Dunmarrow::Upgrades::StatUpgrade* u) const {
    if (Services::UpgradeFeatureToggle::DisableStatUpgrades) return 0;
    auto it = levels.find(u);
    return it == levels.end() ? 0 : it->second;
  }
  float GetBaseValue(const Dunmarrow::Upgrades::StatUpgrade* u) const override { return u ? u->baseValue : 0; }
  float GetIncrease(const Dunmarrow::Upgrades::StatUpgrade* u) const override {
    return u ? static_cast<float>(Level(u)) * u->statIncreasePerLevel : 0;
  }
  // percent holds fractions, so 0.5 means +50 %. Base 10, step 2 at level 3, flat 4 and percent
  // 0.5 give (10 + 6 + 4) x 1.5 = 30. A missing flat or percent entry counts as 0, and a null
  // upgrade gives 0.
  float GetTotalValue(const Dunmarrow::Upgrades::StatUpgrade* u) const override {
    if (!u) return 0;
    auto f = flat.find(u);
    auto p = percent.find(u);
    return (u->baseValue + GetIncrease(u) + (f == flat.end() ? 0 : f->second)) *
           (1 + (p == percent.end() ? 0 : p->second));
  }
  std::vector<std::unique_ptr<Dunmarrow::Upgrades::StatUpgrade>> owned;
  std::map<const Dunmarrow::Upgrades::StatUpgrade*, int> levels;
  std::map<const Dunmarrow::Upgrades::StatUpgrade*, float> flat, percent;
};

class FakeCauldron : public Services::ICauldronManager {
 public:
  FakeCauldron() { SetInstance(this); }
  ~FakeCauldron() override { ClearInstance(this); }
  struct Value {
    float value = 0;
    bool percent = false;
  };
  std::map<HeroStatMapping, Value> values;
  // isPercent is written on every call, also for a mapping without an entry (false, with value 0),
  // so the caller never reads a flag left from an earlier query.
  float GetInfinityValueFor(HeroStatMapping m, bool& isPercent) const override {
    auto it = values.find(m);
    isPercent = it != values.end() && it->second.percent;
    return it == values.end() ? 0 : it->second.value;
  }
};

// Registers nowhere. FakeCrafting::defs and FakeEquipment::statTotals keep its bare address, so it
// has to live as long as they are queried.
class FakeStatDef : public Services::IStatDefinition {
 public:
  HeroStatMapping mapping = HeroStatMapping::CritChance;
  bool percent = false;
  HeroStatMapping HeroMapping() const override { return mapping; }
  bool IsPercent() const override { return percent; }
};

class FakeEquipment : public Services::IEquipmentController {
 public:
  FakeEquipment() { SetInstance(this); }
  ~FakeEquipment() override { ClearInstance(this); }
  std::map<HeroStatMapping, float> totals;
  std::map<const Services::IStatDefinition*, float> statTotals;
  // Writing to the totals raises nothing; a test has to raise this itself for listeners to hear of
  // new values.
  engine::Event<> changed;
  engine::Event<>& OnEquipmentChanged() override { return changed; }
  float GetTotalForMapping(HeroStatMapping m) const override {
    auto it = totals.find(m);
    return it == totals.end() ? 0 : it->second;
  }
  // Independent of GetTotalForMapping: a test that needs both lookups to agree must fill both
  // maps.
  float GetTotalForStat(const Services::IStatDefinition* s) const override {
    auto it = statTotals.find(s);
    return it == statTotals.end() ? 0 : it->second;
  }
};

class FakeCrafting : public Services::ICraftingService {
 public:
  FakeCrafting() { SetInstance(this); }
  ~FakeCrafting() override { ClearInstance(this); }
  std::map<HeroStatMapping, const Services::IStatDefinition*> defs;
  // Null means that no stat is defined for the mapping.
  const Services::IStatDefinition* GetStatByMapping(HeroStatMapping m) const override {
    auto it = defs.find(m);
    return it == defs.end() ? nullptr : it->second;
  }
};

// A main hero on a fresh object: agent, destination setter, hit points and the controller,
// all woken together. `stats` may be null (the actor then does not behave).
inline Dunmarrow::Hero::HeroController* MakeHero(const Dunmarrow::Hero::HeroStats* stats, engine::Vec2 at = {0, 0},
                                                 const std::string& name = "Hero") {
  // The batch lasts until the function returns, so position and stats are already set when the
  // components wake.
  engine::ActivationBatch batch;
  auto* go = engine::GameObject::Create(name);
  go->setPosition(at);
  go->AddComponent<engine::PathAgent>();
  go->AddComponent<engine::PathDestinationSetter>();
  go->AddComponent<Dunmarrow::Hero::HeroHealth>();
  auto* hero = go->AddComponent<Dunmarrow::Hero::HeroController>();
  hero->stats = stats;
  return hero;
}

}  // namespace hero_test
