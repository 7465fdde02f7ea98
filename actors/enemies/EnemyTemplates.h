#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Dunmarrow::Enemies {

class EnemyData;

// The object templates of the enemy types and of their shots, built in code from the
// "template" block of each enemy asset and registered under its prefab and projectilePrefab:
//   "template": {"sprite": "slime:idle_0", "controller": "Animations/Slime", "deathSfx": "None",
//                "fourDirectional": false, "invertXFlip": true, "label": [0, 1.3], "bar": [0, 1.0],
//                "origin": [-0.3, 0.4],
//                "projectile": {"sprite": "effects:arrow", "speed": 6, "hitSfx": "SkeletonArcher"},
//                "variants": ["slime", "slime_teal"], "weightedVariants": [{"asset": "slime_gold", "weight": 0.05}],
//                "regularSectionWeight": 1}
// Variants are sheets drawn with the sprite names of the template's own sheet (the sheet of
// "sprite"); naming any of them makes every spawn pick one, the own sheet among them if listed.
// "hitSfx" names the hit sound: "Slime", "Sword", "SkeletonArcher" or "SkeletonMage" (none: silent).
// Enemy art faces left, so the templates mirror when facing right (invertXFlip).
class EnemyTemplates {
 public:
  struct Settings {
    std::string sprite;
    std::string controller;  // content path of an AnimatorController; empty: no animator
    std::string deathSfx = "None";
    bool fourDirectional = false;
    bool invertXFlip = true;
    engine::Vec2 label{0, 1.3f};
    engine::Vec2 bar{0, 1.0f};
    engine::Vec2 origin{0, 0.4f};
    std::string projectileSprite;
    float projectileSpeed = 6;
    std::string projectileHitSfx;
    std::vector<std::string> variants;
    std::vector<std::pair<std::string, float>> weightedVariants;
    float regularSectionWeight = 1;
  };

  static bool Parse(const nlohmann::json& block, Settings& out, std::string& error);
  // Registers every enemy type's templates with the current world (again after a new world
  // starts); a broken block is logged with its file and skipped.
  static void RegisterAll();
  // One enemy object, inactive (pools activate it).
  static engine::GameObject* Build(const EnemyData& data, const Settings& s, const std::string& name);
  static engine::GameObject* BuildProjectile(const Settings& s, const std::string& name);
};

}  // namespace Dunmarrow::Enemies
