#pragma once
#include <string>

#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

// What the quests tell the achievements. The achievement manager lives above them and registers
// itself; without one nothing is told.
class IAchievements {
 public:
  virtual ~IAchievements() = default;

  static IAchievements* Instance() { return slot_.Get(); }
  static void SetInstance(IAchievements* achievements) { slot_.Set(achievements); }
  static void ClearInstance(IAchievements* achievements) { slot_.Clear(achievements); }

  // A townsperson was met (the id is already in the save's met list).
  virtual void NotifyNpcMet(const std::string& npcId) = 0;

  static void NpcMet(const std::string& npcId) {
    if (auto* a = Instance()) a->NotifyNpcMet(npcId);
  }

 private:
  inline static ServiceSlot<IAchievements> slot_;
};

}  // namespace Dunmarrow::Services
