/*
 * Reads fields of parsed content files and tells the open KeyCheck which keys were asked for,
 * present or not. The lookups note the key first and then search; the typed readers go through
 * Find and answer a value of the wrong kind with an error text and false. KeyCheck knows objects
 * by their address, so callers must pass the file's own objects, not copies. ReadTemplateBlock
 * opens a check of its own around a callback.
 */
#include "engine/content/JsonFields.h"

#include <cctype>

#include "engine/content/ContentDatabase.h"
#include "engine/content/KeyCheck.h"
#include "engine/core/Log.h"

namespace engine::JsonFields {

using nlohmann::json;

const json* Find(const json& j, std::string_view key) {
  KeyCheck::Note(j, key);
  if (!j.is_object()) return nullptr;
  auto it = j.find(std::string(key));
  return it == j.end() || it->is_null() ? nullptr : &*it;
}

json::const_iterator Lookup(const json& j, std::string_view key) {
  KeyCheck::Note(j, key);
  return j.find(std::string(key));
}

bool Has(const json& j, std::string_view key) {
  KeyCheck::Note(j, key);
  return j.is_object() && j.contains(std::string(key));
}

const json& At(const json& j, std::string_view key) {
  KeyCheck::Note(j, key);
  return j.at(std::string(key));
}

// The empty list is static so that a reference to it stays valid after the return. A value that is
// not a list is handed back as it is.
const json& Items(const json& j, std::string_view key) {
  static const json empty = json::array();
  const json* v = Find(j, key);
  return v ? *v : empty;
}

const json& Table(const json& j) {
  KeyCheck::NoteAll(j);
  return j;
}

void Elsewhere(const json& j, std::string_view key) { KeyCheck::NoteElsewhere(j, key); }

namespace {
const json* Field(const json& j, const char* key) { return Find(j, key); }
// Returns false so that a reader can set the error and leave in one statement.
bool Fail(std::string& error, const char* key, const char* what) {
  error = std::string("the field \"") + key + "\" " + what;
  return false;
}
}  // namespace

bool ReadNumber(const json& j, const char* key, float& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_number()) return Fail(error, key, "must be a number");
  out = v->get<float>();
  return true;
}

// 2.0 fails because JSON parsing stores it as a floating-point number, and 2147483648 fails
// because it is one above INT32_MAX. The value is compared as int64_t before it is narrowed.
bool ReadInt(const json& j, const char* key, int32_t& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX)
    return Fail(error, key, "must be a whole number");
  out = static_cast<int32_t>(v->get<int64_t>());
  return true;
}

bool ReadText(const json& j, const char* key, std::string& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_string()) return Fail(error, key, "must be a text");
  out = v->get<std::string>();
  return true;
}

bool ReadBool(const json& j, const char* key, bool& out, std::string& error) {
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_boolean()) return Fail(error, key, "must be true or false");
  out = v->get<bool>();
  return true;
}

// Unlike the other readers, a missing field leaves `out` empty rather than unchanged. A wrong item
// empties it again, so no partial list gets out.
bool ReadTextList(const json& j, const char* key, std::vector<std::string>& out, std::string& error) {
  out.clear();
  const json* v = Field(j, key);
  if (!v) return true;
  if (!v->is_array()) return Fail(error, key, "must be a list of texts");
  for (auto& item : *v) {
    if (!item.is_string()) {
      out.clear();
      return Fail(error, key, "must hold only texts");
    }
    out.push_back(item.get<std::string>());
  }
  return true;
}

bool ReadTemplateBlock(const std::string& path, const char* kind,
                       const std::function<bool(const json& block, std::string& error)>& parse) {
  const json* file = ContentDatabase::Json(path);
  if (!file) return false;
  auto it = file->find("template");
  std::string error;
  if (it != file->end()) {
    // The check covers only the block, so keys beside "template" are not reported here. It must be
    // open before `parse` runs for the lookups to count.
    KeyCheck check(ContentDatabase::FileLabel(path), *it, "template");
    if (parse(*it, error)) {
      check.Finish();
      return true;
    }
  }
  std::string noun = kind;
  // Lowers the first letter for use inside a sentence: "Enemy" gives "the enemy has no "template"
  // block". The cast is needed because tolower is undefined for negative char values.
  if (!noun.empty()) noun[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(noun[0])));
  Log::Error("{} template of \"{}\" skipped: {}", kind, path,
             error.empty() ? "the " + noun + " has no \"template\" block" : error);
  return false;
}

}  // namespace engine::JsonFields
