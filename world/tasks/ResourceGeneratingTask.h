#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "world/tasks/BaseTask.h"

namespace Dunmarrow::Upgrades {
class ResourceManager;
}

namespace Dunmarrow::Tasks {

// A task whose completion rolls its kind's drop table into the inventory and shows what
// dropped as a floating text.
class ResourceGeneratingTask : public BaseTask {
 public:
  // Rolls and adds the drops; nothing without an inventory or without taskData.
  void GenerateDrops();

  // The floating text for amounts summed per resource in order of first appearance:
  // "<icon><whole amount>" entries, three to a line, ", " between them, lines joined by "\n".
  struct DropLine {
    int resourceID = 0;
    double amount = 0;
  };
  static std::string BuildDropText(const std::vector<DropLine>& drops);

 private:
  engine::Ref<Upgrades::ResourceManager> resourceManager_;
};

}  // namespace Dunmarrow::Tasks
