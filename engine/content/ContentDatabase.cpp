/*
 * Turns a folder of JSON files into assets in two stages, with everything kept in one State shared
 * by the static methods. Scan runs at the head of the queries and does its work once: it lists the
 * files, parses them on several threads, sorts the entries by path and indexes them by path and by
 * name. Build then makes the asset of a single entry when a query first needs it and remembers the
 * outcome of the load. Forget drops the scan but keeps the registered types, so the next query
 * starts over.
 */
#include "engine/content/ContentDatabase.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/content/KeyCheck.h"
#include "engine/core/Log.h"
#include "engine/storage/Paths.h"

namespace engine {

namespace {

// A content file far beyond anything we ship is a mistake, not data.
constexpr std::uintmax_t kMaxFileBytes = 32u * 1024u * 1024u;

struct TypeInfo {
  std::string cppType;
  ContentDatabase::Factory make;
  ContentDatabase::TypeTest test;
};

// State holds entries by unique_ptr, so sorting or growing the list moves only pointers and the
// address of `json` stays the same. Json hands out that address, and KeyCheck uses the addresses
// of the nodes inside it as keys.
struct Entry {
  std::string path;  // relative, no extension
  std::string name;
  std::string typeName;
  nlohmann::json json;
  bool readable = false;  // parsed and has a "type"
  std::unique_ptr<Asset> asset;
  bool built = false;          // Load ran (asset set on success)
  bool unknownLogged = false;  // its type was not registered when first touched
};

struct State {
  std::map<std::string, TypeInfo> types;
  std::filesystem::path rootOverride;
  bool scanned = false;
  std::filesystem::path scannedRoot;
  std::vector<std::unique_ptr<Entry>> entries;  // sorted by path
  // Both indexes hold positions in `entries`, so a change to the order of that list would make
  // them wrong.
  std::multimap<std::string, size_t> byName;
  std::map<std::string, size_t> byPath;
  std::vector<std::unique_ptr<Entry>> retired;  // kept so old asset pointers never dangle
  uint64_t generation = 1;
  // Whether a content type (by its name in files) makes assets of a C++ type (by typeid name).
  std::map<std::pair<std::string, std::string>, bool> makes;
};

State& state() {
  static State s;
  return s;
}

std::string FileLabel(const Entry& e) { return e.path + ".json"; }

// Entries with an asset move whole into `retired`; the others are destroyed here, together with
// the data Json gave pointers to. `types` and `makes` stay, since neither depends on the files.
// Clearing the KeyCheck reports lets the same unknown keys be logged again after the next scan.
void Forget() {
  auto& s = state();
  for (auto& e : s.entries)
    if (e->asset) s.retired.push_back(std::move(e));
  s.entries.clear();
  s.byName.clear();
  s.byPath.clear();
  s.scanned = false;
  ++s.generation;
  KeyCheck::Clear();
}

// The size is tested before the file is opened, so an oversized one is never read into memory;
// exactly 33554432 bytes still pass. An empty file succeeds with an empty text, which the JSON
// parser then rejects.
bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read the file: " + ec.message();
    return false;
  }
  if (size > kMaxFileBytes) {
    error = "the file is too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Reads and parses one file into the entry; `error` says why it is not readable.
void ReadEntry(const std::filesystem::path& file, const std::filesystem::path& root, Entry& e, std::string& error) {
  auto rel = file.lexically_relative(root);
  rel.replace_extension();
  // Path and name are set before the file is read, so a broken file can still be named in the log.
  // The root "content" and the file "content/Tasks/Oak.json" give the path "Tasks/Oak" and the
  // name "Oak".
  e.path = ContentDatabase::NormalizePath(rel.generic_string());
  e.name = file.stem().string();
  std::string text;
  if (ReadFile(file, text, error)) {
    // A parse error has to be caught here: Scan also runs this on helper threads, and an exception
    // that leaves a thread's function ends the process.
    try {
      e.json = nlohmann::json::parse(text);
      if (!e.json.is_object()) {
        error = "the file does not hold a JSON object";
      } else if (auto t = e.json.find("type"); t == e.json.end() || !t->is_string() || t->get<std::string>().empty()) {
        error = "the field \"type\" is missing or not a text";
      } else {
        e.typeName = t->get<std::string>();
        e.readable = true;
      }
    } catch (const nlohmann::json::exception& ex) {
      error = std::string("not valid JSON: ") + ex.what();
    }
  }
  // This also drops an object that parsed well but has no usable "type", so `json` holds data only
  // for readable entries.
  if (!e.readable) e.json = nullptr;
}

void Scan() {
  auto& s = state();
  if (s.scanned) return;
  // Set before the folder is looked at, so a missing folder is logged once and leaves the database
  // empty until Reset or SetRoot.
  s.scanned = true;
  s.scannedRoot = ContentDatabase::Root();
  std::error_code ec;
  if (!std::filesystem::is_directory(s.scannedRoot, ec)) {
    Log::Error("Content: the content folder \"{}\" does not exist", s.scannedRoot.string());
    return;
  }
  std::vector<std::filesystem::path> files;
  std::filesystem::recursive_directory_iterator it(s.scannedRoot, std::filesystem::directory_options::skip_permission_denied, ec);
  // An error ends the listing through `ec` instead of an exception, and the files found up to then
  // are still loaded.
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fec;
    if (it->is_regular_file(fec) && it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) Log::Error("Content: scanning \"{}\" stopped: {}", s.scannedRoot.string(), ec.message());

  // Reading and parsing is most of a start: the files are parsed on a few threads, and what was
  // wrong with them is told afterwards in the order of the files.
  std::vector<std::unique_ptr<Entry>> read(files.size());
  std::vector<std::string> errors(files.size());
  std::atomic<size_t> next{0};
  // fetch_add gives each index to one thread only, so the slots read[i] and errors[i] need no
  // lock. ReadEntry works on its arguments alone and must stay clear of the shared lists in State.
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < files.size();) {
      auto e = std::make_unique<Entry>();
      ReadEntry(files[i], s.scannedRoot, *e, errors[i]);
      read[i] = std::move(e);
    }
  };
  // One helper per 32 files, at most 3, and no more than the other hardware threads: 100 files on
  // 8 threads give min(7, 3) = 3, while 31 files give 0. hardware_concurrency may return 0, and
  // the max with 1 keeps the subtraction from wrapping.
  const size_t helpers = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()) - 1, std::min<size_t>(3, files.size() / 32));
  std::vector<std::thread> threads;
  try {
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer helpers, or none: this thread reads the rest.
  }
  work();
  // The helpers write into `read` and `errors` by reference, so they must all be done before the
  // results are used.
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < files.size(); ++i) {
    if (!read[i]->readable) Log::Error("Content: skipped broken file \"{}\": {}", FileLabel(*read[i]), errors[i]);
    s.entries.push_back(std::move(read[i]));
  }
  // Directory iteration has no fixed order, so the sort gives queries a stable one. It has to come
  // before the loop below, which stores positions.
  std::sort(s.entries.begin(), s.entries.end(), [](auto& a, auto& b) { return a->path < b->path; });
  for (size_t i = 0; i < s.entries.size(); ++i) {
    // Broken files are indexed by path but not by name, so whoever looks up a path must test
    // `readable`, as Json and Build do.
    s.byPath.emplace(s.entries[i]->path, i);
    if (s.entries[i]->readable) s.byName.emplace(s.entries[i]->name, i);
  }
}

