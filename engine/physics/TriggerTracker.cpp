/*
 * Rebuilds the set of overlapping trigger pairs from the grid on each update, compares it with the
 * set kept from the update before, and turns the differences into exit and enter calls. Both sets
 * are sorted by a key made from the two instance ids, which is what lets a linear merge find the
 * differences. Forget ends the pairs of one collider between updates and uses the same delivery
 * path. The Refs in a pair are tested again just before a handler is called.
 */
#include "engine/physics/TriggerTracker.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/physics/ColliderGrid.h"
#include "engine/physics/ITriggerHandler2D.h"

namespace engine {

// Orders the two colliders by id so that a pair has one key whichever side found it: ids 7 and 3
// give (3 << 32) | 7 either way round.
TriggerTracker::Pair TriggerTracker::MakePair(Collider2D* x, Collider2D* y) {
  if (y->GetInstanceID() < x->GetInstanceID()) std::swap(x, y);
  Pair p;
  p.key = (static_cast<uint64_t>(static_cast<uint32_t>(x->GetInstanceID())) << 32) |
          static_cast<uint32_t>(y->GetInstanceID());
  p.a = x;
  p.b = y;
  p.ra = Ref<Collider2D>(x);
  p.rb = Ref<Collider2D>(y);
  return p;
}

void TriggerTracker::Update(ColliderGrid& grid) {
  found_.clear();
  for (Collider2D* t : grid.live()) {
    if (!t->isTrigger) continue;
    ColliderShape shape = t->WorldShape();
    const GameObject* owner = t->gameObject();
    grid.ForEachCandidate(shape.Bounds(), [&](const ColliderGrid::Entry& e) {
      // Colliders of one object do not trigger each other.
      if (e.collider == t || e.collider->gameObject() == owner) return;
      // Two overlapping triggers find each other, so one pair can be pushed twice; the sort and
      // unique below keep one.
      if (shape.Overlaps(e.shape)) found_.push_back(MakePair(t, e.collider));
    });
  }
  auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
  std::sort(found_.begin(), found_.end(), byKey);
  found_.erase(std::unique(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
               found_.end());

  std::vector<Pair> entered, exited;
  // Both ranges must be sorted by key. With old keys {1, 2} and new keys {2, 3}, entered gets 3,
  // exited gets 1, and 2 is not reported.
  std::set_difference(found_.begin(), found_.end(), pairs_.begin(), pairs_.end(), std::back_inserter(entered), byKey);
  std::set_difference(pairs_.begin(), pairs_.end(), found_.begin(), found_.end(), std::back_inserter(exited), byKey);
  pairs_.swap(found_);
  // Hooks run last: they may switch colliders on or off, which edits pairs_.
  Deliver(exited, false, nullptr);
  Deliver(entered, true, nullptr);
}

void TriggerTracker::Forget(Collider2D* c, bool notify) {
  std::vector<Pair> ended;
  auto it = std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
    if (p.a != c && p.b != c) return false;
    if (notify) ended.push_back(p);
    return true;
  });
  // The pairs are gone from the list before a hook runs, since a hook may lead back here and edit
  // it.
  pairs_.erase(it, pairs_.end());
  if (notify) Deliver(ended, false, c);
}

void TriggerTracker::Deliver(const std::vector<Pair>& pairs, bool enter, const Collider2D* leaving) {
  for (const Pair& p : pairs) {
    // An object on its way out hears nothing more; the other side still hears the exit.
    bool aQuiet = p.a == leaving && p.a->gameObject() && p.a->gameObject()->isDestroying();
    bool bQuiet = p.b == leaving && p.b->gameObject() && p.b->gameObject()->isDestroying();
    if (!aQuiet) Notify(p.ra, p.rb, enter);
    if (!bQuiet) Notify(p.rb, p.ra, enter);
  }
}

void TriggerTracker::Notify(const Ref<Collider2D>& host, const Ref<Collider2D>& other, bool enter) {
  Collider2D* h = host.get();
  if (!h || !other || !h->gameObject()) return;
  // Handlers are gathered first because a hook may change the component list; each one is checked
  // again before its call.
  std::vector<std::pair<ITriggerHandler2D*, Ref<Component>>> handlers;
  for (auto& comp : h->gameObject()->components()) {
    if (comp->isDestroyed()) continue;
    if (auto* th = dynamic_cast<ITriggerHandler2D*>(comp.get())) handlers.emplace_back(th, Ref<Component>(comp.get()));
  }
  for (auto& [th, alive] : handlers) {
    Collider2D* o = other.get();
    if (!alive || !o) continue;
    if (enter) th->OnTriggerEnter2D(o);
    else th->OnTriggerExit2D(o);
  }
}

}  // namespace engine
