#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

// The game's content: every *.json file under the content root (engine::Paths::ContentDir()
// unless SetRoot overrides it), scanned once on first use, sorted by path.
// An asset is built and loaded the first time a query touches it and then kept for the
// process, so pointers stay valid (also across Reset/SetRoot, which only retire them).
//
// Paths are relative to the root with '/' separators and without ".json" ("Tasks/Oak Tree");
// a folder "Tasks" covers everything below "Tasks/"; the empty folder is the whole content.
//
// A broken file (not JSON, no "type", an unregistered type, Load() failing or throwing)
// is logged once as an error naming the file and the reason, and skipped. A key that Load
// never looked up is logged as a warning (see KeyCheck); the file still loads.
//
// Types are registered explicitly (not by static initialisers, which static libraries drop):
//   ContentDatabase::RegisterType<TaskData>("TaskData");
// A query for a base type also returns assets of its registered subtypes.
// Main thread only.
class ContentDatabase {
 public:
  using Factory = std::function<std::unique_ptr<Asset>()>;
  using TypeTest = std::function<bool(const Asset*)>;

  // Registers T under the name content files write in "type". Registering the same name
  // again with the same type is harmless; another type replaces it with a warning.
  template <typename T>
  static void RegisterType(const std::string& typeName) {
    static_assert(std::is_base_of_v<Asset, T>);
    RegisterFactory(
        typeName, typeid(T).name(), [] { return std::unique_ptr<Asset>(new T()); },
        [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; });
  }
  static bool IsTypeRegistered(const std::string& typeName);

  // Every asset of type T (or a subtype) under the folder, in path order. Files of other
  // types are not built for it.
  template <typename T>
  static std::vector<T*> LoadAll(const std::string& folder = "") {
    std::vector<T*> out;
    for (Asset* a : LoadAllOfType(folder, typeid(T), [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; }))
      if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
    return out;
  }
  // The asset at the path if it is a T, else nullptr.
  template <typename T>
  static T* LoadOne(const std::string& path) {
    return dynamic_cast<T*>(LoadAsset(path));
  }
  // The first asset (in path order) of type T with this asset name, else nullptr.
  template <typename T>
  static T* FindByName(const std::string& name) {
    for (Asset* a : AssetsNamed(name))
      if (auto* t = dynamic_cast<T*>(a)) return t;
    return nullptr;
  }

  // Untyped access for code that must not know the C++ type.
  static std::vector<Asset*> LoadAllAssets(const std::string& folder = "");
  static Asset* LoadAsset(const std::string& path);
  static std::vector<Asset*> AssetsNamed(const std::string& name);
  // Names of the assets of a type under the folder, in path order. A registered type name
  // includes its registered subtypes; an unregistered one matches the "type" field exactly.
  static std::vector<std::string> AssetNames(const std::string& typeName, const std::string& folder = "");
  // Paths of every readable JSON file under the folder, in order.
  static std::vector<std::string> FilePaths(const std::string& folder = "");
  // The parsed file at the path, or nullptr (missing or not JSON).
  static const nlohmann::json* Json(const std::string& path);

  // The content root; setting it (empty = back to Paths::ContentDir()) forgets every
  // scanned file and loaded asset.
  static std::filesystem::path Root();
  static void SetRoot(const std::filesystem::path& root);
  // Forgets scanned files and loaded assets; the next query scans again.
  static void Reset();
  // Grows at every Reset/SetRoot, so caches of asset pointers know to drop them.
  static uint64_t Generation();

  // How messages name the file at the path: "content/Tasks/Oak Tree.json" (the root's folder name first).
  static std::string FileLabel(const std::string& path);

  // "Tasks\\Oak Tree.json" -> "Tasks/Oak Tree"; leading and trailing '/' dropped.
  static std::string NormalizePath(const std::string& path);

 private:
  // The assets under the folder whose type passes `is` (tried once per content type on an
  // unloaded instance, remembered under `wanted`).
  static std::vector<Asset*> LoadAllOfType(const std::string& folder, const std::type_info& wanted, TypeTest is);
  static void RegisterFactory(const std::string& typeName, const char* cppType, Factory make, TypeTest test);
};

}  // namespace engine
