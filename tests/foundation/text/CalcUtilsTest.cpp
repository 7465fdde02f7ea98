/*
 * Pins the exact texts and numbers produced by the helpers for counts, times, energy, bulk prices
 * and levels. Most tests are tables of input and expected result that end in one loop, with a text
 * that names the failing row. Functions that take the notation as an argument need no preparation,
 * while FormatNumber, FormatProduction and FormatTimeRemaining read it or the time scale from a
 * settings source, which the fixture installs and clears again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/text/TextStrings.h"

using Harrowick::Utilities::CalcUtils;
using Harrowick::Utilities::TextStrings;

namespace {

constexpr int kStd = CalcUtils::NotationStandard;
constexpr int kSci = CalcUtils::NotationScientific;
constexpr int kEng = CalcUtils::NotationEngineering;

std::string Weight(const std::string& suffix, const std::string& weight = "400") {
  return "<font-weight=" + weight + ">" + suffix + "</font-weight>";
}

struct NumberCase {
  const char* what;
  int notation;
  double x;
  bool hideDecimal;
  float fontWeight;
  bool useMspace;
  std::string want;
};

// The save's settings for one test; cleared afterwards so no test leaks into another.
class CalcUtilsSettings : public ::testing::Test {
 protected:
  void Use(int notation, float timeScale, bool useScaled) {
    notation_ = notation;
    timeScale_ = timeScale;
    useScaled_ = useScaled;
    // The functions read the members at the time of each call and hold a pointer to this fixture,
    // so they must be cleared before the fixture is destroyed.
    CalcUtils::SetSettingsSource({[this] { return notation_; }, [this] { return timeScale_; },
                                  [this] { return useScaled_; }});
  }
  void TearDown() override { CalcUtils::ClearSettingsSource(); }
  int notation_ = 0;
  float timeScale_ = 1.0f;
  bool useScaled_ = false;
};

}  // namespace

TEST(CalcUtilsTest, FormatNumberInEachNotation) {
  const std::string ms = "<mspace=0.5em>";
  // Standard notation divides by 1000 for each suffix and cuts to three digits, so 1234 gives 1.23
  // K and 999999 gives 999 K. Scientific rounds instead, 1239 to 1.24e3, and takes an exponent
  // only above 1000. Engineering keeps exponents in threes, 12345 as 12.3e3. Hidden decimals give
  // the bare floor for nonzero values below 100, so 42.7 becomes 42 and -5.5 becomes -6, while 100
  // keeps its tags.
  const std::vector<NumberCase> cases = {
      {"zero", kStd, 0.0, false, 400, false, "0.00" + Weight("")},
      {"zero hidden decimals", kStd, 0.0, true, 400, false, "0" + Weight("")},
      {"zero ignores the notation", kSci, 0.0, false, 400, false, "0.00" + Weight("")},
      {"1234", kStd, 1234, false, 400, false, "1.23" + Weight(" K")},
      {"999999 is cut, not rounded", kStd, 999999, false, 400, false, "999" + Weight(" K")},
      {"1000 starts the K step", kStd, 1000, false, 400, false, "1.00" + Weight(" K")},
      {"0.5", kStd, 0.5, false, 400, false, "0.50" + Weight("")},
      {"42.7", kStd, 42.7, false, 400, false, "42.7" + Weight("")},
      {"42.7 hidden decimals is the bare floor", kStd, 42.7, true, 400, false, "42"},
      {"negative hidden decimals floors down", kStd, -5.5, true, 400, false, "-6"},
      {"100 hidden decimals keeps the normal form", kStd, 100, true, 400, false, "100" + Weight("")},
      {"-1234", kStd, -1234, false, 400, false, "-1.23" + Weight(" K")},
      {"1.15 is stored below its decimal and cut to 1.14", kStd, 1.15, false, 400, false, "1.14" + Weight("")},
      {"999.999 stays below K", kStd, 999.999, false, 400, false, "999" + Weight("")},
      {"just below 1000 stays below K", kStd, 999.9999999999999, false, 400, false, "999" + Weight("")},
      {"just below a million stays in K", kStd, 999999.9999999999, false, 400, false, "999" + Weight(" K")},
      {"10^300", kStd, 1e300, false, 400, false, "1.00" + Weight(" NoNog")},
      {"10^303", kStd, 1e303, false, 400, false, "1.00" + Weight(" Ce")},
      {"largest double", kStd, DBL_MAX, false, 400, false, "179" + Weight(" UCe")},
      {"font weight", kStd, 12.5, false, 700, false, "12.5" + Weight("", "700")},
      {"monospace digits, point outside", kStd, 1234, false, 400, true,
       ms + "1</mspace>." + ms + "23</mspace>" + Weight(" K")},
      {"unknown notation is standard", 7, 1234, false, 400, false, "1.23" + Weight(" K")},
      {"scientific 999", kSci, 999, false, 400, false, "999"},
      {"scientific 1000 keeps the suffix", kSci, 1000, false, 400, false, "1.00 K"},
      {"scientific 1234", kSci, 1234, false, 400, false, "1.23e3"},
      {"scientific 1239 is rounded", kSci, 1239, false, 400, false, "1.24e3"},
      {"scientific negative", kSci, -1239, false, 400, false, "-1.24e3"},
      {"scientific monospace", kSci, 1234, false, 400, true, ms + "1</mspace>." + ms + "23e3</mspace>"},
      {"engineering 12345", kEng, 12345, false, 400, false, "12.3e3"},
      {"engineering 1234567", kEng, 1234567, false, 400, false, "1.23e6"},
      {"engineering 123456789", kEng, 123456789, false, 400, false, "123e6"},
      {"engineering 42.7", kEng, 42.7, false, 400, false, "42.7"},
      {"NaN", kStd, std::nan(""), false, 400, false, "<color=#C56260>NaN</color>"},
      {"infinity", kStd, std::numeric_limits<double>::infinity(), false, 400, false, "<color=#C56260>Infinity</color>"},
      {"hundredths", kStd, 0.05, false, 400, false, "0.05" + Weight("")},
      {"negative hundredths", kStd, -0.05, false, 400, false, "-0.05" + Weight("")},
      {"a tiny negative shows no sign", kStd, -0.0001, false, 400, false, "0.00" + Weight("")},
      {"0.29 is stored below its decimal and cut to 0.28", kStd, 0.29, false, 400, false, "0.28" + Weight("")},
      {"hidden decimals below one", kStd, 0.75, true, 400, false, "0"},
      {"a weight with a fraction", kStd, 12.5, false, 512.5f, false, "12.5" + Weight("", "512.5")},
      {"engineering 999 has no exponent", kEng, 999.5, false, 400, false, "999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CalcUtils::FormatNumberIn(c.notation, c.x, c.hideDecimal, c.fontWeight, c.useMspace, 0.5f), c.want)
        << c.what;
  }
}

TEST(CalcUtilsTest, EqualShownValuesGiveEqualTexts) {
  // Labels are rewritten only when what they show changes, so two values that compare equal as
  // shown must format the same, in every notation and style.
  std::vector<double> xs = {0.0, -0.0, 1e-9, -1e-9, 99.999, 100.0, 999.9999999999999, 1000.0, 1e303, DBL_MAX,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // A step of 0.37 puts two or three values into each whole unit, so from 100 up, where no
  // decimals are shown, many neighbours look alike. The range also crosses zero and both -1000 and
  // 1000.
  for (double x = -1500; x < 1500; x += 0.37) xs.push_back(x);
  // Growing by 1.3 percent each time, about 2,700 values cover fifteen powers of ten and cross the
  // suffix steps on the way.
  for (double x = 0.001; x < 1e12; x *= 1.013) xs.push_back(x);
  for (int notation : {kStd, kSci, kEng})
    for (bool hide : {false, true})
      for (size_t i = 1; i < xs.size(); ++i) {
        // Only neighbours are compared, so the order of the hand-picked values matters: 0.0 stands
        // beside -0.0, 99.999 beside 100 and the last double before 1000 beside 1000.
        const double a = xs[i - 1], b = xs[i];
        // The rule runs one way. Equal shown values must give equal texts, but different ones may
        // still happen to format alike, which would merely cost a needless rewrite.
        if (CalcUtils::ShownNumberIn(notation, a, hide) == CalcUtils::ShownNumberIn(notation, b, hide)) {
          for (bool mspace : {false, true})
            ASSERT_EQ(CalcUtils::FormatNumberIn(notation, a, hide, 400, mspace),
                      CalcUtils::FormatNumberIn(notation, b, hide, 400, mspace))
                << a << " and " << b << " in notation " << notation;
        }
      }
  // ... while values inside one shown step do compare equal, so a slowly growing count is not
  // rewritten every time it moves.
  EXPECT_EQ(CalcUtils::ShownNumberIn(kStd, 12.1, true), CalcUtils::ShownNumberIn(kStd, 12.9, true));
  // With hidden decimals 12.1 and 12.9 both show 12, and 13.0 is the next step.
  EXPECT_NE(CalcUtils::ShownNumberIn(kStd, 12.9, true), CalcUtils::ShownNumberIn(kStd, 13.0, true));
  EXPECT_EQ(CalcUtils::ShownNumberIn(kStd, 1234.1, false), CalcUtils::ShownNumberIn(kStd, 1239.9, false));
  // At this size one shown step is 10 wide: 1234.1 and 1239.9 are both cut to 1.23 K, and 1240
  // begins 1.24 K.
  EXPECT_NE(CalcUtils::ShownNumberIn(kStd, 1239.9, false), CalcUtils::ShownNumberIn(kStd, 1240.0, false));
  // The notation belongs to the shown value, so changing the option makes a label differ even
  // though its number stayed the same.
  EXPECT_NE(CalcUtils::ShownNumberIn(kStd, 1234, false), CalcUtils::ShownNumberIn(kSci, 1234, false));
  EXPECT_NE(CalcUtils::ShownNumberIn(kSci, 1234, false), CalcUtils::ShownNumberIn(kSci, 1235, false));
  // NaN is unequal to itself, so a label that shows it counts as changed at each comparison.
  EXPECT_NE(CalcUtils::ShownNumberIn(kStd, std::nan(""), false), CalcUtils::ShownNumberIn(kStd, std::nan(""), false));
}

TEST(CalcUtilsTest, SuffixTable) {
  // The index is the power of 1000. The largest double is about 179.7 times 1000 to the power 102,
  // so entries 0 to 103 cover the finite range.
  ASSERT_EQ(CalcUtils::Prefix.size(), 104u);
  EXPECT_EQ(CalcUtils::Prefix[0], "");
  EXPECT_EQ(CalcUtils::Prefix[5], " Qa");
  EXPECT_EQ(CalcUtils::Prefix[11], " Dc");
  EXPECT_EQ(CalcUtils::Prefix[20], " NoDc");
  EXPECT_EQ(CalcUtils::Prefix[21], " Vg");
  EXPECT_EQ(CalcUtils::Prefix[91], " Nog");
  EXPECT_EQ(CalcUtils::Prefix[103], " DCe");
  // The space comes from the table, as the formatter joins number and suffix directly. Entry 0 is
  // empty and therefore left out of the loop.
  for (size_t i = 1; i < CalcUtils::Prefix.size(); ++i) EXPECT_EQ(CalcUtils::Prefix[i].substr(0, 1), " ") << i;
}

TEST_F(CalcUtilsSettings, FormatNumberReadsTheSavedNotation) {
  EXPECT_EQ(CalcUtils::FormatNumber(1234), "1.23" + Weight(" K"));  // no source: standard
  // Each call to Use replaces the source, and the next FormatNumber already follows it.
  Use(kSci, 1.0f, false);
  EXPECT_EQ(CalcUtils::FormatNumber(1234), "1.23e3");
  Use(kEng, 1.0f, false);
  EXPECT_EQ(CalcUtils::FormatNumber(1234567), "1.23e6");
}

TEST(CalcUtilsTest, FormatTime) {
  struct TimeCase {
    const char* what;
    // Filled while the table is built, so each row can call the function with its own set of
    // arguments.
    std::string got;
    std::string want;
  };
  const std::string ms = "<mspace=0.6em>";
  // Units that are zero are left out, except for the seconds: 172800 gives 2 Days 0 Seconds. With
  // decimals the value is rounded to the millisecond before it is split, so 59.9996 becomes 60.000
  // and shows 1m 0s, not 60s. Without decimals the fraction is dropped, 1.25 to 1s. The sign is
  // dropped too unless the absolute form is switched off.
  const std::vector<TimeCase> cases = {
      {"1 h 2 m 5.5 s with the defaults", CalcUtils::FormatTime(3725.5),
       ms + ms + "1</mspace>h</color> " + ms + "2</mspace>m</color> " + ms + "5</mspace>s</color> </mspace>"},
      {"90 s long form", CalcUtils::FormatTime(90, false, false, 0.6f, false), "1 Minute</color> 30 Seconds</color> "},
      {"1 s long form", CalcUtils::FormatTime(1, false, false, 0.6f, false), "1 Second</color> "},
      {"0 s long form", CalcUtils::FormatTime(0, false, false, 0.6f, false), "0 Seconds</color> "},
      {"two days long form", CalcUtils::FormatTime(172800, false, false, 0.6f, false),
       "2 Days</color> 0 Seconds</color> "},
      {"1.25 s with decimals", CalcUtils::FormatTime(1.25, true, false), "1.25s</color> "},
      {"1.05 s with decimals", CalcUtils::FormatTime(1.05, true, false), "1.05s</color> "},
      {"decimals off", CalcUtils::FormatTime(1.25, false, false), "1s</color> "},
      {"decimals in monospace", CalcUtils::FormatTime(1.25, true, true),
       ms + ms + "1</mspace></mspace>." + ms + ms + "25</mspace>s</color> </mspace>"},
      {"90061 s", CalcUtils::FormatTime(90061, false, false), "1d</color> 1h</color> 1m</color> 1s</color> "},
      {"rounded to the millisecond carries into the minute", CalcUtils::FormatTime(59.9996, true, false),
       "1m</color> 0s</color> "},
      {"-5 s not absolute", CalcUtils::FormatTime(-5, false, false, 0.6f, true, false), "-5s</color> "},
      {"-5 s absolute", CalcUtils::FormatTime(-5, false, false), "5s</color> "},
      {"colour override", CalcUtils::FormatTime(61, false, false, 0.6f, true, true, "<color=#98C560>"),
       "1<color=#98C560>m</color> 1<color=#98C560>s</color> "},
      {"beyond the longest span", CalcUtils::FormatTime(1e12), "<color=#C56260>Infinity</color>"},
      {"beyond the longest negative span", CalcUtils::FormatTime(-1e12), "<color=#C56260>Infinity</color>"},
      {"infinity", CalcUtils::FormatTime(std::numeric_limits<double>::infinity()), "<color=#C56260>Infinity</color>"},
      {"units", CalcUtils::FormatUnits(5), ms + "5</mspace>"},
      {"units as hundredths", CalcUtils::FormatUnits(5, false, 0.6f, true), "05"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(CalcUtilsTest, FormatTimeOfNaNSaysSo) {
  // Has to exist before the call, since it is there to catch the message logged during it.
  engine::LogCapture log;
  EXPECT_EQ(CalcUtils::FormatTime(std::nan("")), "<color=#C56260>NaN</color>");
  EXPECT_TRUE(log.Contains("The value is NaN.", engine::LogLevel::Info));
}

TEST(CalcUtilsTest, PluralOnlyForExactlyOne) {
  EXPECT_EQ(CalcUtils::Plural("Day", 1), "Day");
  EXPECT_EQ(CalcUtils::Plural("Day", 2), "Days");
  EXPECT_EQ(CalcUtils::Plural("Day", 0), "Days");
  // The comparison is exact, without rounding first, so a value that would print as 1 can still
  // take the plural.
  EXPECT_EQ(CalcUtils::Plural("Day", 1.0000001), "Days");
}

TEST(CalcUtilsTest, FormatEnergy) {
  struct EnergyCase {
    double x;
    bool joules;
    const char* want;
  };
  // The flag picks J or W, and the digits are cut as in standard notation, so a value just below
  // 1000 shows 999J and not 1.00KJ. At 1e27 the text changes to an exponent and carries no unit.
  const std::vector<EnergyCase> cases = {
      {1500, true, "1.50KJ"},  {5, false, "5.00W"},         {15, true, "15.0J"},
      {12.5, true, "12.5J"},   {150, true, "150J"},         {1234567, false, "1.23MW"},
      {-1500, true, "-1.50KJ"}, {0, true, "0.00J"},          {999.9999999999999, true, "999J"},
      {1e27, true, "1.00e27"}, {0.05, false, "0.05W"},
  };
  for (const auto& c : cases) EXPECT_EQ(CalcUtils::FormatEnergy(c.x, c.joules), c.want) << c.x;
}

TEST_F(CalcUtilsSettings, ProductionAndRemainingTimeFollowTheTimeScale) {
  // Values are not yet scaled here, so production is multiplied by 2 to 20.0, or divided to 5.00
  // when the second argument is true. The 120 seconds shrink to 60 and show as 1m 0s.
  Use(kStd, 2.0f, false);
  EXPECT_EQ(CalcUtils::FormatProduction(10), "20.0" + Weight(""));
  EXPECT_EQ(CalcUtils::FormatProduction(10, true), "5.00" + Weight(""));
  const std::string ms = "<mspace=0.6em>";
  EXPECT_EQ(CalcUtils::FormatTimeRemaining(120), ms + ms + "1</mspace>m</color> " + ms + "0</mspace>s</color> </mspace>");

  Use(kStd, 2.0f, true);  // values already scaled
  EXPECT_EQ(CalcUtils::FormatProduction(10), "10.0" + Weight(""));
  EXPECT_EQ(CalcUtils::FormatTimeRemaining(120), ms + ms + "2</mspace>m</color> " + ms + "0</mspace>s</color> </mspace>");

  // At scale 0 no progress is made, so there is no finite time left to show. The last argument
  // chooses between N/A and Infinity, and the colour tag of the inner text is wrapped in a second
  // one.
  Use(kStd, 0.0f, false);
  EXPECT_EQ(CalcUtils::FormatProduction(10), "<color=#C56260>N/A</color>");
  EXPECT_EQ(CalcUtils::FormatTimeRemaining(120), "<color=#C56260><color=#C56260>N/A</color></color>");
  EXPECT_EQ(CalcUtils::FormatTimeRemaining(120, false, true, false),
            "<color=#C56260><color=#C56260>Infinity</color></color>");
}

TEST(CalcUtilsTest, ReplacePlaceholdersAndScramble) {
  EXPECT_EQ(CalcUtils::ReplacePlaceholders("{colorHighlight}5</color> and {colorHighlight}6"),
            "<color=#B6FFFF>5</color> and <color=#B6FFFF>6");
  // An unknown placeholder stays in the text as it is.
  EXPECT_EQ(CalcUtils::ReplacePlaceholders("{other}"), "{other}");

  // The two bytes have to stay side by side, because splitting them would leave invalid UTF-8.
  const std::string word = "Dunmarrow\xC3\xA9";  // ends in a two-byte character
  std::string scrambled = CalcUtils::Scramble(word);
  EXPECT_NE(scrambled.find("\xC3\xA9"), std::string::npos);
  // Sorting the bytes of both shows that nothing was lost or added. A changed order is not
  // demanded.
  std::string a = word, b = scrambled;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  EXPECT_EQ(CalcUtils::Scramble(""), "");
}

TEST(CalcUtilsTest, BulkCosts) {
  struct CostCase {
    const char* what;
    double got;
    double want;
  };
  // A level costs base times ratio to the power of the levels already owned: three from 0 cost 10
  // + 20 + 40 = 70, two from 3 cost 80 + 160 = 240. At ratio 1 the usual closed sum would divide
  // by zero, so those rows check plain multiplication. BuyMaxCost returns the price and not the
  // change, 70 out of 75.
  const std::vector<CostCase> cases = {
      {"one level", CalcUtils::BuyXCost(1, 10, 2, 0), 10},
      {"three levels from 0", CalcUtils::BuyXCost(3, 10, 2, 0), 70},
      {"two levels from 3", CalcUtils::BuyXCost(2, 10, 2, 3), 240},
      {"cost multiplier", CalcUtils::BuyXCost(2, 10, 2, 0, 1.5), 45},
      {"ratio 1 costs the same per level", CalcUtils::BuyXCost(5, 10, 1, 4), 50},
      {"max: 75 buys three", CalcUtils::BuyMaxCost(75, 10, 2, 0), 70},
      {"max: too poor for one", CalcUtils::BuyMaxCost(5, 10, 2, 0), 0},
      {"max: ratio 1", CalcUtils::BuyMaxCost(35, 10, 1, 2), 30},
      {"max: in debt", CalcUtils::BuyMaxCost(-50, 10, 2, 0), 0},
      {"triangle", CalcUtils::TriangleNumber(4), 10},
      {"cost to level 1", CalcUtils::CostToLevel(10, 1, 2), 10},
      {"cost to level 2", CalcUtils::CostToLevel(10, 2, 2), 40},
      {"cost to level floors", CalcUtils::CostToLevel(10, 3, 1.5), 67},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
}

TEST(CalcUtilsTest, MaxAffordableClampsBeforeConverting) {
  struct AffordCase {
    const char* what;
    int got;
    int want;
  };
  // A multiplier of 2 makes the levels cost 20, 40 and 80, so 75 buys two. Converting a double
  // that does not fit into an int is undefined in C++, so the count must be limited first, also
  // when the division overflows to infinity as in the last row.
  const std::vector<AffordCase> cases = {
      {"75 buys three", CalcUtils::MaxAffordable(75, 10, 2, 0), 3},
      {"cost multiplier", CalcUtils::MaxAffordable(75, 10, 2, 0, 2), 2},
      {"ratio 1", CalcUtils::MaxAffordable(35, 10, 1, 0), 3},
      {"in debt", CalcUtils::MaxAffordable(-5, 10, 2, 0), 0},
      {"nothing for free costs", CalcUtils::MaxAffordable(0, 0, 2, 0), 0},
      {"more than an int holds", CalcUtils::MaxAffordable(1e300, 1, 1, 0), INT_MAX},
      {"infinite count", CalcUtils::MaxAffordable(1e308, 1e-300, 1.0000001, 0), INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(CalcUtilsTest, RecalculateLevel) {
  struct LevelCase {
    const char* what;
    double xp, exponent, total;
    int level;
    double remaining;
  };
  // The rows fit a cost of xp times level times exponent to the power of level - 1, rounded down:
  // 10 and 40 for exponent 2. With 0.4 and 1 the first two levels are free, then 1 and 1 are paid
  // and level 5 asks 2 with 1 left. With 0.5 the costs 10, 10, 7, 5, 3, 1, 1 add up to 37, and the
  // 0 at level 8 ends the loop, which would otherwise go on without limit.
  const std::vector<LevelCase> cases = {
      {"10 then 40", 10, 2, 35, 2, 25},
      {"not enough for the first", 10, 2, 9, 1, 9},
      {"stops right after paying down to 0", 10, 2, 50, 3, 0},
      {"free levels while the cost still rises", 0.4, 1, 3, 5, 1},
      {"falling costs end once they reach 0", 10, 0.5, 1000, 8, 963},
      {"negative costs never level", -10, 2, 100, 1, 100},
  };
  for (const auto& c : cases) {
    auto [level, remaining] = CalcUtils::RecalculateLevel(c.xp, c.exponent, c.total);
    EXPECT_EQ(level, c.level) << c.what;
    EXPECT_DOUBLE_EQ(remaining, c.remaining) << c.what;
  }
}

TEST(CalcUtilsTest, RecalculateLevelRefusesZeroSettings) {
  engine::LogCapture log;
  // A zero setting gives level 1 with 0 left, not the 100 passed in, and logs one message for each
  // call. The negative cost above hands the total back.
  EXPECT_EQ(CalcUtils::RecalculateLevel(0, 2, 100), (std::pair<int, double>{1, 0.0}));
  EXPECT_EQ(CalcUtils::RecalculateLevel(10, 0, 100), (std::pair<int, double>{1, 0.0}));
  EXPECT_EQ(log.Count(engine::LogLevel::Info), 2u);
  EXPECT_TRUE(log.Contains("lolNope"));
}

TEST(TextStringsTest, TheColouredIconTagKeepsItsForm) {
  EXPECT_EQ(TextStrings::IconWithColour, "<sprite=0 color=#00000>");
}
