#pragma once
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace Dunmarrow::UI {

// Numbers and names from the save as the statistics window shows them. A damaged or imported
// save may hold NaN, infinities, negatives or absurd sizes; they are shown as a plain clamped
// value instead of a red "NaN"/"Infinity" or a row that runs out of its box.
class StatNumber {
 public:
  // Largest count or amount shown; far beyond anything a run can gather.
  static constexpr double kMaxValue = 1e300;
  // Largest time span shown, in seconds (about 30,000 years).
  static constexpr double kMaxSeconds = 9e11;
  static constexpr size_t kMaxNameLength = 32;

  // NaN reads 0; the result lies in 0..kMaxValue.
  static double Clean(double v);
  // The same, limited to kMaxSeconds.
  static double CleanSeconds(double v);
  // Clean, then CalcUtils.FormatNumber with the decimals hidden (or shown).
  static std::string Format(double v, bool showDecimals = false);
  // Clean, then "N0" (thousands separators, no decimals).
  static std::string N0(double v);
  // CleanSeconds, then CalcUtils.FormatTime in its short form without decimals.
  static std::string Time(double seconds);
  // A saved name as plain text: control characters and rich-text brackets dropped, cut to
  // kMaxNameLength characters.
  static std::string Name(std::string_view text);
  // Equal within a relative 0.000001 (or eight times the smallest float): a value that only
  // drifted in its last digits needs no rewrite.
  static bool Approximately(double a, double b);
  // The object's place among its parent's children (0 without a parent).
  static int SiblingIndex(const engine::GameObject* go);
};

}  // namespace Dunmarrow::UI
