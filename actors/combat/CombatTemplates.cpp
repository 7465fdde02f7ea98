/*
 * Builds the objects of a fight in code and registers each builder as a named prefab of the
 * current world. The builders share one sprite helper and add whatever else their object needs.
 */
#include "actors/combat/CombatTemplates.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "actors/projectiles/Projectile.h"
#include "actors/reaper/ReaperManager.h"
#include "world/audio/ProjectileHitSfx.h"

namespace Dunmarrow {

namespace {
engine::GameObject* WithSprite(const char* name, const std::string& sprite) {
  auto* go = engine::GameObject::Create(name);
  go->AddComponent<engine::SpriteRenderer>()->setSprite(sprite);
  return go;
}
}  // namespace

void CombatTemplates::RegisterAll() {
  engine::Runtime& rt = engine::Runtime::Current();
  // One template stands for all four: they are registered together, so finding the shot means
  // nothing is left to do. This keeps the call cheap enough to make on every attack.
  if (rt.GetPrefab(HeroBolt)) return;

  rt.RegisterPrefab(HitSpark, [] { return WithSprite(HitSpark, "effects:hit_spark_0"); });
  rt.RegisterPrefab(HeroBolt, [] {
    engine::ActivationBatch batch;
    auto* go = WithSprite(HeroBolt, "effects:hero_bolt_0");
    auto* p = go->AddComponent<Projectile>();
    // Looked up in the world that is current when the builder runs; the spark is registered before
    // the shot, so it is there to be found.
    p->hitEffectPrefab = engine::Runtime::Current().GetPrefab(HitSpark);
    go->AddComponent<Audio::ProjectileHitSfx>()->hitType = Audio::ProjectileHitSfx::HitType::Sword;
    return go;
  });
  rt.RegisterPrefab(Reaper, [] {
    engine::ActivationBatch batch;
    auto* go = engine::GameObject::Create(Reaper);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->flipX = true;  // the art faces left; it slides in to the right
    auto* animator = go->AddComponent<engine::Animator>();
    animator->LoadController("Combat/Reaper");
    go->AddComponent<Enemies::ReaperManager>();
    return go;
  });
  rt.RegisterPrefab(Gravestone, [] { return WithSprite(Gravestone, "npcs:gravestone"); });
}

}  // namespace Dunmarrow
