#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace engine {

// Date texts of files and of the screen.
class DateTimeText {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // Reads the round-trip form "2025-03-14T16:05:09.1234567Z": up to seven fraction digits,
  // and "Z", "+hh:mm", "-hh:mm" or no zone (then UTC). False for anything else or an
  // impossible date.
  static bool TryParseRoundTrip(std::string_view text, TimePoint& out);
  // The local time in the English short date and time form: "3/14/2025 4:05 PM".
  static std::string LocalShortDateTime(TimePoint t);
};

}  // namespace engine
