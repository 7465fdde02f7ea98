/*
 * Holds the playing voices and moves them along in one of two ways. With a device, Mix adds them
 * into a stereo buffer and steps their positions; with none, Advance moves the positions by
 * unscaled time, so silent sounds still end. One State carries the voices, device and clock, and
 * its lock is shared by the audio callback and the sources. The SDL device calls Mix through
 * Callback, while the manual device leaves that call to its user. Either way, voices marked done
 * leave the list at the end of the pass.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

struct State {
  std::mutex lock;
  std::vector<std::shared_ptr<AudioVoice>> voices;
  std::atomic<bool> paused{false};
  AudioSystem::Device device = AudioSystem::Device::None;
  SDL_AudioDeviceID sdl = 0;
  // Set by the first attempt, whether it works or not, so EnsureDevice does not try again. An
  // explicit OpenDevice still does.
  bool tried = false;
  int frequency = AudioSystem::kSampleRate;
  // A negative value means there is no earlier reading, so the next Advance only notes the time.
  double lastAdvance = -1;
};

State& S() {
  static State* s = new State();  // never destroyed: the audio thread may outlive statics
  return *s;
}

void Callback(void*, Uint8* stream, int len) {
  // The length is in bytes: 8192 bytes / 8 per stereo float frame = 1024 frames.
  int frames = len / static_cast<int>(2 * sizeof(float));
  // Mix adds to what is in the buffer and returns early while paused, so the buffer must start as
  // silence.
  std::memset(stream, 0, static_cast<size_t>(len));
  AudioSystem::Mix(reinterpret_cast<float*>(stream), frames);
}

// Gentle limiter: untouched below 0.8, bends towards 1 above.
inline float Limit(float x) {
  float a = std::abs(x);
  if (a <= 0.8f) return x;
  // An input of 1 gives 0.8 + 0.2 * tanh(1), about 0.95. The curve meets the straight part at 0.8
  // without a jump.
  float y = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
  return x < 0 ? -y : y;
}

}  // namespace

void AudioSystem::RegisterContentTypes() {
  ContentDatabase::RegisterType<AudioClip>("AudioClip");
  ContentDatabase::RegisterType<AudioMixer>("AudioMixer");
}

bool AudioSystem::EnsureDevice() {
  auto& s = S();
  if (s.device != Device::None) return true;
  if (s.tried || Platform::headless()) return false;
  return OpenDevice();
}

bool AudioSystem::OpenDevice(std::string* error) {
  auto& s = S();
  s.tried = true;
  if (s.device == Device::Sdl) return true;
  auto fail = [&](const std::string& why) {
    Log::Warning("No sound: {}. The game plays on silently.", why);
    if (error) *error = why;
    return false;
  };
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return fail(std::string("audio could not start (") + SDL_GetError() + ")");
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  // The final 0 allows no format changes, so SDL converts if needed and the callback gets stereo
  // floats at kSampleRate.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) return fail(std::string("no audio device could be opened (") + SDL_GetError() + ")");
  {
    std::lock_guard l(s.lock);
    s.sdl = id;
    s.frequency = kSampleRate;
    s.device = Device::Sdl;
  }
  // SDL opens devices paused. Starting only now means the first callback finds the frequency and
  // device already set.
  SDL_PauseAudioDevice(id, 0);
  Log::Info("Sound on {} at {} Hz.", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", have.freq);
  return true;
}

void AudioSystem::UseManualDevice(int frequency) {
  CloseDevice();
  auto& s = S();
  std::lock_guard l(s.lock);
  s.device = Device::Manual;
  s.frequency = frequency > 0 ? frequency : kSampleRate;
}

void AudioSystem::CloseDevice() {
  auto& s = S();
  SDL_AudioDeviceID id = 0;
  {
    std::lock_guard l(s.lock);
    id = s.sdl;
    s.sdl = 0;
    s.device = Device::None;
    s.frequency = kSampleRate;
    s.lastAdvance = -1;
  }
  // Closed outside the lock, because SDL waits for a running callback to finish and that callback
  // may be waiting for the lock in Mix.
  if (id) SDL_CloseAudioDevice(id);
}

AudioSystem::Device AudioSystem::device() { return S().device; }
bool AudioSystem::hasDevice() { return S().device != Device::None; }
int AudioSystem::outputFrequency() { return S().frequency; }

void AudioSystem::SetPaused(bool paused) {
  Advance();  // time up to now counts as heard
  S().paused.store(paused);
}
bool AudioSystem::paused() { return S().paused.load(); }

std::mutex& AudioSystem::mutex() { return S().lock; }

void AudioSystem::Add(const std::shared_ptr<AudioVoice>& voice) {
  if (!voice) return;
  // Settles the time passed so far before the voice joins, so it is not moved by time from before
  // its start.
  Advance();
  auto& s = S();
  std::lock_guard l(s.lock);
  s.voices.push_back(voice);
}

void AudioSystem::Remove(const std::shared_ptr<AudioVoice>& voice) {
  if (!voice) return;
  auto& s = S();
  std::lock_guard l(s.lock);
  // The source may still hold this voice, and the flag tells it that the sound is over.
  voice->done = true;
  s.voices.erase(std::remove(s.voices.begin(), s.voices.end(), voice), s.voices.end());
}

size_t AudioSystem::voiceCount() {
  Advance();
  auto& s = S();
  std::lock_guard l(s.lock);
  return s.voices.size();
}

void AudioSystem::Advance() {
  auto& s = S();
  std::lock_guard l(s.lock);
  double now = Time::unscaledTimeAsDouble();
  // With a device Mix moves the positions, so moving them here too would count the time twice.
  if (s.device != Device::None) {
    s.lastAdvance = now;
    return;
  }
  double dt = s.lastAdvance < 0 || now < s.lastAdvance ? 0.0 : now - s.lastAdvance;
  // The clock moves on even while paused or with no voices, so that time is never credited later.
  // A clock that ran backwards counts as 0.
  s.lastAdvance = now;
  if (dt <= 0 || s.paused.load() || s.voices.empty()) return;
  for (auto& v : s.voices) {
    if (v->paused || v->done) continue;
    // Half a second at 44100 Hz and pitch 2 moves the voice 44100 frames.
    v->position += dt * v->frequency * v->pitch;
    if (v->position >= static_cast<double>(v->frames)) {
      // The remainder keeps the overshoot: position 250 in a 100-frame loop becomes 50.
      if (v->loop && v->frames > 0) v->position = std::fmod(v->position, static_cast<double>(v->frames));
      else v->done = true;
    }
  }
  s.voices.erase(std::remove_if(s.voices.begin(), s.voices.end(), [](auto& v) { return v->done; }), s.voices.end());
}

void AudioSystem::Mix(float* out, int frames) {
  auto& s = S();
  std::lock_guard l(s.lock);
  if (frames <= 0 || s.paused.load()) return;
  const double outRate = s.frequency;
  for (auto& vp : s.voices) {
    AudioVoice& v = *vp;
    // A voice whose samples are not ready is skipped with its position unchanged, so it loses none
    // of its sound to the wait.
    const AudioSamples* ready = v.data ? v.data->Get() : nullptr;
    if (v.done || v.paused || !ready || v.frames <= 0) continue;
    const AudioSamples& smp = *ready;
    // The rendered length can differ from the expected one, and the shorter keeps reads inside the
    // data.
    const int64_t len = std::min<int64_t>(v.frames, smp.frames());
    if (len <= 0) {
      v.done = true;
      continue;
    }
    float target = v.volume * (v.group ? v.group->load(std::memory_order_relaxed) : 1.0f);
    // A negative appliedGain starts the voice right at its target. Otherwise the gain ramps across
    // the buffer to avoid a click: from 0.2 to 0.6 over 4 frames it runs 0.2, 0.3, 0.4, 0.5, and
    // the next buffer begins at 0.6.
    float g0 = v.appliedGain < 0 ? target : v.appliedGain;
    float dg = (target - g0) / static_cast<float>(frames);
    // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output at pitch 1 steps by 0.5,
    // so every second output frame falls halfway between two samples.
    const double step = smp.frequency / outRate * v.pitch;
    const bool stereo = smp.channels >= 2;
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
      if (pos >= static_cast<double>(len)) {
        if (!v.loop) {
          v.done = true;
          break;
        }
        pos = std::fmod(pos, static_cast<double>(len));
      }
      int64_t i0 = static_cast<int64_t>(pos);
      // The last frame blends into the first when looping, which hides the seam, and into itself
      // otherwise, so nothing past the end is read.
      int64_t i1 = i0 + 1 < len ? i0 + 1 : (v.loop ? 0 : i0);
      float frac = static_cast<float>(pos - static_cast<double>(i0));
      float g = g0 + dg * static_cast<float>(i);
      float l0 = smp.Sample(i0, 0), l1 = smp.Sample(i1, 0);
      float left = (l0 + (l1 - l0) * frac) * g;
      float right = left;
      if (stereo) {
        float r0 = smp.Sample(i0, 1), r1 = smp.Sample(i1, 1);
        right = (r0 + (r1 - r0) * frac) * g;
      }
      out[2 * i] += left;
      out[2 * i + 1] += right;
      pos += step;
    }
    v.position = pos;
    v.appliedGain = target;
  }
  s.voices.erase(std::remove_if(s.voices.begin(), s.voices.end(), [](auto& v) { return v->done; }), s.voices.end());
  // Limiting waits until all voices are summed, since several quiet ones can exceed 1 together.
  for (int i = 0; i < 2 * frames; ++i) out[i] = Limit(out[i]);
}

}  // namespace engine
