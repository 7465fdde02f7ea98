#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Dunmarrow::Server {

// When the seasonal boards start over. Without a start date there is one season for ever;
// with one, a new season begins every `lengthDays` days from that date (UTC midnight), and
// before it the first season runs. Each season is its own board in storage, so a reset loses
// nothing and needs no job: the server reads the clock.
class SeasonSchedule {
 public:
  static constexpr const char* kSeasonalSuffix = "_Seasonal";

  std::optional<int64_t> startMs;
  int lengthDays = 30;

  // Days since 1970-01-01 of "YYYY-MM-DD", or none for anything else.
  static std::optional<int64_t> ParseDate(const std::string& text);
  static bool IsSeasonal(const std::string& boardId);
  int64_t SeasonAt(int64_t nowMs) const;
  // The storage key of a board now: the id, or "<id>@s<season>" for seasonal boards.
  std::string BoardKey(const std::string& boardId, int64_t nowMs) const;
};

}  // namespace Dunmarrow::Server
