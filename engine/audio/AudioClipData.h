#pragma once
#include <atomic>
#include <memory>

#include "engine/audio/AudioSamples.h"

namespace engine {

// The rendered samples of a clip, shared with the voices that play it. Written once:
// `samples` is set before `ready`, so a reader that sees `ready` may use them (also on the
// audio thread while a background render finishes).
struct AudioClipData {
  std::shared_ptr<const AudioSamples> samples;
  std::atomic<bool> ready{false};

  const AudioSamples* Get() const { return ready.load(std::memory_order_acquire) ? samples.get() : nullptr; }
  void Set(std::shared_ptr<const AudioSamples> s) {
    samples = std::move(s);
    ready.store(true, std::memory_order_release);
  }
};

}  // namespace engine
