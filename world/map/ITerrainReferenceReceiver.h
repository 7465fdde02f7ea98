#pragma once

namespace engine {
class Tilemap;
}

namespace Dunmarrow::MapGeneration {

class TerrainSettings;

// A component beside the chunk painter that works on the painted terrain (the task placer):
// the painter hands it its terrain map and its three bands.
class ITerrainReferenceReceiver {
 public:
  virtual ~ITerrainReferenceReceiver() = default;
  virtual void SetTilemapReferences(engine::Tilemap* map, const TerrainSettings* bottom, const TerrainSettings* middle,
                                    const TerrainSettings* top) = 0;
};

}  // namespace Dunmarrow::MapGeneration
