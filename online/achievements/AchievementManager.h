#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "foundation/utilities/Singleton.h"
#include "online/platform/GameServices.h"
#include "world/services/IAchievements.h"

namespace Dunmarrow::Stats {
class GameplayStatTracker;
}

namespace Dunmarrow {

// Decides which achievements the player has earned and reports each to the platform's game
// services: townspeople met, two quests handed in, and milestones of distance, tasks, buffs,
// falls and the brewer's and the smith's levels. Milestones are checked on every distance tick,
// task, buff cast, fall and run end; after each save load a catch-up check reports what the save
// already holds. An id is reported once a session; ids earned while signed out wait and go
// out when the sign-in succeeds. While signed out, a sign-in is asked for at most once at a time
// and not again until `signInRetrySeconds` after a failed one. Nothing is saved: every check
// recomputes from the save and the statistics.
class AchievementManager : public Utilities::Singleton<AchievementManager>, public Services::IAchievements {
 public:
  // The current manager; else the first in the scene; else a new object "AchievementManager".
  static AchievementManager* Instance();
  static AchievementManager* Existing() { return Singleton::Instance(); }

  static constexpr const char* GillQuestId = "The names Gill";

  bool evaluateOnLoad = true;
  float signInRetrySeconds = 30;
  std::set<std::string> pendingMobileUnlocks;
  engine::Ref<Stats::GameplayStatTracker> tracker;

  // A townsperson was met: the four known ones unlock their achievement, others nothing.
  void NotifyNpcMet(const std::string& npcId) override;
  // Unlocks any id.
  void UnlockAchievement(const std::string& apiName) { TryUnlockMobile(apiName); }
  void TryUnlockMobile(const std::string& id);
  // Reports every statistics milestone reached that this session has not reported yet.
  void EvaluateMobileStatMilestones();

  // Ids reported to the services this session.
  const std::set<std::string>& Reported() const { return reported_; }
  int SignInRequests() const { return signInRequests_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSignInStatus(Platform::GameServices::SignInStatus status);
  void OnQuestHandin(const std::string& questId);
  void RequestSilentSignIn();
  engine::Routine CatchUp();
  static std::string MildredQuestId();

  bool isInstance_ = false;
  bool subscribed_ = false;
  std::set<std::string> reported_;
  bool signInInFlight_ = false;
  double nextSignInAt_ = -1;
  int signInRequests_ = 0;
  std::weak_ptr<Platform::GameServices> services_;
  engine::Ref<engine::Component> buffs_, runLoop_;
};

}  // namespace Dunmarrow
