#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace Dunmarrow::Tasks {

class TaskData;

// The object templates of the task kinds, built in code from the "template" block of each
// task asset and registered under the asset's taskPrefab name:
//   "template": {"kind": "Woodcutting", "sprite": "tasks:oak_tree",
//                "finishedSprite": "tasks:oak_stump", "walkPoint": [-1, 0], "progressBar": [0, 3]}
// kind: Woodcutting, Mining, Fishing, Farming or Chest. Farming also names "bedSprite" and four
// growth "stages"; a chest names its five opening "stages" (the first is the closed lid).
class TaskTemplates {
 public:
  struct Settings {
    std::string kind;
    std::string sprite;
    std::string sortingLayer = "Characters";
    std::string finishedSprite;
    std::vector<std::string> finishedSpriteOptions;
    std::vector<std::string> stages;
    std::string bedSprite;
    std::string associatedSkill;  // overrides the task asset's skill when set
    engine::Vec2 walkPoint{-1.0f, 0.0f};
    engine::Vec2 progressBar{0.0f, 1.5f};
  };

  static const std::vector<std::string>& Kinds();
  // Reads a template block; false with a message naming the field for a broken one.
  static bool Parse(const nlohmann::json& block, Settings& out, std::string& error);
  // Every sprite id the template names (the content check resolves them).
  static std::vector<std::string> SpriteIds(const Settings& s);

  // Registers the templates of every task asset with the current world (again after a new
  // world starts); a broken template is logged with its file and skipped.
  static void RegisterAll();
  // Builds one task object (inactive callers activate it; pools do).
  static engine::GameObject* Build(const TaskData& data, const Settings& s, const std::string& name);
};

}  // namespace Dunmarrow::Tasks
