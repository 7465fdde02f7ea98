/*
 * Turns numbers into text from letter specifiers, custom patterns and composite strings. Most
 * paths reduce the value to a Decimal and then lay out its digits, while fixed and grouped output
 * of doubles goes through printf so that the exact binary value is rounded. ParseStandard decides
 * between a letter specifier and a custom pattern, which CustomFormat splits, parses, rounds for
 * and lays out. FormatArgs sits on top: it cuts out the items and sends each argument through the
 * same ToString calls. No state is kept between calls.
 */
#include "engine/core/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// A decimal value as 0.digits x 10^scale; digits carry no leading or trailing zeros, and an
// empty digit string is zero.
struct Decimal {
  // 12.5 is held as "125" with scale 2, and 0.05 as "5" with scale -1.
  std::string digits;
  int scale = 0;
  // May stay set on a zero, so a minus sign is written only after a zero check.
  bool negative = false;
  bool IsZero() const { return digits.empty(); }
};

// Each leading zero removed lowers the scale by one, while trailing zeros go without touching it:
// "00120" with scale 5 becomes "12" with scale 3. IsZero() and the layout functions rely on this
// form.
void Trim(Decimal& d) {
  size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  d.scale -= static_cast<int>(first);
  d.digits.erase(0, first);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

// Reads "d.ddde[+-]x" as printed by printf or to_chars in scientific form.
Decimal FromScientific(const char* text, bool negative) {
  Decimal d;
  d.negative = negative;
  const char* p = text;
  if (*p == '-') ++p;
  while (*p && *p != 'e' && *p != 'E') {
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    ++p;
  }
  int exp = (*p == 'e' || *p == 'E') ? std::atoi(p + 1) : 0;
  // The printed exponent counts from behind the first digit, the scale from before it: "1.25e+03"
  // gives "125" with scale 4.
  d.scale = exp + 1;
  Trim(d);
  return d;
}

// `significant` digits of the exact binary value, rounded to nearest.
Decimal Significant(double v, int significant) {
  char buf[64];
  // %e counts only the digits after the point, hence one less. The cap of 40 keeps the longest
  // text inside the 64 bytes.
  std::snprintf(buf, sizeof buf, "%.*e", std::clamp(significant, 1, 40) - 1, v);
  return FromScientific(buf, std::signbit(v));
}

// The fewest digits that read back to the same T. The type matters: 0.1f gives "1e-01" as a float,
// but widened to double it would need 0.10000000149011612.
template <typename T>
Decimal Shortest(T v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
  *res.ptr = '\0';
  return FromScientific(buf, std::signbit(v));
}

Decimal FromUnsigned(uint64_t v, bool negative) {
  Decimal d;
  d.negative = negative;
  d.digits = std::to_string(v);
  d.scale = static_cast<int>(d.digits.size());
  Trim(d);
  return d;
}

Decimal FromSigned(int64_t v) {
  // Negated as unsigned because the smallest int64_t has no positive counterpart; its magnitude
  // 9223372036854775808 still fits here.
  uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return FromUnsigned(mag, v < 0);
}

// Keeps `pos` digits counted from the first digit; halves and above go away from zero.
void RoundAwayFromZero(Decimal& d, int pos) {
  if (d.IsZero()) return;
  // The value is under a tenth of the last kept place, so it is zero whatever its digits.
  if (pos < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  if (pos >= static_cast<int>(d.digits.size())) return;
  // The first dropped digit alone decides. With pos 0 no digit is kept, yet 0.5 ("5", scale 0)
  // still carries into "1" with scale 1.
  bool up = d.digits[pos] >= '5';
  d.digits.resize(pos);
  if (up) {
    int i = pos - 1;
    while (i >= 0 && d.digits[i] == '9') {
      d.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // The carry ran past the first digit, so the number grows by one place: 9.99 cut to two
      // digits passes through "100" with scale 2 and is trimmed to "1", which reads as 10.
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  Trim(d);
}

// Expects bare digits, since a sign would be counted as one and shift the commas. The first group
// takes the remainder of the division by three, or a full three when there is none: "1234567"
// becomes "1,234,567".
void Group(std::string& intPart) {
  if (intPart.size() <= 3) return;
  std::string out;
  out.reserve(intPart.size() + intPart.size() / 3);
  size_t lead = intPart.size() % 3;
  if (lead == 0) lead = 3;
  out.append(intPart, 0, lead);
  for (size_t i = lead; i < intPart.size(); i += 3) {
    out.push_back(',');
    out.append(intPart, i, 3);
  }
  intPart.swap(out);
}

// A negative exponent shows its sign in any case; `plus` matters only for zero and above. Exponent
// 5 with letter 'E', minDigits 3 and plus gives "E+005".
void AppendExponent(std::string& out, char letter, int exp, int minDigits, bool plus) {
  out.push_back(letter);
  if (exp < 0) {
    out.push_back('-');
    exp = -exp;
  } else if (plus) {
    out.push_back('+');
  }
  std::string digits = std::to_string(exp);
  if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
  out += digits;
}

// The general layout: plain digits, or d.dddE+xx when the exponent leaves [-5, maxDigits).
std::string General(const Decimal& d, int maxDigits) {
  if (d.IsZero()) return "0";
  std::string out;
  if (d.negative) out.push_back('-');
  int len = static_cast<int>(d.digits.size());
  // The exponent shown is scale - 1. 0.0001 (scale -3) is still written plainly, while 0.00001
  // (scale -4) becomes "1E-05".
  bool scientific = d.scale > maxDigits || d.scale < -3;
  int intDigits = scientific ? 1 : d.scale;
  if (intDigits > 0) {
    for (int i = 0; i < intDigits; ++i) out.push_back(i < len ? d.digits[i] : '0');
  } else {
    out.push_back('0');
  }
  if (len > std::max(intDigits, 0) || intDigits < 0) {
    out.push_back('.');
    for (int i = intDigits; i < 0; ++i) out.push_back('0');
    out.append(d.digits, std::max(intDigits, 0), std::string::npos);
  }
  if (scientific) AppendExponent(out, 'E', d.scale - 1, 2, true);
  return out;
}

// "F" and "N" from a fixed text printed with the exact value, rounded half to even.
std::string FixedFromText(std::string text, bool grouped) {
  // The sign comes off first so that Group sees digits only, and returns unless everything printed
  // is zero: -0.001 with two decimals arrives as "-0.00" and leaves as "0.00".
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  size_t point = text.find('.');
  std::string intPart = text.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (grouped) Group(intPart);
  bool zero = text.find_first_of("123456789") == std::string::npos;
  std::string out = (negative && !zero) ? "-" : "";
  out += intPart;
  if (!frac.empty()) {
    out.push_back('.');
    out += frac;
  }
  return out;
}

std::string FixedDouble(double v, int decimals, bool grouped) {
  decimals = std::clamp(decimals, 0, 99);
  char small[128];
  // snprintf returns the full length even when it cuts the text, so a longer result is printed
  // again into a buffer of that size plus the terminator. Values near 1e308 have over 300 digits
  // before the point.
  int n = std::snprintf(small, sizeof small, "%.*f", decimals, v);
  if (n < static_cast<int>(sizeof small)) return FixedFromText(small, grouped);
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), "%.*f", decimals, v);
  return FixedFromText(big.data(), grouped);
}

// Takes whole numbers only, where the scale is at least the digit count; otherwise the unsigned
// subtraction that restores the trimmed zeros would wrap around.
std::string FixedInteger(const Decimal& d, int decimals, bool grouped) {
  std::string text = d.IsZero() ? "0" : d.digits;
  if (!d.IsZero()) text.append(static_cast<size_t>(d.scale) - d.digits.size(), '0');
  if (grouped) Group(text);
  std::string out = (d.negative && !d.IsZero()) ? "-" : "";
  out += text;
  decimals = std::clamp(decimals, 0, 99);
  if (decimals > 0) {
    out.push_back('.');
    out.append(static_cast<size_t>(decimals), '0');
  }
  return out;
}

// One digit stands before the point, which makes the exponent scale - 1; missing decimals are
// filled with zeros. 1500 ("15", scale 4) with six decimals and 'E' gives "1.500000E+003".
std::string Scientific(Decimal d, int decimals, char letter) {
  decimals = std::clamp(decimals, 0, 99);
  std::string out = (d.negative && !d.IsZero()) ? "-" : "";
  out.push_back(d.IsZero() ? '0' : d.digits[0]);
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 1; i <= decimals; ++i) out.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0');
  }
  AppendExponent(out, letter, d.IsZero() ? 0 : d.scale - 1, 3, true);
  return out;
}

