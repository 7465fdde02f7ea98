#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Harrowick::SaveData {

// The integrity check of snapshots and export strings: CRC-32 (the zlib polynomial), which
// catches every change of up to 32 bits in a row and so every damaged byte.
class SaveChecksum {
 public:
  // The integrity text of a snapshot header: "crc32:" and eight lower-case hex digits.
  static constexpr std::string_view kPrefix = "crc32:";

  static uint32_t Crc32(std::span<const uint8_t> first, std::span<const uint8_t> second = {});
  static std::string Text(std::span<const uint8_t> first, std::span<const uint8_t> second = {});
  // True when `text` is the integrity text of the bytes.
  static bool Matches(std::string_view text, std::span<const uint8_t> first, std::span<const uint8_t> second = {});
};

}  // namespace Harrowick::SaveData
