#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClipData.h"

namespace engine {

// One sounding clip: the main clip of a source or one of its one-shots. Shared between the
// source (main thread) and the mixer (audio thread); fields are changed under AudioSystem's lock.
struct AudioVoice {
  std::shared_ptr<const AudioClipData> data;  // samples once rendered (no device: never); the voice waits until then
  int64_t frames = 0;                           // clip length in its own frames
  int frequency = 44100;
  double position = 0;  // frames into the clip
  float pitch = 1;
  float volume = 1;                              // source volume x one-shot scale
  float appliedGain = -1;                        // last gain the mixer used (for ramps); <0 = none yet
  std::shared_ptr<const std::atomic<float>> group;  // the output group's effective gain, or none
  bool loop = false;
  bool paused = false;
  bool done = false;
  // What started it, for inspection (clip identity and the one-shot's settings).
  const void* clipId = nullptr;
  float volumeScale = 1;
};

}  // namespace engine
