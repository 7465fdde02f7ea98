/*
 * Turns a JSON recipe into a flat list of timed notes, then renders that list to samples. Parse
 * must succeed before Render: it reads the settings, lets ParseLayers or ParseMusic fill voices_
 * and events_, and fixes the length. Events refer to their voice by index into voices_. Timing and
 * loudness jitter is drawn while parsing, so Render only reads the members and can be repeated
 * with the same notes.
 */
#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/NoteSequence.h"
#include "engine/audio/RecipeFields.h"
#include "engine/content/JsonFields.h"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Limits layer times and the final length, and with them the buffers Render allocates.
constexpr double kMaxSeconds = 120;

// The presence of the object switches an effect on: an empty "echo": {} runs with the values the
// struct already holds. Feedback is kept below 1 so the repeats die away.
bool ReadEffects(const nlohmann::json& j, bool& echoOn, SynthEcho& echo, bool& reverbOn, SynthReverb& reverb,
                 std::string& error) {
  using F = RecipeFields;
  const nlohmann::json* o = nullptr;
  if (!F::Object(j, "echo", o, error)) return false;
  if (o) {
    echoOn = true;
    if (!F::Number(*o, "delay", echo.delaySeconds, 0.01f, 2, error) || !F::Number(*o, "feedback", echo.feedback, 0, 0.95f, error) ||
        !F::Number(*o, "mix", echo.mix, 0, 1, error) || !F::Number(*o, "tone", echo.tone, 0, 1, error))
      return false;
    echo.pingPong = JsonFields::Value(*o, "pingPong", false);
  }
  if (!F::Object(j, "reverb", o, error)) return false;
  if (o) {
    reverbOn = true;
    if (!F::Number(*o, "mix", reverb.mix, 0, 1, error) || !F::Number(*o, "room", reverb.room, 0, 1, error) ||
        !F::Number(*o, "damp", reverb.damp, 0, 1, error))
      return false;
  }
  return true;
}

}  // namespace

// A xorshift generator: a zero state would stay zero for good, so Parse sets the lowest bit. Each
// call advances the state, so adding, removing or reordering calls changes the later draws.
float SoundRecipe::Jitter() {
  jitterState_ ^= jitterState_ << 13;
  jitterState_ ^= jitterState_ >> 17;
  jitterState_ ^= jitterState_ << 5;
  return static_cast<float>(jitterState_ & 0xFFFF) / 65535.0f - 0.5f;
}

// The small subtraction stops rounding error from adding a frame: 22050.0000000001 still gives
// 22050.
int64_t SoundRecipe::frames() const { return static_cast<int64_t>(std::ceil(length_ * rate_ - 1e-9)); }

