/*
 * Resolves the configured skill names for SkillController::Create, which logs what Unresolved
 * reports and takes the rest from Skills.
 */
#include "world/skills/SkillControllerSettings.h"

#include "engine/content/ContentDatabase.h"
#include "world/skills/Skill.h"

namespace Dunmarrow::Skills {

const SkillControllerSettings* SkillControllerSettings::FromContent() {
  return engine::ContentDatabase::FindByName<SkillControllerSettings>("SkillController");
}

// Repeated skills are kept; LoadProgress skips the repeats.
std::vector<const Skill*> SkillControllerSettings::Skills() const {
  std::vector<const Skill*> out;
  for (const auto& ref : skills)
    if (const Skill* s = ref.get()) out.push_back(s);
  return out;
}

std::vector<std::string> SkillControllerSettings::Unresolved() const {
  std::vector<std::string> out;
  for (const auto& ref : skills)
    if (!ref.get()) out.push_back("skills: " + ref.name());
  // An empty combatSkill is a valid choice and is not reported; only a given name that fails to
  // resolve is, as "combatSkill: " plus the name.
  if (!combatSkill.empty() && !combatSkill.get()) out.push_back("combatSkill: " + combatSkill.name());
  return out;
}

bool SkillControllerSettings::Load(const nlohmann::json& j, std::string& error) {
  if (!engine::ReadAssetRefList(j, "skills", skills, error)) return false;
  return engine::ReadAssetRef(j, "combatSkill", combatSkill, error);
}

}  // namespace Dunmarrow::Skills
