/*
 * Reads skillName from JSON, falling back to the asset name when the field is missing or null and
 * failing with an error when it isn't a text.
 */
#include "hero/skills/Skill.h"

namespace Dunmarrow::Skills {

bool Skill::Load(const nlohmann::json& j, std::string& error) {
  auto it = j.find("skillName");
  if (it != j.end() && !it->is_null()) {
    if (!it->is_string()) {
      error = "the field \"skillName\" must be a text";
      return false;
    }
    skillName = it->get<std::string>();
  } else {
    skillName = name;
  }
  return true;
}

}  // namespace Dunmarrow::Skills
