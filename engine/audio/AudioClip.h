#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClipData.h"
#include "engine/audio/AudioSamples.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/content/Asset.h"

namespace engine {

// A sound: either samples made in code, or a synthesiser recipe (content type "AudioClip",
// see SoundRecipe) rendered the first time it is needed and then kept. Its length is known
// without rendering, so a game without an audio device never renders anything.
class AudioClip : public Asset {
 public:
  AudioClip() = default;
  bool Load(const nlohmann::json& j, std::string& error) override;

  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                int frequency);
  // Null with `error` set for a broken recipe.
  static std::shared_ptr<AudioClip> FromRecipe(std::string name, const nlohmann::json& recipe, std::string& error);

  float length() const;
  int64_t samples() const { return frames_; }  // frames per channel
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  bool isRendered() const { return data_->Get() != nullptr; }
  bool isRenderingInBackground() const { return background_.load() && !isRendered(); }

  // The samples, rendering the recipe on first use (main thread; once per clip). Waits for
  // a background render of this clip that is still running.
  std::shared_ptr<const AudioSamples> Render() const;
  // Renders the clips not rendered yet on a worker thread, in order, so long tunes do not
  // hold up the first frame. Voices started meanwhile wait for their samples.
  static void RenderInBackground(const std::vector<const AudioClip*>& clips);
  const std::shared_ptr<AudioClipData>& data() const { return data_; }
  const SoundRecipe* recipe() const { return hasRecipe_ ? &recipe_ : nullptr; }

  // A stable seed from the clip's name, so renders repeat exactly.
  static uint32_t SeedFor(const std::string& name);

 private:
  bool Init(const nlohmann::json& j, std::string& error);

  SoundRecipe recipe_;
  bool hasRecipe_ = false;
  int64_t frames_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  mutable std::mutex renderLock_;
  std::shared_ptr<AudioClipData> data_ = std::make_shared<AudioClipData>();
  mutable std::atomic<bool> background_{false};
};

}  // namespace engine
