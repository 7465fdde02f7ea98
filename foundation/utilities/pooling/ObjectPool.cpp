/*
 * Hands out and takes back scene objects through the callbacks in Actions, which do the actual
 * creating and destroying. Get pops the newest inactive entry, passes over dead ones and falls
 * back to create. Release stores the object unless it is a duplicate or the pool is full.
 */
#include "foundation/utilities/pooling/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Harrowick::Utilities::Pooling {

ObjectPool::ObjectPool(Actions actions, bool collectionCheck, int defaultCapacity, int maxSize)
    : actions_(std::move(actions)), collectionCheck_(collectionCheck), maxSize_(std::max(1, maxSize)) {
  inactive_.reserve(static_cast<size_t>(std::max(0, defaultCapacity)));
}

engine::GameObject* ObjectPool::Get() {
  engine::GameObject* obj = nullptr;
  while (!inactive_.empty() && !obj) {
    engine::GameObject* candidate = inactive_.back().get();
    inactive_.pop_back();
    if (candidate && !candidate->isDestroying()) {
      obj = candidate;
    } else if (actions_.onLost) {
      actions_.onLost();
    }
  }
  if (!obj && actions_.create) obj = actions_.create();
  if (!obj) return nullptr;
  if (actions_.onGet) actions_.onGet(obj);
  return obj;
}

void ObjectPool::Release(engine::GameObject* obj) {
  if (!obj) return;
  // Comes before the size test, so a repeated release into a full pool does not discard an object
  // whose handle is still inside. The check scans the whole inactive list.
  if (collectionCheck_ && Contains(obj)) {
    engine::Log::Error("Trying to release an object that has already been released to the pool: '{}'.", obj->name());
    return;
  }
  if (CountInactive() >= maxSize_) {
    if (actions_.onDiscard) actions_.onDiscard(obj);
    return;
  }
  if (actions_.onRelease) actions_.onRelease(obj);
  inactive_.emplace_back(obj);
}

void ObjectPool::Clear() {
  // Moved out first, so a callback that reenters the pool cannot change the list being walked.
  auto doomed = std::move(inactive_);
  inactive_.clear();
  for (auto& ref : doomed) {
    if (engine::GameObject* obj = ref.get()) {
      if (actions_.onDestroy) actions_.onDestroy(obj);
    } else if (actions_.onLost) {
      actions_.onLost();
    }
  }
}

bool ObjectPool::Contains(const engine::GameObject* obj) const {
  return std::any_of(inactive_.begin(), inactive_.end(), [&](const auto& r) { return r.get() == obj; });
}

}  // namespace Harrowick::Utilities::Pooling
