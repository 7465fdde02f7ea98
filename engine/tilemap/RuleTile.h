#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/tilemap/TileBase.h"
#include "engine/tilemap/TileFrames.h"

namespace engine {

// Content type "RuleTile": picks a picture from which of the eight neighbours hold the same
// tile. Rules are tried in order; the first whose conditions all hold gives the output, else
// the default output does. An output with several variants picks one by a hash of the cell,
// so a cell keeps its look when the map is repainted.
//
//   {"type": "RuleTile",
//    "default": {"variants": [{"sprite": "tiles:grass_center_0", "weight": 4},
//                             {"sprite": "tiles:grass_flowers_0", "weight": 1}]},
//    "rules": [{"neighbours": {"top": "notThis"}, "sprite": "tiles:grass_top"},
//              {"neighbours": {"top": "notThis", "left": "notThis"},
//               "frames": ["tiles:water_top_left_0", "tiles:water_top_left_1"], "frameRate": 2}],
//    "emptySidesMatch": true}
//
// Directions: top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight; conditions
// "this" (the neighbour holds this tile) or "notThis" (anything else, also nothing).
// With "emptySidesMatch", an empty cell to the left or right (also diagonally) counts as this
// tile, so the ends of a painted strip do not grow an edge.
class RuleTile : public TileBase {
 public:
  enum class Neighbour : uint8_t { Any, This, NotThis };
  // Index order of the neighbour arrays.
  enum Direction { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight, DirectionCount };
  static constexpr Vec2i kOffsets[DirectionCount] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0},
                                                     {1, 0},  {-1, -1}, {0, -1}, {1, -1}};

  struct Variant {
    TileFrames frames;
    float weight = 1;
  };
  struct Output {
    std::vector<Variant> variants;
    // The variant for a cell (nullptr without variants).
    const TileFrames* Pick(Vec2i cell) const;
  };
  struct Rule {
    std::array<Neighbour, DirectionCount> neighbours{};
    Output output;
  };

  Output defaultOutput;
  std::vector<Rule> rules;
  bool emptySidesMatch = false;

  const TileFrames* Resolve(const Tilemap& map, Vec2i cell) const override;
  bool DependsOnNeighbours() const override { return !rules.empty(); }
  bool Load(const nlohmann::json& j, std::string& error) override;

  // The rule that applies at the cell (-1: the default output).
  int MatchingRule(const Tilemap& map, Vec2i cell) const;
  // Uniform value in [0, 1) from a cell; the same cell always gives the same value.
  static float CellHash(Vec2i cell);
  // Every sprite id of every output (for content checks).
  std::vector<std::string> AllSpriteIds() const;
};

}  // namespace engine
