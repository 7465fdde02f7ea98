/*
 * Gives the same frames for any cell and neighbours, and rejects content without a picture, while
 * Resolve returns null if frames are empty.
 */
#include "engine/tilemap/Tile.h"

namespace engine {

const TileFrames* Tile::Resolve(const Tilemap&, Vec2i) const { return frames.empty() ? nullptr : &frames; }

bool Tile::Load(const nlohmann::json& j, std::string& error) {
  if (!TileBase::Load(j, error)) return false;
  if (!frames.Load(j, error)) return false;
  if (frames.empty()) {
    error = "a tile needs a \"sprite\" or \"frames\"";
    return false;
  }
  return true;
}

}  // namespace engine
