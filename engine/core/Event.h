#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A subscription handle; 0 means "none".
using EventToken = uint64_t;

// An owner whose lifetime an event can watch: scene objects and components.
template <typename T>
concept LifeTracked = requires(const T* o) {
  { o->life() } -> std::convertible_to<const std::shared_ptr<int>&>;
};

// Multicast event. Handlers run in subscription order; a raise works on a snapshot,
// so handlers may subscribe or unsubscribe (themselves or others) while it runs.
// A handler removed during a raise is not called afterwards in that raise.
// A handler whose owner is a scene object or component is never called once that owner is
// freed, even if it never unsubscribed (a world torn down without its hooks).
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Subscribe(Handler fn, const void* owner = nullptr) { return Add(std::move(fn), owner, nullptr); }
  template <LifeTracked Owner>
  EventToken Subscribe(Handler fn, const Owner* owner) {
    return Add(std::move(fn), owner, owner ? &owner->life() : nullptr);
  }
  void Unsubscribe(EventToken token) {
    if (token == 0) return;
    Remove([&](const Entry& e) { return e.token == token; });
  }
  // Unsubscribes for good: not even a raise already under way (RaiseAsBegun) calls it again.
  // For a subscription whose handler's captures are going away.
  void Revoke(EventToken token) {
    if (token == 0) return;
    for (auto& e : entries_)
      if (e->token == token) e->revoked = true;
    Unsubscribe(token);
  }
  // Removes every handler subscribed with this owner.
  void UnsubscribeOwner(const void* owner) {
    if (!owner) return;
    Remove([&](const Entry& e) { return e.owner == owner; });
  }
  void Clear() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }
  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  void Raise(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (e->alive && Callable(*e)) e->fn(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }
  // Like Raise, but the raise uses the list as it was when it began: a handler unsubscribed by
  // an earlier handler still runs this once. Not one whose owner an earlier handler freed, nor
  // one revoked meanwhile: those would run on what is gone.
  void RaiseAsBegun(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (Callable(*e)) e->fn(args...);
    }
  }

 private:
  struct Entry {
    Handler fn;
    const void* owner = nullptr;
    std::weak_ptr<int> ownerLife;
    bool ownerTracked = false;
    EventToken token = 0;
    bool alive = true;
    bool revoked = false;
  };
  static bool Callable(const Entry& e) {
    return e.fn && !e.revoked && !(e.ownerTracked && e.ownerLife.expired());
  }
  EventToken Add(Handler fn, const void* owner, const std::shared_ptr<int>* life) {
    // Handlers of freed owners that never unsubscribed are dropped now and then, so that a
    // long-lived event does not collect them.
    if (entries_.size() >= pruneAt_) {
      entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                    [](auto& e) { return e->ownerTracked && e->ownerLife.expired(); }),
                     entries_.end());
      pruneAt_ = std::max<size_t>(16, entries_.size() * 2);
    }
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->owner = owner;
    if (life && *life) {
      e->ownerLife = *life;
      e->ownerTracked = true;
    }
    e->token = ++nextToken_;
    entries_.push_back(e);
    return e->token;
  }
  template <typename Pred>
  void Remove(Pred pred) {
    for (auto& e : entries_)
      if (pred(*e)) e->alive = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->alive; }),
                   entries_.end());
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  size_t pruneAt_ = 16;
  inline static EventToken nextToken_ = 0;
};

// Unsubscribes on destruction; for components that listen while alive. Destroyed (or replaced),
// it revokes the handler, which then does not run even in a raise under way; Reset() is a plain
// unsubscribe.
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  template <typename E>
  ScopedSubscription(E& ev, EventToken t)
      : undo_([&ev, t](bool revoke) { revoke ? ev.Revoke(t) : ev.Unsubscribe(t); }) {}
  ScopedSubscription(ScopedSubscription&& o) noexcept : undo_(std::move(o.undo_)) { o.undo_ = nullptr; }
  ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
    Undo(true);
    undo_ = std::move(o.undo_);
    o.undo_ = nullptr;
    return *this;
  }
  ~ScopedSubscription() { Undo(true); }
  void Reset() { Undo(false); }

 private:
  void Undo(bool revoke) {
    if (undo_) undo_(revoke);
    undo_ = nullptr;
  }
  std::function<void(bool)> undo_;
};

}  // namespace engine
