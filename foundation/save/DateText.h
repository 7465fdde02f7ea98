#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace Harrowick::SaveData {

// The time texts and tick counts the save files use. Ticks are 100 ns steps since
// 0001-01-01 00:00:00 UTC; every time here is UTC.
class DateText {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
  // Ticks of 1970-01-01.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  static int64_t ToTicks(TimePoint t);
  static TimePoint FromTicks(int64_t ticks);
  // "2025-03-14T16:05:09.1234567Z"
  static std::string RoundTrip(int64_t ticks);
  // "03/14/2025 16:05:09": month/day/year and a 24-hour clock.
  static std::string InvariantGeneral(TimePoint t);
  // Reads the form above (one- or two-digit month, day and hour also pass); false for anything else.
  static bool TryParseInvariant(std::string_view text, TimePoint& out);
  // "20250314_160509"
  static std::string Stamp(TimePoint t);
};

}  // namespace Harrowick::SaveData
