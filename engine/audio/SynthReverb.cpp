/*
 * Each channel feeds the scaled mono sum through six parallel combs, then two all-passes in
 * series. Prepare must run first: it sizes the delay lines and turns room and damp into the
 * coefficients Channel uses, so later changes to those two wait for the next Prepare, while mix is
 * read for each sample.
 */
#include "engine/audio/SynthReverb.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
constexpr int kAllPasses[] = {556, 441};
constexpr int kSpread = 23;
}  // namespace

double SynthReverb::TailSeconds() const {
  double fb = 0.7 + 0.28 * std::clamp(static_cast<double>(room), 0.0, 1.0);
  double meanDelay = 1300.0 / 44100.0;
  // Each pass round a comb scales the signal by fb, so this counts the passes down to 0.003 and
  // multiplies by a typical delay. Room 0.7 gives fb 0.896, about 53 passes or 1.6 seconds.
  return meanDelay * std::log(0.003) / std::log(fb);
}

void SynthReverb::Prepare(int sampleRate) {
  double scale = sampleRate / 44100.0;
  auto make = [&](int spread) {
    std::vector<Comb> c;
    for (int d : kCombs) {
      Comb cb;
      cb.buf.assign(std::max<size_t>(1, static_cast<size_t>((d + spread) * scale)), 0.0f);
      c.push_back(std::move(cb));
    }
    return c;
  };
  auto makeAp = [&](int spread) {
    std::vector<AllPass> a;
    for (int d : kAllPasses) {
      AllPass ap;
      ap.buf.assign(std::max<size_t>(1, static_cast<size_t>((d + spread) * scale)), 0.0f);
      a.push_back(std::move(ap));
    }
    return a;
  };
  combsL_ = make(0);
  combsR_ = make(kSpread);
  apsL_ = makeAp(0);
  apsR_ = makeAp(kSpread);
  // Tops out at 0.98, below 1, so the comb loops die away.
  fb_ = 0.7f + 0.28f * std::clamp(room, 0.0f, 1.0f);
  dampK_ = 0.05f + 0.9f * std::clamp(damp, 0.0f, 1.0f);
}

float SynthReverb::Channel(float in, std::vector<Comb>& combs, std::vector<AllPass>& aps) {
  float out = 0;
  for (auto& c : combs) {
    // Read before the write below, which makes the delay exactly the buffer's length.
    float y = c.buf[c.pos];
    c.store = y * (1.0f - dampK_) + c.store * dampK_;
    c.buf[c.pos] = in + c.store * fb_;
    c.pos = (c.pos + 1) % c.buf.size();
    out += y;
  }
  for (auto& a : aps) {
    float b = a.buf[a.pos];
    a.buf[a.pos] = out + b * 0.5f;
    a.pos = (a.pos + 1) % a.buf.size();
    out = b - out;
  }
  return out;
}

void SynthReverb::Process(float& l, float& r) {
  // Before Prepare the input passes through unchanged.
  if (combsL_.empty()) return;
  float in = (l + r) * 0.02f;
  float wl = Channel(in, combsL_, apsL_);
  float wr = Channel(in, combsR_, apsR_);
  l = l * (1.0f - mix * 0.5f) + wl * mix;
  r = r * (1.0f - mix * 0.5f) + wr * mix;
}

}  // namespace engine
