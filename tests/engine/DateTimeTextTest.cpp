/*
 * Checks that round-trip timestamps parse to exact instants, that malformed ones are refused, and
 * that local dates print with a twelve-hour clock. At builds the expected instants, and the date
 * test sets the process's time zone to UTC so its strings hold on any machine. A last test covers
 * turning paths into file URLs.
 */
#include "engine/storage/DateTimeText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

using engine::DateTimeText;
using namespace std::chrono;

namespace {

// Takes its fields as UTC.
sys_seconds At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

TEST(DateTimeText, ReadsTheRoundTripFormAndItsZones) {
  struct Case {
    const char* text;
    system_clock::time_point expected;
  };
  // Seven fraction digits count 100 ns steps, so .1234567 is 123456700 ns. Offsets are subtracted:
  // 18:05 at +02:00 is 16:05 UTC. Text without a zone is read as UTC.
  const Case cases[] = {
      {"2025-03-14T16:05:09.1234567Z", At(2025, 3, 14, 16, 5, 9) + duration_cast<system_clock::duration>(nanoseconds{123456700})},
      {"2025-03-14T16:05:09Z", At(2025, 3, 14, 16, 5, 9)},
      {"2025-03-14T16:05:09", At(2025, 3, 14, 16, 5, 9)},
      {"2025-03-14T18:05:09.5+02:00", At(2025, 3, 14, 16, 5, 9) + milliseconds{500}},
      {"2025-03-14T11:05:09-05:00", At(2025, 3, 14, 16, 5, 9)},
  };
  for (const Case& c : cases) {
    system_clock::time_point t;
    ASSERT_TRUE(DateTimeText::TryParseRoundTrip(c.text, t)) << c.text;
    EXPECT_EQ(t, c.expected) << c.text;
  }
  for (const char* bad : {"", "Never", "2025-02-30T10:00:00Z", "2025-03-14 16:05:09Z", "2025-03-14T16:05:09.Z",
                          "2025-03-14T16:05:09.12345678Z", "2025-03-14T24:00:00Z", "2025-03-14T16:05:09Zjunk",
                          "03/14/2025 16:05:09"}) {
    system_clock::time_point t;
    EXPECT_FALSE(DateTimeText::TryParseRoundTrip(bad, t)) << bad;
  }
}

TEST(DateTimeText, ShortLocalDateUsesTwelveHourClock) {
  const char* was = std::getenv("TZ");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string old = was ? was : "";
  const bool had = was != nullptr;
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(DateTimeText::LocalShortDateTime(At(2025, 3, 14, 16, 5, 9)), "3/14/2025 4:05 PM");
  EXPECT_EQ(DateTimeText::LocalShortDateTime(At(2025, 12, 1, 0, 30, 0)), "12/1/2025 12:30 AM");
  // An unset variable is restored as unset, not as empty.
  if (had)
    setenv("TZ", old.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace

#include "engine/platform/Platform.h"

namespace {

TEST(PlatformFileUrl, EncodesEverythingButPlainPathCharacters) {
  EXPECT_EQ(engine::Platform::FileUrl("/home/ann/.local/share/dunmarrow"), "file:///home/ann/.local/share/dunmarrow");
  EXPECT_EQ(engine::Platform::FileUrl("/tmp/my saves/#1?x;rm -rf"), "file:///tmp/my%20saves/%231%3Fx%3Brm%20-rf");
  // Bytes outside ASCII are escaped one by one.
  EXPECT_EQ(engine::Platform::FileUrl("/tmp/caf\xC3\xA9"), "file:///tmp/caf%C3%A9");
}

}  // namespace
