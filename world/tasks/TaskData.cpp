#include "world/tasks/TaskData.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "hero/skills/Skill.h"
#include "world/tasks/TaskTemplates.h"

namespace Dunmarrow::Tasks {

namespace {

using nlohmann::json;

bool ReadNumber(const json& j, const char* key, float& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number()) {
    error = std::string("the field \"") + key + "\" must be a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ReadInt(const json& j, const char* key, int32_t& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
    error = std::string("the field \"") + key + "\" must be a whole number";
    return false;
  }
  out = static_cast<int32_t>(it->get<int64_t>());
  return true;
}

bool ReadText(const json& j, const char* key, std::string& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("the field \"") + key + "\" must be a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool ReadBool(const json& j, const char* key, bool& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_boolean()) {
    error = std::string("the field \"") + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool ReadTextList(const json& j, const char* key, std::vector<std::string>& out, std::string& error) {
  out.clear();
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array()) {
    error = std::string("the field \"") + key + "\" must be a list of names";
    return false;
  }
  for (auto& v : *it) {
    if (!v.is_string()) {
      error = std::string("the field \"") + key + "\" must hold only names";
      out.clear();
      return false;
    }
    out.push_back(v.get<std::string>());
  }
  return true;
}

}  // namespace

TaskData::TaskData() = default;
TaskData::~TaskData() = default;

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
  return rt.GetPrefab(taskPrefab);
}

const engine::Sprite* TaskData::TaskIconSprite() const {
  return taskIcon.empty() ? nullptr : engine::Sprites::Get(taskIcon);
}

bool TaskData::Load(const json& j, std::string& error) {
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
