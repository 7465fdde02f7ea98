/*
 * Orders dotted version texts by turning them into integers and comparing these from left to
 * right, so "1.2.9" is older than "1.2.17", which a plain text comparison would reverse.
 */
#include "foundation/save/VersionUtil.h"

#include <algorithm>
#include <limits>

namespace Harrowick::Utilities {

int VersionUtil::Compare(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a == b) return 0;
  if (!a || a->empty()) return -1;
  if (!b || b->empty()) return 1;
  auto pa = ParseVersionToIntArray(a);
  auto pb = ParseVersionToIntArray(b);
  size_t n = std::max(pa.size(), pb.size());
  for (size_t i = 0; i < n; ++i) {
    int32_t x = i < pa.size() ? pa[i] : 0;
    int32_t y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::vector<int32_t> VersionUtil::ParseVersionToIntArray(const std::optional<std::string>& v) {
  const std::string s = v.value_or("");
  std::vector<int32_t> out;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    size_t end = dot == std::string::npos ? s.size() : dot;
    // A part without leading digits stays 0, so an empty text gives a single 0.
    int64_t value = 0;
    for (size_t i = start; i < end && s[i] >= '0' && s[i] <= '9'; ++i) {
      value = value * 10 + (s[i] - '0');
      // Clamping after each digit keeps the next multiplication by ten well inside 64 bits,
      // however long the part is.
      if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    }
    out.push_back(static_cast<int32_t>(value));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

}  // namespace Harrowick::Utilities
