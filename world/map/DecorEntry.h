#pragma once
#include <nlohmann/json.hpp>

#include <string>

#include "engine/content/AssetRef.h"
#include "world/map/DecorConfig.h"
#include "world/tasks/IWeighted.h"

namespace engine {
class TileBase;
struct Prefab;
}  // namespace engine

namespace Dunmarrow::MapGeneration {

// One decoration a band may grow: a tile on the decoration layer, an object placed at the
// cell centre (an object template by name), or both.
struct DecorEntry : public Tasks::IWeighted {
  std::string Name;  // authoring label only
  engine::AssetRef<engine::TileBase> tile;
  std::string prefab;  // object template name (engine::Runtime::RegisterPrefab)
  bool randomFlipX = false;
  DecorConfig config;

  // The registered template, or nullptr.
  const engine::Prefab* Prefab() const;
  bool HasTile() const;
  bool HasPrefab() const { return Prefab() != nullptr; }

  // 0 with neither tile nor template, or outside [minX, maxX]; else the weight (0 if negative).
  float GetWeight(float worldX) const override;
  // Name = the tile's asset name, else the template's name, else "None".
  void UpdateName();

  // {"tile": "Flowers", "prefab": "", "randomFlipX": true, "config": {...}}
  bool Load(const nlohmann::json& j, std::string& error);
};

}  // namespace Dunmarrow::MapGeneration
