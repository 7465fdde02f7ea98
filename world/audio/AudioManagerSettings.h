#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/Asset.h"
#include "engine/content/AssetRef.h"

namespace Dunmarrow::Audio {

class AudioManager;

// What the audio manager of the main scene is given: its mixer and groups, the music of each
// track and the effect clips, all by asset name. Content type "AudioManagerSettings":
//   { "type": "AudioManagerSettings", "mixer": "MainMixer",
//     "musicGroup": "Music", "sfxGroup": "Sfx", "ambianceGroup": "Ambiance",
//     "music": { "Main": "Main", "Mines": "Mines" },
//     "woodcuttingClips": ["Chop1", "Chop2"], ..., "fishCatchClip": "FishCatch", ... }
class AudioManagerSettings : public engine::Asset {
 public:
  using ClipRef = engine::AssetRef<engine::AudioClip>;

  // The clip-list fields, in the manager's order.
  static const std::vector<std::string>& ListFields();
  // The single-clip fields.
  static const std::vector<std::string>& ClipFields();

  engine::AssetRef<engine::AudioMixer> mixer;
  std::string musicGroup = "Music", sfxGroup = "Sfx", ambianceGroup = "Ambiance";
  std::map<std::string, ClipRef> music;  // "Main", "Mines"
  std::map<std::string, std::vector<ClipRef>> lists;
  std::map<std::string, ClipRef> clips;

  bool Load(const nlohmann::json& j, std::string& error) override;
  // Fills the manager's fields; names that do not resolve are logged and left out.
  void ApplyTo(AudioManager& manager) const;
  // Every name given here that names no asset ("field: name").
  std::vector<std::string> Unresolved() const;
};

}  // namespace Dunmarrow::Audio
