/*
 * Turns a JSON instrument into mono samples. Parse checks and stores the settings; Render then
 * computes the note sample by sample: pitch movement, the sum of the oscillators, filter, drive,
 * and finally volume and envelope. Render is const and keeps the running state in locals, so one
 * voice can render many notes, and the random parts come from the seed passed in.
 */
#include "engine/audio/SynthVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/RecipeFields.h"
#include "engine/content/JsonFields.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Band-limited step correction for saw and square edges.
double PolyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0;
}

struct Noise {
  uint32_t s;
  // A zero state would stay zero through the shifts and xors in Next, so a zero seed is replaced.
  explicit Noise(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
  }
};

// A plucked string (Karplus-Strong): a noise burst circulating in a damped delay line.
struct Pluck {
  std::vector<float> line;
  double delay = 1;
  size_t write = 0;
  float loss = 0.999f, bright = 0.5f;
  float prev = 0;

  // Fills the line with the noise burst and derives the loop settings; it must run before Next,
  // which takes a remainder by the line's length. The burst draws from the shared generator, so
  // the order of the oscillators affects what each one gets.
  void Init(double freq, int sampleRate, float ringSeconds, float brightness, Noise& noise) {
    freq = std::clamp(freq, 20.0, sampleRate * 0.25);
    bright = std::clamp(brightness, 0.0f, 1.0f);
    delay = std::max(2.0, sampleRate / freq - 0.5 * (1.0 - bright));
    // The spare slots keep the line longer than the delay, so both samples Next interpolates
    // between lie inside it.
    line.assign(static_cast<size_t>(std::ceil(delay)) + 4, 0.0f);
    // A softer burst for darker strings.
    float lp = 0;
    float k = 0.25f + 0.75f * bright;
    for (size_t i = 0; i < line.size(); ++i) {
      lp += k * (noise.Next() - lp);
      line[i] = lp;
    }
    write = line.size() - 1;
    double periods = std::max(0.01f, ringSeconds) * freq;
    // Loss applies once per trip round the line, so it is spread over the periods in the ring time
    // to reach a thousandth (-60 dB) at its end. At 440 Hz and 1.5 seconds that is 660 periods and
    // a loss of about 0.9896.
    loss = static_cast<float>(std::pow(10.0, -3.0 / periods));
  }
  float Next() {
    size_t n = line.size();
    // Adding the length keeps the position positive before the remainder is taken. With 104 slots,
    // a delay of 99.75 and write at 103 it is 107.25: a quarter of the way from slot 3 to slot 4.
    double readPos = static_cast<double>(write) + static_cast<double>(n) - delay;
    size_t i0 = static_cast<size_t>(readPos) % n;
    double frac = readPos - std::floor(readPos);
    size_t i1 = (i0 + 1) % n;
    float cur = static_cast<float>(line[i0] + (line[i1] - line[i0]) * frac);
    // Brightness 1 passes the sample on as it is; lower values mix in the average with the
    // previous one, which makes high tones die faster than low ones.
    float y = loss * (bright * cur + (1.0f - bright) * 0.5f * (cur + prev));
    prev = cur;
    write = (write + 1) % n;
    line[write] = y;
    return y;
  }
};

bool ParseFilterType(const std::string& s, SynthFilter::Type& t) {
  if (s == "lowpass") t = SynthFilter::Type::Lowpass;
  else if (s == "highpass") t = SynthFilter::Type::Highpass;
  else if (s == "bandpass") t = SynthFilter::Type::Bandpass;
  else if (s == "none") t = SynthFilter::Type::None;
  else return false;
  return true;
}

}  // namespace

// An unknown name returns false and leaves `out` as it was.
bool SynthVoice::ParseWave(const std::string& name, Wave& out) {
  if (name == "sine") out = Wave::Sine;
  else if (name == "square") out = Wave::Square;
  else if (name == "triangle") out = Wave::Triangle;
  else if (name == "saw") out = Wave::Saw;
  else if (name == "noise") out = Wave::Noise;
  else if (name == "pluck") out = Wave::Pluck;
  else return false;
  return true;
}

