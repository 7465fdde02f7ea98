#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SynthFilter.h"

namespace engine {

// One instrument of the synthesiser: oscillators, an ADSR envelope, pitch movement and a
// filter. Recipes write it as JSON (every field optional):
//   { "wave": "triangle",                       or "oscillators": [ { "wave": "saw",
//                                                  "volume": 0.5, "detune": -7, "octave": -1,
//                                                  "duty": 0.5 } ]
//     "volume": 1, "pan": 0,
//     "envelope": { "attack": 0.005, "decay": 0.1, "sustain": 0.8, "release": 0.1 },
//     "pitchStart": 2, "pitchTime": 0.05,       (starts an octave up, falls to the note)
//     "vibrato": { "rate": 5, "depth": 0.1, "delay": 0.2 },   (depth in semitones)
//     "filter": { "type": "lowpass", "cutoff": 1200, "cutoffEnd": 400, "time": 0.2, "q": 0.7 },
//     "noiseHold": 0,                           (noise: sample-and-hold rate in Hz, 0 = white)
//     "pluck": { "decay": 1.5, "brightness": 0.5 },  (plucked string: ring time and tone)
//     "drive": 0,                               (soft saturation)
//     "freq": 440 }                             (pitch of "x" hits)
// Waves: sine, square, triangle, saw, noise, pluck.
class SynthVoice {
 public:
  enum class Wave { Sine, Square, Triangle, Saw, Noise, Pluck };
  struct Oscillator {
    Wave wave = Wave::Sine;
    float volume = 1;
    float detuneCents = 0;
    int octave = 0;
    float duty = 0.5f;
  };

  // One plain oscillator (sized, not listed: GCC 12 warns falsely on a listed default here).
  std::vector<Oscillator> oscillators = std::vector<Oscillator>(1);
  float volume = 1;
  float pan = 0;
  float attack = 0.005f, decay = 0.1f, sustain = 0.8f, release = 0.1f;
  float pitchStart = 1, pitchTime = 0;
  float vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;
  SynthFilter::Type filter = SynthFilter::Type::None;
  float cutoff = 2000, cutoffEnd = -1, filterTime = -1, q = 0.707f;
  float noiseHold = 0;
  float pluckDecay = 1.5f, pluckBrightness = 0.5f;
  float drive = 0;
  float frequency = 440;

  // Reads the fields above; false with a message for a value of the wrong kind or range.
  bool Parse(const nlohmann::json& j, std::string& error);
  // Seconds the voice sounds after its gate closes.
  double TailSeconds() const { return release; }
  // Renders one note (mono): `gate` seconds held, then the release. The pitch moves from
  // `freq` to `freqEnd` over `slideTime` seconds (the gate when 0) when freqEnd > 0.
  std::vector<float> Render(double freq, double freqEnd, double slideTime, double gate, float velocity,
                            int sampleRate, uint32_t seed) const;
  // Envelope level at `t` seconds for a gate of `gate` seconds.
  float EnvelopeAt(double t, double gate) const;

  static bool ParseWave(const std::string& name, Wave& out);
};

}  // namespace engine
