#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"

namespace Dunmarrow::Upgrades {
class Resource;
}
namespace Dunmarrow::Enemies {
class EnemyData;
}

namespace Dunmarrow::Quests {

// A quest definition (content type "QuestData", folder "Quests"): who gives it, what must be
// done first, its goals and what handing it in pays. Content that a quest unlocks names it as
// "requiredQuest"; the save keys its record by questId, not by the asset name.
//   {"type": "QuestData", "questId": "Good Boy", "questName": "Good Boy", "npcId": "Barkley1",
//    "requirements": [{"type": "TasksCompleted", "amount": 10}], "maxDistanceIncrease": 50}
class QuestData : public engine::Asset {
 public:
  enum class RequirementType : int32_t {
    Resource = 0,
    Kill = 1,
    DistanceRun = 2,
    DistanceTravel = 3,
    BuffCast = 4,
    Instant = 5,
    Meet = 6,
    CriticalStrike = 7,
    ResourcesGathered = 8,
    TasksCompleted = 9,
    CauldronMix = 10,
  };

  struct Requirement {
    RequirementType type = RequirementType::Resource;
    engine::AssetRef<Upgrades::Resource> resource;
    int32_t amount = 1;
    std::vector<engine::AssetRef<Enemies::EnemyData>> enemies;  // empty: any enemy
    std::string killName;
    std::string killIcon;  // sprite id; shown nowhere
    std::string meetNpcId;
    // Buff recipes by asset name; the buff code owns the recipe type. Empty: any cast.
    std::vector<std::string> buffs;
    bool includeAutoCasts = true;
    std::string buffCastName;
    std::string buffCastIcon;  // sprite id; shown nowhere
  };

  struct Reward {
    engine::AssetRef<Upgrades::Resource> resource;
    int32_t amount = 0;
  };

  std::string questId;
  std::string questName;
  std::string description;
  std::string rewardDescription;
  std::string npcId;  // empty: no townsperson gate
  bool autoPin = false;
  bool useN0ForPinnedNumbers = false;
  std::vector<engine::AssetRef<QuestData>> requiredQuests;
  std::vector<Requirement> requirements;
  std::vector<Reward> rewards;
  int32_t unlockBuffSlots = 0;
  int32_t unlockAutoBuffSlots = 0;
  float maxDistanceIncrease = 0;
  float disciplePercentReward = 0;
  bool unlocksBuff = false;
  bool upgradesBuff = false;

  bool HasRequirement(RequirementType type) const;

  // "Resource", "Kill", ... as content writes them; nullopt for an unknown name.
  static std::optional<RequirementType> ParseType(std::string_view name);
  static const char* TypeName(RequirementType type);

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Quests
