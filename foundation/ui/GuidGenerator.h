#pragma once
#include <string>

namespace Harrowick::Utilities {

// Fresh identifiers for content keys, in the standard 36-character form: 32 lower-case
// hexadecimal digits in groups of 8-4-4-4-12 joined by hyphens (random, version 4).
class GuidGenerator {
 public:
  static std::string NewGuid();
  static bool IsGuidText(const std::string& text);
};

}  // namespace Harrowick::Utilities
