/*
 * Sends distance scores to the online backend and reads boards back, with each request made only
 * after the shared start-up has finished. Calls return a Task at once and complete it later from
 * callbacks. Submitting and the page and range reads pass a failure on to the caller, while
 * GetMyScoreAsync and GetTotalCountAsync turn it into an empty value.
 */
#include "online/svc/LeaderboardClient.h"

#include "foundation/core/Oracle.h"
#include "online/svc/LeaderboardMetadata.h"
#include "online/svc/SvcInitializer.h"
#include "online/svc/SvcLeaderboardIds.h"

namespace Harrowick::SVC {

using namespace Dunmarrow::Online;

namespace {

// Runs `next` once the shared start-up succeeded; its failure fails `out`.
template <typename T, typename F>
Task<T> AfterInit(F next) {
  // The callback completes its own copy of this task while the caller holds another, so copies
  // must share one result.
  Task<T> out;
  SvcInitializer::EnsureInitializedAsync().Then({}, [out, next](const Task<Nothing>& init) {
    // After a failed start-up next is not run, so the backend is not asked and out already has its
    // answer. Otherwise next must see that out is completed or failed.
    if (init.Faulted()) out.Fail(init.Error());
    else next(out);
  });
  return out;
}

// Completes `out` with the converted value of `t`, or its failure.
template <typename T, typename U, typename F>
void Forward(const Task<U>& t, const Task<T>& out, F convert) {
  t.Then({}, [out, convert](const Task<U>& r) {
    if (r.Faulted()) out.Fail(r.Error());
    else out.Complete(convert(r.Value()));
  });
}

}  // namespace

// The global and seasonal writes run one after the other: a failed first write fails the task and
// skips the season.
Task<Nothing> LeaderboardClient::SubmitAsync(double score, const std::string& leaderboardId) {
  return AfterInit<Nothing>([score, leaderboardId](Task<Nothing> out) {
    // Built once start-up is done, not when SubmitAsync is called, and the same metadata goes to
    // both boards.
    const auto metadata = LeaderboardMetadata::Build();
    OnlineBackend::Current().AddPlayerScore(leaderboardId, score, metadata).Then({}, [=](const Task<Entry>& t) {
      if (t.Faulted()) {
        out.Fail(t.Error());
        return;
      }
      // Eligibility is read after the first write succeeded. Without an oracle, or for a score
      // sent to another board, the task completes here.
      const bool seasonal = leaderboardId == SvcLeaderboardIds::DistanceReached && Oracle::oracle &&
                            Oracle::oracle->IsSeasonalEligible();
      if (!seasonal) {
        out.Complete(Nothing{});
        return;
      }
      // The caller's task waits for this second write too, but completes as a success whatever its
      // outcome, because the main score is already stored.
      OnlineBackend::Current()
          .AddPlayerScore(SvcLeaderboardIds::DistanceReachedSeasonal, score, metadata)
          .Then({}, [out](const Task<Entry>&) { out.Complete(Nothing{}); });
    });
  });
}

Task<Wire::ScorePage> LeaderboardClient::GetTopAsync(int limit, const std::string& leaderboardId) {
  return AfterInit<Wire::ScorePage>([limit, leaderboardId](Task<Wire::ScorePage> out) {
    Forward(OnlineBackend::Current().GetScores(leaderboardId, limit), out, [](const Wire::ScorePage& p) { return p; });
  });
}

Task<Wire::PlayerRange> LeaderboardClient::GetAroundPlayerWithTotalAsync(int range, const std::string& leaderboardId) {
  return AfterInit<Wire::PlayerRange>([range, leaderboardId](Task<Wire::PlayerRange> out) {
    Forward(OnlineBackend::Current().GetPlayerRange(leaderboardId, range), out,
            [](const Wire::PlayerRange& r) { return r; });
  });
}

Task<std::vector<LeaderboardClient::Entry>> LeaderboardClient::GetAroundPlayerAsync(int range,
                                                                                  const std::string& leaderboardId) {
  Task<std::vector<Entry>> out;
  // The start-up wait happens inside the call it builds on; this step only drops the total and
  // keeps the entries.
  Forward(GetAroundPlayerWithTotalAsync(range, leaderboardId), out, [](const Wire::PlayerRange& r) { return r.entries; });
  return out;
}

Task<std::optional<LeaderboardClient::Entry>> LeaderboardClient::GetMyScoreAsync(const std::string& leaderboardId) {
  // Every failure the backend reports is a request failure: it means no entry to show.
  Task<std::optional<Entry>> out;
  // AfterInit would pass a start-up failure on, so it is not used here: the failure has to become
  // an empty result.
  SvcInitializer::EnsureInitializedAsync().Then({}, [out, leaderboardId](const Task<Nothing>& init) {
    if (init.Faulted()) {
      out.Complete(std::nullopt);
      return;
    }
    OnlineBackend::Current().GetPlayerScore(leaderboardId).Then({}, [out](const Task<std::optional<Entry>>& t) {
      // Value is read only after success. A successful answer can itself be empty, so callers
      // cannot tell "no entry" from "could not ask".
      out.Complete(t.Succeeded() ? t.Value() : std::nullopt);
    });
  });
  return out;
}

Task<std::optional<int64_t>> LeaderboardClient::GetTotalCountAsync(const std::string& leaderboardId) {
  Task<std::optional<int64_t>> out;
  SvcInitializer::EnsureInitializedAsync().Then({}, [out, leaderboardId](const Task<Nothing>& init) {
    if (init.Faulted()) {
      out.Complete(std::nullopt);
      return;
    }
    // Only the page's total is wanted, so a single entry is requested and then ignored.
    OnlineBackend::Current().GetScores(leaderboardId, 1).Then({}, [out](const Task<Wire::ScorePage>& t) {
      out.Complete(t.Succeeded() ? std::optional<int64_t>(t.Value().total) : std::nullopt);
    });
  });
  return out;
}

}  // namespace Harrowick::SVC
