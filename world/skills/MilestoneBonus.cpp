/*
 * Turns one milestone's JSON into fields and those fields into the sentence shown to the player.
 * Load runs ParseType and the SkillJson readers over an entry and stops at the first bad field,
 * with its message in error. GetDescription prefers the written text and otherwise builds a
 * sentence by type, asking the upgrade controller for the Wisp lifetime bonus at that moment. No
 * roll or unlock happens here; SkillController reads the same fields for that.
 */
#include "world/skills/MilestoneBonus.h"

#include <cctype>

#include "engine/core/NumberFormat.h"
#include "world/skills/Skill.h"
#include "world/skills/SkillJson.h"
#include "world/services/IStatUpgradeController.h"
#include "world/services/StatUpgrade.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Skills {

namespace {

// Indexed by the numeric value of MilestoneType, so the order must match the enumeration. A new
// type needs its name at its own position, and the 6 in TypeName and ParseType raised with it.
constexpr const char* kTypeNames[] = {"InstantTask", "InstantKill", "DoubleResources",
                                      "DoubleXP",    "StatIncrease", "SpawnWisp"};
constexpr const char* kWispLifetime = "Wisp Lifetime";

std::string Lower(std::string s) {
  // The cast matters: tolower has undefined behavior for a negative char other than EOF, which
  // bytes above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

float WispLifetimeBonus() {
  const Services::IStatUpgradeController& upgrades = Services::IStatUpgradeController::Get();
  const Upgrades::StatUpgrade* lifetime = upgrades.FindUpgrade(kWispLifetime);
  return lifetime ? upgrades.GetTotalValue(lifetime) : 0;
}

// Who the summoned Wisp works for: its only named skill, "various" for several, else the caller's.
std::string WispWorkName(const std::optional<WispSpawnConfig>& config, const std::string& skillName) {
  if (!config) return skillName;
  const auto skills = config->CapableSkills();
  if (skills.size() > 1) return "various";
  // A single skill with a blank name falls through to the caller's name, so the sentence has no
  // gap there.
  if (skills.size() == 1 && !MilestoneBonus::IsBlank(skills[0]->skillName)) return skills[0]->skillName;
  return skillName;
}

}  // namespace

bool MilestoneBonus::IsBlank(const std::string& text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

const char* MilestoneBonus::TypeName(MilestoneType type) {
  // The range check covers numbers cast into the enumeration from outside; they give an empty text
  // instead of reading past the table.
  const int i = static_cast<int>(type);
  return i >= 0 && i < 6 ? kTypeNames[i] : "";
}

// Accepts an exact, case-sensitive name or its number: "DoubleXP" and 3 both give DoubleXP, while
// "doublexp", 6 and 3.0 are refused. On false, out keeps its value.
bool MilestoneBonus::ParseType(const nlohmann::json& v, MilestoneType& out) {
  if (v.is_string()) {
    const std::string name = v.get<std::string>();
    for (int i = 0; i < 6; ++i)
      if (name == kTypeNames[i]) {
        out = static_cast<MilestoneType>(i);
        return true;
      }
    return false;
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < 0 || i >= 6) return false;
    out = static_cast<MilestoneType>(i);
    return true;
  }
  return false;
}

std::string MilestoneBonus::GetDescription(const std::string& skillName) const {
  if (!IsBlank(bonusDescription)) return bonusDescription;
  using engine::NumberFormat;
  // Chances are stored as fractions: 0.05 becomes 5 in the text.
  const float percent = chance * 100.0f;
  switch (type) {
    case MilestoneType::InstantTask: {
      const std::string tasks = IsBlank(skillName) ? "tasks" : Lower(skillName) + " tasks";
      return NumberFormat::Format("Provides a {0:0.#}% chance to instantly complete {1}.", percent, tasks);
    }
    case MilestoneType::InstantKill:
      return NumberFormat::Format("Provides a {0:0.#}% chance to instantly kill enemies.", percent);
    case MilestoneType::DoubleResources:
      return NumberFormat::Format("Provides a {0:0.#}% chance to double resources gained.", percent);
    case MilestoneType::DoubleXP:
      return NumberFormat::Format("Provides a {0:0.#}% chance to gain double XP.", percent);
    case MilestoneType::StatIncrease: {
      const Upgrades::StatUpgrade* stat = statUpgrade.get();
      std::string text = "Increases " + (stat ? stat->name : std::string("stat"));
      // An amount of 0 leaves out the "by" part. With percentBonus 0.1 reads as 10%, without it
      // 0.1 stays 0.1.
      if (statAmount != 0)
        text += percentBonus ? NumberFormat::Format(" by {0:0.#}%", statAmount * 100.0f)
                             : NumberFormat::Format(" by {0:0.#}", statAmount);
      return text + ".";
    }
    case MilestoneType::SpawnWisp:
      // The lifetime bonus is added here only for display: a base of 10 with a bonus of 5 reads as
      // 15 seconds. SummonMilestoneWisps passes the base alone and asks for the upgrade by flag.
      return NumberFormat::Format(
          "Provides a {0:0.#}% chance to summon an Wisp that performs {1} tasks for {2:0.#} seconds.", percent,
          WispWorkName(wispSpawnConfig, skillName), wispDuration + WispLifetimeBonus());
  }
  return {};
}

bool MilestoneBonus::Load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a milestone must be an object";
    return false;
  }
  if (!SkillJson::Int(j, "levelRequirement", levelRequirement, error)) return false;
  if (!SkillJson::Text(j, "bonusDescription", bonusDescription, error)) return false;
  if (!SkillJson::Text(j, "bonusID", bonusID, error)) return false;
  // A missing or null type keeps the present value, InstantTask on a new object.
  if (auto it = engine::JsonFields::Lookup(j, "type"); it != j.end() && !it->is_null() && !ParseType(*it, type)) {
    error = "the field \"type\" must be InstantTask, InstantKill, DoubleResources, DoubleXP, StatIncrease or SpawnWisp";
    return false;
  }
  if (auto it = engine::JsonFields::Lookup(j, "wispSpawnConfig"); it != j.end() && !it->is_null()) {
    // Read into a local first, so a failed config leaves wispSpawnConfig as it was. Fields read
    // before the failure do stay changed; Skill::Load discards the whole object then.
    WispSpawnConfig config;
    if (!config.Load(*it, error)) return false;
    wispSpawnConfig = std::move(config);
  }
  if (!SkillJson::Float(j, "wispDuration", wispDuration, error)) return false;
  if (!SkillJson::Float(j, "chance", chance, error)) return false;
  if (!engine::ReadAssetRef(j, "statUpgrade", statUpgrade, error)) return false;
  if (!SkillJson::Bool(j, "percentBonus", percentBonus, error)) return false;
  if (!SkillJson::Float(j, "statAmount", statAmount, error)) return false;
  return true;
}

}  // namespace Dunmarrow::Skills
