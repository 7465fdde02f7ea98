/*
 * Runs zlib's CRC-32 over two spans as if they were one buffer, then renders the result as
 * prefixed text; checking rebuilds that text and compares it whole.
 */
#include "foundation/save/SaveChecksum.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

namespace Harrowick::SaveData {

namespace {
uLong Feed(uLong crc, std::span<const uint8_t> bytes) {
  // zlib takes lengths as uInt; feed large spans in pieces.
  while (!bytes.empty()) {
    const size_t n = std::min<size_t>(bytes.size(), UINT_MAX);
    crc = ::crc32(crc, bytes.data(), static_cast<uInt>(n));
    bytes = bytes.subspan(n);
  }
  return crc;
}
}  // namespace

uint32_t SaveChecksum::Crc32(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  uLong crc = ::crc32(0L, Z_NULL, 0);
  // The running value carries over, so {1,2} and {3} give the same result as {1,2,3}, and an empty
  // span changes nothing.
  crc = Feed(crc, first);
  crc = Feed(crc, second);
  return static_cast<uint32_t>(crc);
}

std::string SaveChecksum::Text(std::span<const uint8_t> first, std::span<const uint8_t> second) {
  return fmt::format("{}{:08x}", kPrefix, Crc32(first, second));
}

bool SaveChecksum::Matches(std::string_view text, std::span<const uint8_t> first, std::span<const uint8_t> second) {
  // Exact comparison: upper-case digits or a missing prefix fail.
  return text == Text(first, second);
}

}  // namespace Harrowick::SaveData
