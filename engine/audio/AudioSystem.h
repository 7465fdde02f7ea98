#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioVoice.h"

namespace engine {

// The sound output: the device, the sounding voices, the global pause and the mixer.
//
// Devices: none (the default, and always when headless) keeps time for the voices but never
// renders or mixes anything; the SDL device mixes on SDL's audio thread; the manual device
// mixes only when Mix() is called (tests, offline renders). A failed SDL open falls back to
// none with one warning.
class AudioSystem {
 public:
  enum class Device { None, Sdl, Manual };
  static constexpr int kSampleRate = 44100;

  // Content types "AudioClip" and "AudioMixer" (safe to call again).
  static void RegisterContentTypes();

  // Opens the SDL device once, when a window is open; headless runs stay on no device.
  static bool EnsureDevice();
  static bool OpenDevice(std::string* error = nullptr);
  static void UseManualDevice(int frequency = kSampleRate);
  // Back to no device; sounding voices stay and keep time.
  static void CloseDevice();
  static Device device();
  // True when clips are rendered and mixed (SDL or manual).
  static bool hasDevice();
  static int outputFrequency();

  // The global pause: every voice holds its place and nothing is heard.
  static void SetPaused(bool paused);
  static bool paused();

  // Voices of the sources.
  static void Add(const std::shared_ptr<AudioVoice>& voice);
  static void Remove(const std::shared_ptr<AudioVoice>& voice);
  static std::mutex& mutex();
  // Without a mixing device, moves every voice on by the real time since the last call;
  // finished voices are marked done and dropped.
  static void Advance();
  static size_t voiceCount();

  // Adds `frames` interleaved stereo frames of every sounding voice to `out`, then limits
  // the sum below full scale. The device callback clears the buffer first.
  static void Mix(float* out, int frames);
};

}  // namespace engine
