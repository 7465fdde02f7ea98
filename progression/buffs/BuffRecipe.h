#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "world/skills/WispSpawnConfig.h"
#include "progression/buffs/BuffDurationType.h"
#include "progression/buffs/BuffUpgrade.h"
#include "world/quests/QuestData.h"
#include "world/services/BuffEffect.h"

namespace engine {
class Sprite;
}

namespace Dunmarrow::Buffs {

using BuffEffect = Services::BuffEffect;
using BuffEffectType = Services::BuffEffectType;

// One buff the player can cast from a slot (content type "BuffRecipe", folder "Buffs"),
// identified by its asset name. It keeps no state: every value is worked out on each call from
// the completed upgrade quests and the cauldron's card of this recipe.
//   { "type": "BuffRecipe", "title": "Wisp Tasks", "buffIcon": "buffs:wisp_tasks",
//     "durationType": "Time", "baseDuration": 30, "baseCooldown": 90, "baseWispCount": 1,
//     "wispConfig": { "wispType": "TaskOnly" },
//     "baseEffects": [ { "type": "TaskSpeedPercent", "value": 10 } ],
//     "upgrades": [ { "quest": "...", "durationDelta": 10, "wispCountDelta": 1 } ] }
class BuffRecipe : public engine::Asset {
 public:
  // The cauldron's power as it applies to this recipe; {1, 0, 1} is unpowered.
  struct BuffPower {
    float durationMultiplier = 1;
    float distanceFractionAdd = 0;
    float effectValueMultiplier = 1;
  };

  std::string title;
  std::string description;
  // "<sheet>:<sprite>"; empty for none.
  std::string buffIcon;
  BuffDurationType durationType = BuffDurationType::Time;
  float baseDuration = 30;
  float baseCooldown = 60;
  int32_t baseWispCount = 0;
  // No Wisps are summoned without one.
  std::optional<WispSpawnConfig> wispConfig;
  engine::AssetRef<Quests::QuestData> requiredQuest;
  std::vector<BuffEffect> baseEffects;
  std::vector<BuffUpgrade> upgrades;

  bool IsDistance() const { return durationType == BuffDurationType::DistancePercent; }
  const engine::Sprite* IconSprite() const;

  std::string GetDisplayName() const;
  BuffPower ComputePowerPolicy() const;
  // One entry per effect type, in the order the types first appear, scaled by the power
  // (reap-distance effects unscaled).
  std::vector<BuffEffect> GetAggregatedEffects() const;
  // Seconds for a time recipe; a fraction 0..1 of the longest run for a distance recipe.
  float GetDuration() const;
  float GetCooldown() const;
  int GetWispCount() const;
  std::vector<std::string> GetDescriptionLines() const;
  // The text of one effect; empty for an unknown type.
  static std::string DescribeEffect(const BuffEffect& eff);

  // Whether the upgrade's quest is set and the quest manager reports it completed.
  static bool UpgradeCompleted(const BuffUpgrade& upgrade);
  // Whether the recipe may be cast and listed: no required quest, or that quest completed.
  bool Unlocked() const;

  bool Load(const nlohmann::json& j, std::string& error) override;

  // Reads one effect: {"type": name or number, "value": number}.
  static bool ReadEffect(const nlohmann::json& j, BuffEffect& out, std::string& error);
  static bool ReadEffects(const nlohmann::json& j, const char* key, std::vector<BuffEffect>& out, std::string& error);
  // x rounded up to a whole number, where x is meant as a decimal the float only comes near:
  // 30.000001 (from 0.3f x 100) is 30, not 31.
  static long long CeilIntended(double x);
};

}  // namespace Dunmarrow::Buffs
