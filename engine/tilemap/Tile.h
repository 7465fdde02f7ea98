#pragma once
#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/TileFrames.h"

namespace engine {

// Content type "Tile": one picture (or an animation) whatever the neighbours.
//   {"type": "Tile", "sprite": "decorations:lantern"}
//   {"type": "Tile", "frames": ["decorations:torch_0", "decorations:torch_1"], "frameRate": 6.5}
class Tile : public TileBase {
 public:
  TileFrames frames;

  const TileFrames* Resolve(const Tilemap& map, Vec2i cell) const override;
  bool Load(const nlohmann::json& j, std::string& error) override;
};

}  // namespace engine
