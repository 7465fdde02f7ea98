#include "foundation/save/SaveImportExport.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/platform/Base64.h"
#include "engine/platform/Deflate.h"
#include "engine/platform/Platform.h"
#include "foundation/core/AppInfo.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/FeedbackForm.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveCodec.h"
#include "foundation/save/SaveManager.h"
#include "foundation/save/migrations/SaveMigrationRunner.h"

namespace Harrowick::SaveData {

std::vector<uint8_t> SaveImportExport::Deflate(std::span<const uint8_t> bytes) { return engine::Deflate::Compress(bytes); }

std::vector<uint8_t> SaveImportExport::Inflate(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out;
  std::string error;
  if (!engine::Deflate::Inflate(bytes, out, MaxInflatedBytes, &error)) throw std::runtime_error(error);
  return out;
}

std::string SaveImportExport::Base64UrlEncode(std::span<const uint8_t> bytes) {
  std::string s = engine::Base64::Encode(bytes);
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
  std::string text = std::string(ExportPrefix) + Base64UrlEncode(Deflate(payload));
  if (copyToClipboard) engine::Platform::SetClipboard(text);
  return text;
}

bool SaveImportExport::TryImportToCurrentSlot(const std::optional<std::string>& input, std::optional<std::string>& error) {
  error.reset();
  if (!input || std::all_of(input->begin(), input->end(), [](unsigned char c) { return std::isspace(c); })) {
    error = "Empty input";
    return false;
  }
  if (input->rfind(ExportPrefix, 0) != 0) {
    error = "Invalid prefix";
    return false;
  }
  if (input->size() > MaxInputLength) {
    error = "Input too long";
    return false;
  }
  try {
    auto compressed = Base64UrlDecode(std::string_view(*input).substr(4));
    auto payload = Inflate(compressed);
    std::optional<GameData> data;
    std::string decodeError;
    if (!SaveCodec::Decode(payload, data, decodeError)) throw std::runtime_error(decodeError);
    if (!data) {
      error = "Failed to decode save";
      return false;
    }
    Oracle* oracle = Oracle::oracle;
    if (!oracle) {
      error = "Oracle missing";
      return false;
    }
    const int slot = std::clamp(oracle->CurrentSlot(), 0, 2);
    const std::string slotName = fmt::format("Save{}", slot + 1);
    auto& store = SaveManager::Instance();
    store.SetCurrentSlot(slotName);

    // The owners rebuild from this object below; give it what every loaded save has.
    Oracle::NullCheckers(*data);
    bool persisted = false;
    bool migrated = Migrations::SaveMigrationRunner::Run(*data, AppInfo::Version(), slotName, {}, &persisted);
    if (!migrated) persisted = store.SaveAsync(*data);
    // Only a save that is safely on disk replaces the live one.
    if (!persisted) throw std::runtime_error("The imported save could not be written; the current save is unchanged.");

    oracle->saveData = std::move(*data);
    oracle->PersistSlotMetadata();
    EventHandler::ResetData();
    EventHandler::LoadData();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    Utilities::FeedbackForm::SubmitException("SaveImportExport.Import", std::current_exception(),
                                             fmt::format("inputLength: {}", input->size()));
    return false;
  }
}

}  // namespace Harrowick::SaveData
