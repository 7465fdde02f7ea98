/*
 * Helpers that build an enemy and its type in code, so that tests need no content files. MakeType
 * returns a type the caller owns, and MakeEnemy builds an object that points to it, so the type
 * must outlive the enemy. The caller still has to run InitForSpawn where a test needs a spawned
 * enemy.
 */
#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/Health.h"
#include "world/fx/WorldText.h"

namespace enemy_test {

// An enemy object as the templates build it, minus art, with a type made in code.
inline Dunmarrow::Enemies::Enemy* MakeEnemy(const Dunmarrow::Enemies::EnemyData* type, engine::Vec2 at,
                                            const std::string& name = "Enemy") {
  // The batch stays open until the function returns, so the labels and the type are set before it
  // closes.
  engine::ActivationBatch batch;
  auto* go = engine::GameObject::Create(name);
  go->setPosition(at);
  go->AddComponent<engine::PathAgent>();
  go->AddComponent<engine::PathDestinationSetter>();
  auto* health = go->AddComponent<Dunmarrow::Enemies::Health>();
  auto* label = engine::GameObject::Create("HealthText", go)->AddComponent<Dunmarrow::WorldText>();
  health->healthText = label;
  auto* enemy = go->AddComponent<Dunmarrow::Enemies::Enemy>();
  enemy->stats = type;
  enemy->levelText = engine::GameObject::Create("LevelText", go)->AddComponent<Dunmarrow::WorldText>();
  return enemy;
}

inline std::unique_ptr<Dunmarrow::Enemies::EnemyData> MakeType(const std::string& name = "Slime") {
  auto t = std::make_unique<Dunmarrow::Enemies::EnemyData>();
  t->name = name;
  t->enemyName = name;
  // A type without a prefab name has a spawn weight of 0, so one is filled in here.
  t->prefab = name;
  return t;
}

}  // namespace enemy_test
