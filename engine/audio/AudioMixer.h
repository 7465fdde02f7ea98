#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

class AudioMixerGroup;

// A tree of mixer groups under "Master" with named parameters, each exposing one group's
// volume in decibels. Content file (type "AudioMixer"):
//   { "type": "AudioMixer",
//     "groups": [ { "name": "Music", "parent": "Master" }, { "name": "Sfx" } ],
//     "parameters": { "MasterVolume": "Master", "MusicVolume": "Music" } }
// A group without "parent" hangs under "Master".
class AudioMixer : public Asset {
 public:
  AudioMixer();
  ~AudioMixer() override;

  bool Load(const nlohmann::json& j, std::string& error) override;

  const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
  // Adds a group under `parent` (Master when empty). Null when the name is taken or the
  // parent is unknown.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& parent = "");
  std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
  const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  // Names `parameter` as the volume of `group`. False when the group is unknown.
  bool ExposeVolume(const std::string& parameter, const std::string& group);
  bool HasParameter(const std::string& parameter) const;
  // Sets an exposed parameter (decibels). False, and no change, for an unknown name.
  bool SetFloat(const std::string& parameter, float value);
  // Reads an exposed parameter. False for an unknown name.
  bool GetFloat(const std::string& parameter, float& value) const;

 private:
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, std::shared_ptr<AudioMixerGroup>> parameters_;
};

}  // namespace engine