bool SoundRecipe::Parse(const nlohmann::json& j, uint32_t defaultSeed, std::string& error) {
  using F = RecipeFields;
  if (!j.is_object()) {
    error = "a sound recipe must be an object";
    return false;
  }
  voices_.clear();
  events_.clear();
  loop_ = cut_ = echoOn_ = reverbOn_ = false;
  length_ = 0;
  // Masked to 31 bits so the default fits an int and the range allowed for "seed".
  int seed = static_cast<int>(defaultSeed & 0x7FFFFFFF);
  if (!F::Integer(j, "sampleRate", rate_, 8000, 96000, error) || !F::Integer(j, "seed", seed, 0, 0x7FFFFFFF, error) ||
      !F::Number(j, "peak", peak_, 0.01f, 1, error))
    return false;
  // Must be set before the layers or music are read, since their events take seeds and jitter from
  // it. The lowest bit is forced on, so seeds 4 and 5 give the same sound.
  seed_ = static_cast<uint32_t>(seed) | 1u;
  jitterState_ = seed_ * 2246822519u | 1u;

  auto layers = JsonFields::Lookup(j, "layers");
  auto music = JsonFields::Lookup(j, "music");
  bool hasLayers = layers != j.end() && !layers->is_null();
  bool hasMusic = music != j.end() && !music->is_null();
  // Equal flags mean both or neither was given, and both cases are refused.
  if (hasLayers == hasMusic) {
    error = "a sound recipe needs either \"layers\" or \"music\"";
    return false;
  }
  stereo_ = JsonFields::Value(j, "stereo", hasMusic);
  if (!ReadEffects(j, echoOn_, echo_, reverbOn_, reverb_, error)) return false;
  if (hasLayers ? !ParseLayers(*layers, error) : !ParseMusic(*music, error)) return false;

  if (!loop_) {
    double end = 0;
    // A one-shot lasts until its latest note has been held and released, with at least 3 ms
    // allowed for the release.
    for (auto& e : events_) end = std::max(end, e.start + e.gate + std::max(voices_[e.voice].TailSeconds(), 0.003));
    double tail = 0;
    if (echoOn_) tail = std::max(tail, echo_.TailSeconds());
    if (reverbOn_) tail = std::max(tail, reverb_.TailSeconds());
    // The effects add the longer of their two tails, not the sum. The extra 5 ms matches the
    // normal end fade in Render.
    length_ = end + tail + 0.005;
    double forced = 0;
    if (!F::Number(j, "length", forced, 0, kMaxSeconds, error)) return false;
    // 0 counts as not given. A forced length replaces the computed one, even if longer, and cut_
    // selects the longer fade.
    if (forced > 0) {
      length_ = forced;
      cut_ = true;
    }
  }
  // Written so that NaN fails too. A looping tune with empty note text has 0 beats and ends here.
  if (!(length_ > 0)) {
    error = "the sound has no length (no notes)";
    return false;
  }
  if (length_ > kMaxSeconds) {
    error = "the sound is longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
    return false;
  }
  return true;
}

bool SoundRecipe::ParseLayers(const nlohmann::json& layers, std::string& error) {
  using F = RecipeFields;
  if (!layers.is_array() || layers.empty()) {
    error = "\"layers\" must be a non-empty list";
    return false;
  }
  loop_ = false;
  int index = 0;
  for (auto& L : layers) {
    ++index;
    // Puts the layer's position, counted from 1, in front of the message already in error.
    auto fail = [&] {
      error = "layer " + std::to_string(index) + ": " + error;
      return false;
    };
    SynthVoice v;
    if (!v.Parse(L, error)) return fail();
    // The pitch defaults to the voice's own frequency; a freqEnd of 0 stands for no end pitch and
    // is passed on as 0.
    double start = 0, gate = 0.1, freq = v.frequency, freqEnd = 0, slideTime = 0;
    float velocity = 1, freqStep = 1, volumeStep = 1, jitter = 0, interval = 0.05f;
    int repeat = 1;
    if (!F::Number(L, "start", start, 0, kMaxSeconds, error) || !F::Number(L, "duration", gate, 0, kMaxSeconds, error) ||
        !F::Number(L, "freq", freq, 1, 22050, error) || !F::Number(L, "freqEnd", freqEnd, 0, 22050, error) ||
        !F::Number(L, "slideTime", slideTime, 0, kMaxSeconds, error) || !F::Number(L, "velocity", velocity, 0, 2, error) ||
        !F::Integer(L, "repeat", repeat, 1, 64, error) || !F::Number(L, "interval", interval, 0, 10, error) ||
        !F::Number(L, "freqStep", freqStep, 0.05f, 20, error) || !F::Number(L, "volumeStep", volumeStep, 0, 4, error) ||
        !F::Number(L, "jitter", jitter, 0, 1, error))
      return fail();
    // Read after "freq", so a note wins when both are given.
    if (auto it = JsonFields::Lookup(L, "note"); it != L.end()) {
      int midi = 0;
      if (!it->is_string() || !NoteSequence::ParsePitch(it->get<std::string>(), midi)) {
        error = "\"note\" must be a pitch such as \"C5\"";
        return fail();
      }
      freq = NoteSequence::MidiToFrequency(midi);
    }
    voices_.push_back(v);
    for (int k = 0; k < repeat; ++k) {
      Note n;
      n.voice = voices_.size() - 1;
      // The first hit is exactly on time; later ones move by up to half of jitter * interval. With
      // interval 0.04 and jitter 0.2, hit k = 2 falls at start + 0.08, give or take 0.004.
      // Jitter() is drawn for k > 0 even when jitter is 0, which affects the draws of later
      // layers.
      n.start = std::max(0.0, start + k * interval + (k > 0 ? jitter * interval * Jitter() : 0.0));
      n.gate = gate;
      // Steps multiply: freqStep 1.1 at k = 2 gives 1.21, so 300 Hz becomes 363. The end pitch
      // takes the same factor, which keeps the slide's ratio.
      double step = std::pow(static_cast<double>(freqStep), k);
      n.freq = freq * step;
      n.freqEnd = freqEnd > 0 ? freqEnd * step : 0;
      n.slideTime = slideTime;
      n.velocity = velocity * static_cast<float>(std::pow(static_cast<double>(volumeStep), k)) *
                   (jitter > 0 && k > 0 ? 1.0f + 0.3f * jitter * Jitter() : 1.0f);
      n.pan = v.pan;
      // Each event gets its own seed from its place in the list, so repeated notes don't share
      // one. Reordering events changes their seeds.
      n.seed = seed_ + static_cast<uint32_t>(events_.size()) * 7919u;
      events_.push_back(n);
    }
  }
  return true;
}

