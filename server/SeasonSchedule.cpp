/*
 * Turns dates and clock times into season numbers, and those into storage keys. ParseDate gives
 * the day count that the start date is built from; BoardKey asks SeasonAt for the season and
 * appends it to ids that carry the suffix. Nothing is remembered between calls: the answer follows
 * from nowMs and the two fields.
 */
#include "server/SeasonSchedule.h"


namespace Dunmarrow::Server {

std::optional<int64_t> SeasonSchedule::ParseDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > days[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  // Days from the civil date (Howard Hinnant's algorithm).
  const int yy = y - (m <= 2 ? 1 : 0);
  const int era = yy / 400;
  const int yoe = yy - era * 400;
  // Years run from March here, so the leap day comes last: 1970-01-01 gives yy 1969 and doy 306,
  // and the result is 0.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + doe - 719468;
}

bool SeasonSchedule::IsSeasonal(const std::string& boardId) {
  const std::string s = kSeasonalSuffix;
  return boardId.size() > s.size() && boardId.compare(boardId.size() - s.size(), s.size(), s) == 0;
}

int64_t SeasonSchedule::SeasonAt(int64_t nowMs) const {
  // Season 0 covers both a missing start date and times before it. With 30 days, day 29 after the
  // start is season 1 and day 30 is season 2.
  if (!startMs || lengthDays <= 0 || nowMs < *startMs) return 0;
  const int64_t length = static_cast<int64_t>(lengthDays) * 86400000LL;
  return (nowMs - *startMs) / length + 1;
}

std::string SeasonSchedule::BoardKey(const std::string& boardId, int64_t nowMs) const {
  if (!IsSeasonal(boardId)) return boardId;
  return boardId + "@s" + std::to_string(SeasonAt(nowMs));
}

}  // namespace Dunmarrow::Server
