#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Facing.h"
#include "engine/content/Asset.h"

namespace engine {

// The shared definition of a sprite state machine: parameters, states (each a clip, or one
// clip per facing), and transitions. Animators keep their own parameter values and state,
// so one controller serves every animator that uses it.
//
// Content asset of type "AnimatorController":
// {
//   "type": "AnimatorController",
//   "parameters": [ {"name": "MoveMagnitude", "type": "float", "default": 0},
//                   {"name": "Attack", "type": "trigger"}, {"name": "Dead", "type": "bool"} ],
//   "defaultState": "Idle",                      (optional; the first state otherwise)
//   "states": [
//     {"name": "Idle", "fps": 4, "loop": true, "frames": ["hero:idle_0", "hero:idle_1"]},
//     {"name": "Walk", "fps": 8, "speed": 1,
//      "directions": {"side": {"frames": ["hero:walk_side_[0-3]"]},
//                     "up": {"frames": ["hero:walk_up_[0-3]"]}, "down": {"frames": ["hero:walk_down_[0-3]"]}},
//      "events": [{"frame": 1, "function": "Footstep", "string": "", "float": 0, "int": 0}]},
//     {"name": "Attack", "fps": 10, "loop": false, "frames": ["hero:attack_[0-4]"]}
//   ],
//   "transitions": [
//     {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "MoveMagnitude", "mode": "greater", "threshold": 0.01}]},
//     {"to": "Attack", "conditions": [{"parameter": "Attack", "mode": "if"}]},     (no "from": any state)
//     {"from": "Attack", "to": "Idle", "exitTime": 1.0}
//   ]
// }
// "name_[0-3]" in a frame list stands for name_0 .. name_3. A direction clip takes the state's
// fps, loop and events unless it gives its own. Directions: "down", "up", "left", "right" and
// "side" (left and right; the renderer mirrors). A directional state picks its clip from the
// floats "MoveX"/"MoveY" (or its "facingX"/"facingY"); it is four-directional when it has an
// "up" or "down" clip. Condition modes: "if", "ifNot" (bool, trigger), "greater", "less",
// "equals", "notEqual" (float). A transition needs a condition or an exit time.
class AnimatorController : public Asset {
 public:
  enum class ParameterType { Float, Bool, Trigger };
  enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0;  // bools and triggers: 0 or 1
    int hash = 0;            // ParameterHash(name), set by Finalize
  };
  struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    int parameterIndex = -1;  // set by Finalize
  };
  struct Transition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    float offset = 0;       // normalised start time in the target
    bool canTransitionToSelf = false;  // any-state transitions only
    int fromIndex = -1;  // set by Finalize (-1: any state)
    int toIndex = -1;
  };
  struct State {
    std::string name;
    float speed = 1.0f;
    std::vector<AnimationClip> clips;  // one, or one per direction given
    bool directional = false;
    bool fourDirectional = false;
    std::array<int, 4> clipForFacing{0, 0, 0, 0};  // by FacingDirection
    std::string facingX = "MoveX", facingY = "MoveY";
    int facingXIndex = -1, facingYIndex = -1;  // set by Finalize
    const AnimationClip& ClipFor(FacingDirection f) const { return clips[static_cast<size_t>(clipForFacing[static_cast<size_t>(f)])]; }
  };

  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> transitions;  // any-state ones are tried first, then in order
  std::string defaultState;

  bool Load(const nlohmann::json& j, std::string& error) override;
  // Resolves names to indices and checks the whole machine; needed after building in code.
  bool Finalize(std::string& error);
  bool finalized() const { return finalized_; }

  int FindState(const std::string& name) const;
  int FindParameter(std::string_view name) const;
  int FindParameter(int hash) const;
  // One number per parameter name, the same in every controller, so code that sets a
  // parameter every frame looks its name up once. Never 0.
  static int ParameterHash(std::string_view name);
  // The name behind a hash ("" when unknown), for messages.
  static std::string ParameterName(int hash);
  int defaultStateIndex() const { return defaultIndex_; }
  // Transitions to try from a state, in order (any-state ones first).
  const std::vector<int>& TransitionsFrom(int state) const { return byState_[static_cast<size_t>(state)]; }

  // Registers the content type (safe to call more than once).
  static void RegisterContentType();

 private:
  std::map<std::string, int> stateIndex_;
  std::vector<std::vector<int>> byState_;
  int defaultIndex_ = -1;
  bool finalized_ = false;
};

}  // namespace engine
