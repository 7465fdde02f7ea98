/*
 * Turns numbers, times, energies and rates into rich text for the UI, and computes bulk-buy costs
 * and levels from XP. Number formatting has two halves: ShownNumberIn reduces a value to the
 * digits and suffix step that will be visible, and FormatShown turns that into text. Production
 * and remaining time are first adjusted by the time scale and then go through the same formatters.
 * Notation and time settings come from an installed source if there is one, otherwise from the
 * live save or fixed defaults.
 */
#include "foundation/text/CalcUtils.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Random.h"
#include "foundation/core/Oracle.h"
#include "foundation/core/StaticReferences.h"

namespace Harrowick::Utilities {

using engine::NumberFormat;
using SaveData::StaticReferences;

// The index is the power of 1000, so 2 means millions. The leading space is part of the suffix.
// The largest double, about 1.8e308, lands on index 102, so every step that ThousandsStep finds
// has an entry.
const std::array<std::string_view, 104> CalcUtils::Prefix = {
    "",       " K",     " M",     " B",      " T",      " Qa",     " Qi",     " Sx",     " Sp",     " Oc",
    " No",    " Dc",    " UDc",   " DDc",    " TDc",    " QaDc",   " QiDc",   " SxDc",   " SpDc",   " OcDc",
    " NoDc",  " Vg",    " UVg",   " DVg",    " TVg",    " QaVg",   " QiVg",   " SxVg",   " SpVg",   " OcVg",
    " NoVg",  " Tg",    " UTg",   " DTg",    " TTg",    " QaTg",   " QiTg",   " SxTg",   " SpTg",   " OcTg",
    " NoTg",  " Qag",   " UQag",  " DQag",   " TQag",   " QaQag",  " QiQag",  " SxQag",  " SpQag",  " OcQag",
    " NoQag", " Qig",   " UQig",  " DQig",   " TQig",   " QaQig",  " QiQig",  " SxQig",  " SpQig",  " OcQig",
    " NoQig", " Sxg",   " USxg",  " DSxg",   " TSxg",   " QaSxg",  " QiSxg",  " SxSxg",  " SpSxg",  " OcSxg",
    " NoSxg", " Spg",   " USpg",  " DSpg",   " TSpg",   " QaSpg",  " QiSpg",  " SxSpg",  " SpSpg",  " OcSpg",
    " NoSpg", " Ocg",   " UOcg",  " DOcg",   " TOcg",   " QaOcg",  " QiOcg",  " SxOcg",  " SpOcg",  " OcOcg",
    " NoOcg", " Nog",   " UNog",  " DNog",   " TNog",   " QaNog",  " QiNog",  " SxNog",  " SpNog",  " OcNog",
    " NoNog", " Ce",    " UCe",   " DCe"};

// Indexed by the power of 1000 like Prefix, but with nine entries; FormatEnergy writes an exponent
// from step 9 on.
const std::array<std::string_view, 9> CalcUtils::EnergyPrefixJ = {"J", "KJ", "MJ", "GJ", "TJ", "PJ", "EJ", "ZJ", "YJ"};
const std::array<std::string_view, 9> CalcUtils::EnergyPrefixW = {"W", "KW", "MW", "GW", "TW", "PW", "EW", "ZW", "YW"};

// The placeholder becomes an opening tag only, so the text itself has to supply the closing one.
const std::array<std::pair<std::string_view, std::string_view>, 1> CalcUtils::replacements = {
    std::pair<std::string_view, std::string_view>{"{colorHighlight}", "<color=#B6FFFF>"}};

namespace {

constexpr std::string_view kRed = "<color=#C56260>";
constexpr std::string_view kEndColour = "</color>";

CalcUtils::SettingsSource& settings() {
  static CalcUtils::SettingsSource s;
  return s;
}

std::string MspaceOpen(float size) { return "<mspace=" + NumberFormat::RoundTrip(size) + "em>"; }

// The search resumes after the inserted text. This matters when a point is replaced by tags such
// as "</mspace>.<mspace=0.6em>", which contain points themselves: searching them again would never
// end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

std::string Red(std::string_view word) { return std::string(kRed) + std::string(word) + std::string(kEndColour); }

// NaN is tested first because every ordered comparison with it is false, which would otherwise
// give "Infinity".
std::string NonFinite(double x) { return Red(std::isnan(x) ? "NaN" : (x < 0 ? "-Infinity" : "Infinity")); }

// The power of 1000 for |x| = a > 0, found by comparison rather than from log10 alone: log10
// rounds up just below a power of ten, which would show 999.9999999999999 as "0.99 K".
int ThousandsStep(double a) {
  // The logarithm is only a first guess, which the two loops then correct. Values below 1 have a
  // negative logarithm and are held at step 0, so 0.5 gets no suffix.
  int b = std::max(0, static_cast<int>(std::floor(std::log10(a) / 3.0)));
  while (b > 0 && a < std::pow(1000.0, b)) --b;
  while (b < 103 && a >= std::pow(1000.0, b + 1)) ++b;
  return b;
}

// Digits before the point of a mantissa below 1000, as the 0, 1 or 2 of its decimal exponent.
int MantissaExponent(double m) {
  // 4.2 gives 0, 42 gives 1 and 420 gives 2. Values below 1 also give 0, so they are shown with
  // two decimals.
  double am = std::fabs(m);
  return am < 10.0 ? 0 : (am < 100.0 ? 1 : 2);
}

double PowerOfTen(int k) { return k == 0 ? 1.0 : (k == 1 ? 10.0 : 100.0); }

}  // namespace

// Replaces the whole source at once; a function left empty in it falls back to the live save on
// its own.
void CalcUtils::SetSettingsSource(SettingsSource source) { settings() = std::move(source); }
void CalcUtils::ClearSettingsSource() { settings() = SettingsSource{}; }

// Without an installed source the live save is read; before a save is loaded the defaults apply.
int CalcUtils::CurrentNotation() {
  if (settings().notation) return settings().notation();
  return Oracle::oracle ? static_cast<int>(StaticReferences::Notation()) : NotationStandard;
}
float CalcUtils::CurrentTimeScale() {
  if (settings().timeScale) return settings().timeScale();
  return Oracle::oracle ? StaticReferences::TimeScale() : 1.0f;
}
bool CalcUtils::CurrentUseScaledTimeForValues() {
  if (settings().useScaledTimeForValues) return settings().useScaledTimeForValues();
  return Oracle::oracle ? StaticReferences::UseScaledTimeForValues() : false;
}

namespace {

// The form decides what Shown::value means: the cut digits as a whole number for kDigits and
// kEngineering, the floored input for kWhole, and the input itself for kScientific and kNotFinite.
enum Form { kZero, kNotFinite, kWhole, kDigits, kScientific, kEngineering };

// A whole number's digits, as the fixed and round-trip formats print it.
std::string WholeText(double whole) {
  // The cast needs a value within long long's range. Callers pass at most three cut digits, a
  // floored number of magnitude up to 100, or a weight below 1e6.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(whole));
  return std::string(buf, r.ptr);
}

// k / 10^decimals for a whole k, as NumberFormat::F(k / 10^decimals, decimals) prints it: the
// quotient is so close to the decimal that rounding it back always gives k's digits, and a
// negative zero shows no sign.
std::string FixedText(double k, int decimals) {
  const bool negative = k < 0;
  std::string digits = WholeText(std::fabs(k));
  if (decimals <= 0) return negative ? "-" + digits : digits;
  // Zeros are added in front until a digit stands before the point: 5 with 2 decimals becomes
  // "005" and then "0.05", while 123 becomes "1.23" directly.
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
  digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  return negative ? "-" + digits : digits;
}

// The weight of a suffix, usually a whole number.
std::string WeightText(float weight) {
  // The limit also keeps an infinite weight, which equals its own trunc, away from the integer
  // cast.
  if (weight == std::trunc(weight) && std::fabs(weight) < 1e6f) return WholeText(weight);
  return NumberFormat::RoundTrip(weight);
}

}  // namespace

std::string CalcUtils::FormatNumber(double x, bool hideDecimal, float fontWeight, bool useMspace, float mspaceSize) {
  return FormatNumberIn(CurrentNotation(), x, hideDecimal, fontWeight, useMspace, mspaceSize);
}

std::string CalcUtils::FormatNumberIn(int notation, double x, bool hideDecimal, float fontWeight, bool useMspace,
                                      float mspaceSize) {
  // hideDecimal goes to both halves: the first uses it to choose the whole form, the second to
  // choose between "0" and "0.00".
  return FormatShown(ShownNumberIn(notation, x, hideDecimal), hideDecimal, fontWeight, useMspace, mspaceSize);
}

CalcUtils::Shown CalcUtils::ShownNumber(double x, bool hideDecimal) {
  return ShownNumberIn(CurrentNotation(), x, hideDecimal);
}

// For 12345 the step is 1 and the mantissa 12.345, which leaves one decimal; 123.45 is cut to 123,
// and FormatShown prints "12.3 K" in standard notation.
CalcUtils::Shown CalcUtils::ShownNumberIn(int notation, double x, bool hideDecimal) {
  Shown s;
  s.notation = notation;
  if (x == 0.0) return s;  // kZero
  if (!std::isfinite(x)) {
    s.form = kNotFinite;
    s.value = x;
    return s;
  }
  const double a = std::fabs(x);
  int b = ThousandsStep(a);
  double m = x / std::pow(1000.0, b);
  if (std::fabs(m) >= 1000.0 && b < 103) m = x / std::pow(1000.0, ++b);  // division rounded up to 1000

  // Three significant digits, cut rather than rounded, so a value never shows the next step up.
  const int f = 2 - MantissaExponent(m);
  s.step = b;
  s.decimals = f;
  // trunc cuts toward zero, so negatives lose digits the same way: -1.239 becomes -123 and shows
  // as -1.23.
  s.value = std::trunc(m * PowerOfTen(f));  // the digits as a whole number
  s.form = kDigits;
  switch (notation) {
    case NotationScientific:
      // The limit is strict, so exactly 1000 stays in the digit form and shows as 1.00 K in this
      // notation and in engineering.
      if (a > 1000.0) s.form = kScientific;
      break;
    case NotationEngineering:
      if (a > 1000.0) s.form = kEngineering;
      break;
    default:
      if (b < static_cast<int>(Prefix.size())) {
        // Only values below 100 need this form, as 42.7 showing 42. From 100 up to 1000 the cut
        // digits have no decimals anyway, and larger values keep theirs beside the suffix.
        if (a < 100.0 && hideDecimal) s.form = kWhole;
      } else {
        s.form = kScientific;
      }
      break;
  }
  if (s.form == kWhole) s.value = std::floor(x);
  if (s.form == kScientific) s.value = x;
  // FormatShown reads neither field in these two forms, so they are set to 0 rather than left over
  // from the digit calculation.
  if (s.form == kWhole || s.form == kScientific) s.step = s.decimals = 0;
  return s;
}

// Expects a Shown built by ShownNumberIn, since each form reads value in its own way and step
// indexes Prefix without a check.
std::string CalcUtils::FormatShown(const Shown& s, bool hideDecimal, float fontWeight, bool useMspace,
                                   float mspaceSize) {
  const std::string open = useMspace ? MspaceOpen(mspaceSize) : std::string();
  const std::string close = useMspace ? "</mspace>" : "";
  auto weighted = [&](std::string_view suffix) {
    return "<font-weight=" + WeightText(fontWeight) + ">" + std::string(suffix) + "</font-weight>";
  };
  auto digits = [&] {
    std::string d = FixedText(s.value, s.decimals);
    // The point is moved outside the fixed-width tags so that it keeps its natural width: 12 and 3
    // each get their own mspace pair around it.
    if (useMspace) ReplaceAll(d, ".", close + "." + open);
    return d;
  };
  switch (s.form) {
    case kZero:
      return open + (hideDecimal ? "0" : "0.00") + close + weighted(Prefix[0]);
    case kNotFinite:
      return NonFinite(s.value);
    case kWhole:
      return WholeText(s.value);
    case kScientific: {
      std::string t = NumberFormat::Custom(s.value, "0.00e0");
      if (useMspace) ReplaceAll(t, ".", close + "." + open);
      return open + t + close;
    }
    case kEngineering:
      // Steps count thousands, so the exponent is three times the step: 12345 shows as 12.3e3.
      return open + digits() + "e" + std::to_string(3 * s.step) + close;
    default:
      // In these notations the values that reach this point are at most 1000 in size; their suffix
      // is added without the font-weight tag.
      if (s.notation == NotationScientific || s.notation == NotationEngineering)
        return open + digits() + std::string(Prefix[s.step]) + close;
      return open + digits() + close + weighted(Prefix[s.step]);
  }
}

std::string CalcUtils::FormatUnits(int units, bool mspace, float mspaceSize, bool isMs) {
  // Fractions need the two-digit padding: 5 hundredths must read "05", or 1.05 seconds would look
  // like 1.5.
  std::string text = isMs ? NumberFormat::ToString(units, "D2") : NumberFormat::ToString(units);
  if (!mspace) return text;
  return MspaceOpen(mspaceSize) + text + "</mspace>";
}

// Only exactly 1 is singular; 0 takes the plural.
std::string CalcUtils::Plural(const std::string& str, double num) { return num == 1.0 ? str : str + "s"; }

// Splits the time into days, hours, minutes and seconds and leaves out the first three where they
// are 0. 3725 seconds gives 1h 2m 5s in short form, and 3605 gives 1h 5s. Seconds are printed even
// at 0, so the result always has a number.
std::string CalcUtils::FormatTime(double time, bool showDecimal, bool mspace, float mspaceSize, bool shortForm,
                                  bool absolutevalue, const std::string& colourOverride) {
  if (std::isnan(time)) {
    engine::Log::Info("The value is NaN.");
    return Red("NaN");
  }
  // The longest span a tick count of 100 ns in a signed 64-bit integer holds.
  constexpr double kMaxSeconds = 9223372036854775807.0 / 1e7;
  // Infinite input ends here as well. The bound also keeps the millisecond count within int64_t
  // and the day count within int.
  if (time > kMaxSeconds || time < -kMaxSeconds) return Red("Infinity");

  std::string out = mspace ? MspaceOpen(mspaceSize) : std::string();
  if (time < 0 && !absolutevalue) out += "-";

  // Rounding to whole milliseconds comes before the split, so a carry reaches the larger units:
  // 59.9996 becomes 60000 ms and shows one minute and 0 seconds, not 60 seconds.
  const int64_t totalMs = static_cast<int64_t>(std::floor(std::fabs(time) * 1000.0 + 0.5));
  const int64_t days = totalMs / 86400000;
  const int hours = static_cast<int>(totalMs / 3600000 % 24);
  const int minutes = static_cast<int>(totalMs / 60000 % 60);
  const int seconds = static_cast<int>(totalMs / 1000 % 60);
  const int millis = static_cast<int>(totalMs % 1000);

  auto part = [&](int n, const char* letter, const char* word) {
    out += FormatUnits(n, mspace, mspaceSize, false) + colourOverride +
           (shortForm ? std::string(letter) : " " + Plural(word, n)) + "</color> ";
  };
  if (days != 0) part(static_cast<int>(days), "d", "Day");
  if (hours != 0) part(hours, "h", "Hour");
  if (minutes != 0) part(minutes, "m", "Minute");

  std::string fraction;
  // Hundredths are cut from the milliseconds, so 5.678 shows 5.67. A whole second gets no fraction
  // even when decimals are asked for.
  if (millis != 0 && showDecimal) {
    fraction = (mspace ? "</mspace>." + MspaceOpen(mspaceSize) : std::string(".")) +
               FormatUnits(millis / 10, mspace, mspaceSize, true);
  }
  out += FormatUnits(seconds, mspace, mspaceSize, false) + fraction + colourOverride +
         (shortForm ? std::string("s") : " " + Plural("Second", seconds)) + "</color> ";
  if (mspace) out += "</mspace>";
  return out;
}

std::string CalcUtils::FormatEnergy(double x, bool type) {
  if (!std::isfinite(x)) return NonFinite(x);
  const double a = std::fabs(x);
  // Zero is kept away from ThousandsStep, where log10 would give minus infinity and the cast to
  // int would be undefined.
  const int b = a > 0.0 ? ThousandsStep(a) : 0;
  const double mantissa = x / std::pow(1000.0, b);
  const int d = 2 - MantissaExponent(mantissa);
  const double scale = PowerOfTen(d);
  std::string text = NumberFormat::RoundTrip(std::trunc(mantissa * scale) / scale);
  // RoundTrip drops trailing zeros, so the text's length, without the sign, tells how many to put
  // back for three digits: 2 becomes 2.00, 1.5 becomes 1.50 and 25 becomes 25.0.
  const size_t length = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
  if (d == 2 && length == 1) {
    text += ".00";
  } else if (d == 2 && length == 3) {
    text += "0";
  } else if (d == 1 && length == 2) {
    text += ".0";
  }
  if (b < 9) return text + std::string(type ? EnergyPrefixJ[b] : EnergyPrefixW[b]);
  return text + "e" + std::to_string(3 * b);
}

std::string CalcUtils::FormatProduction(double production, bool invert) {
  const float timeScale = CurrentTimeScale();
  if (timeScale == 0.0f) return Red("N/A");
  double value = production;
  // A rate of 10 at time scale 2 becomes 20, or 5 when inverted. With scaled time in use the value
  // is shown as it came.
  if (!CurrentUseScaledTimeForValues()) value = invert ? production / timeScale : production * timeScale;
  return FormatNumber(value);
}

std::string CalcUtils::FormatTimeRemaining(double timeRemaining, bool showDecimal, bool shortForm, bool na) {
  const float timeScale = CurrentTimeScale();
  if (timeScale == 0.0f) return std::string(kRed) + Red(na ? "N/A" : "Infinity") + std::string(kEndColour);
  double value = timeRemaining;
  // At time scale 2, 60 seconds remaining show as 30. Scale 0 has returned above, so this never
  // divides by zero.
  if (!CurrentUseScaledTimeForValues()) value /= timeScale;
  return FormatTime(value, showDecimal, true, 0.6f, shortForm, true, "");
}

std::string CalcUtils::ReplacePlaceholders(const std::string& input) {
  std::string out = input;
  for (const auto& [key, value] : replacements) ReplaceAll(out, key, value);
  return out;
}

std::string CalcUtils::Scramble(const std::string& s) {
  // Whole UTF-8 sequences move together, so a multi-byte character is never split.
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < s.size();) {
    size_t len = 1;
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length of the sequence; any byte below 0xC0 stands alone.
    if (c >= 0xF0) {
      len = 4;
    } else if (c >= 0xE0) {
      len = 3;
    } else if (c >= 0xC0) {
      len = 2;
    }
    // A sequence cut off at the end of the string is shortened, so the view stays inside s.
    len = std::min(len, s.size() - i);
    chars.emplace_back(s.data() + i, len);
    i += len;
  }
  // Its own generator: shuffling a label must not shift the game's shared random sequence.
  static engine::Rng rng(std::random_device{}());
  struct Keyed {
    std::array<uint32_t, 4> key;
    std::string_view ch;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(chars.size());
  // Each character gets a random 128-bit key and sorting by key makes the shuffle. The views point
  // into s, so s must stay unchanged until the output is built.
  for (auto ch : chars) keyed.push_back({{rng.NextU32(), rng.NextU32(), rng.NextU32(), rng.NextU32()}, ch});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& l, const Keyed& r) { return l.key < r.key; });
  std::string out;
  out.reserve(s.size());
  for (const auto& k : keyed) out.append(k.ch);
  return out;
}

