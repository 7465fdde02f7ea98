#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Harrowick::SaveData {

// The save as one line of text: "DM1:" + URL-safe Base64 (no padding) of the raw DEFLATE stream
// of the payload. Export changes nothing; import replaces the current slot's save.
class SaveImportExport {
 public:
  static constexpr const char* ExportPrefix = "DM1:";
  static constexpr size_t MaxInputLength = 1'000'000;
  // Far beyond any real save, so a tiny string cannot inflate into a memory bomb.
  static constexpr size_t MaxInflatedBytes = size_t(64) << 20;

  // None without a live save.
  static std::optional<std::string> ExportCurrentSlot(bool copyToClipboard);
  // True on success. On failure `error` holds a text for the player and nothing of the string
  // has reached the live save or the slot's files.
  static bool TryImportToCurrentSlot(const std::optional<std::string>& input, std::optional<std::string>& error);

  static std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes);
  // Throws std::runtime_error for a damaged stream or one larger than MaxInflatedBytes.
  static std::vector<uint8_t> Inflate(std::span<const uint8_t> bytes);
  static std::string Base64UrlEncode(std::span<const uint8_t> bytes);
  // Throws std::runtime_error for text that is not Base64.
  static std::vector<uint8_t> Base64UrlDecode(std::string_view text);
};

}  // namespace Harrowick::SaveData
