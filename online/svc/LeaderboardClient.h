#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "online/backend/OnlineBackend.h"

namespace Harrowick::SVC {

// The distance boards as the game reads and writes them. Every call first waits for the shared
// start-up task; answers arrive on the main thread.
class LeaderboardClient {
 public:
  static constexpr const char* DefaultId = "Distance_Reached";
  using Entry = Dunmarrow::Online::Wire::LeaderboardEntry;
  template <typename T>
  using Task = Dunmarrow::Online::Task<T>;

  // Adds the score with the save's metadata; a score on the global board of a save that takes
  // part in the season also goes to the seasonal board (whose failure is not reported).
  static Task<Dunmarrow::Online::Nothing> SubmitAsync(double score, const std::string& leaderboardId = DefaultId);
  static Task<Dunmarrow::Online::Wire::ScorePage> GetTopAsync(int limit = 50, const std::string& leaderboardId = DefaultId);
  static Task<std::vector<Entry>> GetAroundPlayerAsync(int range = 50, const std::string& leaderboardId = DefaultId);
  // The around-player read with the board's total when the backend gives one.
  static Task<Dunmarrow::Online::Wire::PlayerRange> GetAroundPlayerWithTotalAsync(int range = 50,
                                                                               const std::string& leaderboardId = DefaultId);
  // None when the player has no entry or the backend could not be asked.
  static Task<std::optional<Entry>> GetMyScoreAsync(const std::string& leaderboardId = DefaultId);
  // None on any failure.
  static Task<std::optional<int64_t>> GetTotalCountAsync(const std::string& leaderboardId = DefaultId);
};

}  // namespace Harrowick::SVC