bool SoundRecipe::ParseMusic(const nlohmann::json& m, std::string& error) {
  using F = RecipeFields;
  if (!m.is_object()) {
    error = "\"music\" must be an object";
    return false;
  }
  double tempo = 100, beats = 0;
  if (!F::Number(m, "tempo", tempo, 20, 400, error) || !F::Number(m, "beats", beats, 0, 4096, error)) return false;
  loop_ = JsonFields::Value(m, "loop", true);
  // Seconds per beat: tempo 120 gives 0.5.
  const double spb = 60.0 / tempo;

  std::map<std::string, size_t> byName;
  auto inst = JsonFields::Lookup(m, "instruments");
  if (inst == m.end() || !inst->is_object() || inst->empty()) {
    error = "\"music\" needs \"instruments\", an object of named instruments";
    return false;
  }
  // All instruments are stored before any track is read, so byName can hold plain indices and the
  // tracks can refer to any of them.
  for (auto& [name, def] : JsonFields::Table(*inst).items()) {
    SynthVoice v;
    if (!v.Parse(def, error)) {
      error = "instrument \"" + name + "\": " + error;
      return false;
    }
    byName[name] = voices_.size();
    voices_.push_back(v);
  }
  auto tracks = JsonFields::Lookup(m, "tracks");
  if (tracks == m.end() || !tracks->is_array() || tracks->empty()) {
    error = "\"music\" needs \"tracks\", a non-empty list";
    return false;
  }
  double longest = 0;
  int index = 0;
  for (auto& t : *tracks) {
    ++index;
    auto fail = [&] {
      error = "track " + std::to_string(index) + ": " + error;
      return false;
    };
    if (!t.is_object()) {
      error = "must be an object";
      return fail();
    }
    std::string iname = JsonFields::Value(t, "instrument", std::string());
    auto vi = byName.find(iname);
    if (vi == byName.end()) {
      error = "names no instrument of this tune (\"" + iname + "\")";
      return fail();
    }
    // This reference holds because nothing is added to voices_ from here on.
    const SynthVoice& voice = voices_[vi->second];
    int repeat = 1, transpose = 0, octave = 0;
    float volume = 1, legato = 0.9f, strum = 0, humanize = 0, pan = voice.pan;
    double start = 0;
    if (!F::Integer(t, "repeat", repeat, 1, 256, error) || !F::Integer(t, "transpose", transpose, -48, 48, error) ||
        !F::Integer(t, "octave", octave, -4, 4, error) || !F::Number(t, "volume", volume, 0, 4, error) ||
        !F::Number(t, "legato", legato, 0.05f, 8, error) || !F::Number(t, "strum", strum, 0, 0.2f, error) ||
        !F::Number(t, "humanize", humanize, 0, 0.05f, error) || !F::Number(t, "pan", pan, -1, 1, error) ||
        !F::Number(t, "start", start, 0, 4096, error))
      return fail();
    std::vector<NoteSequence::Note> notes;
    auto nt = JsonFields::Lookup(t, "notes");
    if (nt == t.end()) {
      error = "needs \"notes\"";
      return fail();
    }
    if (nt->is_string()) {
      if (!NoteSequence::Parse(nt->get<std::string>(), notes, error)) return fail();
    } else if (nt->is_array()) {
      // The lines join into one sequence, but each is parsed by its own call, so the carried note
      // length starts again at 1 on every line.
      for (auto& line : *nt) {
        if (!line.is_string()) {
          error = "\"notes\" must be text or a list of texts";
          return fail();
        }
        if (!NoteSequence::Parse(line.get<std::string>(), notes, error)) return fail();
      }
    } else {
      error = "\"notes\" must be text or a list of texts";
      return fail();
    }
    double b = start;
    int shift = transpose + 12 * octave;
    for (int r = 0; r < repeat; ++r) {
      for (auto& n : notes) {
        // A rest has no pitches, so it adds no event and only moves the beat on.
        for (size_t p = 0; p < n.pitches.size(); ++p) {
          Note e;
          e.voice = vi->second;
          // Strum delays each further pitch of a chord, and the gate below shrinks by the same
          // amount so they are released together. For one beat at tempo 120 with legato 0.9 and
          // strum 0.015, the first pitch is held 0.45 s and the third starts 0.03 s late and is
          // held 0.42 s. The gate never drops below 5 ms.
          double when = b * spb + p * strum;
          if (humanize > 0) when += humanize * 2 * Jitter();
          e.start = std::max(0.0, when);
          e.gate = std::max(0.005, n.beats * spb * legato - p * strum);
          int pitch = n.pitches[p];
          // kOwnPitch has to be tested before the shift is added, as it is a marker and not a MIDI
          // number. Such a hit still follows transpose and octave, relative to the instrument's
          // frequency.
          e.freq = pitch == NoteSequence::kOwnPitch ? voice.frequency * std::pow(2.0, shift / 12.0)
                                                    : NoteSequence::MidiToFrequency(pitch + shift);
          e.velocity = n.velocity * volume * (humanize > 0 ? 1.0f + 0.15f * Jitter() : 1.0f);
          e.pan = pan;
          e.seed = seed_ + static_cast<uint32_t>(events_.size()) * 7919u;
          events_.push_back(e);
        }
        b += n.beats;
      }
    }
    // The tolerance absorbs rounding in sums of lengths such as 1/3.
    if (loop_ && beats > 0 && b > beats + 1e-6) {
      error = "runs for " + std::to_string(b) + " beats, past the tune's " + std::to_string(beats);
      return fail();
    }
    longest = std::max(longest, b);
  }
  // A loop is measured in beats, not by how long notes ring: 64 beats at tempo 96 are 64 * 0.625 =
  // 40 s. For a tune that doesn't loop, Parse works the length out from the events.
  if (loop_) length_ = (beats > 0 ? beats : longest) * spb;
  return true;
}