// ---- custom patterns ----

struct Section {
  std::string prefix;     // literal text before the first digit placeholder
  std::string suffix;     // literal text after it
  int digitCount = 0;     // placeholders before any exponent
  int decimalPos = -1;    // placeholders before the point
  int firstZero = -1;     // index of the first '0' placeholder
  int lastZero = 0;       // index after the last '0' placeholder
  bool grouped = false;
  int scaleAdjust = 0;    // +2 per '%', -3 per comma right before the point
  bool scientific = false;
  char expLetter = 'e';
  bool expPlus = false;
  int expDigits = 1;
};

// Semicolons inside quotes or behind a backslash are text, and an unclosed quote takes in the
// rest. There is at least one section in the result, which CustomFormat relies on for sections[0].
// The views point into the pattern and must not outlive it.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      i = end == std::string_view::npos ? pattern.size() : end;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(std::min(start, pattern.size())));
  return out;
}

Section ParseSection(std::string_view s) {
  Section sec;
  bool seenPlaceholder = false;
  int thousandPos = -1;
  int thousandCount = 0;
  auto literal = [&](std::string_view text) { (seenPlaceholder ? sec.suffix : sec.prefix).append(text); };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '#':
      case '0':
        if (sec.scientific) break;  // digits after the exponent belong to it
        if (c == '0') {
          if (sec.firstZero < 0) sec.firstZero = sec.digitCount;
          sec.lastZero = sec.digitCount + 1;
        }
        ++sec.digitCount;
        seenPlaceholder = true;
        break;
      case '.':
        if (sec.decimalPos < 0) sec.decimalPos = sec.digitCount;
        break;
      case ',':
        // A comma counts only between the first placeholder and the point. Repeats at one position
        // add up, while a comma at a new position proves that the earlier one was a group
        // separator.
        if (sec.digitCount > 0 && sec.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == sec.digitCount) {
              ++thousandCount;
              break;
            }
            sec.grouped = true;
          }
          thousandPos = sec.digitCount;
          thousandCount = 1;
        }
        break;
      case '%':
        sec.scaleAdjust += 2;
        literal("%");
        break;
      case '\'':
      case '"': {
        size_t end = s.find(c, i + 1);
        if (end == std::string_view::npos) end = s.size();
        literal(s.substr(i + 1, end - i - 1));
        i = end;
        break;
      }
      case '\\':
        if (i + 1 < s.size()) literal(s.substr(++i, 1));
        break;
      case 'e':
      case 'E': {
        // An 'e' starts an exponent only when a '0' follows, directly or behind a sign. Otherwise
        // the letter alone becomes text and the characters after it are parsed in turn.
        size_t j = i + 1;
        bool plus = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
          plus = s[j] == '+';
          ++j;
        }
        if (!sec.scientific && j < s.size() && s[j] == '0') {
          sec.scientific = true;
          sec.expLetter = c;
          sec.expPlus = plus;
          int zeros = 0;
          while (j < s.size() && s[j] == '0') {
            ++zeros;
            ++j;
          }
          sec.expDigits = std::min(zeros, 10);
          i = j - 1;
        } else {
          literal(s.substr(i, 1));
        }
        break;
      }
      default:
        literal(s.substr(i, 1));
        break;
    }
  }
  if (sec.decimalPos < 0) sec.decimalPos = sec.digitCount;
  if (thousandPos >= 0) {
    // Commas right before the point divide by 1000 each. In "#,##0," the first comma turns on
    // grouping and the last one scales, so 1234567 prints "1,235".
    if (thousandPos == sec.decimalPos) {
      sec.scaleAdjust -= thousandCount * 3;
    } else {
      sec.grouped = true;
    }
  }
  return sec;
}

