/*
 * Creates decorative creatures from asset data passed in or looked up by name, keeping no state of
 * its own. Build and the builder registered by Template share Assemble, so placed and pooled
 * creatures get the same parts. They differ in the end state: Build restores the active state,
 * while the template leaves its object inactive. Spawn adds the lookup, and SpawnMildred adds the
 * hero's side and the hiding.
 */
#include "run/ambient/AmbientCreatures.h"

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "run/ambient/AnimalDecorationController.h"
#include "run/ambient/MildredMovementController.h"
#include "run/ambient/MouseDecorationController.h"
#include "world/map/AmbientCreatureData.h"
#include "world/props/AnimatorStartOffset.h"

namespace Dunmarrow::NPC {

namespace {

// Fills an inactive object with the creature's parts.
void Assemble(const AmbientCreatureData& data, engine::GameObject* go, engine::GameObject* follow) {
  // Common to all kinds. The agent must be present before the object wakes, since the animal
  // controller looks it up once in its Awake.
  auto* agent = go->AddComponent<engine::PathAgent>();
  agent->maxSpeed = data.maxSpeed;
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->setSortingLayer("Characters");
  if (!data.sprite.empty()) sr->setSprite(data.sprite);
  if (!data.controller.empty()) {
    auto* animator = go->AddComponent<engine::Animator>();
    animator->LoadController(data.controller);
    go->AddComponent<AnimatorStartOffset>()->animator = animator;
  }

  if (data.kind == "follower") {
    agent->endReachedDistance = 1.2f;  // sits a step behind him rather than on his feet
    auto* setter = go->AddComponent<engine::PathDestinationSetter>();
    if (follow) setter->SetTarget(follow);
    go->AddComponent<MildredMovementController>();
  } else {
    // Both results are held as the base type, so the wander and flee settings below are written
    // once for animals and mice alike.
    AnimalDecorationController* animal = data.kind == "mouse" ? go->AddComponent<MouseDecorationController>()
                                                              : go->AddComponent<AnimalDecorationController>();
    animal->wanderInterval = {data.wanderIntervalMin, data.wanderIntervalMax};
    animal->wanderDistance = data.wanderDistance;
    animal->enableFlee = data.enableFlee;
    animal->fleeRadius = data.fleeRadius;
    animal->fleeDistance = data.fleeDistance;
    if (auto* mouse = dynamic_cast<MouseDecorationController*>(animal))
      mouse->eatInterval = {data.eatIntervalMin, data.eatIntervalMax};
  }
}

}  // namespace

engine::GameObject* AmbientCreatures::Build(const AmbientCreatureData& data, engine::GameObject* parent,
                                            engine::Vec2 position, engine::GameObject* follow) {
  auto* go = engine::GameObject::Create(data.name.empty() ? "Creature" : data.name, parent);
  // The state a new object starts with is remembered instead of assumed, so the last step puts
  // back just that.
  const bool wasActive = go->activeSelf();
  go->SetActive(false);  // wake once everything is in place
  go->setPosition(position);
  Assemble(data, go, follow);
  go->SetActive(wasActive);
  return go;
}

const engine::Prefab* AmbientCreatures::Template(const AmbientCreatureData& data) {
  // A pooled object is built with no follow target, so followers get no template. Callers must be
  // ready for null here.
  if (data.kind == "follower") return nullptr;
  engine::Runtime& rt = engine::Runtime::Current();
  const std::string key = "Ambient/" + data.name;
  // Later calls end here and reuse the registered template. Changed asset data still reaches newly
  // built objects, because the builder loads the asset each time it runs.
  if (const engine::Prefab* p = rt.GetPrefab(key)) return p;
  // Looked up again on every build: the content may have been reloaded since.
  return &rt.RegisterPrefab(key, [assetPath = data.path, assetName = data.name]() -> engine::GameObject* {
    const auto* asset = engine::ContentDatabase::LoadOne<AmbientCreatureData>(assetPath);
    if (!asset) return nullptr;
    auto* go = engine::GameObject::Create(assetName.empty() ? "Creature" : assetName);
    // Has to come before Assemble, so that no component wakes while its settings are half written.
    go->SetActive(false);
    Assemble(*asset, go, nullptr);
    return go;
  });
}

engine::GameObject* AmbientCreatures::Spawn(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                                            engine::GameObject* follow) {
  // The folder prefix is added here, so callers pass the bare name: "Chicken" looks up
  // "Ambient/Chicken".
  const auto* data = engine::ContentDatabase::LoadOne<AmbientCreatureData>("Ambient/" + name);
  if (!data) {
    engine::Log::Warning("No ambient creature \"{}\" in content/Ambient; nothing placed.", name);
    return nullptr;
  }
  return Build(*data, parent, position, follow);
}

engine::GameObject* AmbientCreatures::SpawnMildred(engine::GameObject* map, engine::GameObject* heroObject) {
  // The hero pointer is used twice: for the starting place, 1.5 units to his left, and below as
  // the target to follow. Null is accepted for both.
  engine::Vec2 at = heroObject ? heroObject->position() + engine::Vec2{-1.5f, 0} : engine::Vec2{};
  engine::GameObject* mildred = Spawn("Mildred", map, at, heroObject);
  // Spawn returns null when the asset is missing, and that null is passed on to the caller.
  if (mildred) {
    mildred->setName("Mildred");
    mildred->SetActive(false);
  }
  return mildred;
}

}  // namespace Dunmarrow::NPC
