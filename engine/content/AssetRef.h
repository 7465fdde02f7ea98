#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/content/JsonFields.h"

namespace engine {

// A reference to another asset by asset name, as content files write it
// ("requiredQuest": "Witch1"). Resolved on first use among the assets of type T and
// remembered (also a miss) until the database is reset. Reads as null when the name is
// empty or no asset of type T has it.
template <typename T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  void set(std::string name) {
    name_ = std::move(name);
    generation_ = 0;
  }

  T* get() const {
    if (name_.empty()) return nullptr;
    if (generation_ != ContentDatabase::Generation()) {
      cached_ = ContentDatabase::FindByName<T>(name_);
      generation_ = ContentDatabase::Generation();
    }
    return cached_;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::string name_;
  mutable T* cached_ = nullptr;
  mutable uint64_t generation_ = 0;
};

// Reads `key` as a reference: missing or null gives an empty reference, a text gives
// that name; anything else is an error (message in `error`, result false).
template <typename T>
bool ReadAssetRef(const nlohmann::json& j, const std::string& key, AssetRef<T>& out, std::string& error) {
  out = AssetRef<T>();
  const nlohmann::json* it = JsonFields::Find(j, key);
  if (!it) return true;
  if (!it->is_string()) {
    error = "the field \"" + key + "\" must name an asset";
    return false;
  }
  out = AssetRef<T>(it->template get<std::string>());
  return true;
}

// Reads `key` as a list of references: missing or null gives an empty list; every
// element must be a text.
template <typename T>
bool ReadAssetRefList(const nlohmann::json& j, const std::string& key, std::vector<AssetRef<T>>& out, std::string& error) {
  out.clear();
  const nlohmann::json* it = JsonFields::Find(j, key);
  if (!it) return true;
  if (!it->is_array()) {
    error = "the field \"" + key + "\" must be a list of asset names";
    return false;
  }
  for (auto& v : *it) {
    if (!v.is_string()) {
      error = "the field \"" + key + "\" must hold only asset names";
      out.clear();
      return false;
    }
    out.emplace_back(v.template get<std::string>());
  }
  return true;
}

}  // namespace engine
