#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/content/AssetRef.h"
#include "world/tasks/IWeighted.h"

namespace Dunmarrow::Tasks {

class TaskData;

// One task category of a map recipe (woodcutting, mining, farming, fishing, looting): its
// relative chance and the task kinds it offers.
struct WeightedTaskCategory : public IWeighted {
  float weight = 1;
  std::vector<engine::AssetRef<TaskData>> tasks;

  // The weight at any x; a negative weight counts as 0.
  float GetWeight(float worldX) const override { return weight < 0 ? 0 : weight; }

  // {"weight": 2, "tasks": ["Oak Tree", "Birch Tree"]}
  bool Load(const nlohmann::json& j, std::string& error);
};

}  // namespace Dunmarrow::Tasks
