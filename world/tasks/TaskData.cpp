/*
 * Holds the loading and lookups for one kind of task. Load fills the record from its JSON asset,
 * GetWeight turns a world x into a spawn weight, and TaskPrefab resolves the stored template name
 * through the current Runtime, registering the templates when the name is unknown there.
 */
#include "world/tasks/TaskData.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "world/skills/Skill.h"
#include "world/tasks/TaskTemplates.h"

#include "engine/content/JsonFields.h"

namespace Dunmarrow::Tasks {

namespace {

using nlohmann::json;
using engine::JsonFields::ReadBool;
using engine::JsonFields::ReadInt;
using engine::JsonFields::ReadNumber;
using engine::JsonFields::ReadText;
using engine::JsonFields::ReadTextList;






}  // namespace

TaskData::TaskData() = default;
TaskData::~TaskData() = default;

// Both bounds are inclusive, and a negative weight counts as zero. With weight 2, minX 10 and maxX
// 50, x = 5 gives 0, x = 10 and x = 50 give 2, and x = 60 gives 0.2.
float TaskData::GetWeight(float worldX) const {
  if (worldX < minX) return 0.0f;
  float w = std::max(weight, 0.0f);
  if (worldX > maxX) w *= 0.1f;
  return w;
}

const engine::Prefab* TaskData::TaskPrefab() const {
  if (taskPrefab.empty()) return nullptr;
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* p = rt.GetPrefab(taskPrefab)) return p;
  // Templates are registered per world; a new world registers them on first use.
  TaskTemplates::RegisterAll();
  // Still null when no usable template carries the name. That failure is not remembered, so the
  // next call registers everything again.
  return rt.GetPrefab(taskPrefab);
}

bool TaskData::Load(const json& j, std::string& error) {
  engine::JsonFields::Elsewhere(j, "template");  // read by TaskTemplates
  // The chain stops at the first reader that returns false, so fields read before it may already
  // hold new values when Load fails.
  return ReadText(j, "taskName", taskName, error) && ReadInt(j, "taskID", taskID, error) &&
         ReadText(j, "taskIcon", taskIcon, error) &&
         engine::ReadAssetRef(j, "associatedSkill", associatedSkill, error) &&
         ReadNumber(j, "xpForCompletion", xpForCompletion, error) && ReadNumber(j, "minX", minX, error) &&
         ReadNumber(j, "maxX", maxX, error) && engine::ReadAssetRef(j, "requiredQuest", requiredQuest, error) &&
         ReadNumber(j, "taskDuration", taskDuration, error) && ReadNumber(j, "sfxInterval", sfxInterval, error) &&
         ReadText(j, "taskPrefab", taskPrefab, error) && ReadNumber(j, "weight", weight, error) &&
         ReadTextList(j, "spawnTerrains", spawnTerrains, error) &&
         Upgrades::ResourceDrop::ReadList(j, "resourceDrops", resourceDrops, error) &&
         Upgrades::ResourceDrop::ReadChances(j, "additionalLootChances", additionalLootChances, error) &&
         ReadBool(j, "resetProgressOnInterrupt", resetProgressOnInterrupt, error);
}

}  // namespace Dunmarrow::Tasks
