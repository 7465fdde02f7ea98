/*
 * Pins how version texts are split at the dots into whole numbers and compared piece by piece,
 * with absent, empty, lettered and oversized pieces among the input.
 */
#include <gtest/gtest.h>

#include "foundation/save/VersionUtil.h"

namespace {

using Harrowick::Utilities::VersionUtil;
using Text = std::optional<std::string>;

// A shorter version is filled up with zeros, so "1.2" equals "1.2.0". An empty text still sorts
// below "0.0.0" although it parses to a single 0.
TEST(VersionUtil, Compare) {
  struct Case {
    Text a, b;
    int expected;
  } cases[] = {
      {"1.2.17", "1.2.9", 1},
      {"1.2.9", "1.2.17", -1},
      {"1.2", "1.2.0", 0},
      {"1.2.17b", "1.2.17", 0},
      {"beta1.2", "1.0", -1},  // "beta1" counts as 0
      {"beta1.2", "0.1", 1},
      {"", "0.0.0", -1},
      {"0.0.0", "", 1},
      {std::nullopt, std::nullopt, 0},
      {std::nullopt, "1.0", -1},
      {"1.0", std::nullopt, 1},
      {"", "", 0},
      {"1..2", "1.0.2", 0},
      {"2", "10", -1},
      {"99999999999.1", "2147483647.1", 0},  // saturates instead of wrapping
      {"99999999999", "1", 1},
  };
  for (auto& c : cases)
    EXPECT_EQ(VersionUtil::Compare(c.a, c.b), c.expected) << c.a.value_or("<absent>") << " vs " << c.b.value_or("<absent>");
}

// Only the digits at the start of a piece count: "2x3" gives 2 and "rc" gives 0.
TEST(VersionUtil, ParseKeepsEmptyPieces) {
  EXPECT_EQ(VersionUtil::ParseVersionToIntArray(""), std::vector<int32_t>{0});
  EXPECT_EQ(VersionUtil::ParseVersionToIntArray(std::nullopt), std::vector<int32_t>{0});
  EXPECT_EQ(VersionUtil::ParseVersionToIntArray("1..2"), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(VersionUtil::ParseVersionToIntArray("1.2x3.rc"), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(VersionUtil::ParseVersionToIntArray("12345678901"), std::vector<int32_t>{2147483647});
}

}  // namespace
