#pragma once
#include <string>
#include <vector>

#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Quests {
class QuestData;
}

namespace Dunmarrow::Services {

// What buffs, cards and the headless player ask of the quest manager. The manager registers
// itself with SetInstance; without one nothing counts as completed, nothing is active and
// nothing can be handed in.
class IQuestService {
 public:
  virtual ~IQuestService() = default;

  static IQuestService* Instance() { return slot_.Get(); }
  static void SetInstance(IQuestService* service) { slot_.Set(service); }
  static void ClearInstance(IQuestService* service) { slot_.Clear(service); }

  // True when the quest's record is handed in; false for no quest (unlike the content gates,
  // which count no quest as done).
  virtual bool IsQuestCompleted(const Quests::QuestData* quest) const = 0;
  virtual bool IsQuestInProgress(const std::string& questId) const = 0;

  // Ids of the started quests that are not handed in, in the manager's order.
  virtual std::vector<std::string> ActiveQuestIds() const = 0;
  // Ids of the active quests ready to hand in.
  virtual std::vector<std::string> ReadyQuestIds() const = 0;
  // Hands the quest in exactly as its turn-in button does; false when it was not ready.
  virtual bool TurnIn(const std::string& questId) = 0;

 private:
  inline static ServiceSlot<IQuestService> slot_;
};

}  // namespace Dunmarrow::Services
