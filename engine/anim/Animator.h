#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Facing.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

// Plays a sprite state machine (an AnimatorController) on its object. Each frame, after the
// updates (LateUpdate), it advances the current state by the frame's delta × speed × the
// state's speed, fires the animation events of the frames it entered, then takes at most one
// transition (any-state transitions first). Triggers stay set until a transition uses them or
// ResetTrigger clears them. Drawing code reads CurrentSprite().
//
// Normalised time runs on past 1 for looping states (1.5 = halfway through the second loop).
// The state's length is one pass of its clip divided by the state's speed (not by `speed`).
// Disabling and enabling the component starts over from the default state with default
// parameters, unless keepStateOnDisable is set.
class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };
  using EventHandler = std::function<void(const AnimationEvent&)>;

  float speed = 1.0f;
  UpdateMode updateMode = UpdateMode::Normal;
  bool keepStateOnDisable = false;

  int ExecutionOrder() const override { return -100; }
  void OnDisable() override;
  void LateUpdate() override;

  // The controller must be finalized (content assets are); nullptr stops animating.
  // Parameters go back to their defaults and the default state starts.
  void SetController(const AnimatorController* controller);
  // The "AnimatorController" asset at a content path; false (logged) when missing or broken.
  bool LoadController(const std::string& path);
  const AnimatorController* controller() const { return controller_; }

  // Parameters. An unknown name is reported once per animator and otherwise ignored.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  // The same by AnimatorController::ParameterHash, for parameters set every frame.
  void SetFloat(int hash, float value);
  void SetBool(int hash, bool value);
  void SetTrigger(int hash);
  // The movement floats every walking controller has: "MoveX", "MoveY" and "MoveMagnitude".
  void SetMovement(Vec2 direction, float magnitude);

  // Starts a state from a normalised time (0 = the beginning); false (logged) for an unknown state.
  bool Play(const std::string& state, float normalizedTime = 0.0f);
  // Parameters to defaults, default state from its start.
  void Rebind();

  const std::string& CurrentStateName() const;
  bool IsInState(const std::string& state) const { return controller_ && CurrentStateName() == state; }
  float NormalizedTime() const;
  float CurrentStateLength() const;
  float StateTime() const { return static_cast<float>(time_); }
  // The sprite id to draw now ("" without a controller or for an empty clip).
  const std::string& CurrentSprite() const;
  int CurrentFrame() const;
  FacingDirection facing() const { return facing_; }

  // Animation events call every handler registered under their function name.
  EventToken AddEventHandler(const std::string& function, EventHandler handler, const void* owner = nullptr);
  void RemoveEventHandler(const std::string& function, EventToken token);
  void RemoveEventHandlers(const void* owner);

  // Advances by `seconds` of the animator's clock (LateUpdate passes the frame's delta).
  void Advance(float seconds);

 private:
  const AnimatorController::State* CurrentState() const;
  const AnimationClip* CurrentClip() const;
  void Enter(int state, float normalizedTime);
  void UpdateFacing();
  void FireEvents(const AnimationClip& clip, long long fromFrame, long long toFrame);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  bool TryTransition();
  int Param(std::string_view name) const;
  int WritableParam(std::string_view name, AnimatorController::ParameterType want);
  int WritableParam(int hash, AnimatorController::ParameterType want);
  int CheckWritable(int index, std::string_view name, AnimatorController::ParameterType want);

  const AnimatorController* controller_ = nullptr;
  std::vector<float> values_;
  int movement_[3] = {-1, -1, -1};  // where SetMovement writes in values_, for this controller
  int state_ = -1;
  int clip_ = 0;
  double time_ = 0;  // seconds into the state's clip (double: idle loops run for hours)
  long long lastFrame_ = -1;  // absolute frame whose events have fired
  uint64_t entries_ = 0;      // grows at every state entry
  FacingDirection facing_ = FacingDirection::Down;
  std::map<std::string, Event<const AnimationEvent&>> handlers_;
  mutable std::set<std::string> reported_;
};

}  // namespace engine
