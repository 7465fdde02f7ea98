#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "world/skills/MilestoneBonus.h"

namespace engine {
class Sprite;
}

namespace Dunmarrow::Skills {

// A trainable activity (content type "Skill", folder "Skills"), identified by its asset name in
// the save. Leaving level L takes xpForFirstLevel x L^xpLevelMultiplier experience; each level
// makes the skill's tasks faster by taskSpeedPerLevel.
//   { "type": "Skill", "skillName": "Mining", "skillIcon": "Skills/Icons:mining",
//     "xpForFirstLevel": 10, "xpLevelMultiplier": 1.5, "taskSpeedPerLevel": 0.01,
//     "milestones": [ { "levelRequirement": 5, "bonusID": "mining_instant", "type": "InstantTask",
//                       "chance": 0.05 } ] }
class Skill : public engine::Asset {
 public:
  std::string skillName;
  // "<sheet>:<sprite>"; empty for none.
  std::string skillIcon;
  float xpForFirstLevel = 10;
  float xpLevelMultiplier = 1.5f;
  float taskSpeedPerLevel = 0.01f;
  // In display order.
  std::vector<MilestoneBonus> milestones;

  // The experience that leaves `level` (single precision, as the window shows it).
  float XpToLeaveLevel(int level) const;
  const engine::Sprite* IconSprite() const;
  // The first milestone with this id, or null.
  const MilestoneBonus* FindMilestone(const std::string& bonusID) const;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Skills
