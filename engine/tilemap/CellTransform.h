#pragma once

namespace engine {

// The transform of one tilemap cell: mirrors only (tiles are never rotated or scaled here).
struct CellTransform {
  bool flipX = false;
  bool flipY = false;

  static constexpr CellTransform Identity() { return {}; }
  // The transform that mirrors along x (scale -1, 1).
  static constexpr CellTransform MirrorX() { return {true, false}; }
  constexpr bool isIdentity() const { return !flipX && !flipY; }
  constexpr bool operator==(const CellTransform&) const = default;
};

}  // namespace engine
