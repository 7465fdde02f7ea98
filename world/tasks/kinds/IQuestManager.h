#pragma once
#include <string>

#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Quests {
class QuestData;
}

namespace Dunmarrow::Tasks {

// What the world and the town's features ask of the quest manager. The quests come later; a
// scene without a quest manager skips the calls, and a quest then counts as not completed.
// The manager registers itself with SetInstance; callers that find none registered may still
// look for one in the scene.
class IQuestManager {
 public:
  virtual ~IQuestManager() = default;

  static IQuestManager* Instance() { return slot_.Get(); }
  static void SetInstance(IQuestManager* manager) { slot_.Set(manager); }
  static void ClearInstance(IQuestManager* manager) { slot_.Clear(manager); }

  // Nothing for an empty id; otherwise starts what became available and updates progress.
  virtual void OnNpcMet(const std::string& id) = 0;
  // Whether the quest has been handed in; false for no quest.
  virtual bool IsQuestCompleted(const Quests::QuestData* quest) const { return false; }

 private:
  inline static Services::ServiceSlot<IQuestManager> slot_;
};

}  // namespace Dunmarrow::Tasks
