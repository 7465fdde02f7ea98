#pragma once
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Finds the keys of a content file that no reader asked for, so a misspelled field is told
// instead of silently keeping its default. While a check is open on this thread, the readers in
// JsonFields note every key they look up (found or not); Finish walks the file and reports every
// key nobody looked up, with the path of the object that holds it:
//   content/Tasks/Oak.json: unknown key "rewrad" in resourceDrops[2]
// An object no reader looked into at all counts as unread, so a reader that bypasses JsonFields
// shows up here too. The keys "note" and "about" are remarks for whoever edits the file and are
// never reported. Checks nest (loading one file may load another). Main thread only.
class KeyCheck {
 public:
  // `file` names the file in messages; `where` is the path of `root` inside it ("" = the file).
  KeyCheck(std::string file, const nlohmann::json& root, std::string where = {});
  ~KeyCheck();
  KeyCheck(const KeyCheck&) = delete;
  KeyCheck& operator=(const KeyCheck&) = delete;

  // The unknown keys of the file. New ones are logged as warnings and added to Reported().
  std::vector<std::string> Finish();

  // For the readers: `key` of `object` was looked up.
  static void Note(const nlohmann::json& object, std::string_view key);
  // Every key of `object` is taken (a table keyed by names); their values are still checked.
  static void NoteAll(const nlohmann::json& object);
  // `key` is known, and its value is read (and checked) by another reader later.
  static void NoteElsewhere(const nlohmann::json& object, std::string_view key);

  // Every unknown key reported since the last Clear, in the order found; each once.
  static const std::vector<std::string>& Reported();
  static void Clear();

 private:
  void Walk(const nlohmann::json& v, const std::string& where, std::vector<std::string>& out) const;

  std::string file_;
  const nlohmann::json& root_;
  std::string where_;
  std::set<std::pair<const nlohmann::json*, std::string>> read_;
  std::set<std::pair<const nlohmann::json*, std::string>> elsewhere_;
  std::set<const nlohmann::json*> all_;
  KeyCheck* outer_;
};

}  // namespace engine