// Lays out an already rounded value by one section; the sign is the caller's.
std::string Layout(const Decimal& d, const Section& sec) {
  // Integer places are forced from the first '0' up to the point: "000" asks for three digits, "#"
  // for none, so 0.5 with "#.##" prints ".5".
  int minInt = (sec.firstZero >= 0 && sec.firstZero < sec.decimalPos) ? sec.decimalPos - sec.firstZero : 0;
  int maxFrac = sec.digitCount - sec.decimalPos;
  int minFrac = sec.lastZero > sec.decimalPos ? sec.lastZero - sec.decimalPos : 0;
  int len = static_cast<int>(d.digits.size());
  std::string intPart, frac;
  int exponent = 0;
  if (sec.scientific) {
    int intDigits = sec.decimalPos;
    for (int i = 0; i < intDigits; ++i) intPart.push_back(i < len ? d.digits[i] : '0');
    // The integer part takes decimalPos digits, so the exponent drops by as many: 1234.5 with
    // "00.0e0" reads "12.3e2".
    if (!d.IsZero()) exponent = d.scale - sec.decimalPos;
    for (int i = intDigits; i < intDigits + maxFrac && i < len; ++i) frac.push_back(d.digits[i]);
  } else {
    for (int i = 0; i < d.scale; ++i) intPart.push_back(i < len ? d.digits[i] : '0');
    if (static_cast<int>(intPart.size()) < minInt) intPart.insert(0, static_cast<size_t>(minInt) - intPart.size(), '0');
    for (int k = 0; k < maxFrac; ++k) {
      int idx = d.scale + k;
      if (idx >= len) break;
      // A negative index is a zero between the point and the first digit: 0.05 has scale -1, so
      // the first place gives '0' and the second '5'.
      frac.push_back(idx < 0 ? '0' : d.digits[idx]);
    }
  }
  while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
  if (static_cast<int>(frac.size()) < minFrac) frac.append(static_cast<size_t>(minFrac) - frac.size(), '0');
  if (sec.grouped) Group(intPart);
  std::string out = sec.prefix;
  out += intPart;
  if (!frac.empty()) {
    out.push_back('.');
    out += frac;
  }
  if (sec.scientific) AppendExponent(out, sec.expLetter, exponent, sec.expDigits, sec.expPlus);
  out += sec.suffix;
  return out;
}