// Builds and loads the entry's asset on first touch; nullptr when broken.
Asset* Build(Entry& e) {
  if (!e.readable) return nullptr;
  if (e.built) return e.asset.get();
  auto& s = state();
  auto type = s.types.find(e.typeName);
  if (type == s.types.end()) {
    // Not marked built: a type registered later still gets this file.
    if (!e.unknownLogged) {
      e.unknownLogged = true;
      Log::Error("Content: skipped file \"{}\": unknown type \"{}\"", FileLabel(e), e.typeName);
    }
    return nullptr;
  }
  // Set before Load, so a Load that asks for this same file gets nullptr instead of recursing, and
  // a file that failed is neither tried nor logged again.
  e.built = true;
  std::string error;
  std::unique_ptr<Asset> asset;
  try {
    asset = type->second.make();
    asset->name = e.name;
    asset->path = e.path;
    asset->typeName = e.typeName;
    // Opened before Load, because only lookups made while the check is open count. ReadEntry read
    // "type" with no check open, so that key is noted by hand.
    KeyCheck check(ContentDatabase::FileLabel(e.path), e.json);
    KeyCheck::Note(e.json, "type");
    if (asset->Load(e.json, error)) {
      // Unknown keys are told only after a successful Load; one that gave up early would leave
      // good keys unread.
      check.Finish();
    } else {
      if (error.empty()) error = "the " + e.typeName + " could not be read";
      asset.reset();
    }
  } catch (const std::exception& ex) {
    error = ex.what();
    asset.reset();
  }
  if (!asset) {
    Log::Error("Content: skipped broken file \"{}\": {}", FileLabel(e), error);
    return nullptr;
  }
  e.asset = std::move(asset);
  return e.asset.get();
}

