#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/content/ContentDatabase.h"

namespace Harrowick::Utilities {

// Content assets by type, loaded once per type and folder and kept for the process.
// GetAll returns an array shared with the cache: read it, never change it. An array handed
// out stays valid and unchanged for the process; a load that adds assets builds a new array
// rather than growing the old one under a reader.
//
// The empty path means every asset of the type. When earlier requests for the type named
// folders only, an empty-path request loads the whole content once, appends what was
// missing (each asset once) and records "", so callers that count every asset see them all.
//
// Main thread only.
class AssetCache {
 public:
  template <typename T>
  static const std::vector<T*>& GetAll(const std::string& resourcesPath = "") {
    Sync();
    TypeEntry& entry = Types()[std::type_index(typeid(T))];
    auto* cached = static_cast<Array<T>*>(entry.array.get());
    if (!cached) {
      auto fresh = std::make_shared<Array<T>>();
      fresh->items = Load<T>(resourcesPath);
      entry.array = fresh;
      entry.loadedPaths.insert(resourcesPath);
      return fresh->items;
    }
    if (entry.loadedPaths.count("") || entry.loadedPaths.count(resourcesPath)) return cached->items;
    std::vector<T*> loaded = Load<T>(resourcesPath);
    entry.loadedPaths.insert(resourcesPath);
    if (loaded.empty()) return cached->items;
    std::unordered_set<T*> seen(cached->items.begin(), cached->items.end());
    auto merged = std::make_shared<Array<T>>();
    merged->items = cached->items;
    for (T* t : loaded)
      if (t && seen.insert(t).second) merged->items.push_back(t);
    if (merged->items.size() == cached->items.size()) return cached->items;
    Retired().push_back(entry.array);
    entry.array = merged;
    return merged->items;
  }

  // The single asset at the path if it is a T, loaded once; misses are remembered too.
  template <typename T>
  static T* GetOne(const std::string& resourcesPath) {
    if (resourcesPath.empty()) return nullptr;
    Sync();
    auto& one = Ones();
    auto it = one.find(resourcesPath);
    if (it == one.end()) {
      ++loadCount_;
      it = one.emplace(resourcesPath, engine::ContentDatabase::LoadAsset(resourcesPath)).first;
    }
    return dynamic_cast<T*>(it->second);
  }

  // Forgets everything; the next requests load again. Arrays handed out stay readable.
  static void Clear();

  // Folders loaded so far for T ("" = the whole content).
  template <typename T>
  static std::set<std::string> LoadedPaths() {
    Sync();
    auto it = Types().find(std::type_index(typeid(T)));
    return it == Types().end() ? std::set<std::string>{} : it->second.loadedPaths;
  }
  // Content loads made by the cache since start (diagnostics and tests).
  static uint64_t LoadCount() { return loadCount_; }

 private:
  struct ArrayBase {
    virtual ~ArrayBase() = default;
  };
  template <typename T>
  struct Array : ArrayBase {
    std::vector<T*> items;
  };
  struct TypeEntry {
    std::shared_ptr<ArrayBase> array;  // null until the first load of the type
    std::set<std::string> loadedPaths;
  };

  template <typename T>
  static std::vector<T*> Load(const std::string& path) {
    ++loadCount_;
    return engine::ContentDatabase::LoadAll<T>(path);
  }
  static std::map<std::type_index, TypeEntry>& Types();
  static std::map<std::string, engine::Asset*>& Ones();
  static std::vector<std::shared_ptr<ArrayBase>>& Retired();
  // Drops everything when the content database was reset (tests swap content folders).
  static void Sync();

  inline static uint64_t loadCount_ = 0;
  inline static uint64_t generation_ = 0;
};

}  // namespace Harrowick::Utilities
