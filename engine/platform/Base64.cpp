/*
 * Converts bytes to padded Base64 text and back, in groups of three bytes and four characters.
 * Both directions pack a group into one 24-bit number and slice it, by six bits for text and by
 * eight for bytes. The decoding table is derived from the encoding alphabet at compile time, so
 * the two stay in step.
 */
#include "engine/platform/Base64.h"

#include <array>

namespace engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps 'A' to 0 and '/' to 63, and leaves -1 for characters outside the alphabet. '=' is among
// those, so Decode must handle it before the lookup.
constexpr std::array<int8_t, 256> MakeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr auto kTable = MakeTable();

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string Base64::Encode(std::span<const uint8_t> data) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  size_t rest = data.size() - i;
  if (rest == 1) {
    // One byte fills two characters, the second padded with zero bits: 0x4D gives 19 and 16, so
    // "TQ==".
    uint32_t v = uint32_t(data[i]) << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out += "==";
  } else if (rest == 2) {
    uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

bool Base64::Decode(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  auto fail = [&](const char* why) {
    out.clear();
    if (error) *error = why;
    return false;
  };
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) clean.push_back(c);
  if (clean.size() % 4 != 0) return fail("The input is not a valid Base64 string: its length is not a multiple of 4.");
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    bool last = i + 4 == clean.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      char c = clean[i + static_cast<size_t>(k)];
      if (c == '=') {
        // The first two characters of a group are needed for even one byte, so '=' may stand only
        // in the last two places of the final group.
        if (!last || k < 2) return fail("The input is not a valid Base64 string: misplaced padding.");
        ++pad;
        v[k] = 0;
        continue;
      }
      // Refuses data after padding, as in "AB=C".
      if (pad > 0) return fail("The input is not a valid Base64 string: misplaced padding.");
      v[k] = kTable[static_cast<unsigned char>(c)];
      if (v[k] < 0) return fail("The input is not a valid Base64 string: it holds a character outside the alphabet.");
    }
    // Padding counts as zero bits here, and each '=' drops one byte from the end of the group
    // below.
    uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
    out.push_back(static_cast<uint8_t>(n >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(n));
  }
  return true;
}

}  // namespace engine