// Whether files of the type may hold what `is` accepts, found once on an instance that loaded
// nothing. A type that is not registered may: building its files reports it.
bool MayBe(State& s, const std::string& typeName, const std::string& wanted, const ContentDatabase::TypeTest& is) {
  auto type = s.types.find(typeName);
  if (type == s.types.end()) return true;
  auto key = std::make_pair(typeName, wanted);
  auto it = s.makes.find(key);
  if (it == s.makes.end()) {
    // Stays true when the factory throws, so the files of that type go on to Build instead of
    // being left out silently.
    bool match = true;
    try {
      auto probe = type->second.make();
      match = probe && is(probe.get());
    } catch (...) {
    }
    it = s.makes.emplace(std::move(key), match).first;
  }
  return it->second;
}

// The character after the folder must be '/': "Tasks" covers "Tasks/Oak" but neither
// "TasksOld/Oak" nor "Tasks" itself.
bool InFolder(const std::string& path, const std::string& folder) {
  if (folder.empty()) return true;
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

// Assets built earlier keep the class they were made with. The answers in `makes` came from the
// factories known so far, so they are dropped and probed again.
void ContentDatabase::RegisterFactory(const std::string& typeName, const char* cppType, Factory make, TypeTest test) {
  auto& types = state().types;
  auto it = types.find(typeName);
  if (it != types.end() && it->second.cppType != cppType)
    Log::Warning("Content: the type \"{}\" is registered again with another class", typeName);
  types[typeName] = TypeInfo{cppType, std::move(make), std::move(test)};
  state().makes.clear();
}

bool ContentDatabase::IsTypeRegistered(const std::string& typeName) { return state().types.count(typeName) > 0; }

std::vector<Asset*> ContentDatabase::LoadAllAssets(const std::string& folder) {
  Scan();
  std::string f = NormalizePath(folder);
  std::vector<Asset*> out;
  for (auto& e : state().entries)
    if (InFolder(e->path, f))
      if (Asset* a = Build(*e)) out.push_back(a);
  return out;
}

// MayBe sorts out types before anything is built. `is` is asked again on the finished asset
// because MayBe also says yes when it could not tell.
std::vector<Asset*> ContentDatabase::LoadAllOfType(const std::string& folder, const std::type_info& wanted, TypeTest is) {
  Scan();
  auto& s = state();
  std::string f = NormalizePath(folder);
  std::vector<Asset*> out;
  for (auto& e : s.entries)
    if (e->readable && InFolder(e->path, f) && MayBe(s, e->typeName, wanted.name(), is))
      if (Asset* a = Build(*e); a && is(a)) out.push_back(a);
  return out;
}

Asset* ContentDatabase::LoadAsset(const std::string& path) {
  Scan();
  auto& s = state();
  auto it = s.byPath.find(NormalizePath(path));
  if (it == s.byPath.end()) return nullptr;
  return Build(*s.entries[it->second]);
}

std::vector<Asset*> ContentDatabase::AssetsNamed(const std::string& name) {
  Scan();
  auto& s = state();
  std::vector<Asset*> out;
  auto [lo, hi] = s.byName.equal_range(name);
  std::vector<size_t> idx;
  for (auto it = lo; it != hi; ++it) idx.push_back(it->second);
  // Positions follow path order, so sorting them returns assets of the same name by path.
  std::sort(idx.begin(), idx.end());
  for (size_t i : idx)
    if (Asset* a = Build(*s.entries[i])) out.push_back(a);
  return out;
}

// For a registered type the entries are built, so only files that load give a name. An
// unregistered type has no factory or test, so the "type" text is compared and nothing is built.
std::vector<std::string> ContentDatabase::AssetNames(const std::string& typeName, const std::string& folder) {
  Scan();
  auto& s = state();
  std::string f = NormalizePath(folder);
  std::vector<std::string> out;
  auto type = s.types.find(typeName);
  for (auto& e : s.entries) {
    if (!e->readable || !InFolder(e->path, f)) continue;
    if (type == s.types.end()) {
      if (e->typeName == typeName) out.push_back(e->name);
    } else if (!MayBe(s, e->typeName, type->second.cppType, type->second.test)) {
      continue;
    } else if (Asset* a = Build(*e); a && type->second.test(a)) {
      out.push_back(e->name);
    }
  }
  return out;
}

std::vector<std::string> ContentDatabase::FilePaths(const std::string& folder) {
  Scan();
  std::string f = NormalizePath(folder);
  std::vector<std::string> out;
  for (auto& e : state().entries)
    if (e->readable && InFolder(e->path, f)) out.push_back(e->path);
  return out;
}

// Builds nothing, so it also serves files whose type is not registered. The pointer leads into the
// entry and should not be kept past a Reset or SetRoot.
const nlohmann::json* ContentDatabase::Json(const std::string& path) {
  Scan();
  auto& s = state();
  auto it = s.byPath.find(NormalizePath(path));
  if (it == s.byPath.end() || !s.entries[it->second]->readable) return nullptr;
  return &s.entries[it->second]->json;
}

std::filesystem::path ContentDatabase::Root() {
  auto& s = state();
  return s.rootOverride.empty() ? Paths::ContentDir() : s.rootOverride;
}

void ContentDatabase::SetRoot(const std::filesystem::path& root) {
  state().rootOverride = root;
  Forget();
}

void ContentDatabase::Reset() { Forget(); }

uint64_t ContentDatabase::Generation() { return state().generation; }

// A root such as "game/content/" has no last name because of its trailing slash, so the parent
// path is taken first; "Tasks/Oak" then becomes "content/Tasks/Oak.json".
std::string ContentDatabase::FileLabel(const std::string& path) {
  auto& s = state();
  // Looking for the content folder asks the file system; the scan already found it.
  std::filesystem::path root = (s.scanned ? s.scannedRoot : Root()).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();
  return (root.filename() / (NormalizePath(path) + ".json")).generic_string();
}

// "/Tasks/Oak.json" has 15 characters and is cut to the 10 of "/Tasks/Oak"; then b = 1 and e = 9
// give "Tasks/Oak". A text of slashes alone becomes empty, which InFolder takes as the whole
// content.
std::string ContentDatabase::NormalizePath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.size() >= 5 && p.compare(p.size() - 5, 5, ".json") == 0) p.resize(p.size() - 5);
  size_t b = p.find_first_not_of('/');
  if (b == std::string::npos) return {};
  size_t e = p.find_last_not_of('/');
  return p.substr(b, e - b + 1);
}

}  // namespace engine
