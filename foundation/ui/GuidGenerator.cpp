/*
 * Builds random version 4 GUIDs as lowercase text and checks text for the same layout.
 */
#include "foundation/ui/GuidGenerator.h"

#include <random>

namespace Harrowick::Utilities {

std::string GuidGenerator::NewGuid() {
  // Its own generator: content tools must not disturb the game's seeded random source.
  static std::mt19937_64 rng{std::random_device{}()};
  uint64_t hi = rng(), lo = rng();
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 10
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 32; ++i) {
    uint64_t word = i < 16 ? hi : lo;
    // Takes the highest four bits first: i = 0 shifts by 60, i = 15 by 0, and i = 16 starts at 60
    // again in lo.
    int shift = 60 - 4 * (i % 16);
    out += hex[(word >> shift) & 0xF];
    // Counted in digits, not characters; the dashes land at indices 8, 13, 18 and 23, where
    // IsGuidText looks for them.
    if (i == 7 || i == 11 || i == 15 || i == 19) out += '-';
  }
  return out;
}

// Checks the layout only: uppercase digits fail, while version and variant bits are not examined.
bool GuidGenerator::IsGuidText(const std::string& t) {
  if (t.size() != 36) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = t[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace Harrowick::Utilities
