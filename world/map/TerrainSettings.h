#pragma once
#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"
#include "world/map/DecorEntry.h"
#include "world/map/TerrainShapeRules.h"

namespace engine {
class TileBase;
}

namespace Dunmarrow::MapGeneration {

// Content type "TerrainSettings" (folder "Terrain"): one terrain band. Its tile paints the
// band, and a cell belongs to the band exactly when the terrain map holds that tile there.
class TerrainSettings : public engine::Asset {
 public:
  struct TaskSettings {
    float taskDensity = 0.1f;  // tasks per world unit of x
    bool borderOnly = false;   // border cells instead of core cells
    int topBorderOffset = 0;
    int bottomBorderOffset = 0;
    int leftBorderOffset = 0;
    int rightBorderOffset = 0;
    bool addToTaskList = true;  // false: placed tasks stand on the map without being listed

    TerrainShapeRules::Offsets Offsets() const {
      return {topBorderOffset, bottomBorderOffset, leftBorderOffset, rightBorderOffset};
    }
  };
  struct DecorSection {
    float density = 1;  // chance that a cell of the band gets a decoration attempt
    std::vector<DecorEntry> decor;
  };

  engine::AssetRef<engine::TileBase> tile;
  TaskSettings taskSettings;
  DecorSection decor;

  // The band's tile, or nullptr when it names none or the name does not resolve.
  const engine::TileBase* Tile() const;

  bool Load(const nlohmann::json& j, std::string& error) override;
  // Content problems, each a full sentence naming this asset.
  void Validate(std::vector<std::string>& problems) const;
};

}  // namespace Dunmarrow::MapGeneration
