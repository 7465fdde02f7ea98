/*
 * Holds the tables behind the asset cache and empties them when the content generation changes.
 * Sync runs Clear only if the generation differs from the one last seen.
 */
#include "foundation/utilities/AssetCache.h"

namespace Harrowick::Utilities {

std::map<std::type_index, AssetCache::TypeEntry>& AssetCache::Types() {
  static std::map<std::type_index, TypeEntry> m;
  return m;
}

std::map<std::string, engine::Asset*>& AssetCache::Ones() {
  static std::map<std::string, engine::Asset*> m;
  return m;
}

std::vector<std::shared_ptr<AssetCache::ArrayBase>>& AssetCache::Retired() {
  static std::vector<std::shared_ptr<ArrayBase>> v;
  return v;
}

void AssetCache::Clear() {
  // Callers hold plain references into these arrays, so Retired keeps them allocated.
  for (auto& [type, entry] : Types())
    if (entry.array) Retired().push_back(entry.array);
  Types().clear();
  Ones().clear();
}

void AssetCache::Sync() {
  uint64_t g = engine::ContentDatabase::Generation();
  if (g == generation_) return;
  generation_ = g;
  Clear();
}

}  // namespace Harrowick::Utilities
