#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Harrowick::Utilities::Pooling {

// A pool of scene objects: reuses an inactive instance when it has one, else creates one.
// It keeps at most maxSize inactive instances; a release beyond that destroys the instance
// (through onDiscard) without ever counting it as pooled. Instances are held by weak handle,
// so one destroyed behind the pool's back is dropped instead of handed out again.
class ObjectPool {
 public:
  struct Actions {
    std::function<engine::GameObject*()> create;
    std::function<void(engine::GameObject*)> onGet;
    std::function<void(engine::GameObject*)> onRelease;
    // An inactive instance leaves the pool for good (Clear).
    std::function<void(engine::GameObject*)> onDestroy;
    // A released instance is destroyed because the pool is full.
    std::function<void(engine::GameObject*)> onDiscard;
    // An inactive instance was found destroyed by someone else.
    std::function<void()> onLost;
  };

  static constexpr int kDefaultCapacity = 10;
  static constexpr int kMaxSize = 10000;

  explicit ObjectPool(Actions actions, bool collectionCheck = true, int defaultCapacity = kDefaultCapacity,
                      int maxSize = kMaxSize);
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // An instance for use, or nullptr when the template builds nothing.
  engine::GameObject* Get();
  // Back into the pool; a second release of an instance already inside is refused with an error.
  void Release(engine::GameObject* obj);
  // Destroys every inactive instance.
  void Clear();

  int CountInactive() const { return static_cast<int>(inactive_.size()); }
  int maxSize() const { return maxSize_; }

 private:
  bool Contains(const engine::GameObject* obj) const;

  Actions actions_;
  bool collectionCheck_;
  int maxSize_;
  std::vector<engine::Ref<engine::GameObject>> inactive_;
};

}  // namespace Harrowick::Utilities::Pooling
