#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// .NET-style number texts in the invariant culture (point as decimal separator, comma groups),
// so the game's texts can keep the format strings they were written with.
//
//   standard: "N0".."N9" grouped, "F0".."F9" fixed, "D2" zero-padded integers, "E6", "G", "R";
//             the exact binary value is rounded, exact halves to the even digit.
//   custom:   "0", "0.#", "0.##", "0.00", "#,##0.#", "0.00e0", "0%", with ';' sections;
//             doubles are first cut to 15 significant digits (floats to 7), then halves go away
//             from zero, so 2.5 with "0" reads "3" and 1.005 with "0.##" reads "1.01".
//   empty:    the shortest text that reads back to the same double or float ("0.1", "1E+20").
// A result that rounds to zero never carries a minus sign. Non-finite values read "NaN",
// "Infinity" and "-Infinity". Nothing here throws: an unknown specifier falls back to the
// shortest form and a malformed composite item is copied as it stands.
class NumberFormat {
 public:
  // One argument of Format(); keeps float and double apart because their texts differ.
  class Arg {
   public:
    enum class Kind { Double, Float, Int, UInt, Text, Bool };
    Arg(double v) : kind_(Kind::Double), d_(v) {}
    Arg(float v) : kind_(Kind::Float), f_(v) {}
    Arg(bool v) : kind_(Kind::Bool), b_(v) {}
    Arg(char c) : kind_(Kind::Text), text_(&c, 1) {}
    template <std::integral T>
      requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Arg(T v) {
      if constexpr (std::signed_integral<T>) {
        kind_ = Kind::Int;
        i_ = static_cast<int64_t>(v);
      } else {
        kind_ = Kind::UInt;
        u_ = static_cast<uint64_t>(v);
      }
    }
    Arg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    Arg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    Arg(const std::string& s) : kind_(Kind::Text), text_(s) {}

    // The argument written with one format specifier (the part after ':' in "{0:N0}").
    std::string ToString(std::string_view spec = {}) const;

   private:
    Kind kind_ = Kind::Int;
    union {
      double d_;
      float f_;
      int64_t i_ = 0;
      uint64_t u_;
      bool b_;
    };
    std::string text_;
  };

  // Composite formatting: "{0}", "{1:N0}", "{0:0.#}", "{0,6:F1}"; "{{" and "}}" are braces.
  template <typename... A>
  static std::string Format(std::string_view composite, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      return FormatArgs(composite, nullptr, 0);
    } else {
      const Arg list[] = {Arg(args)...};
      return FormatArgs(composite, list, sizeof...(A));
    }
  }
  static std::string FormatArgs(std::string_view composite, const Arg* args, size_t count);

  // One value with one specifier; an empty specifier gives the shortest round-trip text.
  static std::string ToString(double v, std::string_view spec = {});
  static std::string ToString(float v, std::string_view spec = {});
  static std::string ToString(int64_t v, std::string_view spec = {});
  static std::string ToString(uint64_t v, std::string_view spec = {});
  static std::string ToString(int v, std::string_view spec = {}) { return ToString(static_cast<int64_t>(v), spec); }

  // Shortcuts for the forms the texts use most.
  static std::string N(double v, int decimals = 0);  // 1234567.5 -> "1,234,568"
  static std::string N(int64_t v);                   // -1234567 -> "-1,234,567"
  static std::string F(double v, int decimals);      // 2.345 with 2 -> "2.35" (exact value 2.34500000000000019...)
  static std::string RoundTrip(double v);            // 0.1 -> "0.1", 1e20 -> "1E+20"
  static std::string RoundTrip(float v);             // 0.6f -> "0.6"
  static std::string Custom(double v, std::string_view pattern);
  static std::string Custom(float v, std::string_view pattern);
};

}  // namespace engine
