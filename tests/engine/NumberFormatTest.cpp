/*
 * Compares formatted numbers with expected text, row by row, for standard codes, custom patterns,
 * shortest round-trip output and composite strings. Each test builds a table whose results are
 * computed while the table is made, then hands it to one shared checker. The tables pin down two
 * different rounding rules, so the same number can come out differently under a standard code and
 * a custom pattern.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/NumberFormat.h"

using engine::NumberFormat;

namespace {
// The result is stored as finished text, so rows with different argument types fit in one table.
struct Case {
  const char* what;
  std::string got;
  std::string want;
};

// Uses EXPECT so that one bad row does not hide the rest. All rows report from this same line,
// which makes the label the way to find the failing one.
void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}
}  // namespace

TEST(NumberFormatTest, StandardFormatsRoundTheExactValueHalvesToEven) {
  // The sign is decided after rounding, so -0.4 prints as 0. D2 counts digits without the sign: -5
  // becomes -05.
  Check({
      {"N0 groups thousands", NumberFormat::Format("{0:N0}", 1234567.4), "1,234,567"},
      {"N0 exact half goes to even (down)", NumberFormat::Format("{0:N0}", 2.5), "2"},
      {"N0 exact half goes to even (up)", NumberFormat::Format("{0:N0}", 3.5), "4"},
      {"N0 of an int", NumberFormat::Format("{0:N0} / {1:N0}", 1000, -1234567), "1,000 / -1,234,567"},
      {"N0 below 1000 has no group", NumberFormat::N(999.0), "999"},
      {"N1", NumberFormat::Format("{0:N1}", 1234.56), "1,234.6"},
      {"N2 pads decimals", NumberFormat::Format("{0:N2}", 1234.5), "1,234.50"},
      {"N2 of a huge value keeps every digit", NumberFormat::N(1e20, 2), "100,000,000,000,000,000,000.00"},
      {"F1 exact quarter to even", NumberFormat::Format("{0:F1}", 0.25), "0.2"},
      {"F2 of 1.005 (stored below the half)", NumberFormat::F(1.005, 2), "1.00"},
      {"F2 of 2.345 (stored above the half)", NumberFormat::F(2.345, 2), "2.35"},
      {"F1 of a float uses the float's value", NumberFormat::Format("{0:F1}", 0.15f), "0.2"},
      {"F2 has no groups", NumberFormat::Format("{0:F2}", 1234567.0), "1234567.00"},
      {"rounded to zero has no minus", NumberFormat::Format("{0:N0}|{1:F1}", -0.4, -0.04), "0|0.0"},
      {"D2 pads", NumberFormat::Format("{0:D2}|{1:D2}|{2:D2}", 5, 123, -5), "05|123|-05"},
      {"E default", NumberFormat::Format("{0:E}", 1234.5678), "1.234568E+003"},
      {"G3", NumberFormat::Format("{0:G3}", 1234.5678), "1.23E+03"},
  });
}

// Custom patterns first shorten a double to 15 significant digits and a float to 7, which turns
// 1.005 back into an exact half that rounds up to 1.01. The float 1.005f widened to double is
// 1.00499999523..., still below the half after 15 digits, so it gives 1.
TEST(NumberFormatTest, CustomFormatsCutToFifteenDigitsThenRoundHalvesAwayFromZero) {
  // With three sections the rounded value picks the section: 0.01 becomes 0 under 0.# and so
  // prints the third. In exponent patterns rounding can carry into the exponent, as 9999 does on
  // its way to 1.00e4.
  Check({
      {"0 of a half", NumberFormat::Format("{0:0}|{1:0}|{2:0}|{3:0}", 2.5, 0.5, -2.5, 0.49), "3|1|-3|0"},
      {"0.# drops a trailing zero", NumberFormat::Format("{0:0.#}|{1:0.#}", 2.0, 12.34), "2|12.3"},
      {"0.# of 0.15 (stored below the half)", NumberFormat::Custom(0.15, "0.#"), "0.2"},
      {"0.## of 1.005", NumberFormat::Custom(1.005, "0.##"), "1.01"},
      {"0.### of 1.0005", NumberFormat::Custom(1.0005, "0.###"), "1.001"},
      {"0.00 keeps zeros", NumberFormat::Format("{0:0.00}|{1:0.000}", 0.125, 2.0), "0.13|2.000"},
      {"negative rounding to zero", NumberFormat::Format("{0:0.#}|{1:0.#}", -0.04, -1.25), "0|-1.3"},
      {"float custom keeps 7 digits", NumberFormat::Format("{0:0}", 16777216.0f), "16777220"},
      {"float 1.005f reads 1.01", NumberFormat::Custom(1.005f, "0.##"), "1.01"},
      {"the same value as double reads 1", NumberFormat::Custom(static_cast<double>(1.005f), "0.##"), "1"},
      {"grouping in a pattern", NumberFormat::Custom(1234567.25, "#,##0.#"), "1,234,567.3"},
      {"percent scales by 100", NumberFormat::Custom(0.125, "0%"), "13%"},
      {"sections", NumberFormat::Format("{0:0.#;(0.#);zero}|{1:0.#;(0.#);zero}|{2:0.#;(0.#);zero}", 1.25, -3.25, 0.01),
       "1.3|(3.3)|zero"},
      {"exponent pattern rounds", NumberFormat::Format("{0:0.00e0}|{1:0.00e0}|{2:0.00e0}", 1239.0, 1234.0, 9999.0),
       "1.24e3|1.23e3|1.00e4"},
      {"exponent pattern negative and large", NumberFormat::Format("{0:0.00e0}|{1:0.00e0}", -123456.0, 1e300),
       "-1.23e5|1.00e300"},
      {"exponent pattern with sign", NumberFormat::Custom(0.00123, "0.0E+00"), "1.2E-03"},
      {"int with a custom pattern", NumberFormat::Format("{0:0.#}", 7), "7"},
  });
}

// Prints the fewest digits that read back as the same value of the same type. 0.6f needs one digit
// as a float but sixteen once widened to double.
TEST(NumberFormatTest, ShortestRoundTripText) {
  // The switch to exponent form depends on the type: doubles stay plain at 1e16 and change at
  // 1e17, floats stay plain at 1e8 and change at 1e9. Non-finite values ignore the format code.
  Check({
      {"0.1", NumberFormat::RoundTrip(0.1), "0.1"},
      {"float 0.6", NumberFormat::RoundTrip(0.6f), "0.6"},
      {"0.6f widened to double", NumberFormat::RoundTrip(static_cast<double>(0.6f)), "0.6000000238418579"},
      {"0.1 + 0.2", NumberFormat::RoundTrip(0.1 + 0.2), "0.30000000000000004"},
      {"whole numbers", NumberFormat::Format("{0}|{1}|{2}", 400.0f, -60.0, 1e16), "400|-60|10000000000000000"},
      {"exponent from 1e17", NumberFormat::Format("{0}|{1}", 1e17, 123456789012345680000.0),
       "1E+17|1.2345678901234568E+20"},
      {"float exponent from 1e9", NumberFormat::Format("{0}|{1}", 1e8f, 1e9f), "100000000|1E+09"},
      {"small values", NumberFormat::Format("{0}|{1}", 0.0001, 0.00001), "0.0001|1E-05"},
      {"zero of either sign", NumberFormat::Format("{0}|{1}", 0.0, -0.0), "0|0"},
      {"non-finite", NumberFormat::Format("{0}|{1}|{2:N0}", 1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0), "Infinity|-Infinity|NaN"},
  });
}

// A positive width pads on the left and a negative one on the right. Items that cannot be filled,
// through a missing argument or a missing closing brace, are copied as written. In the last row
// 7.5 becomes 8 by the away-from-zero rule.
TEST(NumberFormatTest, CompositeItems) {
  Check({
      {"braces and alignment", NumberFormat::Format("{{x}} [{0,5}] [{0,-5}]", 12), "{x} [   12] [12   ]"},
      {"text and bool", NumberFormat::Format("{0} is {1}", "Caleb", true), "Caleb is True"},
      {"an item without its argument stays as written", NumberFormat::Format("a {1} b {0", 3), "a {1} b {0"},
      {"repeated index", NumberFormat::Format("{0:N0} / {0:0.#}", 1234.56), "1,235 / 1234.6"},
      {"no arguments", NumberFormat::Format("Retreat Queued"), "Retreat Queued"},
      {"game text", NumberFormat::Format("Retreat Queued +{0:0}%", 2.5 * 3), "Retreat Queued +8%"},
  });
}
