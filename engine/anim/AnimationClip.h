#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"

namespace engine {

// A sprite animation: sprite ids ("hero:walk_side_0") shown at a fixed rate.
struct AnimationClip {
  std::string name;
  std::vector<std::string> frames;
  float fps = 12.0f;
  bool loop = true;
  std::vector<AnimationEvent> events;

  // Seconds for one pass.
  float length() const { return frames.empty() || fps <= 0 ? 0.0f : static_cast<float>(frames.size()) / fps; }
  // Frame shown `seconds` into the clip (wraps when looping, holds the last frame otherwise).
  int FrameAt(double seconds) const;
};

}  // namespace engine