// Sums a geometric series, each level costing exponent times the one before. With base 10,
// exponent 2, level 3 and 2 levels to buy, the first costs 80 and the sum is 80 * (4 - 1) / 1 =
// 240, which is 80 + 160.
double CalcUtils::BuyXCost(double numberToBuy, double baseCost, double exponent, double currentLevel,
                           double costMultiplier) {
  const double r = exponent;
  const double first = baseCost * costMultiplier * std::pow(r, currentLevel);
  // With a ratio of 1 every level costs the same; the series formula would divide by zero.
  if (r == 1.0) return first * numberToBuy;
  return first * (std::pow(r, numberToBuy) - 1.0) / (r - 1.0);
}

// Returns the price of the levels that can be bought, not their number. It solves the series of
// BuyXCost for the count: with 250 owned, base 10, exponent 2 and level 3, log2(250 / 80 + 1) is
// about 2.04, so 2 levels for 240. No cost multiplier is applied here.
double CalcUtils::BuyMaxCost(double currencyOwned, double baseCost, double exponent, double currentLevel) {
  const double r = exponent;
  double n;
  if (r == 1.0) {
    n = std::floor(currencyOwned / baseCost);
  } else {
    n = std::floor(std::log(currencyOwned * (r - 1.0) / (baseCost * std::pow(r, currentLevel)) + 1.0) / std::log(r));
  }
  if (!(n > 0.0)) n = 0.0;  // never a negative or undefined number of levels
  return BuyXCost(n, baseCost, r, currentLevel, 1.0);
}

