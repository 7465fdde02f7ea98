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
  bool loaded = false;
  bool failWrites = false;
  nlohmann::json data = nlohmann::json::object();
};
Store& store() {
  static Store s;
  return s;
}
void EnsureLoaded(Store& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.data = nlohmann::json::object();
  std::ifstream in(Prefs::FilePath());
  if (!in) return;
  try {
    auto j = nlohmann::json::parse(in);
    if (j.is_object()) s.data = std::move(j);
  } catch (const std::exception& e) {
    Log::Warning("The preferences file could not be read and starts empty: {}", e.what());
  }
}
}  // namespace

std::filesystem::path Prefs::FilePath() { return Paths::DataDir() / "prefs.json"; }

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
}

bool Prefs::Save() {
  auto& s = store();
  std::string text;
  bool fail;
  {
    std::lock_guard l(s.mu);
    EnsureLoaded(s);
    // A text that is not valid UTF-8 must not make every later save of the preferences throw.
    text = s.data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    fail = s.failWrites;
  }
  std::string err;
  if (fail) err = "simulated write failure";
  else if (AtomicFile::Write(FilePath(), text, &err)) return true;
  Log::Warning("The preferences could not be saved: {}", err);
  return false;
}

void Prefs::Reload() {
  auto& s = store();
  std::lock_guard l(s.mu);
  s.loaded = false;
}

void Prefs::SetFailWrites(bool fail) {
  auto& s = store();
  std::lock_guard l(s.mu);
  s.failWrites = fail;
}

}  // namespace engine
