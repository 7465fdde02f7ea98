#include "engine/storage/Prefs.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Paths.h"

namespace engine {

namespace {
struct Store {
  std::mutex mu;
  std::mutex writeMu;  // held while the files are written; taken before mu
  bool loaded = false;
  bool failWrites = false;
  // "prefs.json" on disk is known to be good (it was read or written here), so a save may keep
  // it as the previous copy.
  bool fileGood = false;
  Prefs::Origin origin = Prefs::Origin::NoFile;
  nlohmann::json data = nlohmann::json::object();
};
Store& store() {
  static Store s;
  return s;
}
enum class ReadResult { Missing, Damaged, Read };

ReadResult ReadFile(const std::filesystem::path& path, nlohmann::json& out) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return ReadResult::Missing;
  std::ifstream in(path);
  try {
    if (!in) throw std::runtime_error("the file cannot be opened");
    auto j = nlohmann::json::parse(in);
    if (!j.is_object()) throw std::runtime_error("the file does not hold a set of values");
    out = std::move(j);
    return ReadResult::Read;
  } catch (const std::exception& e) {
    Log::Warning("The preferences file '{}' could not be read: {}", path.string(), e.what());
    return ReadResult::Damaged;
  }
}

void EnsureLoaded(Store& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.data = nlohmann::json::object();
  s.fileGood = false;
  const ReadResult main = ReadFile(Prefs::FilePath(), s.data);
  if (main == ReadResult::Read) {
    s.fileGood = true;
    s.origin = Prefs::Origin::File;
    return;
  }
  s.data = nlohmann::json::object();
  const ReadResult previous = ReadFile(Prefs::PreviousCopyPath(), s.data);
  if (previous == ReadResult::Read) {
    s.origin = Prefs::Origin::PreviousCopy;
    Log::Warning("The preferences were read from the previous copy '{}'.", Prefs::PreviousCopyPath().string());
    return;
  }
  s.data = nlohmann::json::object();
  if (main == ReadResult::Missing && previous == ReadResult::Missing) {
    s.origin = Prefs::Origin::NoFile;
    return;
  }
  s.origin = Prefs::Origin::Lost;
  Log::Warning("The preferences could not be read and start empty.");
}
}  // namespace

std::filesystem::path Prefs::FilePath() { return Paths::DataDir() / "prefs.json"; }

std::filesystem::path Prefs::PreviousCopyPath() { return Paths::DataDir() / "prefs.prev.json"; }

Prefs::Origin Prefs::LoadedFrom() {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  return s.origin;
}

int Prefs::GetInt(const std::string& key, int def) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  auto it = s.data.find(key);
  if (it == s.data.end() || !it->is_number_integer()) return def;
  return it->get<int>();
}

float Prefs::GetFloat(const std::string& key, float def) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  auto it = s.data.find(key);
  if (it == s.data.end() || !it->is_number_float()) return def;
  return it->get<float>();
}

std::string Prefs::GetString(const std::string& key, const std::string& def) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  auto it = s.data.find(key);
  if (it == s.data.end() || !it->is_string()) return def;
  return it->get<std::string>();
}

void Prefs::SetInt(const std::string& key, int v) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  s.data[key] = v;
}

void Prefs::SetFloat(const std::string& key, float v) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  // Stored as a float-typed number so GetFloat/GetInt keep their kinds apart.
  s.data[key] = static_cast<double>(v);
}

void Prefs::SetString(const std::string& key, const std::string& v) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  s.data[key] = v;
}

bool Prefs::HasKey(const std::string& key) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  return s.data.contains(key);
}

void Prefs::DeleteKey(const std::string& key) {
  auto& s = store();
  std::lock_guard l(s.mu);
  EnsureLoaded(s);
  s.data.erase(key);
}

void Prefs::DeleteAll() {
  auto& s = store();
  std::lock_guard l(s.mu);
  s.loaded = true;
  s.data = nlohmann::json::object();
  s.origin = Prefs::Origin::NoFile;
}

bool Prefs::Save() {
  auto& s = store();
  // Saves from two threads take turns on the files, and the later one writes the later values.
  std::lock_guard writing(s.writeMu);
  std::string text;
  bool fail, keepPrevious;
  {
    std::lock_guard l(s.mu);
    EnsureLoaded(s);
    // A text that is not valid UTF-8 must not make every later save of the preferences throw.
    text = s.data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    fail = s.failWrites;
    keepPrevious = s.fileGood;
  }
  std::string err;
  if (fail) {
    err = "simulated write failure";
  } else {
    // The good file becomes the previous copy; a damaged one is simply replaced. Between the
    // two moves only the previous copy exists, and it is read then.
    std::error_code ec;
    if (keepPrevious && std::filesystem::exists(FilePath(), ec)) {
      std::filesystem::rename(FilePath(), PreviousCopyPath(), ec);
      if (ec) Log::Warning("The previous preferences could not be kept: {}", ec.message());
    }
    if (AtomicFile::Write(FilePath(), text, &err)) {
      std::lock_guard l(s.mu);
      s.fileGood = true;
      return true;
    }
  }
  Log::Warning("The preferences could not be saved: {}", err);
  return false;
}

void Prefs::Reload() {
  auto& s = store();
  // Read now, while no save is between its two moves.
  std::lock_guard writing(s.writeMu);
  std::lock_guard l(s.mu);
  s.loaded = false;
  EnsureLoaded(s);
}

void Prefs::SetFailWrites(bool fail) {
  auto& s = store();
  std::lock_guard l(s.mu);
  s.failWrites = fail;
}

}  // namespace engine