// Uses the same inverse as BuyMaxCost but returns the count and includes the multiplier. With 250
// owned, base 10, exponent 2, level 3 and multiplier 0.5, the first level costs 40 and log2(7.25)
// is about 2.86, giving 2.
int CalcUtils::MaxAffordable(double currencyOwned, double baseCost, double exponent, double currentLevel,
                             double costMultiplier) {
  const double r = exponent;
  double n;
  if (r == 1.0) {
    n = std::floor(currencyOwned / (baseCost * costMultiplier));
  } else {
    n = std::floor(std::log((r - 1.0) * currencyOwned / (baseCost * costMultiplier * std::pow(r, currentLevel)) + 1.0) /
                   std::log(r));
  }
  // Clamp in double first: NaN, negatives and huge counts have no integer of their own.
  if (!(n > 0.0)) return 0;
  if (n >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(n);
}

// The sum 1 + 2 + ... + n for a whole n, so 4 gives 10.
double CalcUtils::TriangleNumber(double n) { return (n + 1.0) * n * 0.5; }

// The XP needed to leave level lvl, rounded down: with 100 for the first level and exponent 1.5,
// level 3 costs 100 * 3 * 2.25 = 675.
double CalcUtils::CostToLevel(double xpForFirstlevel, double lvl, double exponent) {
  return std::floor(xpForFirstlevel * lvl * std::pow(exponent, lvl - 1.0));
}

// Pays for levels one at a time from level 1 and returns the level reached with the XP left over.
// With 100 for the first level, exponent 1.5 and 450 XP, it pays 100 and 300, cannot pay 675, and
// returns level 3 with 50.
std::pair<int, double> CalcUtils::RecalculateLevel(double xpForFirstLevel, double exponent, double totalXp) {
  if (xpForFirstLevel == 0.0 || exponent == 0.0) {
    engine::Log::Info("lolNope");
    return {1, 0.0};
  }
  int level = 1;
  double remaining = totalXp;
  while (level < INT_MAX) {
    const double cost = CostToLevel(xpForFirstLevel, level, exponent);
    // Written as a negated comparison so that a NaN on either side ends the loop too.
    if (!(remaining >= cost)) break;
    if (cost <= 0.0) {
      // A free level is only taken while the cost is still rising; once it stays at 0 or
      // below, taking it would loop forever.
      const double here = xpForFirstLevel * level * std::pow(exponent, level - 1.0);
      const double next = xpForFirstLevel * (level + 1.0) * std::pow(exponent, static_cast<double>(level));
      // The costs are compared before rounding down, as two rising costs can both floor to 0: a
      // first level of 0.1 with exponent 2 gives 0.1 and then 0.4.
      if (!(next > here)) break;
    }
    remaining -= cost;
    ++level;
    // XP that runs out exactly ends the climb on the level just paid for: 100 XP against a first
    // cost of 100 gives level 2 with 0 left.
    if (remaining == 0.0) break;
  }
  return {level, remaining};
}

}  // namespace Harrowick::Utilities
