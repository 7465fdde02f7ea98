#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A bus of the mixer: sources routed to it are scaled by its volume and its parents' volumes.
// Volumes are in decibels, kept within -80..+20 dB (-80 is treated as silence).
class AudioMixerGroup {
 public:
  static constexpr float kMinDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);
  AudioMixerGroup(const AudioMixerGroup&) = delete;
  AudioMixerGroup& operator=(const AudioMixerGroup&) = delete;

  const std::string& name() const { return name_; }
  AudioMixerGroup* parent() const { return parent_.get(); }

  float volumeDb() const { return volumeDb_; }
  // NaN and values below -80 read as -80; above +20 as +20.
  void setVolumeDb(float db);
  // Linear gain of this group times its parents'.
  float effectiveGain() const { return gain_->load(std::memory_order_relaxed); }
  // The cell the mixer reads from the audio thread.
  std::shared_ptr<const std::atomic<float>> gainCell() const { return gain_; }

  // Decibels to a linear factor; -80 dB and below give 0.
  static float DbToLinear(float db);

 private:
  void Refresh();

  std::string name_;
  std::shared_ptr<AudioMixerGroup> parent_;
  std::vector<std::weak_ptr<AudioMixerGroup>> children_;
  float volumeDb_ = 0;
  std::shared_ptr<std::atomic<float>> gain_ = std::make_shared<std::atomic<float>>(1.0f);
  std::weak_ptr<AudioMixerGroup> self_;
  friend class AudioMixer;
  static void Link(const std::shared_ptr<AudioMixerGroup>& child);
};

}  // namespace engine
