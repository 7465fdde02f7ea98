#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Tilemap;
class VirtualCamera;
}  // namespace engine

namespace Dunmarrow::UI {

// The town seen between runs: a green with a sandy square, the cottage, the forge with its
// anvil, the witch's hut and bubbling cauldron, the well, the market stall, the gate the hero
// leaves by, trees and hedges, and the townspeople standing about. Its root carries the town's
// virtual camera, so hiding the camera's object (as the run loop does) hides the whole town.
class TownBackdrop : public engine::Component {
 public:
  static constexpr engine::Vec2 DefaultOrigin{-400, 0};

  engine::Ref<engine::VirtualCamera> camera;
  engine::Ref<engine::Tilemap> ground;
  engine::Ref<engine::Tilemap> decor;

  // Builds the town with its centre at `origin` (world units), far from the run's map.
  static TownBackdrop* Build(engine::Vec2 origin = DefaultOrigin);
};

}  // namespace Dunmarrow::UI
