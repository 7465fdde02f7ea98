/*
 * Turns a creature description from JSON into game objects. Load fills and checks the fields, and
 * Assemble then adds the matching components to an object that must still be inactive. Build uses
 * it for a creature placed directly, and Template for a builder that pools can call later. Spawn
 * and SpawnMildred find an asset by name and go through Build. The kind string decides the
 * controller, so a new kind needs changes in Load, Assemble and perhaps Template.
 */
#include "world/props/AnimatorStartOffset.h"
#include "run/ambient/AmbientCreatureData.h"

#include <cmath>
#include <utility>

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
#include "engine/content/JsonFields.h"

namespace Dunmarrow::NPC {

namespace {
// A missing key counts as success and leaves lo and hi as they were, so the member defaults stay
// in force. Equal bounds such as [2, 2] pass and give a fixed interval, while [3, 1] is refused.
// The bounds are written before they are checked, so after a false result they may hold the
// refused values.
bool ReadRange(const nlohmann::json& j, const char* key, float& lo, float& hi, std::string& error) {
  if (!engine::JsonFields::Has(j, key)) return true;
  const auto& r = engine::JsonFields::At(j, key);
  if (!r.is_array() || r.size() != 2) {
    error = std::string("\"") + key + "\" must be [min, max]";
    return false;
  }
  lo = r.at(0).get<float>();
  hi = r.at(1).get<float>();
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo < 0 || hi < lo) {
    error = std::string("\"") + key + "\" must be two finite seconds, min <= max";
    return false;
  }
  return true;
}
}  // namespace

// Stops at the first problem, with the reason in error and the fields read so far already changed.
// The kind is checked first because Assemble treats whatever is neither follower nor mouse as a
// plain animal.
bool AmbientCreatureData::Load(const nlohmann::json& j, std::string& error) {
  kind = engine::JsonFields::Value(j, "kind", std::string("animal"));
  if (kind != "animal" && kind != "mouse" && kind != "follower") {
    error = "unknown kind \"" + kind + "\" (animal, mouse or follower)";
    return false;
  }
  controller = engine::JsonFields::Value(j, "controller", std::string());
  sprite = engine::JsonFields::Value(j, "sprite", std::string());
  wanderDistance = engine::JsonFields::Value(j, "wanderDistance", 1.0f);
  enableFlee = engine::JsonFields::Value(j, "enableFlee", false);
  fleeRadius = engine::JsonFields::Value(j, "fleeRadius", 2.0f);
  fleeDistance = engine::JsonFields::Value(j, "fleeDistance", 3.0f);
  maxSpeed = engine::JsonFields::Value(j, "maxSpeed", 1.0f);
  if (!ReadRange(j, "wanderInterval", wanderIntervalMin, wanderIntervalMax, error)) return false;
  if (!ReadRange(j, "eatInterval", eatIntervalMin, eatIntervalMax, error)) return false;
  // NaN would slip through a plain v < 0 test, since comparisons with it are false, so finiteness
  // is tested too. Zero is allowed: a wanderDistance of 0 keeps the animal on its spawn point.
  for (float v : {wanderDistance, fleeRadius, fleeDistance, maxSpeed})
    if (!std::isfinite(v) || v < 0) {
      error = "distances and speeds must be finite and not negative";
      return false;
    }
  return true;
}

