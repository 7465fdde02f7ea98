/*
 * Turns one decoration's JSON into an entry and answers how likely it is at a given x. GetWeight
 * depends on the tile reference and the template lookup finding something, so an entry that names
 * only unknown things weighs 0.
 */
#include "world/map/DecorEntry.h"

#include "engine/core/Runtime.h"
#include "engine/tilemap/TileBase.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::MapGeneration {

const engine::Prefab* DecorEntry::Prefab() const {
  return prefab.empty() ? nullptr : engine::Runtime::Current().GetPrefab(prefab);
}

bool DecorEntry::HasTile() const { return tile.get() != nullptr; }

// Both ends of the window count: with minX 10 and maxX 20, x = 10 and x = 20 still give the
// weight.
float DecorEntry::GetWeight(float worldX) const {
  if (!HasTile() && !HasPrefab()) return 0;
  if (worldX < config.minX || worldX > config.maxX) return 0;
  return config.weight < 0 ? 0 : config.weight;
}

void DecorEntry::UpdateName() {
  if (const engine::TileBase* t = tile.get()) {
    Name = t->name;
  } else if (const engine::Prefab* p = Prefab()) {
    Name = p->name;
  } else {
    Name = "None";
  }
}

bool DecorEntry::Load(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "every decoration must be an object";
    return false;
  }
  Name = engine::JsonFields::Value(j, "Name", std::string());
  if (!engine::ReadAssetRef(j, "tile", tile, error)) return false;
  prefab = engine::JsonFields::Value(j, "prefab", std::string());
  randomFlipX = engine::JsonFields::Value(j, "randomFlipX", false);
  // An absent or null config is skipped here, because DecorConfig::Load accepts only an object.
  if (auto it = engine::JsonFields::Lookup(j, "config"); it != j.end() && !it->is_null()) {
    if (!config.Load(*it, error)) return false;
  }
  return true;
}

}  // namespace Dunmarrow::MapGeneration
