#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Harrowick::SaveData {

// The save as one line of text: "DM1:" + URL-safe Base64 (no padding) of the raw DEFLATE stream
// of the payload, followed (inside the Base64) by the payload's CRC-32, four bytes little-endian.
// Strings from before the checksum end with the stream and still import; older readers stop at
// the end of the stream and so still read the new strings. Export changes nothing; import
// replaces the current slot's save.
class SaveImportExport {
 public:
  static constexpr const char* ExportPrefix = "DM1:";
  static constexpr size_t MaxInputLength = 1'000'000;
  // Far beyond any real save, so a tiny string cannot inflate into a memory bomb.
  static constexpr size_t MaxInflatedBytes = size_t(64) << 20;

  // What the player reads when a string is refused (the technical detail goes to the log).
  static constexpr const char* EmptyError = "There is no save string to import";
  static constexpr const char* NotASaveError = "This is not a Dunmarrow save string";
  static constexpr const char* TooLongError = "This is too long to be a Dunmarrow save string";
  static constexpr const char* DamagedError = "The save string is damaged";
  static constexpr const char* NoGameError = "The save string holds no game";
  static constexpr const char* NotReadyError = "The game is not ready to import a save";

  // What an import of a string would do, without doing it.
  struct ImportCheck {
    bool ok = false;                   // the string holds a game that can replace the current one
    std::string error;                 // for the player, when not ok
    bool replacesLongerGame = false;   // ok, but the current game has more play time: ask first
    std::string question;              // what to ask the player then
    double importedPlayTime = 0;       // seconds
    double currentPlayTime = 0;        // seconds
  };

  // None without a live save.
  static std::optional<std::string> ExportCurrentSlot(bool copyToClipboard);
  static ImportCheck CheckImport(const std::optional<std::string>& input);
  // True on success. On failure `error` holds a text for the player and the live save, the
  // slot's files and the preferences are as they were. A string whose game has less play time
  // than the current one is refused (with the question of CheckImport as `error`) unless
  // `replaceLongerGame` says the player agreed.
  static bool TryImportToCurrentSlot(const std::optional<std::string>& input, std::optional<std::string>& error,
                                     bool replaceLongerGame = false);

  static std::vector<uint8_t> Deflate(std::span<const uint8_t> bytes);
  // Throws std::runtime_error for a damaged stream or one larger than MaxInflatedBytes.
  static std::vector<uint8_t> Inflate(std::span<const uint8_t> bytes);
  static std::string Base64UrlEncode(std::span<const uint8_t> bytes);
  // Throws std::runtime_error for text that is not Base64.
  static std::vector<uint8_t> Base64UrlDecode(std::string_view text);
};

}  // namespace Harrowick::SaveData
