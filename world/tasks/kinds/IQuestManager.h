#pragma once
#include <string>

namespace Dunmarrow::Tasks {

// What a closed meeting tells the quest manager: this person has been met. The quests come
// later; a scene without a quest manager simply skips the call.
class IQuestManager {
 public:
  virtual ~IQuestManager() = default;
  // Nothing for an empty id; otherwise starts what became available and updates progress.
  virtual void OnNpcMet(const std::string& id) = 0;
};

}  // namespace Dunmarrow::Tasks
