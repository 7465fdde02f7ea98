#pragma once
#include "engine/content/Asset.h"
#include "engine/core/Math.h"
#include "engine/tilemap/TileFlags.h"

namespace engine {

class Tilemap;
class TileFrames;

// A tile asset a Tilemap cell can hold. The tile decides what the cell shows, possibly from
// its neighbours (rule tiles); the map asks again whenever a neighbour changes.
class TileBase : public Asset {
 public:
  // Flags a cell gets when this tile is set there ("flags": ["LockColor", "LockTransform"]).
  TileFlags flags = TileFlags::LockColor;

  // What the cell shows (nullptr: nothing).
  virtual const TileFrames* Resolve(const Tilemap& map, Vec2i cell) const = 0;
  // True when Resolve reads the neighbours.
  virtual bool DependsOnNeighbours() const { return false; }

  bool Load(const nlohmann::json& j, std::string& error) override;

  // Registers the tile content types "Tile" and "RuleTile" (safe to call again).
  static void RegisterContentTypes();
};

}  // namespace engine
