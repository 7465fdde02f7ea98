/*
 * Takes Wisps from a pool, dresses them for their kind and starts them at the main hero's
 * position. The batch call settles duration, skills and kind once, then goes through the single
 * spawn for each Wisp, where a missing prerequisite yields null. The installed hooks let skill
 * milestones and enemies reach this code through function objects instead of calling it directly.
 */
#include "actors/wisps/WispManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/hero/HeroController.h"
#include "actors/enemies/Enemy.h"
#include "world/skills/MilestoneWispSpawner.h"
#include "world/skills/WispSpawnConfig.h"
#include "actors/wisps/WispController.h"
#include "world/services/IRunLoop.h"
#include "world/services/IStatUpgradeController.h"
#include "world/tasks/TaskController.h"

namespace Dunmarrow::Hero {

namespace {
constexpr const char* kWispLifetime = "Wisp Lifetime";
constexpr float kWispAlpha = 0.7f;
}  // namespace

WispController* WispManager::SpawnWisp(const std::vector<const Skills::Skill*>& skills, float duration,
                                       WispType type) {
  const engine::Prefab* wispPrefab = Services::IRunLoop::Get().WispPrefab();
  HeroController* hero = HeroController::Instance();
  if (!wispPrefab || !hero) return nullptr;

  engine::GameObject* go = Harrowick::Utilities::Pooling::PoolManager::Get(*wispPrefab);
  if (!go) return nullptr;
  engine::GameObject* heroObject = hero->gameObject();
  // Parent first: the Wisp becomes a sibling of the hero, so the local rotation copied below is
  // measured in the same space.
  go->SetParent(heroObject->parent(), true);
  go->setPosition(heroObject->position());
  go->setLocalRotation(heroObject->localRotation());

  // The true argument takes in inactive children as well, such as indicators that start hidden and
  // would otherwise show at full opacity later.
  for (engine::SpriteRenderer* r : go->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->color.a = kWispAlpha;

  WispController* wisp = go->GetOrAddComponent<WispController>();
  wisp->SetAllowAttacks(type == WispType::Combat || type == WispType::All);

  // The Wisp works from the map's list, never from one of its own.
  if (auto* own = go->GetComponent<Tasks::TaskController>(); own && own != Tasks::TaskController::Instance())
    engine::Destroy(own);

  // A combat Wisp does no tasks, so a task left from the object's earlier use is dropped before
  // Init starts it.
  if (type == WispType::Combat) {
    wisp->SetTask(nullptr);
    wisp->ClearTaskController();
  }
  wisp->Init(skills, duration, type);
  return wisp;
}

WispController* WispManager::SpawnWisp(const Skills::Skill* skill, float duration, WispType type) {
  std::vector<const Skills::Skill*> skills;
  if (skill) skills.push_back(skill);
  return SpawnWisp(skills, duration, type);
}

std::vector<WispController*> WispManager::SpawnWisps(const WispSpawnConfig* config, float baseDuration,
                                                     const std::vector<const Skills::Skill*>& fallbackSkills,
                                                     bool applyLifetimeUpgrade, int count) {
  if (applyLifetimeUpgrade) {
    const Services::IStatUpgradeController& upgrades = Services::IStatUpgradeController::Get();
    // Added once before the loop, so a batch shares one duration: a base of 30 with a total of 5
    // gives 35 for each Wisp.
    if (const auto* u = upgrades.FindUpgrade(kWispLifetime)) baseDuration += upgrades.GetTotalValue(u);
  }

  std::vector<const Skills::Skill*> skills = fallbackSkills;
  WispType type = WispType::All;
  if (config) {
    type = config->wispType;
    std::vector<const Skills::Skill*> own = config->CapableSkills();
    // The config's own skills replace the fallback list; the two are not merged.
    if (!own.empty()) skills = std::move(own);
  }

  std::vector<WispController*> made;
  // A count of 0 or below still asks for one Wisp. Failed spawns are left out, so the result can
  // be shorter than n.
  const int n = std::max(1, count);
  for (int i = 0; i < n; ++i)
    if (WispController* w = SpawnWisp(skills, baseDuration, type)) made.push_back(w);
  return made;
}

void WispManager::ReleaseAll() {
  for (WispController* w : engine::Runtime::Current().FindObjectsOfType<WispController>(true))
    Harrowick::Utilities::Pooling::PoolManager::Release(w->gameObject());
}

void WispManager::InstallHooks() {
  Skills::MilestoneWispSpawner::SetHook([](const WispSpawnConfig* config, float baseDuration,
                                           const std::vector<const Skills::Skill*>& fallbackSkills,
                                           bool applyLifetimeUpgrade, int count) {
    SpawnWisps(config, baseDuration, fallbackSkills, applyLifetimeUpgrade, count);
  });
  Enemies::Enemy::CombatWisps = []() -> const std::vector<HeroBase*>& { return WispController::CombatWispActors(); };
}

}  // namespace Dunmarrow::Hero
