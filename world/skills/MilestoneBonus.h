#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/content/AssetRef.h"
#include "world/skills/MilestoneType.h"
#include "world/skills/WispSpawnConfig.h"

namespace Dunmarrow::Upgrades {
class StatUpgrade;
}

namespace Dunmarrow::Skills {

// One permanent bonus a skill unlocks at a level. The save knows it by `bonusID`.
class MilestoneBonus {
 public:
  int32_t levelRequirement = 0;
  // When not blank it replaces the generated description.
  std::string bonusDescription;
  std::string bonusID;
  MilestoneType type = MilestoneType::InstantTask;
  // SpawnWisp: the skills and kind of the summoned Wisps (none: the caller's skill, kind All).
  std::optional<WispSpawnConfig> wispSpawnConfig;
  float wispDuration = 10;
  // Per occasion; the stacking kinds (DoubleResources, DoubleXP) may go above 1.
  float chance = 1;
  // StatIncrease: the stat, and whether statAmount is a fraction (0.1 = 10 %) or flat.
  engine::AssetRef<Upgrades::StatUpgrade> statUpgrade;
  bool percentBonus = false;
  float statAmount = 0;

  std::string GetDescription(const std::string& skillName) const;

  // Reads one entry of a skill's "milestones" list.
  bool Load(const nlohmann::json& j, std::string& error);

  // "InstantTask" .. "SpawnWisp"; false for a value outside the enumeration.
  static bool ParseType(const nlohmann::json& v, MilestoneType& out);
  static const char* TypeName(MilestoneType type);
  // True for an empty text or one of only spaces, tabs and line breaks.
  static bool IsBlank(const std::string& text);
};

}  // namespace Dunmarrow::Skills
