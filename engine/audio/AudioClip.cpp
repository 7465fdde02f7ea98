/*
 * Supplies sound samples on demand: a clip either gets its samples at once or keeps a parsed
 * recipe along with its frame count, channels and rate until audio is needed. Samples are
 * published through the shared AudioClipData, which voices and the worker thread can hold without
 * holding the clip. Render fills it on the calling thread and RenderInBackground on a detached
 * one; the background flag makes Render wait for the worker instead of rendering again.
 */
#include "engine/audio/AudioClip.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

uint32_t AudioClip::SeedFor(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool AudioClip::Init(const nlohmann::json& j, std::string& error) {
  // The seed comes from the clip's name, so the name must be set before this runs. A failed parse
  // leaves hasRecipe_ false.
  if (!recipe_.Parse(j, SeedFor(name), error)) return false;
  hasRecipe_ = true;
  frames_ = recipe_.frames();
  channels_ = recipe_.channels();
  frequency_ = recipe_.sampleRate();
  return true;
}

bool AudioClip::Load(const nlohmann::json& j, std::string& error) { return Init(j, error); }

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int frequency) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->channels_ = channels < 1 ? 1 : channels;
  clip->frequency_ = frequency > 0 ? frequency : 44100;
  auto s = std::make_shared<AudioSamples>();
  s->channels = clip->channels_;
  s->frequency = clip->frequency_;
  s->data = std::move(interleaved);
  // Drops a trailing partial frame: 5 floats at 2 channels give 5 / 2 = 2 frames, so 4 floats
  // stay.
  s->data.resize(static_cast<size_t>(s->frames() * s->channels));
  clip->frames_ = s->frames();
  clip->data_->Set(std::move(s));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromRecipe(std::string name, const nlohmann::json& recipe, std::string& error) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  try {
    if (!clip->Init(recipe, error)) return nullptr;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return nullptr;
  }
  return clip;
}

float AudioClip::length() const {
  return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f;
}

std::shared_ptr<const AudioSamples> AudioClip::Render() const {
  if (isRenderingInBackground()) {
    while (!isRendered()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::lock_guard lock(renderLock_);
  // Tested under the lock, so a second caller that waited finds the samples set and does not
  // render again.
  if (!isRendered() && hasRecipe_) {
    auto s = std::make_shared<AudioSamples>(recipe_.Render());
    if (s->frames() != frames_) Log::Warning("Sound '{}' rendered {} frames, expected {}.", name, s->frames(), frames_);
    data_->Set(std::move(s));
  }
  return data_->samples;
}

void AudioClip::RenderInBackground(const std::vector<const AudioClip*>& clips) {
  struct Job {
    SoundRecipe recipe;
    std::shared_ptr<AudioClipData> data;
  };
  std::vector<Job> jobs;
  for (const AudioClip* c : clips) {
    // The exchange comes last, so the flag is raised only for clips that get a job. A clip listed
    // twice is skipped the second time because the flag is already up.
    if (!c || !c->hasRecipe_ || c->isRendered() || c->background_.exchange(true)) continue;
    jobs.push_back({c->recipe_, c->data_});
  }
  if (jobs.empty()) return;
  // The worker owns copies of what it needs, so it never touches a clip that goes away.
  std::thread([jobs = std::move(jobs)]() mutable {
    for (auto& j : jobs) j.data->Set(std::make_shared<AudioSamples>(j.recipe.Render()));
  }).detach();
}

}  // namespace engine
