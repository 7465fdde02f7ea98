/*
 * Parses hash-prefixed hex colours into float channels, leaving the output untouched on failure.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::TryParseHtml(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  const char* h = text + 1;
  size_t n = std::strlen(h);
  int v[8];
  // Bounded by the array; longer text matches no accepted length below and is refused.
  for (size_t i = 0; i < n && i < 8; ++i) {
    v[i] = HexDigit(h[i]);
    if (v[i] < 0) return false;
  }
  if (n == 3 || n == 4) {
    // Times 17 doubles a digit: F is 15 * 17 = 255, and 8 is 136, or 0x88.
    out = {v[0] * 17 / 255.0f, v[1] * 17 / 255.0f, v[2] * 17 / 255.0f, n == 4 ? v[3] * 17 / 255.0f : 1.0f};
    return true;
  }
  if (n == 6 || n == 8) {
    auto byte = [&](int i) { return (v[i * 2] * 16 + v[i * 2 + 1]) / 255.0f; };
    out = {byte(0), byte(1), byte(2), n == 8 ? byte(3) : 1.0f};
    return true;
  }
  return false;
}

}  // namespace engine
