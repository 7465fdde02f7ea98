#pragma once
#include <string>

#include "world/services/ServiceSlot.h"

namespace Dunmarrow::Services {

// What the quests tell the achievements. The achievement manager lives above them and
// registers itself; until then Get() hands out the neutral one, which hears nothing.
class IAchievements {
 public:
  virtual ~IAchievements() = default;

  // The registered manager, else the neutral one.
  static IAchievements& Get() {
    static IAchievements neutral;
    return slot_.GetOr(neutral);
  }
  static IAchievements* Instance() { return slot_.Get(); }
  static void SetInstance(IAchievements* achievements) { slot_.Set(achievements); }
  static void ClearInstance(IAchievements* achievements) { slot_.Clear(achievements); }

  // A townsperson was met (the id is already in the save's met list).
  virtual void NotifyNpcMet(const std::string& npcId) {}

 protected:
  IAchievements() = default;

 private:
  inline static ServiceSlot<IAchievements> slot_;
};

}  // namespace Dunmarrow::Services
