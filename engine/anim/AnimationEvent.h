#pragma once
#include <string>

namespace engine {

// A named call at a frame of a clip; the animator passes it to the handlers registered
// under `function` when the playhead enters that frame.
struct AnimationEvent {
  int frame = 0;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

}  // namespace engine
