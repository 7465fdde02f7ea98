/*
 * Builds a tree of volume groups and lets callers drive them by parameter name. The constructor
 * adds Master first, which is why master() can return the front of the list. Load reads groups
 * before parameters, because a parameter is accepted only when its group already exists. SetFloat
 * then goes through the parameter map to the group, which updates its own gain and the gains below
 * it.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/content/JsonFields.h"

namespace engine {

AudioMixer::AudioMixer() {
  auto master = std::make_shared<AudioMixerGroup>("Master", nullptr);
  // Link stores a weak pointer to the group, so it has to run after make_shared and not inside the
  // group's constructor.
  AudioMixerGroup::Link(master);
  groups_.push_back(master);
}

AudioMixer::~AudioMixer() = default;

bool AudioMixer::Load(const nlohmann::json& j, std::string& error) {
  if (auto it = JsonFields::Lookup(j, "groups"); it != j.end()) {
    if (!it->is_array()) {
      error = "\"groups\" must be a list";
      return false;
    }
    // A parent must be listed before its children, since AddGroup looks it up among the groups
    // added so far. Groups added before a failing entry stay in the mixer.
    for (auto& g : *it) {
      std::string name = JsonFields::At(g, "name").get<std::string>();
      std::string parent = JsonFields::Value(g, "parent", std::string());
      // Master already exists, so listing it would otherwise fail as a repeated name.
      if (name.empty() || name == "Master") continue;
      if (!AddGroup(name, parent)) {
        error = "group \"" + name + "\" is repeated or names an unknown parent \"" + parent + "\"";
        return false;
      }
    }
  }
  if (auto it = JsonFields::Lookup(j, "parameters"); it != j.end()) {
    if (!it->is_object()) {
      error = "\"parameters\" must map parameter names to group names";
      return false;
    }
    for (auto& [param, group] : JsonFields::Table(*it).items()) {
      if (!group.is_string() || !ExposeVolume(param, group.get<std::string>())) {
        error = "parameter \"" + param + "\" must name a group of this mixer";
        return false;
      }
    }
  }
  return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& parent) {
  if (name.empty() || FindGroup(name)) return nullptr;
  auto p = parent.empty() ? master() : FindGroup(parent);
  if (!p) return nullptr;
  auto g = std::make_shared<AudioMixerGroup>(name, p);
  AudioMixerGroup::Link(g);
  groups_.push_back(g);
  return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
  for (auto& g : groups_)
    if (g->name() == name) return g;
  return nullptr;
}

bool AudioMixer::ExposeVolume(const std::string& parameter, const std::string& group) {
  auto g = FindGroup(group);
  if (!g || parameter.empty()) return false;
  // Exposing a name again points it at the new group, and several names may share one group.
  parameters_[parameter] = g;
  return true;
}

bool AudioMixer::HasParameter(const std::string& parameter) const { return parameters_.count(parameter) > 0; }

bool AudioMixer::SetFloat(const std::string& parameter, float value) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  it->second->setVolumeDb(value);
  return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& value) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  value = it->second->volumeDb();
  return true;
}

}  // namespace engine