AudioSamples SoundRecipe::Render() const {
  AudioSamples out;
  out.channels = channels();
  out.frequency = rate_;
  const int64_t n = frames();
  if (n <= 0) return out;
  std::vector<float> L(static_cast<size_t>(n), 0.0f), R(stereo_ ? static_cast<size_t>(n) : 0, 0.0f);

  for (auto& e : events_) {
    std::vector<float> note =
        voices_[e.voice].Render(e.freq, e.freqEnd, e.slideTime, e.gate, e.velocity, rate_, e.seed);
    int64_t off = static_cast<int64_t>(std::llround(e.start * rate_));
    // Equal-power panning, scaled so the centre has gain 1: pan 0 gives cos(pi/4) * sqrt(2) = 1 on
    // both sides, and pan -1 gives 1.414 and 0. Mono output ignores pan.
    double theta = (e.pan + 1.0) * kPi / 4.0;
    float gl = stereo_ ? static_cast<float>(std::cos(theta) * std::sqrt(2.0)) : 1.0f;
    float gr = static_cast<float>(std::sin(theta) * std::sqrt(2.0));
    for (size_t i = 0; i < note.size(); ++i) {
      int64_t idx = off + static_cast<int64_t>(i);
      // A one-shot drops what lies past its end. A loop wraps it: with n = 1000, frame 1005 is
      // added to frame 5, and the modulo also covers notes longer than the whole loop.
      if (idx >= n) {
        if (!loop_) break;
        idx %= n;
      }
      L[static_cast<size_t>(idx)] += note[i] * gl;
      if (stereo_) R[static_cast<size_t>(idx)] += note[i] * gr;
    }
  }

  // Effects and a DC blocker. A loop runs through them twice and keeps the second pass, so
  // the tail of the end feeds the start as it will when the clip repeats.
  SynthEcho echo = echo_;
  SynthReverb reverb = reverb_;
  // Prepare sizes the delay lines for this rate and must come before Process. It works on the
  // local copies, which keeps Render const.
  if (echoOn_) echo.Prepare(rate_);
  if (reverbOn_) reverb.Prepare(rate_);
  float dcX[2] = {0, 0}, dcY[2] = {0, 0};
  // The feedback factor of a high-pass near 15 Hz, about 0.9979 at 44100.
  const float dcK = 1.0f - static_cast<float>(2 * kPi * 15.0 / rate_);
  std::vector<float> outL(L.size()), outR(R.size());
  // A one-shot starts at pass 1 and so runs once. Effect and filter state must not be reset
  // between the passes, or the loop would lose its tail.
  for (int pass = loop_ ? 0 : 1; pass < 2; ++pass) {
    for (int64_t i = 0; i < n; ++i) {
      float l = L[static_cast<size_t>(i)];
      // Mono feeds both sides the same signal and averages them afterwards, since the effects may
      // make the sides differ.
      float r = stereo_ ? R[static_cast<size_t>(i)] : l;
      if (echoOn_) echo.Process(l, r);
      if (reverbOn_) reverb.Process(l, r);
      float yl = l - dcX[0] + dcK * dcY[0];
      dcX[0] = l;
      dcY[0] = yl;
      float yr = r - dcX[1] + dcK * dcY[1];
      dcX[1] = r;
      dcY[1] = yr;
      if (pass == 1) {
        if (stereo_) {
          outL[static_cast<size_t>(i)] = yl;
          outR[static_cast<size_t>(i)] = yr;
        } else {
          outL[static_cast<size_t>(i)] = 0.5f * (yl + yr);
        }
      }
    }
  }

  float peak = 0;
  for (float v : outL) peak = std::max(peak, std::abs(v));
  for (float v : outR) peak = std::max(peak, std::abs(v));
  // One factor for both channels keeps their balance, and near silence gives 0 instead of a huge
  // gain. The peak is measured before the fade.
  float scale = peak > 1e-9f ? peak_ / peak : 0.0f;
  if (!loop_) {
    // A fade at the end so a late release never clicks; a longer one where "length" cuts.
    int64_t fade = std::min<int64_t>(n / 2, cut_ ? rate_ / 12 : rate_ / 200);
    // Runs backwards from the last frame, which gets gain 0. At 44100 the fade is 220 frames, or
    // 3675 after a cut, and at most half the sound. Loops skip it because it would break the seam.
    for (int64_t i = 0; i < fade; ++i) {
      float k = static_cast<float>(i) / static_cast<float>(fade);
      size_t a = static_cast<size_t>(n - 1 - i);
      outL[a] *= k;
      if (stereo_) outR[a] *= k;
    }
  }
  out.data.resize(static_cast<size_t>(n) * out.channels);
  for (int64_t i = 0; i < n; ++i) {
    size_t s = static_cast<size_t>(i);
    if (stereo_) {
      out.data[2 * s] = outL[s] * scale;
      out.data[2 * s + 1] = outR[s] * scale;
    } else {
      out.data[s] = outL[s] * scale;
    }
  }
  return out;
}

}  // namespace engine
