/*
 * Reads a meeting from JSON, builds the looping idles of the person and their companions, and
 * checks the result for content problems. Load stops at the first malformed field and explains it
 * in the error text. Validate runs on a loaded asset and gathers its problems in a list, including
 * names that resolve to no sprite or task. Missing optional values therefore pass Load, and it is
 * Validate that reports the ones a meeting cannot do without.
 */
#include "world/tasks/kinds/MeetingData.h"

#include <cmath>

#include "engine/anim/AnimatorController.h"
#include "engine/content/JsonFields.h"
#include "engine/draw/Sprites.h"
#include "world/tasks/TaskData.h"

namespace Dunmarrow::Tasks {

namespace {

using nlohmann::json;
using engine::JsonFields::ReadText;
constexpr auto ReadTexts = engine::JsonFields::ReadTextList;



// An absent or null field succeeds and leaves the caller's default in place; only a malformed
// value is an error. For example, [2, -1] gives x 2 and y -1, while [2] is refused.
bool ReadPoint(const json& j, const char* key, engine::Vec2& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    error = std::string("the field \"") + key + "\" must be [x, y]";
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}

bool ReadFps(const json& j, float& out, std::string& error) {
  auto it = engine::JsonFields::Lookup(j, "idleFps");
  if (it == j.end() || it->is_null()) return true;
  // Testing for "not above 0" also turns away NaN, which a plain "<= 0" test would let through.
  // The finite check then refuses infinity.
  if (!it->is_number() || !(it->get<float>() > 0) || !std::isfinite(it->get<float>())) {
    error = "the field \"idleFps\" must be a number above 0";
    return false;
  }
  out = it->get<float>();
  return true;
}

// A looping one-state animation over the frames; nullptr without frames.
bool MakeIdle(const std::string& name, const std::vector<std::string>& frames, float fps,
              std::shared_ptr<engine::AnimatorController>& out, std::string& error) {
  // Cleared first, so a reload without frames, or one that fails, does not keep the previous
  // animation.
  out.reset();
  if (frames.empty()) return true;
  // The outer braces are the list of states and the inner ones its single object. The name must
  // match the defaultState given to the controller below.
  json states = json::array({{{"name", "Idle"}, {"fps", fps}, {"loop", true}, {"frames", frames}}});
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = name;
  std::string animError;
  if (!controller->Load({{"defaultState", "Idle"}, {"states", states}}, animError)) {
    error = "the idle frames do not make an animation: " + animError;
    return false;
  }
  // Handed over only after a successful load, so the caller never holds a half-built controller.
  out = std::move(controller);
  return true;
}

}  // namespace

// Both are defined here, where TaskData and AnimatorController are complete types; the header only
// forward declares them.
MeetingData::MeetingData() = default;
MeetingData::~MeetingData() = default;

const engine::Sprite* MeetingData::PortraitSprite() const {
  return portrait.empty() ? nullptr : engine::Sprites::Get(portrait);
}

const engine::AnimatorController* MeetingData::IdleController() const { return idle_.get(); }

// Fields are stored as they are read, so after a failure the earlier ones already hold their new
// values.
bool MeetingData::Load(const json& j, std::string& error) {
  if (!ReadText(j, "npcId", npcId, error) || !ReadText(j, "displayName", displayName, error) ||
      !ReadText(j, "portrait", portrait, error) || !ReadTexts(j, "idleFrames", idleFrames, error) ||
      !ReadText(j, "sortingLayer", sortingLayer, error) || !ReadTexts(j, "lines", lines, error) ||
      !engine::ReadAssetRef(j, "task", task, error))
    return false;
  if (!ReadFps(j, idleFps, error) || !ReadPoint(j, "chatPoint", chatPoint, error)) return false;
  // Needs idleFrames and idleFps, so it follows both reads.
  if (!MakeIdle(name + " Idle", idleFrames, idleFps, idle_, error)) return false;
  // A reload replaces the companions instead of adding to them.
  companions.clear();
  if (auto it = engine::JsonFields::Lookup(j, "companions"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "the field \"companions\" must be a list";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const json& c = (*it)[i];
      Companion comp;
      // The object check comes first, so the field readers run only on an object. Each companion
      // starts from its own defaults for speed and offset.
      if (!c.is_object() || !ReadTexts(c, "idleFrames", comp.idleFrames, error) || !ReadFps(c, comp.idleFps, error) ||
          !ReadPoint(c, "offset", comp.offset, error) ||
          !MakeIdle(name + " Companion", comp.idleFrames, comp.idleFps, comp.idle, error)) {
        // An entry that is not an object fails before a reader can write an error, so an empty
        // text means that case, provided the caller passed error in empty. Entries count from 1: a
        // bad second one is reported as "companion 2".
        error = "companion " + std::to_string(i + 1) + ": " + (error.empty() ? "must be an object" : error);
        return false;
      }
      companions.push_back(std::move(comp));
    }
  }
  return true;
}

std::vector<std::string> MeetingData::Validate() const {
  std::vector<std::string> problems;
  const std::string who = "Meeting \"" + name + "\"";
  if (npcId.empty()) problems.push_back(who + " has no npcId: nobody would be recorded as met");
  if (portrait.empty())
    problems.push_back(who + " has no portrait");
  else if (!PortraitSprite())
    problems.push_back(who + " names the portrait \"" + portrait + "\", which is not a sprite");
  if (idleFrames.empty()) problems.push_back(who + " has no idle frames: the person would be invisible");
  for (const auto& f : idleFrames)
    if (!engine::Sprites::Get(f)) problems.push_back(who + " names the idle frame \"" + f + "\", which is not a sprite");
  for (size_t i = 0; i < companions.size(); ++i) {
    if (companions[i].idleFrames.empty())
      problems.push_back(who + ": companion " + std::to_string(i + 1) + " has no idle frames");
    for (const auto& f : companions[i].idleFrames)
      if (!engine::Sprites::Get(f))
        problems.push_back(who + ": companion " + std::to_string(i + 1) + " names the frame \"" + f +
                           "\", which is not a sprite");
  }
  if (lines.empty()) problems.push_back(who + " has nothing to say");
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].empty()) problems.push_back(who + ": line " + std::to_string(i + 1) + " is empty");
  // The task is optional, so only a name that resolves to nothing is a problem.
  if (!task.empty() && !task.get())
    problems.push_back(who + " names the task \"" + task.name() + "\", which does not exist");
  return problems;
}

}  // namespace Dunmarrow::Tasks
