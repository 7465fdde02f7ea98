/*
 * Starts, adjusts and silences sounds by handing voices to AudioSystem, which moves them along.
 * main_ is the voice of the source's own clip and oneShots_ holds those layered on top. Both are
 * shared with AudioSystem, so a started voice is changed only under its mutex. Add, Remove and
 * Advance lock that same non-recursive mutex themselves, so they must be called before it is taken
 * here.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::~AudioSource() { StopAll(); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}
void AudioSource::OnDisable() { StopAll(); }
void AudioSource::OnDestroy() { StopAll(); }

void AudioSource::setClip(const AudioClip* clip) {
  if (clip == clip_) return;
  // Only the main voice is tied to the clip, so one-shots play on.
  if (main_) {
    AudioSystem::Remove(main_);
    main_.reset();
  }
  clip_ = clip;
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (main_) {
    std::lock_guard l(AudioSystem::mutex());
    main_->loop = loop;
  }
}

void AudioSource::setVolume(float v) {
  // A non-finite volume becomes silence. Each one-shot is then rescaled from its own factor: at
  // volume 0.5, one started with 0.8 gets 0.4.
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  std::lock_guard l(AudioSystem::mutex());
  if (main_) main_->volume = Gain(1);
  for (auto& o : oneShots_) o->volume = Gain(o->volumeScale);
}

void AudioSource::setPitch(float p) {
  pitch_ = std::isfinite(p) ? std::clamp(p, 0.01f, 3.0f) : 1.0f;
  if (main_) {
    std::lock_guard l(AudioSystem::mutex());
    main_->pitch = pitch_;
  }
}

void AudioSource::setMute(bool m) {
  mute_ = m;
  // volume_ itself is unchanged, so unmuting restores the old level. The call only pushes Gain,
  // which is 0 while muted, to the voices.
  setVolume(volume_);
}

void AudioSource::setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  group_ = std::move(group);
  // Voices hold the gain cell rather than the group, so later volume changes reach them without a
  // call from here, and the cell stays alive even if the group goes.
  auto cell = group_ ? group_->gainCell() : nullptr;
  std::lock_guard l(AudioSystem::mutex());
  if (main_) main_->group = cell;
  for (auto& o : oneShots_) o->group = cell;
}

std::shared_ptr<AudioVoice> AudioSource::MakeVoice(const AudioClip* clip, float scale, bool loop) const {
  auto v = std::make_shared<AudioVoice>();
  // Only a device that mixes needs the samples; without one the clip is never rendered.
  // A clip still rendering in the background is waited for by the mixer, not here.
  if (AudioSystem::hasDevice() && !clip->isRenderingInBackground()) clip->Render();
  v->data = clip->data();
  v->frames = clip->samples();
  v->frequency = clip->frequency();
  v->pitch = pitch_;
  v->volumeScale = scale;
  v->volume = Gain(scale);
  v->group = group_ ? group_->gainCell() : nullptr;
  v->loop = loop;
  v->clipId = clip;
  return v;
}

void AudioSource::Play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  // The old voice is removed first, so playing again restarts the clip instead of layering it over
  // itself.
  if (main_) AudioSystem::Remove(main_);
  main_ = MakeVoice(clip_, 1, loop_);
  AudioSystem::Add(main_);
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::StopAll() {
  // AudioSystem shares the voices, so dropping the pointers alone would leave them sounding.
  if (main_) AudioSystem::Remove(main_);
  main_.reset();
  for (auto& o : oneShots_) AudioSystem::Remove(o);
  oneShots_.clear();
}

void AudioSource::Pause() {
  if (!main_) return;
  std::lock_guard l(AudioSystem::mutex());
  main_->paused = true;
}

void AudioSource::UnPause() {
  if (!main_) return;
  std::lock_guard l(AudioSystem::mutex());
  main_->paused = false;
}

bool AudioSource::isPlaying() const {
  if (!main_) return false;
  // Without a device a voice moves only when Advance runs, so a clip that has run out would still
  // look unfinished without this call.
  AudioSystem::Advance();
  std::lock_guard l(AudioSystem::mutex());
  return !main_->done && !main_->paused;
}

float AudioSource::time() const {
  if (!main_ || main_->frequency <= 0) return 0;
  AudioSystem::Advance();
  std::lock_guard l(AudioSystem::mutex());
  // The position counts clip frames, so 22050 at 44100 Hz reads as 0.5 seconds.
  return main_->done ? 0.0f : static_cast<float>(main_->position / main_->frequency);
}

void AudioSource::PlayOneShot(const AudioClip* clip, float volumeScale) {
  if (!clip || !isActiveAndEnabled()) return;
  Prune();
  // A negative or non-finite scale still starts the one-shot, but silently.
  if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
  auto v = MakeVoice(clip, volumeScale, false);
  oneShots_.push_back(v);
  AudioSystem::Add(v);
}

void AudioSource::Prune() const {
  AudioSystem::Advance();
  std::lock_guard l(AudioSystem::mutex());
  // Voices are marked done by AudioSystem, and this source's list keeps its own pointers to them
  // until they are erased here or by StopAll.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [](auto& v) { return v->done; }), oneShots_.end());
}

std::vector<AudioSource::OneShot> AudioSource::oneShots() const {
  Prune();
  std::vector<OneShot> out;
  std::lock_guard l(AudioSystem::mutex());
  for (auto& v : oneShots_) out.push_back({static_cast<const AudioClip*>(v->clipId), v->pitch, v->volumeScale});
  return out;
}

}  // namespace engine
