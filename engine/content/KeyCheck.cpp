/*
 * Records which keys were looked up while a check is open and compares them with the keys the file
 * really has. Open checks form a chain through `outer_`, and lookups go only to the innermost one,
 * `current`. Finish walks the tree and adds new findings to a shared report list.
 */
#include "engine/content/KeyCheck.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
thread_local KeyCheck* current = nullptr;

struct Reports {
  std::vector<std::string> list;
  // Holds the same lines as `list`, which keeps their order, to find repeats quickly.
  std::set<std::string, std::less<>> seen;
};
Reports& reports() {
  static Reports r;
  return r;
}

// Remarks for whoever edits the file; no reader needs them.
bool IsRemark(const std::string& key) { return key == "note" || key == "about"; }

std::string Join(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }
}  // namespace

KeyCheck::KeyCheck(std::string file, const nlohmann::json& root, std::string where)
    : file_(std::move(file)), root_(root), where_(std::move(where)), outer_(current) {
  current = this;
}

// Restores the enclosing check, so checks must end in the reverse order of their opening, as local
// variables do.
KeyCheck::~KeyCheck() { current = outer_; }

void KeyCheck::Note(const nlohmann::json& object, std::string_view key) {
  if (current && object.is_object()) current->read_.emplace(&object, std::string(key));
}

void KeyCheck::NoteAll(const nlohmann::json& object) {
  if (current && object.is_object()) current->all_.insert(&object);
}

void KeyCheck::NoteElsewhere(const nlohmann::json& object, std::string_view key) {
  if (current && object.is_object()) current->elsewhere_.emplace(&object, std::string(key));
}

// An unknown key is reported once and its value is not entered. Keys marked by NoteAll pass, but
// their values are walked; those marked by NoteElsewhere are skipped with everything below them.
// Item 2 of "drops" is walked as "drops[2]".
void KeyCheck::Walk(const nlohmann::json& v, const std::string& where, std::vector<std::string>& out) const {
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) Walk(v[i], where + "[" + std::to_string(i) + "]", out);
    return;
  }
  if (!v.is_object()) return;
  const bool all = all_.count(&v) > 0;
  for (auto it = v.begin(); it != v.end(); ++it) {
    std::pair<const nlohmann::json*, std::string> key{&v, it.key()};
    if (elsewhere_.count(key) || IsRemark(it.key())) continue;
    if (!all && !read_.count(key)) {
      out.push_back(file_ + ": unknown key \"" + it.key() + "\"" + (where.empty() ? "" : " in " + where));
      continue;
    }
    Walk(*it, Join(where, it.key()), out);
  }
}

std::vector<std::string> KeyCheck::Finish() {
  std::vector<std::string> out;
  Walk(root_, where_, out);
  auto& r = reports();
  for (const auto& line : out) {
    // A repeated line is still returned to the caller but not logged again.
    if (!r.seen.insert(line).second) continue;
    r.list.push_back(line);
    Log::Warning("{}", line);
  }
  return out;
}

const std::vector<std::string>& KeyCheck::Reported() { return reports().list; }

void KeyCheck::Clear() {
  reports().list.clear();
  reports().seen.clear();
}

}  // namespace engine
