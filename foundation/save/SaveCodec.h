#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/save/GameData.h"

namespace Harrowick::SaveData {

// The save payload: GameData as name-tagged CBOR (RFC 8949), the same bytes in a snapshot file
// and in an export string.
//
// The payload is a map {"format": "Dunmarrow.SaveData", "version": 1, "GameData": {...}}; every
// record is a map from field names to values. Reading follows the record's field list: a field
// the payload lacks reads as zero, false or absent, unknown fields are skipped, absent and empty
// texts stay distinct, null list entries and map values survive, and floats and doubles keep
// their exact bits. Untrusted bytes never crash the reader: every length and count is checked
// against the bytes left, nesting is bounded, and so is the memory a payload may claim.
class SaveCodec {
 public:
  static constexpr const char* kFormat = "Dunmarrow.SaveData";
  static constexpr int32_t kVersion = 1;

  static std::vector<uint8_t> Encode(const GameData& data);
  // True when the bytes are a well-formed payload; `out` is then the data, or empty when the
  // payload holds no object. False with a message for anything else.
  static bool Decode(std::span<const uint8_t> bytes, std::optional<GameData>& out, std::string& error);

  // The same data as JSON text, field for field; for inspecting saves and as a baseline in the
  // benchmarks. Non-finite floats become null there, so it is not a lossless format.
  static std::string EncodeJsonText(const GameData& data);
  static bool DecodeJsonText(std::string_view text, std::optional<GameData>& out, std::string& error);
};

}  // namespace Harrowick::SaveData