std::string CustomFormat(Decimal d, std::string_view pattern) {
  std::vector<std::string_view> sections = SplitSections(pattern);
  // An empty section counts as absent; negative values then use the first section with a minus
  // sign in front.
  bool hasNegative = sections.size() > 1 && !sections[1].empty();
  bool hasZero = sections.size() > 2 && !sections[2].empty();
  bool useNegative = d.negative && !d.IsZero() && hasNegative;
  Section sec = ParseSection(useNegative ? sections[1] : sections[0]);
  Decimal r = d;
  if (!r.IsZero()) {
    // The percent or comma shift comes before rounding because the pattern's decimals apply to the
    // shifted value. For 0.125 with "0.00" the cut falls at 0 + 3 - 1 = 2 digits, so "125" becomes
    // "13" and prints "0.13".
    r.scale += sec.scaleAdjust;
    RoundAwayFromZero(r, sec.scientific ? sec.digitCount : r.scale + sec.digitCount - sec.decimalPos);
  }
  if (r.IsZero()) {
    if (hasZero) return Layout(r, ParseSection(sections[2]));
    // A negative value that rounds to zero leaves its section too: -0.4 with "0;(0)" prints "0",
    // not "(0)".
    if (useNegative) sec = ParseSection(sections[0]);
    return Layout(r, sec);
  }
  std::string body = Layout(r, sec);
  // The negative section brings its own marking, so no minus is added: -5 with "0;(0)" gives
  // "(5)".
  return (r.negative && !useNegative) ? "-" + body : body;
}

