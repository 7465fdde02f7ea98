/*
 * Plays sprite clips through a state machine: the controller supplies states, parameters and
 * transitions, while the animator keeps the current state, its clip, the time in it and one float
 * per parameter. LateUpdate calls Advance, which moves the time, picks the clip for the facing,
 * fires the events of the frames entered and then takes at most one transition. Setters only store
 * values, so a change takes effect at the next Advance. States are entered through Enter, whose
 * counter tells running code that a handler has changed the state.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <memory>

#include "engine/content/ContentDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Functions that return a reference need a string that outlives the call when there is nothing to
// show.
const std::string kEmpty;

// Counts frames since the state began without wrapping, so that passes of a loop stay distinct:
// 2.5 s at 12 fps is frame 30, which a looping clip of four shows as its frame 2. NaN and negative
// values give 0, and the upper limit keeps the cast valid.
long long AbsoluteFrame(double seconds, float fps) {
  double f = std::floor(seconds * fps);
  if (!(f > 0)) return 0;
  return f > 9.0e15 ? static_cast<long long>(9.0e15) : static_cast<long long>(f);
}

const char* TypeName(AnimatorController::ParameterType t) {
  switch (t) {
    case AnimatorController::ParameterType::Float: return "float";
    case AnimatorController::ParameterType::Bool: return "bool";
    case AnimatorController::ParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// Unless told to keep its state, the animator goes back to the default state and default values.
void Animator::OnDisable() {
  if (!keepStateOnDisable) Rebind();
}

void Animator::LateUpdate() {
  Advance(updateMode == UpdateMode::Normal ? Time::deltaTime() : Time::unscaledDeltaTime());
}

// An unfinalized controller is refused and the old one stays. Null is allowed and leaves the
// animator without a state. The reported names are cleared, so the new controller gets its own
// warnings.
void Animator::SetController(const AnimatorController* controller) {
  if (controller && !controller->finalized()) {
    Log::Error("Animator on '{}': the controller \"{}\" is not finalized.", gameObject() ? gameObject()->name() : "?",
               controller->name);
    return;
  }
  controller_ = controller;
  reported_.clear();
  static const int kMovement[3] = {AnimatorController::ParameterHash("MoveX"), AnimatorController::ParameterHash("MoveY"),
                                   AnimatorController::ParameterHash("MoveMagnitude")};
  // Looks up the three movement parameters once, so that SetMovement can write by index. A missing
  // parameter, or one that is not a float, is kept as -1.
  for (int k = 0; k < 3; ++k) {
    const int i = controller_ ? controller_->FindParameter(kMovement[k]) : -1;
    const bool isFloat = i >= 0 && controller_->parameters[static_cast<size_t>(i)].type == AnimatorController::ParameterType::Float;
    movement_[k] = isFloat ? i : -1;
  }
  Rebind();
}

bool Animator::LoadController(const std::string& path) {
  // The type has to be registered before the database can load it. If loading fails, the current
  // controller stays.
  AnimatorController::RegisterContentType();
  auto* c = ContentDatabase::LoadOne<AnimatorController>(path);
  if (!c) {
    Log::Error("Animator on '{}': no usable animator controller at \"{}\".", gameObject() ? gameObject()->name() : "?",
               path);
    return false;
  }
  SetController(c);
  return true;
}

// The values are filled before Enter, because Enter picks the clip for the facing from them.
// Triggers start unset whatever their default says.
void Animator::Rebind() {
  if (!controller_) {
    state_ = -1;
    values_.clear();
    return;
  }
  values_.clear();
  for (auto& p : controller_->parameters) values_.push_back(p.type == AnimatorController::ParameterType::Trigger ? 0.0f : p.defaultValue);
  facing_ = FacingDirection::Down;
  Enter(controller_->defaultStateIndex(), 0.0f);
}

// Returns -1 for an unknown name and warns only the first time, as insert reports whether the
// entry is new. The "p:" prefix keeps these entries apart from those for types ("t:") and events
// ("e:").
int Animator::Param(std::string_view name) const {
  if (!controller_) return -1;
  int i = controller_->FindParameter(name);
  if (i < 0 && reported_.insert(std::string("p:").append(name)).second)
    Log::Warning("Animator on '{}': parameter '{}' does not exist.", gameObject() ? gameObject()->name() : "?", name);
  return i;
}

namespace {
bool TypeMatches(const AnimatorController* c, int i, AnimatorController::ParameterType want) {
  return c->parameters[static_cast<size_t>(i)].type == want;
}
}  // namespace

int Animator::WritableParam(std::string_view name, AnimatorController::ParameterType want) {
  return CheckWritable(Param(name), name, want);
}

int Animator::WritableParam(int hash, AnimatorController::ParameterType want) {
  if (!controller_) return -1;
  int i = controller_->FindParameter(hash);
  if (i >= 0) return CheckWritable(i, controller_->parameters[static_cast<size_t>(i)].name, want);
  Param(AnimatorController::ParameterName(hash));  // reports the missing name once
  return -1;
}

// The gate for the setters: returns the index only if the parameter has the wanted type, and
// otherwise -1 with one warning per name. A negative index passes through, since the lookup has
// already reported it.
int Animator::CheckWritable(int i, std::string_view name, AnimatorController::ParameterType want) {
  if (i < 0) return -1;
  auto have = controller_->parameters[static_cast<size_t>(i)].type;
  if (have != want) {
    if (name.empty()) name = controller_->parameters[static_cast<size_t>(i)].name;
    if (reported_.insert(std::string("t:").append(name)).second)
      Log::Warning("Animator on '{}': parameter '{}' is a {}, not a {}.", gameObject() ? gameObject()->name() : "?", name,
                   TypeName(have), TypeName(want));
    return -1;
  }
  return i;
}

void Animator::SetFloat(int hash, float value) {
  int i = WritableParam(hash, AnimatorController::ParameterType::Float);
  if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

// Writes directly through the cached indices. The slower path by name is there only for the
// warning.
void Animator::SetMovement(Vec2 direction, float magnitude) {
  const float values[3] = {direction.x, direction.y, magnitude};
  for (int k = 0; k < 3; ++k) {
    if (movement_[k] >= 0) {
      values_[static_cast<size_t>(movement_[k])] = values[k];
    } else if (controller_) {
      static const char* const kNames[3] = {"MoveX", "MoveY", "MoveMagnitude"};
      SetFloat(kNames[k], values[k]);  // reports the missing or mistyped parameter once
    }
  }
}

// Bools and triggers are stored as 1 and 0 in the same float array, so conditions read a single
// kind of value.
void Animator::SetBool(int hash, bool value) {
  int i = WritableParam(hash, AnimatorController::ParameterType::Bool);
  if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// Stays set until a transition that uses it is taken, or until ResetTrigger or Rebind.
void Animator::SetTrigger(int hash) {
  int i = WritableParam(hash, AnimatorController::ParameterType::Trigger);
  if (i >= 0) values_[static_cast<size_t>(i)] = 1.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  int i = WritableParam(name, AnimatorController::ParameterType::Float);
  if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

// Unlike the setters, the getters give no warning: a missing parameter or another type simply
// reads as 0 or false.
float Animator::GetFloat(std::string_view name) const {
  if (!controller_) return 0.0f;
  int i = controller_->FindParameter(name);
  if (i < 0 || !TypeMatches(controller_, i, AnimatorController::ParameterType::Float)) return 0.0f;
  return values_[static_cast<size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool value) {
  int i = WritableParam(name, AnimatorController::ParameterType::Bool);
  if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  if (!controller_) return false;
  int i = controller_->FindParameter(name);
  if (i < 0 || !TypeMatches(controller_, i, AnimatorController::ParameterType::Bool)) return false;
  return values_[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
  int i = WritableParam(name, AnimatorController::ParameterType::Trigger);
  if (i >= 0) values_[static_cast<size_t>(i)] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
  int i = WritableParam(name, AnimatorController::ParameterType::Trigger);
  if (i >= 0) values_[static_cast<size_t>(i)] = 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  if (!controller_) return false;
  int i = controller_->FindParameter(name);
  if (i < 0 || !TypeMatches(controller_, i, AnimatorController::ParameterType::Trigger)) return false;
  return values_[static_cast<size_t>(i)] != 0.0f;
}

bool Animator::HasParameter(std::string_view name) const { return controller_ && controller_->FindParameter(name) >= 0; }

// Enters the state at once, without looking at transitions. The time is a share of the clip, so
// 0.5 starts halfway. An unknown state leaves the current one running.
bool Animator::Play(const std::string& state, float normalizedTime) {
  if (!controller_) return false;
  int s = controller_->FindState(state);
  if (s < 0) {
    Log::Warning("Animator on '{}': state '{}' could not be found.", gameObject() ? gameObject()->name() : "?", state);
    return false;
  }
  Enter(s, normalizedTime);
  return true;
}

const AnimatorController::State* Animator::CurrentState() const {
  if (!controller_ || state_ < 0) return nullptr;
  return &controller_->states[static_cast<size_t>(state_)];
}

// The index is not checked, so each state must have at least one clip.
const AnimationClip* Animator::CurrentClip() const {
  const auto* st = CurrentState();
  return st ? &st->clips[static_cast<size_t>(clip_)] : nullptr;
}

const std::string& Animator::CurrentStateName() const {
  const auto* st = CurrentState();
  return st ? st->name : kEmpty;
}

// Does not wrap: 2.5 is the middle of the third pass, which lets exit times lie beyond the first
// one.
float Animator::NormalizedTime() const {
  const auto* clip = CurrentClip();
  if (!clip) return 0.0f;
  float len = clip->length();
  if (len <= 0) return 1.0f;  // an empty clip is over at once
  return static_cast<float>(time_ / len);
}

// A clip of 1 s at state speed 2 lasts 0.5 s. At speed 0 the plain length is returned, and the
// animator's own speed is left out.
float Animator::CurrentStateLength() const {
  const auto* st = CurrentState();
  if (!st) return 0.0f;
  float len = st->clips[static_cast<size_t>(clip_)].length();
  return st->speed != 0 ? len / std::fabs(st->speed) : len;
}

const std::string& Animator::CurrentSprite() const {
  const auto* clip = CurrentClip();
  if (!clip || clip->frames.empty()) return kEmpty;
  return clip->frames[static_cast<size_t>(clip->FrameAt(time_))];
}

int Animator::CurrentFrame() const {
  const auto* clip = CurrentClip();
  return clip ? clip->FrameAt(time_) : 0;
}

// An empty handler is not registered, and the token 0 stands for that.
EventToken Animator::AddEventHandler(const std::string& function, EventHandler handler, const void* owner) {
  if (!handler) return 0;
  return handlers_[function].Subscribe(std::move(handler), owner);
}

void Animator::RemoveEventHandler(const std::string& function, EventToken token) {
  auto it = handlers_.find(function);
  if (it != handlers_.end()) it->second.Unsubscribe(token);
}

// Removes the owner's handlers under every event name, so no tokens are needed.
void Animator::RemoveEventHandlers(const void* owner) {
  for (auto& [name, ev] : handlers_) ev.UnsubscribeOwner(owner);
}

// Also used to restart the current state; the counter goes up then as well. The clip index is
// cleared before the facing is worked out, since the old one may not exist in the new state. Time
// and last frame are set last, because they depend on the clip chosen.
void Animator::Enter(int state, float normalizedTime) {
  state_ = state;
  ++entries_;
  clip_ = 0;
  UpdateFacing();
  const AnimationClip* clip = CurrentClip();
  // NaN, infinite and negative starts become 0. A start of 0.25 in a clip of 2 s gives 0.5 s.
  double t = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0;
  time_ = t * clip->length();
  // Events at the starting frame fire when starting from the top, not when joining midway.
  lastFrame_ = time_ <= 0 ? -1 : AbsoluteFrame(time_, clip->fps);
}

// Picks the clip for the current direction. States without directions use their first clip and
// leave the facing as it was.
void Animator::UpdateFacing() {
  const auto* st = CurrentState();
  if (!st) return;
  if (!st->directional) {
    clip_ = 0;
    return;
  }
  // An axis without a parameter counts as 0.
  float x = st->facingXIndex >= 0 ? values_[static_cast<size_t>(st->facingXIndex)] : 0.0f;
  float y = st->facingYIndex >= 0 ? values_[static_cast<size_t>(st->facingYIndex)] : 0.0f;
  facing_ = Facing::FromMove(x, y, st->fourDirectional, facing_);
  int next = st->clipForFacing[static_cast<size_t>(facing_)];
  if (next != clip_) {
    clip_ = next;
    // Same timeline, other pictures: do not replay the events already passed.
    lastFrame_ = time_ <= 0 ? -1 : AbsoluteFrame(time_, st->clips[static_cast<size_t>(clip_)].fps);
  }
}

void Animator::Advance(float seconds) {
  if (!controller_ || state_ < 0) return;
  const auto& st = controller_->states[static_cast<size_t>(state_)];
  double step = static_cast<double>(seconds) * speed * st.speed;
  // One bad step must not turn the time into NaN or infinity for good.
  if (!std::isfinite(step)) step = 0;
  // Playing backwards stops at 0. The last frame is not moved back, so events fire again only once
  // the time has passed it.
  time_ = std::max(0.0, time_ + step);
  UpdateFacing();
  const AnimationClip& clip = st.clips[static_cast<size_t>(clip_)];
  if (!clip.frames.empty()) {
    long long now = AbsoluteFrame(time_, clip.fps);
    // A step can cross several frames: with the last frame 3 and 0.5 s at 12 fps, now is 6 and the
    // events of 4, 5 and 6 fire.
    if (now > lastFrame_) {
      long long from = lastFrame_ + 1;
      // Set before the handlers run: one that calls Play sets its own last frame, which must not
      // be overwritten afterwards.
      lastFrame_ = now;
      if (!clip.events.empty()) {
        std::weak_ptr<int> alive = life();
        uint64_t entry = entries_;
        FireEvents(clip, from, now);
        // After a handler has destroyed the animator or entered a state, the local references no
        // longer describe the present state, so no transition is tried.
        if (alive.expired() || entry != entries_ || !controller_) return;
      }
    }
  }
  TryTransition();
}

// Both ends of the range count, in frames that do not wrap. The clip must not be empty, as its
// length is the divisor below.
void Animator::FireEvents(const AnimationClip& clip, long long fromFrame, long long toFrame) {
  const auto count = static_cast<long long>(clip.frames.size());
  if (clip.loop) {
    // With four frames, a step over 3 to 10 is cut to 7 to 10, which are frames 3, 0, 1 and 2.
    if (toFrame - fromFrame + 1 > count) fromFrame = toFrame - count + 1;  // a long step plays each event once
  } else {
    // A clip that does not loop has nothing past its last frame; if the range starts beyond it,
    // the loop does not run.
    toFrame = std::min(toFrame, count - 1);
  }
  std::weak_ptr<int> alive = life();
  uint64_t entry = entries_;
  const AnimatorController* owner = controller_;
  for (long long k = fromFrame; k <= toFrame; ++k) {
    int frame = static_cast<int>(clip.loop ? k % count : k);
    for (const auto& ev : clip.events) {
      if (ev.frame != frame) continue;
      // Looked up anew for each event, since an earlier handler may have added or removed others.
      auto it = handlers_.find(ev.function);
      if (it == handlers_.end() || it->second.Empty()) {
        if (reported_.insert("e:" + ev.function).second)
          Log::Warning("Animator on '{}': animation event '{}' has no handler.",
                       gameObject() ? gameObject()->name() : "?", ev.function);
        continue;
      }
      it->second.Raise(ev);
      // A handler may have destroyed us, changed state or swapped the controller.
      if (alive.expired() || entry != entries_ || owner != controller_) return;
    }
  }
}

// All conditions must hold, so a transition without conditions depends on its exit time alone.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
  using M = AnimatorController::ConditionMode;
  for (const auto& c : t.conditions) {
    float v = values_[static_cast<size_t>(c.parameterIndex)];
    bool ok = false;
    switch (c.mode) {
      case M::If: ok = v != 0.0f; break;
      case M::IfNot: ok = v == 0.0f; break;
      case M::Greater: ok = v > c.threshold; break;
      case M::Less: ok = v < c.threshold; break;
      case M::Equals: ok = v == c.threshold; break;
      case M::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// The first transition that fits wins, so the order given by TransitionsFrom is the priority.
bool Animator::TryTransition() {
  for (int index : controller_->TransitionsFrom(state_)) {
    const auto& t = controller_->transitions[static_cast<size_t>(index)];
    // A negative source means from any state. Without this test such a transition could restart
    // its own target on each update while its conditions hold.
    if (t.fromIndex < 0 && t.toIndex == state_ && !t.canTransitionToSelf) continue;
    if (t.hasExitTime && NormalizedTime() < t.exitTime) continue;
    if (!ConditionsHold(t)) continue;
    // Triggers are used up only once the whole transition is accepted; one that fails on another
    // condition leaves them set for later.
    for (const auto& c : t.conditions)
      if (controller_->parameters[static_cast<size_t>(c.parameterIndex)].type == AnimatorController::ParameterType::Trigger)
        values_[static_cast<size_t>(c.parameterIndex)] = 0.0f;
    Enter(t.toIndex, t.offset);
    return true;
  }
  return false;
}

}  // namespace engine
