#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace Dunmarrow::Platform {

// The phone platform's game services as the game uses them: signing in, reporting an
// achievement's progress, and the achievements screen. This build has no platform service, so
// LocalGameServices keeps the player's achievements in the data folder instead.
//
// Main thread only. Answers (the sign-in status) arrive as events on the main thread; a report
// has no answer.
class GameServices {
 public:
  enum class SignInStatus { Success, Canceled, InternalError };

  virtual ~GameServices() = default;

  virtual bool IsSignedIn() const = 0;
  // Asks for a sign-in; OnSignInStatus answers. A silent sign-in shows nothing; an interactive
  // one may ask the player. A request while one is under way joins it.
  virtual void SignIn(bool interactive) = 0;
  // Progress in percent; 100 unlocks the achievement. Ignored while signed out.
  virtual void ReportProgress(const std::string& achievementId, double percent) = 0;
  // Opens the achievements screen.
  virtual void ShowAchievementsUI() = 0;

  // What the achievements screen shows.
  virtual bool IsUnlocked(const std::string& achievementId) const = 0;
  // Seconds since 1970 (UTC) of the unlock; 0 when locked or unknown.
  virtual long long UnlockedAt(const std::string& achievementId) const = 0;

  engine::Event<SignInStatus> OnSignInStatus;
  // An achievement was unlocked just now (not the ones unlocked before).
  engine::Event<const std::string&> OnAchievementUnlocked;
  // The achievements screen was asked for.
  engine::Event<> OnShowAchievementsRequested;
  // Something the player should read (a damaged or unwritable record).
  engine::Event<const std::string&> OnProblem;
  // A problem told while nobody listened (before the window stood), once; empty when none.
  std::string TakeUntoldProblem() { return std::exchange(untoldProblem_, {}); }

  // The services the game uses, made on first use (LocalGameServices in the data folder).
  static GameServices& Current();
  static std::shared_ptr<GameServices> CurrentShared();
  // Replaces them (tests); null resets, so the next Current() makes new ones.
  static void Install(std::shared_ptr<GameServices> services);

 protected:
  void TellProblem(const std::string& message) {
    if (OnProblem.Empty()) untoldProblem_ = message;
    else OnProblem.Raise(message);
  }

 private:
  std::string untoldProblem_;
};

}  // namespace Dunmarrow::Platform
