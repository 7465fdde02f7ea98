/*
 * Loads the audio settings from JSON and hands the resolved clips and mixer groups to an
 * AudioManager. Load turns names into asset references and stops at the first malformed field;
 * Unresolved checks those references later, and ApplyTo logs its findings before copying pointers
 * over. The field names returned by ListFields and ClipFields are both the JSON keys and the map
 * keys that ApplyTo spells out again, so a renamed or added field must be changed in both places.
 */
#include "world/audio/AudioManagerSettings.h"

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"
#include "world/audio/AudioManager.h"
#include "engine/content/JsonFields.h"

namespace Dunmarrow::Audio {

const std::vector<std::string>& AudioManagerSettings::ListFields() {
  static const std::vector<std::string> f = {"woodcuttingClips", "farmingClips",        "fishingClips",
                                             "miningClips",      "slimeClips",          "weaponSwingClips",
                                             "skeletonArcherClips", "skeletonMageClips", "chestOpenClips",
                                             "skeletonDeathClips"};
  return f;
}

const std::vector<std::string>& AudioManagerSettings::ClipFields() {
  static const std::vector<std::string> f = {"fishCatchClip", "heroDeathClip", "uiButtonClickClip"};
  return f;
}

// A failed Load is not rolled back: fields read before the bad one keep their new values. Each
// group name passes its current value as the fallback for a missing key.
bool AudioManagerSettings::Load(const nlohmann::json& j, std::string& error) {
  if (!engine::ReadAssetRef(j, "mixer", mixer, error)) return false;
  musicGroup = engine::JsonFields::Value(j, "musicGroup", musicGroup);
  sfxGroup = engine::JsonFields::Value(j, "sfxGroup", sfxGroup);
  ambianceGroup = engine::JsonFields::Value(j, "ambianceGroup", ambianceGroup);
  // Cleared first so that loading again drops tracks the new JSON no longer names. A missing or
  // null "music" leaves the map empty and is no error.
  music.clear();
  if (auto it = engine::JsonFields::Lookup(j, "music"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) {
      error = "\"music\" must map track names (Main, Mines) to clips";
      return false;
    }
    for (auto& [track, clip] : engine::JsonFields::Table(*it).items()) {
      // ApplyTo sends every name other than "Mines" to the main track, so an unknown name must be
      // stopped here.
      if (track != "Main" && track != "Mines") {
        error = "\"music\" names an unknown track \"" + track + "\" (Main, Mines)";
        return false;
      }
      if (!clip.is_string()) {
        error = "\"music\": the track \"" + track + "\" must name a clip";
        return false;
      }
      music[track] = ClipRef(clip.get<std::string>());
    }
  }
  lists.clear();
  // Indexing creates the entry before it is filled, so after a successful Load the map has a key
  // for every list field.
  for (auto& f : ListFields())
    if (!engine::ReadAssetRefList(j, f, lists[f], error)) return false;
  clips.clear();
  for (auto& f : ClipFields())
    if (!engine::ReadAssetRef(j, f, clips[f], error)) return false;
  return true;
}

std::vector<std::string> AudioManagerSettings::Unresolved() const {
  std::vector<std::string> out;
  // A mixer that was never named is not reported, only one whose name finds nothing; the single
  // clips below follow the same rule.
  if (!mixer.empty() && !mixer) out.push_back("mixer: " + mixer.name());
  // Groups can only be looked up in a resolved mixer, so without one their names are not checked.
  if (auto* m = mixer.get()) {
    for (auto* g : {&musicGroup, &sfxGroup, &ambianceGroup})
      if (!m->FindGroup(*g)) out.push_back("group: " + *g);
  }
  for (auto& [track, ref] : music)
    if (!ref) out.push_back("music " + track + ": " + ref.name());
  for (auto& [field, refs] : lists)
    for (auto& r : refs)
      if (!r) out.push_back(field + ": " + r.name());
  for (auto& [field, ref] : clips)
    if (!ref.empty() && !ref) out.push_back(field + ": " + ref.name());
  return out;
}

void AudioManagerSettings::ApplyTo(AudioManager& m) const {
  for (auto& u : Unresolved()) engine::Log::Warning("Audio settings '{}': {} names no sound asset.", name, u);
  m.mainMixer = mixer.get();
  // Without a mixer the manager's three groups keep what they held, while mainMixer itself becomes
  // null.
  if (m.mainMixer) {
    m.musicGroup = m.mainMixer->FindGroup(musicGroup);
    m.sfxGroup = m.mainMixer->FindGroup(sfxGroup);
    m.ambianceGroup = m.mainMixer->FindGroup(ambianceGroup);
  }
  m.musicClips.clear();
  for (auto& [track, ref] : music)
    if (auto* c = ref.get()) m.musicClips[track == "Mines" ? AudioManager::MusicTrack::Mines : AudioManager::MusicTrack::Main] = c;
  // Keeps the order of the references and drops the unresolved ones: three names with one
  // unresolved give two clips, so no null enters the manager's lists.
  auto list = [&](const char* field) {
    AudioManager::ClipList out;
    auto it = lists.find(field);
    if (it != lists.end())
      for (auto& r : it->second)
        if (auto* c = r.get()) out.push_back(c);
    return out;
  };
  // A missing entry, as before any Load, and an unresolved clip both give null, which also
  // replaces a clip the manager held earlier.
  auto one = [&](const char* field) -> const engine::AudioClip* {
    auto it = clips.find(field);
    return it == clips.end() ? nullptr : it->second.get();
  };
  m.woodcuttingClips = list("woodcuttingClips");
  m.farmingClips = list("farmingClips");
  m.fishingClips = list("fishingClips");
  m.miningClips = list("miningClips");
  m.slimeClips = list("slimeClips");
  m.weaponSwingClips = list("weaponSwingClips");
  m.skeletonArcherClips = list("skeletonArcherClips");
  m.skeletonMageClips = list("skeletonMageClips");
  m.chestOpenClips = list("chestOpenClips");
  m.skeletonDeathClips = list("skeletonDeathClips");
  m.fishCatchClip = one("fishCatchClip");
  m.heroDeathClip = one("heroDeathClip");
  m.uiButtonClickClip = one("uiButtonClickClip");
}

}  // namespace Dunmarrow::Audio
