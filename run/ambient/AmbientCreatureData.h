#pragma once
#include <string>

#include "engine/content/Asset.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
struct Prefab;
}

namespace Dunmarrow::NPC {

// Content asset "AmbientCreatureData" (folder "Ambient"): one decorative creature and how it
// moves. kind "animal" wanders (and flees with "enableFlee"), "mouse" also stops to eat,
// "follower" follows the hero (Mildred).
class AmbientCreatureData : public engine::Asset {
 public:
  std::string kind = "animal";
  std::string controller;  // AnimatorController path, e.g. "Animations/Chicken"
  std::string sprite;      // picture before the animator starts
  float wanderIntervalMin = 1, wanderIntervalMax = 3;
  float wanderDistance = 1;
  bool enableFlee = false;
  float fleeRadius = 2;
  float fleeDistance = 3;
  float maxSpeed = 1;
  float eatIntervalMin = 5, eatIntervalMax = 10;

  bool Load(const nlohmann::json& j, std::string& error) override;

  // A creature object at `position` under `parent`. A follower follows `follow` (the hero's
  // object) when given.
  engine::GameObject* Build(engine::GameObject* parent, engine::Vec2 position,
                            engine::GameObject* follow = nullptr) const;
  // The pooled template of this creature, registered with the current world on first use
  // under "Ambient/<name>"; it builds the creature inactive (pools activate it). Not for
  // followers, which need someone to follow.
  const engine::Prefab* Template() const;
  // Builds the creature of the asset "Ambient/<name>"; nullptr (logged) when there is none.
  static engine::GameObject* Spawn(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                                   engine::GameObject* follow = nullptr);
  // Mildred, hidden, under the run map: the run loop shows her once her quest is done.
  static engine::GameObject* SpawnMildred(engine::GameObject* map, engine::GameObject* heroObject);
};

}  // namespace Dunmarrow::NPC
