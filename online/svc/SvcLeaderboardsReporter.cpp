/*
 * Uploads the player's best distance, first to the lifetime board and then, when the save is
 * eligible, to the seasonal one. Update sets the pace, and TryUploadAllAsync checks readiness, the
 * skip rule and the in-flight flag before it signs in and sends. Each board has its own last
 * confirmed score, which decides whether anything is sent next time. Every path that ends an
 * attempt must clear inFlight, or no later upload would start.
 */
#include "online/svc/SvcLeaderboardsReporter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StartupHooks.h"
#include "engine/core/Time.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "online/svc/LeaderboardMetadata.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/SvcLeaderboardIds.h"
#include "world/stats/GameplayStatTracker.h"

namespace Harrowick::SVC {

using namespace Dunmarrow::Online;

void SvcLeaderboardsReporter::AutoCreate() {
  auto& rt = engine::Runtime::Current();
  // The search covers a reporter whose Awake has not yet set `instance`.
  if (instance || rt.FindObjectOfType<SvcLeaderboardsReporter>(true)) return;
  rt.CreateObject(ObjectName)->AddComponent<SvcLeaderboardsReporter>();
}

void SvcLeaderboardsReporter::RegisterStartupHooks() {
  engine::StartupHooks::Add(engine::StartupPhase::AfterSceneLoad, [] { AutoCreate(); });
}

SvcLeaderboardsReporter* SvcLeaderboardsReporter::Instance() {
  if (instance) return instance;
  auto& rt = engine::Runtime::Current();
  if (auto* found = rt.FindObjectOfType<SvcLeaderboardsReporter>(true)) return found;
  return rt.CreateObject(ObjectName)->AddComponent<SvcLeaderboardsReporter>();
}

void SvcLeaderboardsReporter::Awake() {
  if (instance && instance != this) {
    // Update checks this flag, so the extra copy does no uploads even if it is still updated
    // before it goes away.
    duplicate = true;
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::Runtime::Current().DontDestroyOnLoad(gameObject());
  // Fallback for when the load event does not reach this object: uploads are allowed after 2 s of
  // real time even if MarkDataLoaded was never called.
  readyAtTime = engine::Time::realtimeSinceStartup() + 2;
  loadToken = EventHandler::OnLoadData.Subscribe([this] { MarkDataLoaded(); });
}

void SvcLeaderboardsReporter::OnDestroy() {
  EventHandler::OnLoadData.Unsubscribe(loadToken);
  loadToken = 0;
  // A duplicate being destroyed must not clear the pointer to the surviving reporter.
  if (instance == this) instance = nullptr;
}

bool SvcLeaderboardsReporter::IsReadyToUpload() const {
  return dataLoaded || engine::Time::realtimeSinceStartup() >= readyAtTime;
}

void SvcLeaderboardsReporter::Update() {
  if (duplicate) return;
  const float now = engine::Time::realtimeSinceStartup();
  // lastUpdate starts at 0, so with the default interval the first unforced attempt comes once the
  // real time since start-up reaches 5 s. A forced upload also restarts the interval.
  if (!forceUpload && now - lastUpdate < updateInterval) return;
  forceUpload = false;
  lastUpdate = now;
  TryUploadAllAsync();
}

int SvcLeaderboardsReporter::ScoreFor(double highestDistance) {
  // NaN and both infinities give -1, which callers treat as no score.
  if (!std::isfinite(highestDistance)) return -1;
  // Clamp first: a float beyond the int range must not wrap into a negative score.
  const double top = std::min<double>(Wire::kMaxScore, 2147483647.0);
  // For example 1234.9 becomes 1234 and -3.0 becomes 0.
  return static_cast<int>(std::floor(std::clamp(highestDistance, 0.0, top)));
}

void SvcLeaderboardsReporter::Warn(const BackendError& e) {
  engine::Log::Warning("SVC leaderboard upload failed: {} {}", e.Code(), e.message);
}

void SvcLeaderboardsReporter::TryUploadAllAsync() {
  auto* tracker = Dunmarrow::Stats::GameplayStatTracker::Instance();
  if (!tracker) return;
  if (!IsReadyToUpload()) return;
  // An attempt that outlasts the interval is not doubled by the next one.
  if (inFlight) return;
  const int score = ScoreFor(tracker->HighestDistance);
  if (score < 0) return;
  // Nothing to send: no need to sign in either.
  const bool seasonal = Oracle::oracle && Oracle::oracle->IsSeasonalEligible();
  // Either board is reason enough to go on. With a score of 500, a lifetime value of 500 and a
  // seasonal value of -1, only the seasonal board still needs it.
  if (!ShouldSubmit(score, lastDistanceReached) && !(seasonal && ShouldSubmit(score, lastDistanceReachedSeasonal)))
    return;
  // Set before the sign-in starts, so the waiting time for it is covered too.
  inFlight = true;
  SvcInitializer::EnsureInitializedAsync().Then(this, [this, score](const Task<Nothing>& init) {
    if (init.Faulted()) {
      inFlight = false;
      Warn(init.Error());
      return;
    }
    const auto metadata = LeaderboardMetadata::Build();
    // If the lifetime board already holds the score, the callback runs at once with ok == true and
    // the chain moves on to the seasonal board. A failed upload ends the attempt, and the
    // unchanged value lets a later one try again.
    TrySubmitAsync(SvcLeaderboardIds::DistanceReached, score, lastDistanceReached, metadata,
                   [this, score, metadata](bool ok, int confirmed) {
                     if (!ok) {
                       inFlight = false;
                       return;
                     }
                     lastDistanceReached = confirmed;
                     // Asked again because eligibility, or the save itself, may have changed while
                     // the requests ran.
                     if (!(Oracle::oracle && Oracle::oracle->IsSeasonalEligible())) {
                       inFlight = false;
                       return;
                     }
                     TrySubmitAsync(SvcLeaderboardIds::DistanceReachedSeasonal, score, lastDistanceReachedSeasonal,
                                    metadata, [this](bool ok2, int confirmed2) {
                                      if (ok2) lastDistanceReachedSeasonal = confirmed2;
                                      inFlight = false;
                                    });
                   });
  });
}

void SvcLeaderboardsReporter::TrySubmitAsync(const std::string& leaderboardId, int score, int lastUploaded,
                                             const Wire::ScoreMetadata& metadata,
                                             std::function<void(bool ok, int confirmed)> done) {
  if (!ShouldSubmit(score, lastUploaded)) {
    // A skipped upload counts as success and keeps the old confirmed value.
    done(true, lastUploaded);
    return;
  }
  OnlineBackend::Current()
      .AddPlayerScore(leaderboardId, static_cast<double>(score), metadata)
      .Then(this, [this, lastUploaded, done](const Task<Wire::LeaderboardEntry>& t) {
        if (t.Faulted()) {
          Warn(t.Error());
          done(false, lastUploaded);
          return;
        }
        // The score in the board's reply is what gets remembered, not the one sent: if 700 is sent
        // and the reply says 900, later scores up to 900 are skipped. A reply that is not a finite
        // number keeps the previous value.
        done(true, ScoreFor(t.Value().score) < 0 ? lastUploaded : ScoreFor(t.Value().score));
      });
}

}  // namespace Harrowick::SVC