// Stops at the first bad value. The voice may then be partly changed, with the oscillator list
// cleared or half filled, so it should be used only after a true result.
bool SynthVoice::Parse(const nlohmann::json& j, std::string& error) {
  using F = RecipeFields;
  if (!j.is_object()) {
    error = "an instrument must be an object";
    return false;
  }
  auto readOsc = [&](const nlohmann::json& o, Oscillator& osc) {
    if (auto it = JsonFields::Lookup(o, "wave"); it != o.end()) {
      if (!it->is_string() || !ParseWave(it->get<std::string>(), osc.wave)) {
        error = "\"wave\" must be one of sine, square, triangle, saw, noise, pluck";
        return false;
      }
    }
    return F::Number(o, "volume", osc.volume, 0, 4, error) && F::Number(o, "detune", osc.detuneCents, -4800, 4800, error) &&
           F::Integer(o, "octave", osc.octave, -4, 4, error) && F::Number(o, "duty", osc.duty, 0.01f, 0.99f, error);
  };
  if (auto it = JsonFields::Lookup(j, "oscillators"); it != j.end()) {
    if (!it->is_array() || it->empty()) {
      error = "\"oscillators\" must be a non-empty list";
      return false;
    }
    oscillators.clear();
    for (auto& o : *it) {
      Oscillator osc;
      if (!o.is_object()) {
        error = "each oscillator must be an object";
        return false;
      }
      if (!readOsc(o, osc)) return false;
      oscillators.push_back(osc);
    }
  } else {
    oscillators.assign(1, Oscillator{});
    if (!readOsc(j, oscillators[0])) return false;
    // In this short form "volume" belongs to the whole voice and is read again below; leaving it
    // on the oscillator too would apply it twice. Detune and octave have no effect here and need
    // the "oscillators" list.
    oscillators[0].volume = 1;
    oscillators[0].detuneCents = 0;
    oscillators[0].octave = 0;
  }
  if (!F::Number(j, "volume", volume, 0, 8, error) || !F::Number(j, "pan", pan, -1, 1, error) ||
      !F::Number(j, "pitchStart", pitchStart, 0.05f, 20, error) || !F::Number(j, "pitchTime", pitchTime, 0, 10, error) ||
      !F::Number(j, "noiseHold", noiseHold, 0, 22050, error) || !F::Number(j, "drive", drive, 0, 20, error) ||
      !F::Number(j, "freq", frequency, 10, 20000, error))
    return false;
  const nlohmann::json* o = nullptr;
  if (!F::Object(j, "envelope", o, error)) return false;
  if (o && (!F::Number(*o, "attack", attack, 0, 10, error) || !F::Number(*o, "decay", decay, 0, 10, error) ||
            !F::Number(*o, "sustain", sustain, 0, 1, error) || !F::Number(*o, "release", release, 0, 10, error)))
    return false;
  if (!F::Object(j, "vibrato", o, error)) return false;
  if (o && (!F::Number(*o, "rate", vibratoRate, 0, 40, error) || !F::Number(*o, "depth", vibratoDepth, 0, 12, error) ||
            !F::Number(*o, "delay", vibratoDelay, 0, 10, error)))
    return false;
  if (!F::Object(j, "filter", o, error)) return false;
  if (o) {
    // A filter object without a type turns the lowpass on, although a voice with no filter object
    // starts with none.
    std::string type = JsonFields::Value(*o, "type", std::string("lowpass"));
    if (!ParseFilterType(type, filter)) {
      error = "filter \"type\" must be lowpass, highpass, bandpass or none";
      return false;
    }
    if (!F::Number(*o, "cutoff", cutoff, 10, 22050, error) || !F::Number(*o, "cutoffEnd", cutoffEnd, 10, 22050, error) ||
        !F::Number(*o, "time", filterTime, 0, 30, error) || !F::Number(*o, "q", q, 0.1f, 20, error))
      return false;
  }
  if (!F::Object(j, "pluck", o, error)) return false;
  if (o && (!F::Number(*o, "decay", pluckDecay, 0.01f, 20, error) ||
            !F::Number(*o, "brightness", pluckBrightness, 0, 1, error)))
    return false;
  return true;
}

float SynthVoice::EnvelopeAt(double t, double gate) const {
  // Level while the gate is open: a straight rise, then a squared fall to the sustain level. With
  // sustain 0.8, halfway through the decay gives 0.8 + 0.2 * 0.25 = 0.85.
  auto held = [&](double x) -> double {
    if (x < 0) return 0;
    if (x < attack) return attack > 0 ? x / attack : 1.0;
    double d = x - attack;
    if (d < decay && decay > 0) {
      double k = 1.0 - d / decay;
      return sustain + (1.0 - sustain) * k * k;
    }
    return sustain;
  };
  if (t < gate) return static_cast<float>(held(t));
  double r = t - gate;
  if (release <= 0 || r >= release) return 0.0f;
  double k = 1.0 - r / release;
  // The release starts from the level reached when the gate closed, so a note cut short in its
  // attack doesn't jump. With attack 0.1 and gate 0.05 it starts at 0.5, and halfway through the
  // release it is at 0.125.
  return static_cast<float>(held(gate) * k * k);
}

