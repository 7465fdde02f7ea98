#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "foundation/utilities/pooling/ObjectPool.h"

namespace Harrowick::Utilities::Pooling {

// One pool per object template (keyed by Prefab::id) and one per name. Inactive instances
// wait under the hidden persistent object "PooledObjectsRoot". While the application quits,
// Release destroys instead of pooling and the inactive instances are destroyed.
// Main thread only.
class PoolManager {
 public:
  static constexpr int InactiveWarningThreshold = 100;

  struct PoolInfo {
    std::shared_ptr<ObjectPool> pool;
    int total = 0;     // created and not destroyed
    int active = 0;    // handed out
    int inactive = 0;  // waiting in the pool
    std::string key;   // the template's or the pool's name
  };

  // An active instance of the template (nullptr when the template builds nothing).
  static engine::GameObject* Get(const engine::Prefab& prefab);
  // An active empty object named `name` from the pool of that name.
  static engine::GameObject* GetNamed(const std::string& name);
  // Back to its pool; an object that did not come from a pool (or any object while
  // quitting) is destroyed. A second release of a pooled instance does nothing.
  static void Release(engine::GameObject* obj);
  // Creates the template's pool and warms it (reusing one instance, so at most one is made).
  static void CreatePool(const engine::Prefab& prefab, int initialSize = 0);
  // The pool root, created on demand; nullptr while not playing or quitting.
  static engine::GameObject* PoolRoot();
  // Stops animation timelines under the object. We have no timelines, so this is a no-op
  // kept where the pools call it.
  static void CleanupPlayables(engine::GameObject* o);

  static PoolInfo& GetOrCreatePrefabPool(const engine::Prefab& prefab);
  static PoolInfo& GetOrCreateNamedPool(const std::string& name);
  // The pool's record, or nullptr when it does not exist yet.
  static const PoolInfo* FindPrefabPool(int prefabId);
  static const PoolInfo* FindNamedPool(const std::string& name);

  // Start-up hooks. ResetStatics forgets every pool (earliest hook); Initialize listens for
  // the application quitting (before the first scene). RegisterStartupHooks adds both.
  static void ResetStatics();
  static void Initialize();
  static void RegisterStartupHooks();

  static bool isQuitting() { return isQuitting_; }

 private:
  static void OnQuitting();
  static bool PoolingAllowed();
  static std::shared_ptr<PoolInfo> MakePool(const std::string& key, std::function<engine::GameObject*()> create,
                                            bool childrenToo);

  inline static engine::Ref<engine::GameObject> poolRoot_;
  inline static bool isQuitting_ = false;
  inline static std::map<int, std::shared_ptr<PoolInfo>> poolsByPrefabId_;
  inline static std::map<std::string, std::shared_ptr<PoolInfo>> poolsByName_;
};

}  // namespace Harrowick::Utilities::Pooling
