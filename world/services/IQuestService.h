#pragma once
#include <string>
#include <vector>

#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Quests {
class QuestData;
}

namespace Dunmarrow::Services {

// What buffs, cards and the headless player ask of the quest manager. The manager registers
// itself with SetInstance; until then Get() hands out the neutral one: nothing counts as
// completed, nothing is active and nothing can be handed in.
class IQuestService {
 public:
  virtual ~IQuestService() = default;

  // The registered manager, else the neutral one.
  static IQuestService& Get() {
    static IQuestService neutral;
    return slot_.GetOr(neutral);
  }
  // The registered manager or null, for a caller that must tell a real one from none.
  static IQuestService* Instance() { return slot_.Get(); }
  static void SetInstance(IQuestService* service) { slot_.Set(service); }
  static void ClearInstance(IQuestService* service) { slot_.Clear(service); }

  // True when the quest's record is handed in; false for no quest (unlike the content gates,
  // which count no quest as done).
  virtual bool IsQuestCompleted(const Quests::QuestData* quest) const { return false; }
  virtual bool IsQuestInProgress(const std::string& questId) const { return false; }

  // Ids of the started quests that are not handed in, in the manager's order; empty for none.
  virtual std::vector<std::string> ActiveQuestIds() const { return {}; }
  // Ids of the active quests ready to hand in.
  virtual std::vector<std::string> ReadyQuestIds() const { return {}; }
  // Hands the quest in exactly as its turn-in button does; false when it was not ready.
  virtual bool TurnIn(const std::string& questId) { return false; }

 protected:
  IQuestService() = default;

 private:
  inline static ServiceSlot<IQuestService> slot_;
};

}  // namespace Dunmarrow::Services
