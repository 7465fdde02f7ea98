#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"

namespace Dunmarrow::Skills {

class Skill;

// What the scene's skill controller and the skills window are given: the skills in display
// order and the skill of fighting. Content type "SkillControllerSettings":
//   { "type": "SkillControllerSettings", "skills": ["Woodcutting", "Mining"], "combatSkill": "Combat" }
class SkillControllerSettings : public engine::Asset {
 public:
  std::vector<engine::AssetRef<Skill>> skills;
  engine::AssetRef<Skill> combatSkill;

  // The content's asset "SkillController", or null.
  static const SkillControllerSettings* FromContent();

  // The listed skills that resolve, in order.
  std::vector<const Skill*> Skills() const;
  // Every name given here that names no skill.
  std::vector<std::string> Unresolved() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Skills
