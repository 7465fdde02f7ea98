#pragma once
#include <string>

#include "engine/content/Asset.h"

namespace engine {
struct Prefab;
}

namespace Dunmarrow::Hero {

// The hero asset (content type "HeroStats", folder "Hero"): how far he sees and what he shoots.
class HeroStats : public engine::Asset {
 public:
  float visionRange = 5.0f;
  std::string projectilePrefab;  // name of the shot's object template; empty: no shots

  // The registered shot template, or nullptr.
  const engine::Prefab* ProjectilePrefab() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Hero