// Splits "N2" into letter and precision; false for a custom pattern.
bool ParseStandard(std::string_view spec, char& letter, int& precision) {
  if (spec.empty()) {
    letter = 'G';
    precision = -1;
    return true;
  }
  char c = spec[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  int p = 0;
  for (size_t i = 1; i < spec.size(); ++i) {
    if (spec[i] < '0' || spec[i] > '9') return false;
    // The cap keeps a long run of digits from overflowing the int.
    p = std::min(p * 10 + (spec[i] - '0'), 999);
  }
  letter = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
  precision = spec.size() > 1 ? p : -1;
  return true;
}

const char* NonFinite(double v) {
  // NaN goes first because it compares false with 0 and would come out as "Infinity".
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

std::string IntegerToString(const Decimal& d, std::string_view spec) {
  char letter;
  int precision;
  if (!ParseStandard(spec, letter, precision)) return CustomFormat(d, spec);
  switch (letter) {
    case 'N':
      return FixedInteger(d, precision < 0 ? 2 : precision, true);
    case 'F':
      return FixedInteger(d, precision < 0 ? 2 : precision, false);
    case 'E':
      return Scientific(d, precision < 0 ? 6 : precision, spec[0]);
    case 'D':
    default: {
      std::string text = d.IsZero() ? "0" : d.digits;
      if (!d.IsZero()) text.append(static_cast<size_t>(d.scale) - d.digits.size(), '0');
      // Zeros go in before the sign, which is not counted: -42 with "D5" gives "-00042". Other
      // letters that land here ignore their precision.
      if (letter == 'D' && precision > static_cast<int>(text.size())) text.insert(0, static_cast<size_t>(precision) - text.size(), '0');
      return (d.negative && !d.IsZero()) ? "-" + text : text;
    }
  }
}

// "D" asked of a floating value: the rounded whole number, zero-padded.
std::string IntegerLike(double v, int precision) {
  double r = std::round(v);
  // The limit lies below the int64_t maximum of about 9.22e18, since converting a double beyond
  // that is undefined. Larger values keep 17 significant digits, followed by zeros.
  Decimal d = std::fabs(r) < 9.0e18 ? FromSigned(static_cast<int64_t>(r)) : Significant(r, 17);
  d.negative = std::signbit(r);
  return IntegerToString(d, precision > 0 ? "D" + std::to_string(precision) : std::string("D"));
}

template <typename T>
std::string FloatingToString(T v, std::string_view spec) {
  constexpr bool isFloat = sizeof(T) == sizeof(float);
  if (!std::isfinite(v)) return NonFinite(static_cast<double>(v));
  char letter;
  int precision;
  if (!ParseStandard(spec, letter, precision)) {
    // The cut drops binary noise before the pattern rounds: 1.005 is stored slightly below its
    // decimal value and becomes exactly 1.005 again.
    return CustomFormat(Significant(static_cast<double>(v), isFloat ? 7 : 15), spec);
  }
  const int roundTripDigits = isFloat ? 9 : 17;
  switch (letter) {
    case 'N':
      return FixedDouble(static_cast<double>(v), precision < 0 ? 2 : precision, true);
    case 'F':
      return FixedDouble(static_cast<double>(v), precision < 0 ? 2 : precision, false);
    case 'D':  // integers only in .NET; shown as the rounded whole number
      return IntegerLike(static_cast<double>(v), precision);
    case 'E':
      // One digit more than the decimals, for the one before the point, so Scientific has nothing
      // left to round.
      return Scientific(Significant(static_cast<double>(v), (precision < 0 ? 6 : precision) + 1), precision < 0 ? 6 : precision,
                        spec[0]);
    case 'G':
      if (precision > 0) return General(Significant(static_cast<double>(v), precision), precision);
      [[fallthrough]];
    default: {
      Decimal d = Shortest(v);
      return General(d, std::max(static_cast<int>(d.digits.size()), roundTripDigits));
    }
  }
}

}  // namespace

std::string NumberFormat::ToString(double v, std::string_view spec) { return FloatingToString(v, spec); }
std::string NumberFormat::ToString(float v, std::string_view spec) { return FloatingToString(v, spec); }
std::string NumberFormat::ToString(int64_t v, std::string_view spec) { return IntegerToString(FromSigned(v), spec); }
std::string NumberFormat::ToString(uint64_t v, std::string_view spec) { return IntegerToString(FromUnsigned(v, false), spec); }

std::string NumberFormat::N(double v, int decimals) {
  if (!std::isfinite(v)) return NonFinite(v);
  return FixedDouble(v, decimals, true);
}
std::string NumberFormat::N(int64_t v) { return FixedInteger(FromSigned(v), 0, true); }
std::string NumberFormat::F(double v, int decimals) {
  if (!std::isfinite(v)) return NonFinite(v);
  return FixedDouble(v, decimals, false);
}
std::string NumberFormat::RoundTrip(double v) { return FloatingToString(v, {}); }
std::string NumberFormat::RoundTrip(float v) { return FloatingToString(v, {}); }
std::string NumberFormat::Custom(double v, std::string_view pattern) {
  if (!std::isfinite(v)) return NonFinite(v);
  return CustomFormat(Significant(v, 15), pattern);
}
std::string NumberFormat::Custom(float v, std::string_view pattern) {
  if (!std::isfinite(v)) return NonFinite(static_cast<double>(v));
  return CustomFormat(Significant(static_cast<double>(v), 7), pattern);
}

std::string NumberFormat::Arg::ToString(std::string_view spec) const {
  // kind_ tells which union member is live, so only that one is read. Booleans and text ignore the
  // specifier.
  switch (kind_) {
    case Kind::Double: return NumberFormat::ToString(d_, spec);
    case Kind::Float: return NumberFormat::ToString(f_, spec);
    case Kind::Int: return NumberFormat::ToString(i_, spec);
    case Kind::UInt: return NumberFormat::ToString(u_, spec);
    case Kind::Bool: return b_ ? "True" : "False";
    case Kind::Text: return text_;
  }
  return {};
}

std::string NumberFormat::FormatArgs(std::string_view composite, const Arg* args, size_t count) {
  std::string out;
  out.reserve(composite.size() + 16);
  size_t i = 0;
  while (i < composite.size()) {
    char c = composite[i];
    if (c == '}') {
      out.push_back('}');
      i += (i + 1 < composite.size() && composite[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < composite.size() && composite[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    size_t close = composite.find('}', i + 1);
    if (close == std::string_view::npos) {
      out.append(composite.substr(i));
      break;
    }
    std::string_view item = composite.substr(i + 1, close - i - 1);
    std::string_view spec;
    // The specifier is split off before the comma search, so the comma in "{0:#,##0}" is not taken
    // for an alignment.
    size_t colon = item.find(':');
    if (colon != std::string_view::npos) {
      spec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int align = 0;
    size_t comma = item.find(',');
    bool ok = true;
    if (comma != std::string_view::npos) {
      std::string_view a = item.substr(comma + 1);
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
      auto r = std::from_chars(a.data(), a.data() + a.size(), align);
      ok = r.ec == std::errc() && r.ptr == a.data() + a.size();
      item = item.substr(0, comma);
    }
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    size_t index = 0;
    auto r = std::from_chars(item.data(), item.data() + item.size(), index);
    // The whole item must be a number below count. This also keeps args from being read when count
    // is 0 and the pointer is null.
    ok = ok && !item.empty() && r.ec == std::errc() && r.ptr == item.data() + item.size() && index < count;
    if (!ok) {
      out.append(composite.substr(i, close - i + 1));
    } else {
      std::string text = args[index].ToString(spec);
      size_t width = static_cast<size_t>(std::abs(align));
      if (text.size() < width) {
        // Positive alignment pads on the left, negative on the right: "{0,6:F1}" with 2.5 gives
        // three spaces and "2.5". Text longer than the width is kept whole.
        if (align > 0) {
          text.insert(0, width - text.size(), ' ');
        } else {
          text.append(width - text.size(), ' ');
        }
      }
      out += text;
    }
    i = close + 1;
  }
  return out;
}

}  // namespace engine
