#pragma once
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetRef.h"
#include "engine/core/Math.h"
#include "world/quests/QuestData.h"
#include "world/resources/Resource.h"

namespace Dunmarrow::Upgrades {

// One entry of a drop table, written inside task, enemy and gear-core assets:
//   {"resource": "Oak Log", "dropRange": [1, 3], "weight": 2, "minX": 0, "maxX": 500,
//    "requiredQuest": "Witch1"}
struct ResourceDrop {
  engine::AssetRef<Resource> resource;
  engine::Vec2i dropRange{1, 1};  // x = least, y = most, both inclusive
  float weight = 1;               // 0 or less removes the entry
  float minX = 0;
  float maxX = std::numeric_limits<float>::infinity();
  engine::AssetRef<Quests::QuestData> requiredQuest;

  // Missing fields keep their defaults; "maxX" absent or null is unbounded.
  // "dropRange" is [least, most] or {"x": least, "y": most}.
  static bool FromJson(const nlohmann::json& j, ResourceDrop& out, std::string& error);
  // Reads `key` as a list of drops (missing or null gives an empty list).
  static bool ReadList(const nlohmann::json& j, const std::string& key, std::vector<ResourceDrop>& out,
                       std::string& error);
  // Reads `key` as a list of chances (missing or null gives an empty list).
  static bool ReadChances(const nlohmann::json& j, const std::string& key, std::vector<float>& out,
                          std::string& error);
};

}  // namespace Dunmarrow::Upgrades
