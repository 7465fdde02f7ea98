/*
 * Reads a skill from JSON and answers for its experience curve, icon and milestones.
 * SkillController feeds levels into the curve and turns saved ids back into milestones through
 * FindMilestone.
 */
#include "world/skills/Skill.h"

#include <cmath>

#include "engine/draw/Sprites.h"
#include "world/skills/SkillJson.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Skills {

// With the defaults, level 1 needs 10 and level 4 needs 10 x 4^1.5 = 80.
float Skill::XpToLeaveLevel(int level) const {
  return xpForFirstLevel * std::pow(static_cast<float>(level), xpLevelMultiplier);
}

const engine::Sprite* Skill::IconSprite() const {
  return skillIcon.empty() ? nullptr : engine::Sprites::Get(skillIcon);
}

// The pointer reaches into the milestones vector, so a later Load invalidates it.
const MilestoneBonus* Skill::FindMilestone(const std::string& bonusID) const {
  for (const MilestoneBonus& m : milestones)
    if (m.bonusID == bonusID) return &m;
  return nullptr;
}

bool Skill::Load(const nlohmann::json& j, std::string& error) {
  if (!SkillJson::Text(j, "skillName", skillName, error)) return false;
  if (!SkillJson::Text(j, "skillIcon", skillIcon, error)) return false;
  if (!SkillJson::Float(j, "xpForFirstLevel", xpForFirstLevel, error)) return false;
  if (!SkillJson::Float(j, "xpLevelMultiplier", xpLevelMultiplier, error)) return false;
  if (!SkillJson::Float(j, "taskSpeedPerLevel", taskSpeedPerLevel, error)) return false;
  // Unlike the fields above, a missing list empties the old one.
  milestones.clear();
  auto it = engine::JsonFields::Lookup(j, "milestones");
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = "the field \"milestones\" must be a list";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    MilestoneBonus m;
    if (!m.Load((*it)[i], error)) {
      // Positions count from 1: a failure in the second entry starts with "milestone 2: ".
      error = "milestone " + std::to_string(i + 1) + ": " + error;
      milestones.clear();
      return false;
    }
    milestones.push_back(std::move(m));
  }
  return true;
}

}  // namespace Dunmarrow::Skills
