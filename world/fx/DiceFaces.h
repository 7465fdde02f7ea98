#pragma once
#include <vector>

namespace engine {
class Sprite;
}

namespace Dunmarrow {

// The six faces of the hero's combat die, drawn in code as a small sprite sheet "dice"
// (sprites "dice:face_1" to "dice:face_6"); entry i shows i + 1 pips.
class DiceFaces {
 public:
  static std::vector<const engine::Sprite*> Faces();
};

}  // namespace Dunmarrow
