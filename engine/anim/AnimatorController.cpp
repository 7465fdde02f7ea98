/*
 * Reads a sprite state machine from JSON and links it up so that it can be run by index instead of
 * by name. Load fills the parameter, state and transition lists, with small readers turning frame
 * names, events and clips into AnimationClips, and then hands over to Finalize. Finalize checks
 * the whole machine, resolves names to indices and builds the ordered transition list of each
 * state. The checks here report a problem by returning false with a message in error. Parameter
 * hashes come from one table shared by all controllers and guarded by a mutex.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/content/ContentDatabase.h"
#include "engine/content/JsonFields.h"

namespace engine {

namespace {

// Upper limit on the frames one range may give: [0-999] makes 1000 names and passes, [0-1000] is
// refused.
constexpr int kMaxRange = 1000;

// "hero:walk_[0-3]" -> hero:walk_0 .. hero:walk_3; other texts pass unchanged.
bool ExpandFrame(const std::string& text, std::vector<std::string>& out, std::string& error) {
  // A text that does not end in ']' is a plain sprite name, so a '[' elsewhere in it is left
  // alone.
  if (text.empty() || text.back() != ']') {
    out.push_back(text);
    return true;
  }
  // The dash is searched from the last '[' on, so a hyphen in the sprite name itself is not taken
  // for the range. In "hero:walk_[0-3]" open is 10 and dash is 12, which leaves "0" and "3" as the
  // two numbers. The condition below refuses a range with either number left out.
  size_t open = text.rfind('[');
  size_t dash = text.find('-', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || dash == std::string::npos || dash + 1 >= text.size() - 1 || dash == open + 1) {
    error = "the frame range \"" + text + "\" must look like name_[0-3]";
    return false;
  }
  // Accepts plain digits, six at most. That keeps std::stoi from throwing or overflowing, and it
  // also refuses signs, spaces and a second dash, as in [1-2-3].
  auto number = [](const std::string& s, int& v) {
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
      if (c < '0' || c > '9') return false;
    v = std::stoi(s);
    return true;
  };
  int a = 0, b = 0;
  if (!number(text.substr(open + 1, dash - open - 1), a) || !number(text.substr(dash + 1, text.size() - dash - 2), b) ||
      a > b || b - a >= kMaxRange) {
    error = "the frame range \"" + text + "\" must look like name_[0-3]";
    return false;
  }
  std::string prefix = text.substr(0, open);
  // Numbers are written without padding, so [00-03] gives name_0 to name_3, not name_00. Both ends
  // are included.
  for (int i = a; i <= b; ++i) out.push_back(prefix + std::to_string(i));
  return true;
}

// Appends to frames, expanding ranges as it goes. A missing list is not an error and leaves frames
// as it was, so a clip may end up with no frames.
bool ReadFrames(const nlohmann::json& j, const std::string& where, std::vector<std::string>& frames, std::string& error) {
  auto it = JsonFields::Lookup(j, "frames");
  if (it == j.end()) return true;
  if (!it->is_array()) {
    error = where + ": \"frames\" must be a list of sprite names";
    return false;
  }
  for (auto& f : *it) {
    if (!f.is_string()) {
      error = where + ": \"frames\" must hold only sprite names";
      return false;
    }
    if (!ExpandFrame(f.get<std::string>(), frames, error)) {
      error = where + ": " + error;
      return false;
    }
  }
  return true;
}

// A missing list keeps the events already in the vector, which is how a direction clip inherits
// those of its state.
bool ReadEvents(const nlohmann::json& j, const std::string& where, std::vector<AnimationEvent>& events, std::string& error) {
  auto it = JsonFields::Lookup(j, "events");
  if (it == j.end()) return true;
  if (!it->is_array()) {
    error = where + ": \"events\" must be a list";
    return false;
  }
  // A list that is present replaces the inherited events, so an empty list removes them. Without
  // the clear, a state without directions would get its events twice, since Load reads them into
  // the base clip and ReadClip reads the same object again.
  events.clear();
  for (auto& e : *it) {
    if (!e.is_object() || !JsonFields::Has(e, "function") || !JsonFields::At(e, "function").is_string() || JsonFields::At(e, "function").get<std::string>().empty()) {
      error = where + ": every event needs a \"function\" name";
      return false;
    }
    AnimationEvent ev;
    ev.function = JsonFields::At(e, "function").get<std::string>();
    ev.frame = JsonFields::Value(e, "frame", 0);
    ev.stringParameter = JsonFields::Value(e, "string", std::string());
    ev.floatParameter = JsonFields::Value(e, "float", 0.0f);
    ev.intParameter = JsonFields::Value(e, "int", 0);
    events.push_back(std::move(ev));
  }
  return true;
}

// Fills a clip from an object, starting from the state's own settings.
bool ReadClip(const nlohmann::json& j, const std::string& where, AnimationClip& clip, std::string& error) {
  if (!ReadFrames(j, where, clip.frames, error)) return false;
  if (JsonFields::Has(j, "fps")) clip.fps = JsonFields::At(j, "fps").get<float>();
  if (JsonFields::Has(j, "loop")) clip.loop = JsonFields::At(j, "loop").get<bool>();
  if (!ReadEvents(j, where, clip.events, error)) return false;
  // Written as !(fps > 0) so that NaN is refused too; a plain fps <= 0 would let it through.
  if (!(clip.fps > 0) || !std::isfinite(clip.fps)) {
    error = where + ": \"fps\" must be above 0";
    return false;
  }
  // Runs after inheritance, so a state's event is checked against each direction clip that takes
  // it: one at frame 3 fits a 4-frame clip but fails a 2-frame one. A clip without frames has no
  // upper limit to test.
  for (auto& e : clip.events)
    if (e.frame < 0 || (!clip.frames.empty() && e.frame >= static_cast<int>(clip.frames.size()))) {
      error = where + ": the event \"" + e.function + "\" is at frame " + std::to_string(e.frame) +
              ", outside the clip";
      return false;
    }
  return true;
}

// Leaves mode untouched when the name is unknown.
bool ParseMode(const std::string& s, AnimatorController::ConditionMode& mode) {
  using M = AnimatorController::ConditionMode;
  static const std::map<std::string, M> modes{{"if", M::If},         {"ifNot", M::IfNot},   {"greater", M::Greater},
                                              {"less", M::Less},     {"equals", M::Equals}, {"notEqual", M::NotEqual}};
  auto it = modes.find(s);
  if (it == modes.end()) return false;
  mode = it->second;
  return true;
}

}  // namespace

void AnimatorController::RegisterContentType() { ContentDatabase::RegisterType<AnimatorController>("AnimatorController"); }

bool AnimatorController::Load(const nlohmann::json& j, std::string& error) {
  // Start from empty lists, so loading again replaces the old content instead of adding to it.
  parameters.clear();
  states.clear();
  transitions.clear();
  for (auto& p : JsonFields::Items(j, "parameters")) {
    Parameter param;
    param.name = JsonFields::At(p, "name").get<std::string>();
    std::string type = JsonFields::Value(p, "type", std::string("float"));
    if (type == "float") {
      param.type = ParameterType::Float;
      param.defaultValue = JsonFields::Value(p, "default", 0.0f);
    } else if (type == "bool") {
      param.type = ParameterType::Bool;
      // Values of all parameter types are kept as floats, so a bool default becomes 1 or 0. A
      // trigger's "default" is not read; it starts at 0.
      param.defaultValue = JsonFields::Value(p, "default", false) ? 1.0f : 0.0f;
    } else if (type == "trigger") {
      param.type = ParameterType::Trigger;
    } else {
      error = "the parameter \"" + param.name + "\" has the unknown type \"" + type + "\"";
      return false;
    }
    parameters.push_back(std::move(param));
  }
  static const std::map<std::string, FacingDirection> directionNames{
      {"down", FacingDirection::Down}, {"up", FacingDirection::Up}, {"left", FacingDirection::Left},
      {"right", FacingDirection::Right}};
  for (auto& s : JsonFields::At(j, "states")) {
    State state;
    state.name = JsonFields::At(s, "name").get<std::string>();
    state.speed = JsonFields::Value(s, "speed", 1.0f);
    std::string where = "state \"" + state.name + "\"";
    // Holds the state's fps, loop and events. Each clip of the state begins as a copy of it and
    // overrides what its own object gives.
    AnimationClip base;
    base.name = state.name;
    base.fps = JsonFields::Value(s, "fps", 12.0f);
    base.loop = JsonFields::Value(s, "loop", true);
    if (!ReadEvents(s, where, base.events, error)) return false;
    if (auto dirs = JsonFields::Lookup(s, "directions"); dirs != s.end()) {
      if (!dirs->is_object() || dirs->empty()) {
        error = where + ": \"directions\" must map directions to clips";
        return false;
      }
      state.directional = true;
      // Direction name to index in state.clips, needed below to choose a clip for each facing.
      std::map<std::string, int> byName;
      for (auto& [dirName, clipJson] : JsonFields::Table(*dirs).items()) {
        if (dirName != "side" && !directionNames.count(dirName)) {
          error = where + ": unknown direction \"" + dirName + "\"";
          return false;
        }
        AnimationClip clip = base;
        clip.name = state.name + "/" + dirName;
        if (!ReadClip(clipJson, where + " direction \"" + dirName + "\"", clip, error)) return false;
        byName[dirName] = static_cast<int>(state.clips.size());
        state.clips.push_back(std::move(clip));
      }
      // Returns the first listed direction that has a clip, or clip 0 when none has. Clip 0 exists
      // because an empty "directions" was refused above.
      auto pick = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
          if (auto it = byName.find(n); it != byName.end()) return it->second;
        return 0;
      };
      // The slots stand for down, up, left and right, and ClipFor indexes them by facing. With
      // "side", "up" and "down" given, left and right both get the side clip; with "side" alone,
      // all four do. A state with just "up" reaches the fallback for left and right.
      state.clipForFacing[0] = pick({"down", "side", "right", "left", "up"});
      state.clipForFacing[1] = pick({"up", "side", "right", "left", "down"});
      state.clipForFacing[2] = pick({"left", "side", "right"});
      state.clipForFacing[3] = pick({"right", "side", "left"});
      state.fourDirectional = byName.count("up") || byName.count("down");
      state.facingX = JsonFields::Value(s, "facingX", std::string("MoveX"));
      state.facingY = JsonFields::Value(s, "facingY", std::string("MoveY"));
    } else {
      // A single clip needs no facing table: clipForFacing keeps its zeros, so ClipFor gives this
      // clip for each facing.
      AnimationClip clip = base;
      if (!ReadClip(s, where, clip, error)) return false;
      state.clips.push_back(std::move(clip));
    }
    states.push_back(std::move(state));
  }
  for (auto& t : JsonFields::Items(j, "transitions")) {
    Transition tr;
    tr.from = JsonFields::Value(t, "from", std::string());
    tr.to = JsonFields::At(t, "to").get<std::string>();
    // An exitTime of null counts as not given.
    if (JsonFields::Has(t, "exitTime") && !JsonFields::At(t, "exitTime").is_null()) {
      tr.hasExitTime = true;
      tr.exitTime = JsonFields::At(t, "exitTime").get<float>();
    }
    tr.offset = JsonFields::Value(t, "offset", 0.0f);
    tr.canTransitionToSelf = JsonFields::Value(t, "canTransitionToSelf", false);
    for (auto& c : JsonFields::Items(t, "conditions")) {
      Condition cond;
      cond.parameter = JsonFields::At(c, "parameter").get<std::string>();
      std::string mode = JsonFields::Value(c, "mode", std::string("if"));
      if (!ParseMode(mode, cond.mode)) {
        error = "the condition on \"" + cond.parameter + "\" has the unknown mode \"" + mode + "\"";
        return false;
      }
      cond.threshold = JsonFields::Value(c, "threshold", 0.0f);
      tr.conditions.push_back(std::move(cond));
    }
    transitions.push_back(std::move(tr));
  }
  defaultState = JsonFields::Value(j, "defaultState", std::string());
  return Finalize(error);
}

bool AnimatorController::Finalize(std::string& error) {
  // Set back to true as the last step, so a failure at any check leaves the controller marked as
  // not finalized.
  finalized_ = false;
  stateIndex_.clear();
  if (states.empty()) {
    error = "the controller has no states";
    return false;
  }
  // The views point into the names in parameters, which stay unchanged while this set is in use.
  std::set<std::string_view> declared;
  for (size_t i = 0; i < parameters.size(); ++i)
    if (!declared.insert(parameters[i].name).second) {
      error = "the parameter \"" + parameters[i].name + "\" is declared twice";
      return false;
    }
  for (auto& p : parameters) p.hash = ParameterHash(p.name);
  for (size_t i = 0; i < states.size(); ++i) {
    State& s = states[i];
    if (!stateIndex_.emplace(s.name, static_cast<int>(i)).second) {
      error = "the state \"" + s.name + "\" is declared twice";
      return false;
    }
    if (s.clips.empty()) {
      error = "the state \"" + s.name + "\" has no clip";
      return false;
    }
    // ClipFor indexes clips without a check of its own, so a state built in code must have its
    // table verified here.
    for (int c : s.clipForFacing)
      if (c < 0 || c >= static_cast<int>(s.clips.size())) {
        error = "the state \"" + s.name + "\" maps a direction to a missing clip";
        return false;
      }
    // A facing parameter the controller lacks is no error; its index is simply -1.
    s.facingXIndex = FindParameter(s.facingX);
    s.facingYIndex = FindParameter(s.facingY);
  }
  // FindState reads stateIndex_, so this and the transitions below must come after the loop that
  // fills it.
  defaultIndex_ = defaultState.empty() ? 0 : FindState(defaultState);
  if (defaultIndex_ < 0) {
    error = "the default state \"" + defaultState + "\" does not exist";
    return false;
  }
  byState_.assign(states.size(), {});
  std::vector<int> anyState;
  for (size_t i = 0; i < transitions.size(); ++i) {
    Transition& t = transitions[i];
    std::string label = "the transition " + (t.from.empty() ? std::string("from any state") : "from \"" + t.from + "\"") +
                        " to \"" + t.to + "\"";
    // Here -1 can mean either "any state" or a name that was not found. The test below tells them
    // apart by t.from, so past it a negative fromIndex means any state.
    t.fromIndex = t.from.empty() ? -1 : FindState(t.from);
    t.toIndex = FindState(t.to);
    if ((!t.from.empty() && t.fromIndex < 0) || t.toIndex < 0) {
      error = label + " names a missing state";
      return false;
    }
    if (t.conditions.empty() && !t.hasExitTime) {
      error = label + " needs a condition or an exit time";
      return false;
    }
    for (auto& c : t.conditions) {
      c.parameterIndex = FindParameter(c.parameter);
      if (c.parameterIndex < 0) {
        error = label + " tests the missing parameter \"" + c.parameter + "\"";
        return false;
      }
      // Floats accept the four comparisons, bools and triggers just If and IfNot. A float
      // condition that omits "mode" is refused here, because Load defaults the mode to "if".
      bool isFloat = parameters[static_cast<size_t>(c.parameterIndex)].type == ParameterType::Float;
      bool floatMode = c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot;
      if (isFloat != floatMode) {
        error = label + " tests \"" + c.parameter + "\" in a way its type does not allow";
        return false;
      }
    }
    if (t.fromIndex < 0) {
      anyState.push_back(static_cast<int>(i));
    } else {
      byState_[static_cast<size_t>(t.fromIndex)].push_back(static_cast<int>(i));
    }
  }
  // Puts the any-state transitions in front of each state's own, both groups in declared order.
  // With 0: Idle to Walk, 1: any to Attack, 2: Attack to Idle, the lists are Idle {1, 0}, Walk {1}
  // and Attack {1, 2}. Attack's list thus holds a transition to itself, which canTransitionToSelf
  // is there to govern.
  for (auto& list : byState_) list.insert(list.begin(), anyState.begin(), anyState.end());
  finalized_ = true;
  return true;
}

// Looks in the index built by Finalize, so a state added afterwards is not found until Finalize
// runs again. Returns -1 for an unknown name.
int AnimatorController::FindState(const std::string& name) const {
  auto it = stateIndex_.find(name);
  return it == stateIndex_.end() ? -1 : it->second;
}

// Compares the hashes stored by Finalize. A parameter without one holds 0, a number ParameterHash
// does not hand out.
int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

namespace {
// The two-way table behind the hashes: ids gives a name's number, and names holds the name at that
// position. Both must grow together, under the mutex.
struct ParameterNames {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  // One filler entry takes position 0, so the first real name gets 1.
  std::vector<std::string> names{""};
};
// Built on first use, which the language makes thread-safe, so it is ready even for calls made
// while other statics are being initialised.
ParameterNames& Names() {
  static ParameterNames n;
  return n;
}
}  // namespace

// Hands out numbers in order of first request rather than computing them from the text, so two
// names cannot collide. The first name asked for gets 1, the next new one 2, and a repeat gets its
// old number. The numbers depend on that order and may differ between runs, so they must not be
// saved.
int AnimatorController::ParameterHash(std::string_view name) {
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  auto [it, added] = n.ids.try_emplace(std::string(name), static_cast<int>(n.names.size()));
  if (added) n.names.emplace_back(name);
  return it->second;
}

// Returns a copy, since another thread may grow the vector and move its strings once the lock is
// released.
std::string AnimatorController::ParameterName(int hash) {
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  return hash > 0 && static_cast<size_t>(hash) < n.names.size() ? n.names[static_cast<size_t>(hash)] : std::string();
}

// Reads parameters directly, so it works before the hashes and indices exist; Finalize relies on
// this to resolve facing and condition names.
int AnimatorController::FindParameter(std::string_view name) const {
  // Controllers hold a handful of parameters, set many times a frame: a scan beats the tree.
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
