/*
 * Moves a whole save in and out of one line of text. Export encodes the live save, compresses it,
 * appends a checksum and makes the bytes URL-safe; import undoes those steps in memory and refuses
 * a bad string before it touches the slot. The dry-run check and the real import share the same
 * decoder and the same tests in the same order, so the two should be changed together. A real
 * import writes to disk first, then replaces the live save, then rebuilds the game from it.
 */
#include "foundation/save/SaveImportExport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Deflate.h"
#include "engine/platform/Platform.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveChecksum.h"
#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/migrations/SaveMigrationRunner.h"

namespace Harrowick::SaveData {

namespace {

constexpr const char* kWriteFailedError = "The save could not be written, so your game is unchanged";

// A string taken apart and checked; nothing is written.
struct Decoded {
  std::optional<GameData> data;
  std::string error;   // for the player
  std::string detail;  // for the log
  // Set only for a string that passed the prefix and length tests and then failed to decode, or
  // for a failed write. Plain mistakes, such as pasting the wrong text, are logged but not
  // submitted.
  bool report = false;
};

std::string PlayTimeText(double seconds) {
  // Whole minutes, rounded down, with negative time shown as zero: 3725 seconds is 62 minutes and
  // reads "1 h 02 min".
  const long long minutes = static_cast<long long>(std::max(0.0, seconds) / 60.0);
  if (minutes < 60) return fmt::format("{} min", minutes);
  return fmt::format("{} h {:02} min", minutes / 60, minutes % 60);
}

Decoded DecodeString(const std::optional<std::string>& input) {
  Decoded d;
  // all_of is true for an empty range, so an empty string is caught here together with one made
  // only of white space.
  if (!input || std::all_of(input->begin(), input->end(), [](unsigned char c) { return std::isspace(c); })) {
    d.error = SaveImportExport::EmptyError;
    d.detail = "the input is empty";
    return d;
  }
  // Searching backwards from position 0 can match only at the very start, so white space in front
  // of the prefix makes the string fail here.
  if (input->rfind(SaveImportExport::ExportPrefix, 0) != 0) {
    d.error = SaveImportExport::NotASaveError;
    d.detail = "the input does not begin with \"DM1:\"";
    return d;
  }
  if (input->size() > SaveImportExport::MaxInputLength) {
    d.error = SaveImportExport::TooLongError;
    d.detail = fmt::format("the input has {} characters, more than {}", input->size(), SaveImportExport::MaxInputLength);
    return d;
  }
  try {
    const auto bytes = SaveImportExport::Base64UrlDecode(std::string_view(*input).substr(4));
    std::vector<uint8_t> payload;
    std::string inflateError;
    size_t used = 0;
    if (!engine::Deflate::Inflate(bytes, payload, SaveImportExport::MaxInflatedBytes, &inflateError, &used))
      throw std::runtime_error(inflateError);
    // What is left after the compressed stream tells the two string forms apart. With 104 decoded
    // bytes and 100 used, the last four are the checksum; with none left the string is accepted
    // unchecked; any other remainder counts as damage.
    const size_t rest = bytes.size() - used;
    if (rest == 4) {
      uint32_t crc = 0;
      for (int i = 0; i < 4; ++i) crc |= uint32_t(bytes[used + static_cast<size_t>(i)]) << (8 * i);
      if (crc != SaveChecksum::Crc32(payload)) throw std::runtime_error("the checksum does not match the save");
    } else if (rest != 0) {
      throw std::runtime_error(fmt::format("{} bytes follow the end of the compressed data", rest));
    }
    std::string decodeError;
    if (!SaveCodec::Decode(payload, d.data, decodeError)) throw std::runtime_error(decodeError);
    if (!d.data) {
      d.error = SaveImportExport::NoGameError;
      d.detail = "the save data holds no object";
      return d;
    }
    // Texts go into the preferences and "meta.json": each must be valid UTF-8 (the JSON form checks).
    SaveCodec::EncodeJsonText(*d.data);
    // The owners rebuild from this object; give it what every loaded save has.
    Oracle::NullCheckers(*d.data);
    // The blank game gets the same filling-in as the imported one, otherwise the two would differ
    // in defaults alone and an empty save would pass as a real game.
    GameData blank;
    Oracle::NullCheckers(blank);
    if (*d.data == blank) {
      d.data.reset();
      d.error = SaveImportExport::NoGameError;
      d.detail = "the save is an empty new game";
    }
  } catch (const std::exception& e) {
    // The data may already be decoded when a later step throws. Callers take a filled `data` as
    // success, so it has to be emptied here.
    d.data.reset();
    d.error = SaveImportExport::DamagedError;
    d.detail = e.what();
    d.report = true;
  }
  return d;
}

void Refuse(const Decoded& d, const std::optional<std::string>& input, std::exception_ptr cause = nullptr) {
  engine::Log::Warning("The save string was not imported: {}.", d.detail);
  if (!d.report) return;
  // A failure found by a test rather than a catch brings no exception, so one is built from the
  // detail. Only the length of the string is submitted, not its text.
  if (!cause) cause = std::make_exception_ptr(std::runtime_error(d.detail));
  Utilities::FeedbackForm::SubmitException("SaveImportExport.Import", cause,
                                           fmt::format("inputLength: {}", input ? input->size() : 0));
}

std::string Question(double imported, double current, int slot) {
  return fmt::format("This save has {} of play time, less than the {} of the game in File {}. Replace that game with it?",
                     PlayTimeText(imported), PlayTimeText(current), slot + 1);
}

std::string HeldSlotError(int slot) {
  return fmt::format("The save of File {} could not be read, so nothing is written into that slot", slot + 1);
}

}  // namespace

std::vector<uint8_t> SaveImportExport::Deflate(std::span<const uint8_t> bytes) { return engine::Deflate::Compress(bytes); }

std::vector<uint8_t> SaveImportExport::Inflate(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  std::string error;
  if (!engine::Deflate::Inflate(bytes, out, MaxInflatedBytes, &error)) throw std::runtime_error(error);
  return out;
}

std::string SaveImportExport::Base64UrlEncode(std::span<const uint8_t> bytes) {
  std::string s = engine::Base64::Encode(bytes);
  // The bytes FB FF encode as "+/8=" and leave here as "-_8", which needs no escaping in a link.
  for (char& c : s) {
    if (c == '+') c = '-';
    else if (c == '/') c = '_';
  }
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

std::vector<uint8_t> SaveImportExport::Base64UrlDecode(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 3);
  for (char c : text) {
    if (c == '-') c = '+';
    else if (c == '_') c = '/';
    // White space from a paste does not count towards the padding.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    s.push_back(c);
  }
  while (s.size() % 4 != 0) s.push_back('=');
  std::vector<uint8_t> out;
  std::string error;
  if (!engine::Base64::Decode(s, out, &error)) throw std::runtime_error(error);
  return out;
}

std::optional<std::string> SaveImportExport::ExportCurrentSlot(bool copyToClipboard) {
  if (!Oracle::oracle) return std::nullopt;
  auto payload = SaveCodec::Encode(Oracle::oracle->saveData);
  auto bytes = Deflate(payload);
  // The checksum is taken over the payload before compression, so the importer compares it with
  // what it inflated and checks the whole round trip.
  const uint32_t crc = SaveChecksum::Crc32(payload);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  std::string text = std::string(ExportPrefix) + Base64UrlEncode(bytes);
  if (copyToClipboard) engine::Platform::SetClipboard(text);
  return text;
}

SaveImportExport::ImportCheck SaveImportExport::CheckImport(const std::optional<std::string>& input) {
  ImportCheck check;
  auto d = DecodeString(input);
  if (!d.data) {
    check.error = d.error;
    return check;
  }
  Oracle* oracle = Oracle::oracle;
  if (!oracle) {
    check.error = NotReadyError;
    return check;
  }
  if (oracle->Health().slotUnreadable) {
    check.error = HeldSlotError(std::clamp(oracle->CurrentSlot(), 0, 2));
    return check;
  }
  check.ok = true;
  check.importedPlayTime = d.data->PlayTime;
  check.currentPlayTime = oracle->saveData.PlayTime;
  // Strictly less: a save with equal play time replaces the current game without a question.
  check.replacesLongerGame = check.importedPlayTime < check.currentPlayTime;
  if (check.replacesLongerGame)
    check.question = Question(check.importedPlayTime, check.currentPlayTime, std::clamp(oracle->CurrentSlot(), 0, 2));
  return check;
}

bool SaveImportExport::TryImportToCurrentSlot(const std::optional<std::string>& input, std::optional<std::string>& error,
                                              bool replaceLongerGame) {
  error.reset();
  // Everything that can refuse the string runs before the first write.
  auto d = DecodeString(input);
  if (!d.data) {
    error = d.error;
    Refuse(d, input);
    return false;
  }
  Oracle* oracle = Oracle::oracle;
  if (!oracle) {
    error = NotReadyError;
    return false;
  }
  // Slots count from 0 here but from 1 in names and messages, so slot 0 is "Save1" and "File 1".
  // The clamp also keeps SetCurrentSlot below from throwing on an unknown name.
  const int slot = std::clamp(oracle->CurrentSlot(), 0, 2);
  if (oracle->Health().slotUnreadable) {
    error = HeldSlotError(slot);
    engine::Log::Warning("The save string was not imported: the save of File {} could not be read and is kept.", slot + 1);
    return false;
  }
  if (!replaceLongerGame && d.data->PlayTime < oracle->saveData.PlayTime) {
    error = Question(d.data->PlayTime, oracle->saveData.PlayTime, slot);
    engine::Log::Info("The save string was not imported yet: it has less play time than the current game.");
    return false;
  }
  const std::string slotName = fmt::format("Save{}", slot + 1);
  auto& store = SaveManager::Instance();
  // SaveAsync writes to whichever slot the store has selected, so the store must be brought in
  // line with the live game's slot first.
  store.SetCurrentSlot(slotName);
  GameData work = std::move(*d.data);
  // Migrated before the write, so the file on disk and the live save end up in the same, current
  // form.
  const bool migrated = Migrations::SaveMigrationRunner::Migrate(work, AppInfo::Version(), slotName);

  // One write: only a save that is safely on disk replaces the live one.
  try {
    // Failed verification comes back as false and other write failures as exceptions; throwing
    // here sends both through the one handler, with the live save still untouched.
    if (!store.SaveAsync(work)) throw std::runtime_error("the imported save could not be verified on disk");
  } catch (const std::exception& e) {
    error = kWriteFailedError;
    Decoded failed;
    failed.detail = e.what();
    failed.report = true;
    Refuse(failed, input, std::current_exception());
    return false;
  }
  // The snapshot the import replaced is now the previous one; keep a copy as a migration would.
  if (migrated)
    Migrations::SaveMigrationRunner::TryBackupCurrentSnapshot(slotName, "migrated",
                                                              SaveManager::SlotFolder(slotName) / SaveManager::kPrev1);

  oracle->saveData = std::move(work);
  // The save is in place: what follows may complain, but it cannot undo the import.
  try {
    oracle->PersistSlotMetadata();
  } catch (const std::exception& e) {
    engine::Log::Warning("The slot summary could not be written after the import: {}", e.what());
  }
  try {
    EventHandler::ResetData();
    EventHandler::LoadData();
  } catch (const std::exception& e) {
    // Reported, yet the import still returns true, because both the disk and the live save already
    // hold the imported game.
    engine::Log::Error("The imported save is in place, but rebuilding the game from it failed: {}", e.what());
    Utilities::FeedbackForm::SubmitException("SaveImportExport.Import", std::current_exception(),
                                             fmt::format("inputLength: {}", input->size()));
  }
  return true;
}

}  // namespace Harrowick::SaveData
