#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "world/skills/WispType.h"

namespace Dunmarrow {

namespace Skills {
class Skill;
}

// Which skills and which kind the Wisps of a summons get; held by skill milestones and buff
// recipes. In content: { "capableSkills": ["Mining"], "wispType": "TaskOnly" } (a kind may
// also be written as its number).
struct WispSpawnConfig {
  std::vector<engine::AssetRef<Skills::Skill>> capableSkills;
  Hero::WispType wispType = Hero::WispType::All;

  // The capable skills that resolve, in order.
  std::vector<const Skills::Skill*> CapableSkills() const;

  bool Load(const nlohmann::json& j, std::string& error);
};

}  // namespace Dunmarrow
