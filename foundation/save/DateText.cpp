/*
 * Converts between time points, 100-nanosecond ticks and three text forms, without any time zone
 * shift. Time points become ticks limited to 0 through kMaxTicks, and Split breaks those into
 * calendar fields for the formatters. Parsing goes the other way: it checks the fields, counts the
 * days and builds a time point from the ticks.
 */
#include "foundation/save/DateText.h"

#include <fmt/format.h>

#include <cctype>

namespace Harrowick::SaveData {

namespace {

struct Parts {
  int year, month, day, hour, minute, second;
  // From 0 to 9,999,999, as a tick is 100 ns.
  int64_t fraction;  // ticks within the second
};

// Days since 1970-01-01 <-> civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
  // 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365; the last term keeps day 146096, the end of the
  // 400-year cycle, in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month 0 is March. Day 306 gives 10, which the lines below turn into January 1 of the following
  // civil year.
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Expects ticks of 0 or more: division rounds toward zero, so a negative count would give a
// negative time of day. The callers limit the value first.
Parts Split(int64_t ticks) {
  Parts p{};
  int64_t days = ticks / DateText::kTicksPerDay;
  int64_t rem = ticks % DateText::kTicksPerDay;
  CivilFromDays(days - DateText::kUnixEpochTicks / DateText::kTicksPerDay, p.year, p.month, p.day);
  int64_t secs = rem / DateText::kTicksPerSecond;
  p.fraction = rem % DateText::kTicksPerSecond;
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  return p;
}

int64_t ClampTicks(int64_t t) { return t < 0 ? 0 : (t > DateText::kMaxTicks ? DateText::kMaxTicks : t); }

}  // namespace

int64_t DateText::ToTicks(TimePoint t) {
  // Plain division would round times before 1970 up: -150 ns must become -2 ticks, not -1.
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  // Floor to whole ticks, also before 1970.
  int64_t ticks = ns >= 0 ? ns / 100 : -((-ns + 99) / 100);
  return ClampTicks(ticks + kUnixEpochTicks);
}

DateText::TimePoint DateText::FromTicks(int64_t ticks) {
  auto since = std::chrono::nanoseconds((ClampTicks(ticks) - kUnixEpochTicks) * 100);
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(since));
}

std::string DateText::RoundTrip(int64_t ticks) {
  Parts p = Split(ClampTicks(ticks));
  // Seven digits keep every tick, so 5 ticks print as ".0000005".
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", p.year, p.month, p.day, p.hour, p.minute, p.second,
                     p.fraction);
}

// Month first, with the fraction of a second dropped, so text read back by TryParseInvariant can
// be up to a second earlier.
std::string DateText::InvariantGeneral(TimePoint t) {
  Parts p = Split(ToTicks(t));
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", p.month, p.day, p.year, p.hour, p.minute, p.second);
}

std::string DateText::Stamp(TimePoint t) {
  Parts p = Split(ToTicks(t));
  return fmt::format("{:04}{:02}{:02}_{:02}{:02}{:02}", p.year, p.month, p.day, p.hour, p.minute, p.second);
}

// Accepts one-digit months, days and hours and optional seconds, so "3/5/2024 7:08" is March 5 at
// 07:08:00. `out` is written only on success.
bool DateText::TryParseInvariant(std::string_view s, TimePoint& out) {
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  // Stops after maxDigits, leaving any further digit to fail the next expect: "123/" reads 12,
  // then finds 3 where '/' must be.
  auto number = [&](int minDigits, int maxDigits, int& v) {
    int n = 0;
    v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < maxDigits) {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    return n >= minDigits;
  };
  auto expect = [&](char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  };
  int mo, d, y, h, mi, sec = 0;
  skipSpaces();
  if (!number(1, 2, mo) || !expect('/') || !number(1, 2, d) || !expect('/') || !number(4, 4, y)) return false;
  if (!expect(' ')) return false;
  skipSpaces();
  if (!number(1, 2, h) || !expect(':') || !number(2, 2, mi)) return false;
  // Without a second colon sec keeps its 0; with one, two digits must follow.
  if (expect(':') && !number(2, 2, sec)) return false;
  skipSpaces();
  // Any text left over refuses the whole input.
  if (i != s.size()) return false;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years, 1900 is not.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  int maxDay = kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
  if (d > maxDay) return false;
  int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  int64_t ticks = kUnixEpochTicks + days * kTicksPerDay + (int64_t(h) * 3600 + mi * 60 + sec) * kTicksPerSecond;
  out = FromTicks(ticks);
  return true;
}

}  // namespace Harrowick::SaveData
