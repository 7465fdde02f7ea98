/*
 * Turns raw save values into display text by cleaning them first: Format and N0 pass through
 * Clean, Time through CleanSeconds. The functions keep no state, so call order does not matter.
 */
#include "town/StatNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/NumberFormat.h"
#include "foundation/text/CalcUtils.h"

namespace Dunmarrow::UI {

using Harrowick::Utilities::CalcUtils;

double StatNumber::Clean(double v) {
  // NaN must go first: every comparison with it is false, so clamp would hand it back unchanged.
  // Infinities do get clamped, to 0 or kMaxValue.
  if (std::isnan(v)) return 0;
  return std::clamp(v, 0.0, kMaxValue);
}

double StatNumber::CleanSeconds(double v) { return std::min(Clean(v), kMaxSeconds); }

std::string StatNumber::Format(double v, bool showDecimals) { return CalcUtils::FormatNumber(Clean(v), !showDecimals); }

std::string StatNumber::N0(double v) { return engine::NumberFormat::N(Clean(v)); }

std::string StatNumber::Time(double seconds) { return CalcUtils::FormatTime(CleanSeconds(seconds), false, false); }

std::string StatNumber::Name(std::string_view text) {
  std::string out;
  size_t chars = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '<' || c == '>') continue;
    // Count code points, not bytes: continuation bytes ride with their lead byte.
    if ((c & 0xC0) != 0x80 && chars++ == kMaxNameLength) break;
    out.push_back(ch);
  }
  return out;
}

bool StatNumber::Approximately(double a, double b) {
  // 1000000 and 1000000.5 match, as 0.5 is below 1.0. The floor lets 0 equal 0 despite the strict
  // comparison.
  return std::fabs(b - a) < std::max(1e-6 * std::max(std::fabs(a), std::fabs(b)),
                                     8.0 * std::numeric_limits<float>::denorm_min());
}

int StatNumber::SiblingIndex(const engine::GameObject* go) {
  const engine::GameObject* parent = go ? go->parent() : nullptr;
  if (!parent) return 0;
  const auto& siblings = parent->children();
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), go) - siblings.begin());
}

}  // namespace Dunmarrow::UI
