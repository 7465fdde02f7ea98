#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace Dunmarrow::UI {

// Shows a few sprites in turn on the object's renderer, each for its own time (a breath and a
// blink, a bubbling pot). Game time, so it pauses with the game.
class SpriteFlipbook : public engine::Component {
 public:
  struct Frame {
    std::string sprite;  // "<sheet>:<sprite>"
    float seconds = 0.4f;
  };
  std::vector<Frame> frames;
  // Start this far into the loop (so neighbours do not blink together).
  float phase = 0;

  void Start() override;
  void Update() override;

  int CurrentFrame() const { return index_; }

 private:
  void Show(int index);
  engine::Ref<engine::SpriteRenderer> renderer_;
  int index_ = -1;
  float left_ = 0;
};

}  // namespace Dunmarrow::UI
