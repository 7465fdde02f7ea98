/*
 * Resolves an id in two steps, sheet then sprite, and remembers the answers, misses included, in
 * one shared State. Sheets added in code are tried before content. Both lookups call Sync first,
 * which empties the caches once the content database's generation has moved. Sheets dropped by Add
 * or Clear move to retired.
 */
#include "engine/draw/Sprites.h"

#include <map>
#include <set>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The transparent comparator std::less<> lets a string_view be looked up without building a
// string.
struct State {
  std::map<std::string, std::shared_ptr<SpriteSheet>, std::less<>> added;
  std::map<std::string, const SpriteSheet*, std::less<>> sheets;  // content lookups, nullptr = missing
  std::map<std::string, const Sprite*, std::less<>> ids;
  std::set<std::string, std::less<>> reported;
  // Replaced or cleared sheets stay alive: renderers may still hold their sprites.
  std::vector<std::shared_ptr<SpriteSheet>> retired;
  uint64_t generation = 0;
};
// Built on first use, so it is ready even for calls made during static initialisation.
State& state() {
  static State s;
  return s;
}
// Added and retired sheets are kept, since they do not come from the content database.
void Sync() {
  auto& s = state();
  if (s.generation != ContentDatabase::Generation()) {
    s.sheets.clear();
    s.ids.clear();
    s.reported.clear();
    s.generation = ContentDatabase::Generation();
  }
}
// A reported key stays silent until Sync or Clear empties the set.
void ReportOnce(std::string_view key, const std::string& message) {
  auto& s = state();
  if (s.reported.count(key)) return;
  s.reported.emplace(key);
  Log::Warning("{}", message);
}
}  // namespace

namespace {
// Also registered here so a scan of the whole content never meets these types unregistered
// in a program that draws (the app calls RegisterContentTypes explicitly as well).
const bool kRegistered = (Sprites::RegisterContentTypes(), true);
}  // namespace

void Sprites::RegisterContentTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  ContentDatabase::RegisterType<SpriteSheet>("SpriteSheet");
  ContentDatabase::RegisterType<Palette>("Palette");
}

const SpriteSheet* Sprites::GetSheet(std::string_view sheet) {
  RegisterContentTypes();
  Sync();
  auto& s = state();
  if (auto a = s.added.find(sheet); a != s.added.end()) return a->second.get();
  if (auto c = s.sheets.find(sheet); c != s.sheets.end()) return c->second;
  std::string name(sheet);
  const SpriteSheet* found = nullptr;
  // "hero" is tried as "Sprites/hero" and then as written; an empty name is not loaded, only
  // reported.
  if (!name.empty()) {
    found = ContentDatabase::LoadOne<SpriteSheet>("Sprites/" + name);
    if (!found) found = ContentDatabase::LoadOne<SpriteSheet>(name);
  }
  if (!found) ReportOnce(name, "The sprite sheet \"" + name + "\" does not exist or could not be read");
  s.sheets.emplace(name, found);
  return found;
}

const Sprite* Sprites::Get(std::string_view id) {
  Sync();
  auto& s = state();
  if (auto c = s.ids.find(id); c != s.ids.end()) return c->second;
  const Sprite* found = nullptr;
  // Splits at the first colon. GetSheet reports a missing sheet itself, so only a missing sprite
  // is reported here.
  size_t colon = id.find(':');
  if (colon == std::string_view::npos) {
    ReportOnce(id, "The sprite id \"" + std::string(id) + "\" is not written \"<sheet>:<sprite>\"");
  } else if (const SpriteSheet* sheet = GetSheet(id.substr(0, colon))) {
    found = sheet->Find(std::string(id.substr(colon + 1)));
    if (!found) ReportOnce(id, "The sprite \"" + std::string(id) + "\" does not exist");
  }
  s.ids.emplace(std::string(id), found);
  return found;
}

void Sprites::Add(std::shared_ptr<SpriteSheet> sheet) {
  if (!sheet) return;
  auto& s = state();
  // The new sheet can change what a cached id resolves to, including ids cached as missing.
  s.ids.clear();
  auto& slot = s.added[sheet->sheetName()];
  // The old sheet must be moved out before the slot is overwritten; a new name starts with a null
  // slot.
  if (slot) s.retired.push_back(std::move(slot));
  slot = std::move(sheet);
}

void Sprites::Clear() {
  auto& s = state();
  for (auto& [n, sheet] : s.added) s.retired.push_back(std::move(sheet));
  s.added.clear();
  s.sheets.clear();
  s.ids.clear();
  s.reported.clear();
}

}  // namespace engine
