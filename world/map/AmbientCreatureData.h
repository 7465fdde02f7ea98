#pragma once
#include <string>

#include "engine/content/Asset.h"
#include "engine/core/Math.h"

namespace Dunmarrow::NPC {

// Content asset "AmbientCreatureData" (folder "Ambient"): one decorative creature and how it
// moves. kind "animal" wanders (and flees with "enableFlee"), "mouse" also stops to eat,
// "follower" follows the hero (Mildred). AmbientCreatures builds them.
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
};

}  // namespace Dunmarrow::NPC
