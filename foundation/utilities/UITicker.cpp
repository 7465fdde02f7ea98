/*
 * Runs timed callbacks from one persistent component driven by unscaled time. Instance creates it
 * on demand and keeps a weak life handle beside the raw pointer. Subscribe stores or updates one
 * entry per owner and key, and Update walks the list, calling those that are due. Quitting sets a
 * flag that blocks creation until ResetStatics clears it.
 */
#include "foundation/utilities/UITicker.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/StartupHooks.h"
#include "engine/core/Time.h"

namespace Dunmarrow::UI {

UITicker* UITicker::Instance() {
  if (HasInstance()) return instance_;
  if (isQuitting_ || engine::Runtime::Current().isQuitting()) return nullptr;
  auto* go = engine::GameObject::Create("UITicker");
  engine::Runtime::Current().DontDestroyOnLoad(go);
  auto* ticker = go->AddComponent<UITicker>();
  instance_ = ticker;
  instanceLife_ = ticker->life();
  return ticker;
}

// The life handle is tested first, so instance_ is not dereferenced once its object is gone.
bool UITicker::HasInstance() { return !instanceLife_.expired() && instance_ && !instance_->isDestroyed(); }

void UITicker::ResetStatics() { isQuitting_ = false; }

void UITicker::RegisterStartupHooks() {
  engine::StartupHooks::Add(engine::StartupPhase::SubsystemRegistration, [] { ResetStatics(); });
}

void UITicker::Subscribe(const void* owner, const std::string& key, Callback callback, float interval) {
  // The negated comparison also refuses a NaN interval, which would pass a plain "interval <= 0"
  // test.
  if (!callback || !(interval > 0)) return;
  float now = engine::Time::unscaledTime();
  for (auto& s : subscriptions_) {
    if (s->owner == owner && s->key == key) {
      s->callback = std::make_shared<const Callback>(std::move(callback));
      s->interval = interval;
      s->nextTime = now + interval;
      return;
    }
  }
  auto s = std::make_shared<Subscription>();
  s->owner = owner;
  s->key = key;
  s->callback = std::make_shared<const Callback>(std::move(callback));
  s->interval = interval;
  s->nextTime = now + interval;
  subscriptions_.push_back(std::move(s));
}

void UITicker::Unsubscribe(const void* owner, const std::string& key) {
  std::erase_if(subscriptions_, [&](const auto& s) { return s->owner == owner && s->key == key; });
}

void UITicker::UnsubscribeOwner(const void* owner) {
  std::erase_if(subscriptions_, [&](const auto& s) { return s->owner == owner; });
}

const UITicker::Subscription* UITicker::Find(const void* owner, const std::string& key) const {
  for (auto& s : subscriptions_)
    if (s->owner == owner && s->key == key) return s.get();
  return nullptr;
}

void UITicker::Update() {
  float now = engine::Time::unscaledTime();
  // The count is read again at every step: callbacks may subscribe or unsubscribe.
  for (size_t i = 0; i < subscriptions_.size(); ++i) {
    std::shared_ptr<Subscription> s = subscriptions_[i];  // kept alive while its callback runs
    if (now < s->nextTime) continue;
    if (s->callback) {
      std::shared_ptr<const Callback> cb = s->callback;  // a re-subscribe from inside may replace it
      try {
        (*cb)();
      } catch (...) {
        // A failing refresh must not stop the others.
      }
    }
    // Counts from this frame's time, not the old due time, so missed calls are not made up: with
    // interval 0.2, due at 10.2 but run at 10.5, the next is due at 10.7. The interval is read
    // after the call, so one changed from inside the callback already applies.
    s->nextTime = now + s->interval;
  }
}

void UITicker::OnApplicationQuit() { isQuitting_ = true; }

void UITicker::OnDestroy() {
  // Another ticker being destroyed must not clear the statics of the current one.
  if (instance_ == this) {
    instance_ = nullptr;
    instanceLife_.reset();
  }
}

}  // namespace Dunmarrow::UI
