#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A subscription handle; 0 means "none".
using EventToken = uint64_t;

// Multicast event. Handlers run in subscription order; a raise works on a snapshot,
// so handlers may subscribe or unsubscribe (themselves or others) while it runs.
// A handler removed during a raise is not called afterwards in that raise.
template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventToken Subscribe(Handler fn, const void* owner = nullptr) {
    auto e = std::make_shared<Entry>();
    e->fn = std::move(fn);
    e->owner = owner;
    e->token = ++nextToken_;
    entries_.push_back(e);
    return e->token;
  }
  void Unsubscribe(EventToken token) {
    if (token == 0) return;
    Remove([&](const Entry& e) { return e.token == token; });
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
      if (e->alive && e->fn) e->fn(args...);
    }
  }
  void operator()(Args... args) const { Raise(args...); }
  // Like Raise, but the raise uses the list as it was when it began: a handler unsubscribed by
  // an earlier handler still runs this once (a hub whose subscribers guard their own lifetime).
  void RaiseAsBegun(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (e->fn) e->fn(args...);
    }
  }

 private:
  struct Entry {
    Handler fn;
    const void* owner = nullptr;
    EventToken token = 0;
    bool alive = true;
  };
  template <typename Pred>
  void Remove(Pred pred) {
    for (auto& e : entries_)
      if (pred(*e)) e->alive = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->alive; }),
                   entries_.end());
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  inline static EventToken nextToken_ = 0;
};

// Unsubscribes on destruction; for components that listen while alive.
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  template <typename E>
  ScopedSubscription(E& ev, EventToken t) : undo_([&ev, t] { ev.Unsubscribe(t); }) {}
  ScopedSubscription(ScopedSubscription&& o) noexcept : undo_(std::move(o.undo_)) { o.undo_ = nullptr; }
  ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
    Reset();
    undo_ = std::move(o.undo_);
    o.undo_ = nullptr;
    return *this;
  }
  ~ScopedSubscription() { Reset(); }
  void Reset() {
    if (undo_) undo_();
    undo_ = nullptr;
  }

 private:
  std::function<void()> undo_;
};

}  // namespace engine
