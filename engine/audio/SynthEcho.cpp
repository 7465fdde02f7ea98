/*
 * Adds decaying repeats to a stereo signal through two circular delay lines. Prepare sizes and
 * clears them and must run first; until then Process leaves the signal as it is.
 */
#include "engine/audio/SynthEcho.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SynthEcho::Prepare(int sampleRate) {
  size_t n = std::max<size_t>(1, static_cast<size_t>(delaySeconds * sampleRate));
  left_.assign(n, 0.0f);
  right_.assign(n, 0.0f);
  pos_ = 0;
  lpL_ = lpR_ = 0;
}

void SynthEcho::Process(float& l, float& r) {
  if (left_.empty()) return;
  // Read before the slot is overwritten: it holds what was stored one full delay ago.
  float dl = left_[pos_], dr = right_[pos_];
  // One-pole low-pass in the loop: each repeat a little darker.
  float k = 0.2f + 0.8f * std::clamp(tone, 0.0f, 1.0f);
  lpL_ += k * (dl - lpL_);
  lpR_ += k * (dr - lpR_);
  if (pingPong) {
    // The input enters on the left only and the lines feed each other, so repeats alternate sides.
    left_[pos_] = 0.5f * (l + r) + feedback * lpR_;
    right_[pos_] = feedback * lpL_;
  } else {
    left_[pos_] = l + feedback * lpL_;
    right_[pos_] = r + feedback * lpR_;
  }
  pos_ = (pos_ + 1) % left_.size();
  l += mix * dl;
  r += mix * dr;
}

double SynthEcho::TailSeconds() const {
  if (feedback <= 0.001f || mix <= 0) return delaySeconds;
  // Feedback 0.35 needs 7 repeats to fall to 0.001, so a 0.3 s delay gives 0.3 * 8 = 2.4 s.
  double repeats = std::ceil(std::log(0.001) / std::log(std::min(feedback, 0.95f)));
  return std::min(6.0, delaySeconds * (repeats + 1));
}

}  // namespace engine
