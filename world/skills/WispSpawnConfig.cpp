/*
 * Turns a content object into the skills and the kind given to summoned Wisps. Load fills both
 * fields or fails with a message, and CapableSkills later resolves the stored references, dropping
 * those that give no skill.
 */
#include "world/skills/WispSpawnConfig.h"

#include "world/skills/Skill.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow {

namespace {
// Indexed by the value of WispType, so the order must match the enum: "TaskOnly" is found at index
// 2 and cast to kind 2.
constexpr const char* kTypeNames[] = {"Combat", "All", "TaskOnly", "Selective"};
}

std::vector<const Skills::Skill*> WispSpawnConfig::CapableSkills() const {
  std::vector<const Skills::Skill*> out;
  out.reserve(capableSkills.size());
  for (const auto& ref : capableSkills)
    if (const Skills::Skill* s = ref.get()) out.push_back(s);
  return out;
}

bool WispSpawnConfig::Load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a Wisp summons must be an object with \"capableSkills\" and \"wispType\"";
    return false;
  }
  if (!engine::ReadAssetRefList(j, "capableSkills", capableSkills, error)) return false;
  auto it = engine::JsonFields::Lookup(j, "wispType");
  // A missing or null kind is accepted and keeps the current value.
  if (it == j.end() || it->is_null()) return true;
  if (it->is_string()) {
    const std::string name = it->get<std::string>();
    for (int i = 0; i < 4; ++i)
      if (name == kTypeNames[i]) {
        wispType = static_cast<Hero::WispType>(i);
        return true;
      }
  } else if (it->is_number_integer()) {
    const int64_t v = it->get<int64_t>();
    if (v >= 0 && v < 4) {
      wispType = static_cast<Hero::WispType>(v);
      return true;
    }
  }
  error = "the field \"wispType\" must be Combat, All, TaskOnly or Selective";
  return false;
}

}  // namespace Dunmarrow
