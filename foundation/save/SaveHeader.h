#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Harrowick::SaveData {

// The little-endian header in front of every snapshot:
//   int32 SchemaVersion, int64 timestamp (ticks + the UTC kind bits), uint16 n + n bytes BuildId,
//   int32 PayloadSize, uint16 m + m bytes HmacBase64 (always written empty).
struct SaveHeader {
  static constexpr int MinimumSize = 20;

  int32_t SchemaVersion = 0;
  int64_t TimestampUtc = 0;  // 100 ns ticks since 0001-01-01 UTC
  std::string BuildId;
  int32_t PayloadSize = 0;
  std::string HmacBase64;
  std::vector<uint8_t> RawHeaderWithoutHmac;  // bytes up to and including PayloadSize

  // Throws std::length_error for a text over 65,535 bytes.
  std::vector<uint8_t> ToBytes();
  // The header at the start of `buffer`, or none (logged and reported) when it cannot be read.
  static std::optional<SaveHeader> FromBytes(std::span<const uint8_t> buffer, int& headerSize,
                                             const std::string& sourcePath = "");
};

}  // namespace Harrowick::SaveData
