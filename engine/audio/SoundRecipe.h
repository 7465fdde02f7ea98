#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSamples.h"
#include "engine/audio/SynthEcho.h"
#include "engine/audio/SynthReverb.h"
#include "engine/audio/SynthVoice.h"

namespace engine {

// A sound described by a small JSON recipe and rendered by the synthesiser.
//
// Effects list layers, each an instrument (see SynthVoice) plus when and how it sounds:
//   { "layers": [ { "wave": "noise", "start": 0, "duration": 0.08, "freq": 300, "freqEnd": 80,
//                   "slideTime": 0.05, "note": "C5", "velocity": 1,
//                   "repeat": 3, "interval": 0.04, "freqStep": 1.1, "volumeStep": 0.7, "jitter": 0.2 } ] }
// ("note" is an alternative to "freq"; "duration" is how long the layer is held before its release.)
//
// Music lists instruments and tracks of notes (see NoteSequence), played at a tempo:
//   { "music": { "tempo": 96, "beats": 64, "loop": true,
//                "instruments": { "lute": { ... } },
//                "tracks": [ { "instrument": "lute", "notes": ["C4 E4 G4:2", "..."], "repeat": 2,
//                              "transpose": 0, "octave": 0, "volume": 1, "legato": 0.9,
//                              "start": 0, "strum": 0.015, "humanize": 0.004, "pan": 0 } ] } }
// A looping tune lasts exactly its beats; notes ringing past the end wrap to the start, and the
// echo and reverb run round the loop, so it repeats without a seam.
//
// Both may add "echo" (SynthEcho), "reverb" (SynthReverb), "peak" (the level the result is
// scaled to, default 0.85), "length" (seconds, cuts an effect), "stereo", "sampleRate", "seed".
class SoundRecipe {
 public:
  // False with a message for a broken recipe. `defaultSeed` seeds noise and timing jitter
  // when the recipe names no "seed", so each clip sounds the same every time.
  bool Parse(const nlohmann::json& j, uint32_t defaultSeed, std::string& error);

  int sampleRate() const { return rate_; }
  int channels() const { return stereo_ ? 2 : 1; }
  bool loops() const { return loop_; }
  double lengthSeconds() const { return length_; }
  int64_t frames() const;
  size_t noteCount() const { return events_.size(); }

  AudioSamples Render() const;

 private:
  struct Note {
    size_t voice = 0;
    double start = 0, gate = 0, freq = 0, freqEnd = 0, slideTime = 0;
    float velocity = 1, pan = 0;
    uint32_t seed = 0;
  };
  bool ParseLayers(const nlohmann::json& layers, std::string& error);
  bool ParseMusic(const nlohmann::json& music, std::string& error);
  float Jitter();  // deterministic -0.5..0.5

  std::vector<SynthVoice> voices_;
  std::vector<Note> events_;
  int rate_ = 44100;
  bool stereo_ = false;
  bool loop_ = false;
  bool cut_ = false;
  double length_ = 0;
  float peak_ = 0.85f;
  uint32_t seed_ = 1;
  uint32_t jitterState_ = 1;
  bool echoOn_ = false, reverbOn_ = false;
  SynthEcho echo_;
  SynthReverb reverb_;
};

}  // namespace engine
