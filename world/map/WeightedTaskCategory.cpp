/*
 * Fills a task category from JSON and rejects anything but an object; a negative weight is stored
 * as read, since GetWeight turns it into 0.
 */
#include "world/map/WeightedTaskCategory.h"

#include "world/tasks/TaskData.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Tasks {

bool WeightedTaskCategory::Load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a task category must be an object with \"weight\" and \"tasks\"";
    return false;
  }
  weight = engine::JsonFields::Value(j, "weight", 1.0f);
  return engine::ReadAssetRefList(j, "tasks", tasks, error);
}

}  // namespace Dunmarrow::Tasks
