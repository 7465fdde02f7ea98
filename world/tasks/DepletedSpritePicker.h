#pragma once
#include <vector>

namespace engine {
class Sprite;
}

namespace Dunmarrow::Tasks {

// The look of a worked-out rock or a felled tree: the single sprite, or one of the options
// (the single sprite, when set, counts as one more option), each equally likely.
class DepletedSpritePicker {
 public:
  static const engine::Sprite* Pick(const engine::Sprite* single, const std::vector<const engine::Sprite*>& options);
};

}  // namespace Dunmarrow::Tasks
