/*
 * Converts between time points and two text forms: a strict UTC-based one for reading and a local
 * one for display. TryParseRoundTrip takes the date and time from fixed positions through Digits,
 * then moves `at` over the optional fraction and zone, and sets `out` only when the whole text has
 * passed.
 */
#include "engine/storage/DateTimeText.h"

#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {

// A range running past the end is refused before any character is read. After a false, `out` may
// hold part of a number.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[at + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool DateTimeText::TryParseRoundTrip(std::string_view s, TimePoint& out) {
  using namespace std::chrono;
  int y, mo, d, h, mi, sec;
  // The length test comes before the first direct index, so a short text is refused without
  // reading past its end.
  if (!Digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
      !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
      s[16] != ':' || !Digits(s, 17, 2, sec))
    return false;
  size_t at = 19;
  int64_t fraction = 0;  // in 100 ns steps
  if (at < s.size() && s[at] == '.') {
    ++at;
    int n = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
      // An eighth digit is refused, not rounded.
      if (n == 7) return false;
      fraction = fraction * 10 + (s[at] - '0');
      ++n;
      ++at;
    }
    if (n == 0) return false;
    // Fills up to seven digits, so ".5" becomes 5000000 steps of 100 ns, half a second.
    for (; n < 7; ++n) fraction *= 10;
  }
  int offsetMinutes = 0;
  if (at < s.size()) {
    if (s[at] == 'Z') {
      ++at;
    } else if (s[at] == '+' || s[at] == '-') {
      int oh, om;
      if (!Digits(s, at + 1, 2, oh) || at + 3 >= s.size() || s[at + 3] != ':' || !Digits(s, at + 4, 2, om) ||
          oh > 14 || om > 59)
        return false;
      offsetMinutes = (oh * 60 + om) * (s[at] == '-' ? -1 : 1);
      at += 6;
    } else {
      return false;
    }
  }
  // Anything left over, such as a space after the zone, makes the text invalid.
  if (at != s.size()) return false;
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() knows month lengths and leap years, so 30 February fails; so do hour 24 and second 60.
  if (!date.ok() || h > 23 || mi > 59 || sec > 59) return false;
  // The offset is taken off to reach UTC: 16:05 at +02:00 is 14:05, and at -05:30 it is 21:35.
  const auto utc = sys_days{date} + hours{h} + minutes{mi} + seconds{sec} - minutes{offsetMinutes};
  out = time_point_cast<system_clock::duration>(utc) + duration_cast<system_clock::duration>(nanoseconds{fraction * 100});
  return true;
}

std::string DateTimeText::LocalShortDateTime(TimePoint t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&tt, &local);
  // Hour 0 shows as 12 AM, 12 as 12 PM and 13 as 1 PM.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  return fmt::format("{}/{}/{} {}:{:02} {}", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, hour12,
                     local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
}

}  // namespace engine