namespace {

// Fills an inactive object with the creature's parts.
void Assemble(const AmbientCreatureData& data, engine::GameObject* go, engine::GameObject* follow) {
  auto* agent = go->AddComponent<engine::PathAgent>();
  agent->maxSpeed = data.maxSpeed;
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->setSortingLayer("Characters");
  if (!data.sprite.empty()) sr->setSprite(data.sprite);
  // The animator is optional. Its start offset component is added together with it, because it
  // needs an animator to point to.
  if (!data.controller.empty()) {
    auto* animator = go->AddComponent<engine::Animator>();
    animator->LoadController(data.controller);
    go->AddComponent<AnimatorStartOffset>()->animator = animator;
  }

  if (data.kind == "follower") {
    agent->endReachedDistance = 1.2f;  // sits a step behind him rather than on his feet
    auto* setter = go->AddComponent<engine::PathDestinationSetter>();
    // Without a target the follower is still complete, and a target can be set on its destination
    // setter later.
    if (follow) setter->SetTarget(follow);
    go->AddComponent<MildredMovementController>();
  } else {
    AnimalDecorationController* animal = data.kind == "mouse" ? go->AddComponent<MouseDecorationController>()
                                                              : go->AddComponent<AnimalDecorationController>();
    animal->wanderInterval = {data.wanderIntervalMin, data.wanderIntervalMax};
    animal->wanderDistance = data.wanderDistance;
    animal->enableFlee = data.enableFlee;
    animal->fleeRadius = data.fleeRadius;
    animal->fleeDistance = data.fleeDistance;
    // The eat interval belongs to the mouse alone, so the cast filters out plain animals, for
    // which it yields null.
    if (auto* mouse = dynamic_cast<MouseDecorationController*>(animal))
      mouse->eatInterval = {data.eatIntervalMin, data.eatIntervalMax};
  }
}

}  // namespace

// The position is set while the object is inactive, because the animal controller takes its spawn
// point from the object's position when it wakes. Activating first would anchor it at the wrong
// place.
engine::GameObject* AmbientCreatureData::Build(engine::GameObject* parent, engine::Vec2 position,
                                               engine::GameObject* follow) const {
  auto* go = engine::GameObject::Create(name.empty() ? "Creature" : name, parent);
  const bool wasActive = go->activeSelf();
  go->SetActive(false);  // wake once everything is in place
  go->setPosition(position);
  Assemble(*this, go, follow);
  go->SetActive(wasActive);
  return go;
}

const engine::Prefab* AmbientCreatureData::Template() const {
  if (kind == "follower") return nullptr;
  engine::Runtime& rt = engine::Runtime::Current();
  const std::string key = "Ambient/" + name;
  // The name is the whole key, so two assets sharing a name would share one template, the one
  // registered first.
  if (const engine::Prefab* p = rt.GetPrefab(key)) return p;
  // Looked up again on every build: the content may have been reloaded since.
  return &rt.RegisterPrefab(key, [assetPath = path, assetName = name]() -> engine::GameObject* {
    const auto* data = engine::ContentDatabase::LoadOne<AmbientCreatureData>(assetPath);
    if (!data) return nullptr;
    auto* go = engine::GameObject::Create(assetName.empty() ? "Creature" : assetName);
    go->SetActive(false);
    Assemble(*data, go, nullptr);
    return go;
  });
}

engine::GameObject* AmbientCreatureData::Spawn(const std::string& name, engine::GameObject* parent,
                                               engine::Vec2 position, engine::GameObject* follow) {
  const auto* data = engine::ContentDatabase::LoadOne<AmbientCreatureData>("Ambient/" + name);
  if (!data) {
    engine::Log::Warning("No ambient creature \"{}\" in content/Ambient; nothing placed.", name);
    return nullptr;
  }
  return data->Build(parent, position, follow);
}

// Places her 1.5 units to the left of the hero: a hero at (10, 4) puts her at (8.5, 4). Without a
// hero she lands at the origin with no one to follow.
engine::GameObject* AmbientCreatureData::SpawnMildred(engine::GameObject* map, engine::GameObject* heroObject) {
  engine::Vec2 at = heroObject ? heroObject->position() + engine::Vec2{-1.5f, 0} : engine::Vec2{};
  engine::GameObject* mildred = Spawn("Mildred", map, at, heroObject);
  if (mildred) {
    // Build names the object after the asset and leaves it active, so the fixed name and the
    // hidden state are applied afterwards.
    mildred->setName("Mildred");
    mildred->SetActive(false);
  }
  return mildred;
}

}  // namespace Dunmarrow::NPC