std::vector<float> SynthVoice::Render(double freq, double freqEnd, double slideTime, double gate, float velocity,
                                      int sampleRate, uint32_t seed) const {
  if (sampleRate <= 0 || gate < 0) return {};
  // Very short attacks and releases click; keep at least a couple of milliseconds.
  SynthVoice v = *this;
  // The copy serves only the envelope and the length; the other settings are read from this voice.
  v.attack = std::max(v.attack, 0.001f);
  v.release = std::max(v.release, 0.003f);
  const double sr = sampleRate;
  // A gate of 0.5 and a release of 0.25 seconds at 44100 Hz give 33075 samples.
  const size_t n = static_cast<size_t>(std::ceil((gate + v.release) * sr));
  std::vector<float> out(n, 0.0f);
  // Written as a negation so that a NaN pitch also gives silence of the full length.
  if (oscillators.empty() || !(freq > 0)) return out;

  Noise noise(seed * 2654435761u + 17u);
  struct OscState {
    double phase = 0;
    double ratio = 1;
    float hold = 0;
    // Starts full, so the first sample already draws a noise value instead of holding 0.
    double holdPhase = 1;
    Pluck pluck;
  };
  std::vector<OscState> st(oscillators.size());
  for (size_t i = 0; i < oscillators.size(); ++i) {
    auto& o = oscillators[i];
    // Octaves and cents add up in the exponent: octave -1 with detune 600 gives 2^-0.5, about
    // 0.707.
    st[i].ratio = std::pow(2.0, o.octave + o.detuneCents / 1200.0);
    st[i].phase = (seed % 997) / 997.0 * (i + 1);  // spread the phases of stacked oscillators
    st[i].phase -= std::floor(st[i].phase);
    // The string's pitch is fixed here; slide, pitchStart and vibrato don't reach a plucked
    // oscillator.
    if (o.wave == Wave::Pluck) st[i].pluck.Init(freq * st[i].ratio, sampleRate, pluckDecay, pluckBrightness, noise);
  }

  SynthFilter flt;
  const double fTime = filterTime > 0 ? filterTime : std::max(gate, 0.001);
  const double cEnd = cutoffEnd > 0 ? cutoffEnd : cutoff;
  const double sTime = slideTime > 0 ? slideTime : std::max(gate, 0.001);
  const bool slide = freqEnd > 0 && freqEnd != freq;
  const float driveNorm = drive > 0 ? std::tanh(drive) : 1.0f;
  const float amp = volume * velocity;

  for (size_t s = 0; s < n; ++s) {
    double t = s / sr;
    // Coefficients are renewed every 16 samples to save work. Sample 0 is included, so the filter
    // is set before it first processes anything.
    if (filter != SynthFilter::Type::None && (s % 16) == 0) {
      double x = std::min(t / fTime, 1.0);
      // The sweep moves by equal ratios: from 1600 to 400 Hz it passes 800 halfway.
      flt.Set(filter, cutoff * std::pow(cEnd / cutoff, x), q, sr);
    }
    double f = freq;
    if (slide) f *= std::pow(freqEnd / freq, std::min(t / sTime, 1.0));
    // The factor falls from pitchStart to 1: with 2 and 0.05 seconds it is 1.41 at 0.025 seconds.
    if (pitchTime > 0 && pitchStart != 1) f *= std::pow(static_cast<double>(pitchStart), 1.0 - std::min(t / pitchTime, 1.0));
    if (vibratoDepth > 0 && vibratoRate > 0 && t > vibratoDelay) {
      // Vibrato fades in over 0.15 seconds after its delay, so the pitch doesn't jerk when it
      // starts.
      double ramp = std::min((t - vibratoDelay) / 0.15, 1.0);
      f *= std::pow(2.0, vibratoDepth * ramp * std::sin(kTwoPi * vibratoRate * t) / 12.0);
    }
    double sum = 0;
    for (size_t i = 0; i < oscillators.size(); ++i) {
      auto& o = oscillators[i];
      auto& os = st[i];
      // Held to half a cycle per sample, the highest frequency the sample rate can carry.
      double dt = std::min(f * os.ratio / sr, 0.5);
      double y = 0;
      switch (o.wave) {
        case Wave::Sine: y = std::sin(kTwoPi * os.phase); break;
        case Wave::Triangle: y = 1.0 - 4.0 * std::abs(os.phase - 0.5); break;
        case Wave::Saw: y = 2.0 * os.phase - 1.0 - PolyBlep(os.phase, dt); break;
        case Wave::Square: {
          y = os.phase < o.duty ? 1.0 : -1.0;
          y += PolyBlep(os.phase, dt);
          // Shifts the phase so that the falling edge at `duty` lands on 0, where PolyBlep expects
          // a step. With duty 0.25, phase 0.3 becomes 0.05. The rising edge adds its correction
          // and the falling one subtracts it.
          double p2 = os.phase + 1.0 - o.duty;
          y -= PolyBlep(p2 - std::floor(p2), dt);
          break;
        }
        case Wave::Noise:
          if (noiseHold > 0) {
            // At 11025 Hz and a sample rate of 44100 this adds 0.25 per sample, so a drawn value
            // is held for about four samples.
            os.holdPhase += noiseHold / sr;
            if (os.holdPhase >= 1.0) {
              os.holdPhase -= std::floor(os.holdPhase);
              os.hold = noise.Next();
            }
            y = os.hold;
          } else {
            y = noise.Next();
          }
          break;
        case Wave::Pluck: y = os.pluck.Next(); break;
      }
      os.phase += dt;
      os.phase -= std::floor(os.phase);
      sum += o.volume * y;
    }
    float x = flt.Process(static_cast<float>(sum));
    // Dividing by tanh(drive) keeps an input of 1 at 1, so more drive changes the shape but not
    // that peak.
    if (drive > 0) x = std::tanh(drive * x) / driveNorm;
    // The envelope comes after the drive, so the amount of saturation doesn't fade with the note.
    out[s] = x * amp * v.EnvelopeAt(t, gate);
  }
  return out;
}

}  // namespace engine
