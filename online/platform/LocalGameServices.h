#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/core/WorkerThread.h"
#include "online/platform/GameServices.h"

namespace Dunmarrow::Platform {

// The game services of this build: the player's unlocked achievements in
// "<data folder>/Online/achievements.json", outside every save slot, so they belong to the
// device as a platform's would. Signing in reads the record on a worker thread; every new unlock
// writes it there again (atomically). A damaged record is kept as "achievements.json.damaged"
// and a new one is started; a record that cannot be read keeps the player signed out (the
// file stays as it is), and a record that cannot be written keeps its unlocks for the session
// and is written again with the next unlock. Each of these is told once through OnProblem.
class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kFileName = "achievements.json";

  explicit LocalGameServices(std::filesystem::path dataDir);
  ~LocalGameServices() override;

  bool IsSignedIn() const override { return signedIn_; }
  void SignIn(bool interactive) override;
  void ReportProgress(const std::string& achievementId, double percent) override;
  void ShowAchievementsUI() override { OnShowAchievementsRequested.Raise(); }
  bool IsUnlocked(const std::string& achievementId) const override;
  long long UnlockedAt(const std::string& achievementId) const override;

  std::filesystem::path RecordPath() const;
  // Blocks until the record's reads and writes handed to the worker so far are done (tests, quit).
  void Flush();
  // Sign-ins asked for (joined requests count once).
  int SignInAttempts() const { return signInAttempts_; }

 private:
  struct ReadResult;
  // Worker thread: the record as it is on disk.
  static ReadResult ReadRecord(const std::filesystem::path& path);
  void FinishSignIn(const ReadResult& r);
  void Write();

  std::filesystem::path dataDir_;
  bool signedIn_ = false;
  bool signingIn_ = false;
  int signInAttempts_ = 0;
  bool writeFailing_ = false;
  std::map<std::string, long long> unlocked_;
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  engine::WorkerThread worker_;  // last: finishes its writes before the rest goes
};

}  // namespace Dunmarrow::Platform
