#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "online/backend/OnlineBackend.h"

namespace Harrowick::SVC {

// Keeps the player's best distance on the distance boards up to date: every 5 s of real time it
// uploads the lifetime best when it grew past what the board last confirmed. One per process.
class SvcLeaderboardsReporter : public engine::Component {
 public:
  static constexpr const char* ObjectName = "SvcLeaderboardsReporter";

  float updateInterval = 5;

  // After the first scene: makes the reporter when the scene has none.
  static void AutoCreate();
  static void RegisterStartupHooks();
  static SvcLeaderboardsReporter* Instance();
  static SvcLeaderboardsReporter* Current() { return instance; }

  void RequestUploadNow() { forceUpload = true; }
  bool IsReadyToUpload() const;
  void MarkDataLoaded() { dataLoaded = true; }
  void TryUploadAllAsync();

  int LastDistanceReached() const { return lastDistanceReached; }
  int LastDistanceReachedSeasonal() const { return lastDistanceReachedSeasonal; }
  bool UploadInFlight() const { return inFlight; }
  // The whole score sent for a best distance: floored and clamped to the boards' range; -1 for
  // a distance that is not a number.
  static int ScoreFor(double highestDistance);
  // The skip rule: nothing is sent for a zero best before the first upload, nor for a score the
  // board already holds.
  static bool ShouldSubmit(int score, int lastUploaded) { return !((lastUploaded < 0 && score <= 0) || lastUploaded >= score); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static inline SvcLeaderboardsReporter* instance = nullptr;

  // Adds the score when the skip rule lets it; `done` gets the new confirmed value, or the
  // failure.
  void TrySubmitAsync(const std::string& leaderboardId, int score, int lastUploaded,
                      const Dunmarrow::Online::Wire::ScoreMetadata& metadata,
                      std::function<void(bool ok, int confirmed)> done);
  void Warn(const Dunmarrow::Online::BackendError& e);

  bool dataLoaded = false;
  float readyAtTime = 0;
  float lastUpdate = 0;
  bool forceUpload = false;
  int lastDistanceReached = -1;
  int lastDistanceReachedSeasonal = -1;
  bool inFlight = false;
  bool duplicate = false;
  engine::EventToken loadToken = 0;
};

}  // namespace Harrowick::SVC
