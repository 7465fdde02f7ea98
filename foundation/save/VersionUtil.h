#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Harrowick::Utilities {

// Dotted version texts ("1.2.17"): missing parts count as 0, text after a part's digits is ignored.
class VersionUtil {
 public:
  // -1 when a is older, 0 when equal, 1 when a is newer. An absent or empty text is older than
  // anything else; two absent texts are equal.
  static int Compare(const std::optional<std::string>& a, const std::optional<std::string>& b);
  // The numeric parts; a part too long for 32 bits saturates at the largest value.
  static std::vector<int32_t> ParseVersionToIntArray(const std::optional<std::string>& v);
};

}  // namespace Harrowick::Utilities
