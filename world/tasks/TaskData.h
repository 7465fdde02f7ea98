#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "world/resources/ResourceDrop.h"
#include "world/tasks/IWeighted.h"

namespace engine {
struct Prefab;
}  // namespace engine
namespace Dunmarrow::Skills {
class Skill;
}

namespace Dunmarrow::Tasks {

// One kind of task (content type "TaskData", folder "Tasks"): its drops, duration, skill,
// spawn weight by distance and the object template the map generator places.
class TaskData : public engine::Asset, public IWeighted {
 public:
  // Lifetime statistics live in the save; nothing writes this record.
  struct Persistent {
    int32_t totalTimesCompleted = 0;
    float timeSpent = 0;
    float experienceGained = 0;
  };

  TaskData();
  ~TaskData() override;

  std::string taskName;
  int32_t taskID = 0;
  std::string taskIcon;  // sprite id "<sheet>:<sprite>", may be empty
  engine::AssetRef<Skills::Skill> associatedSkill;
  float xpForCompletion = 0;
  float minX = 0;
  float maxX = std::numeric_limits<float>::infinity();
  engine::AssetRef<Quests::QuestData> requiredQuest;
  float taskDuration = 0;
  float sfxInterval = 0;  // authored cadence of work sounds; nothing reads it yet
  std::string taskPrefab;  // name of the object template (engine::Runtime::RegisterPrefab)
  float weight = 1;
  std::vector<std::string> spawnTerrains;  // names of the terrain layers the kind may stand on
  std::vector<Upgrades::ResourceDrop> resourceDrops;
  std::vector<float> additionalLootChances;
  bool resetProgressOnInterrupt = false;
  Persistent persistent;

  // 0 below minX; otherwise max(weight, 0), a tenth of it beyond maxX.
  float GetWeight(float worldX) const override;

  // The registered object template, or nullptr when none has that name.
  const engine::Prefab* TaskPrefab() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace Dunmarrow::Tasks
