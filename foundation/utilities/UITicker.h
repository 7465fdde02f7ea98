#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace Dunmarrow::UI {

// Calls subscribed callbacks at fixed intervals of real time (unscaled; runs while game time
// is paused). Created on first use as the persistent object "UITicker".
//
// A subscription is identified by (owner, key): C++ callbacks cannot be compared, so the
// subscriber names itself (usually `this`) and the callback ("distance", "stats", ...).
// Subscribing the same (owner, key) again only changes the interval (and callback) and
// reschedules it one interval from now. The first call comes one interval after subscribing;
// each call schedules the next one interval after it ran; a callback that throws is ignored.
//
//   if (auto* t = UITicker::Instance()) t->Subscribe(this, "distance", [this] { Refresh(); }, 0.2f);
//   if (auto* t = UITicker::Instance()) t->Unsubscribe(this, "distance");
class UITicker : public engine::Component {
 public:
  using Callback = std::function<void()>;
  struct Subscription {
    const void* owner = nullptr;
    std::string key;
    std::shared_ptr<const Callback> callback;  // shared so a running callback survives a re-subscribe
    float interval = 0;
    float nextTime = 0;  // unscaled clock value at or after which it is due
  };

  // The ticker, created when missing; nullptr once the application has begun to quit.
  static UITicker* Instance();
  static bool HasInstance();
  // Forgets the quitting state (start-up hook, and tests that quit a world).
  static void ResetStatics();
  static void RegisterStartupHooks();

  // Ignored without a callback or with an interval of 0 or less.
  void Subscribe(const void* owner, const std::string& key, Callback callback, float interval);
  void Unsubscribe(const void* owner, const std::string& key);
  // Every subscription of the owner.
  void UnsubscribeOwner(const void* owner);
  size_t SubscriptionCount() const { return subscriptions_.size(); }
  const Subscription* Find(const void* owner, const std::string& key) const;

  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  std::vector<std::shared_ptr<Subscription>> subscriptions_;

  inline static UITicker* instance_ = nullptr;
  inline static std::weak_ptr<int> instanceLife_;
  inline static bool isQuitting_ = false;
};

}  // namespace Dunmarrow::UI
