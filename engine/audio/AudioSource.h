#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;

// Plays a clip (once or looping) with its own volume and pitch, routed to a mixer group, and
// any number of one-shots on top. Positionless: every source is plain stereo.
// Stopping, disabling or destroying the source silences its clip and its one-shots.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const AudioClip* clip() const { return clip_; }
  // A new clip stops the one playing.
  void setClip(const AudioClip* clip);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  float volume() const { return volume_; }
  void setVolume(float v);  // 0..1
  float pitch() const { return pitch_; }
  void setPitch(float p);  // 0.01..3; one-shots keep the pitch they started with
  bool mute() const { return mute_; }
  void setMute(bool m);
  bool playOnAwake = false;
  // Kept for authors; this 2D engine always plays flat stereo.
  float spatialBlend = 0;
  const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
  void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

  // Starts the clip from the beginning (only while the source is active and enabled).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // The clip is playing (also while the global pause holds it, as it resumes by itself).
  bool isPlaying() const;
  float time() const;

  // Plays `clip` once over whatever else sounds, at volume x volumeScale and the current pitch.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1);

  struct OneShot {
    const AudioClip* clip = nullptr;
    float pitch = 1;
    float volumeScale = 1;
  };
  // The one-shots still sounding, oldest first.
  std::vector<OneShot> oneShots() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<AudioVoice> MakeVoice(const AudioClip* clip, float gain, bool loop) const;
  void StopAll();
  void Prune() const;
  float Gain(float scale) const { return mute_ ? 0.0f : volume_ * scale; }

  const AudioClip* clip_ = nullptr;
  bool loop_ = false;
  float volume_ = 1, pitch_ = 1;
  bool mute_ = false;
  std::shared_ptr<AudioMixerGroup> group_;
  std::shared_ptr<AudioVoice> main_;
  mutable std::vector<std::shared_ptr<AudioVoice>> oneShots_;
};

}  // namespace engine
