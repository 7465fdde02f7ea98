/*
 * Lends out game objects through pools made on first use, one per prefab id or name. Get and
 * GetNamed take an instance from the pool, whose hooks activate it and keep the counters, and then
 * stamp its marker; Release follows that marker back to the pool. An object whose pool is gone, or
 * that is released while pooling is not allowed, is destroyed instead. The startup hooks clear the
 * static state before the quit listener is added.
 */
#include "foundation/utilities/pooling/PoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "foundation/utilities/pooling/IEnabledOnPoolGet.h"
#include "foundation/utilities/pooling/PooledObject.h"

namespace Harrowick::Utilities::Pooling {

namespace {

constexpr int kPoolRootHideFlags = 53;

// Touches disabled components that implement IEnabledOnPoolGet; other disabled components stay as
// the last use left them.
void EnableTaskComponents(engine::GameObject* obj, bool childrenToo) {
  std::vector<engine::Component*> comps;
  if (childrenToo) {
    obj->GetComponentsInChildren<engine::Component>(comps, true);
  } else {
    comps = obj->GetComponents<engine::Component>();
  }
  for (auto* c : comps)
    if (!c->enabled() && dynamic_cast<IEnabledOnPoolGet*>(c)) c->setEnabled(true);
}

// Stops at zero, so a hook that runs with the counter already at 0 cannot make it negative.
void DecrementIfPositive(int& v) {
  if (v > 0) --v;
}

// Ensures the marker and points it at the pool; counts a hand-out.
void MarkHandedOut(engine::GameObject* obj, const std::shared_ptr<ObjectPool>& pool) {
  auto* marker = obj->GetOrAddComponent<PooledObject>();
  marker->pool = pool;
  marker->inPool = false;
  // A marker added just above starts at 0 and leaves with 1. Timers begun in an earlier use hold a
  // smaller number and fail the comparison in PoolAutoReturn.
  ++marker->serial;
}

}  // namespace

bool PoolManager::PoolingAllowed() { return !isQuitting_ && engine::Runtime::Current().isPlaying(); }

std::shared_ptr<PoolManager::PoolInfo> PoolManager::MakePool(const std::string& key,
                                                             std::function<engine::GameObject*()> create,
                                                             bool childrenToo) {
  auto info = std::make_shared<PoolInfo>();
  info->key = key;
  // The record owns the pool and the pool owns these hooks, so a shared pointer captured here
  // would form a cycle that is never freed. Once the record is gone the hooks still treat the
  // object and just skip the counting.
  std::weak_ptr<PoolInfo> weak = info;
  ObjectPool::Actions a;
  a.create = [weak, create = std::move(create)]() -> engine::GameObject* {
    engine::GameObject* obj = create ? create() : nullptr;
    // Counted only when something was built, so a template that yields null leaves the total
    // alone.
    if (auto i = weak.lock(); i && obj) ++i->total;
    return obj;
  };
  a.onGet = [weak, childrenToo](engine::GameObject* obj) {
    obj->SetActive(true);
    if (auto i = weak.lock()) {
      ++i->active;
      DecrementIfPositive(i->inactive);
    }
    if (auto* marker = obj->GetComponent<PooledObject>()) marker->inPool = false;
    EnableTaskComponents(obj, childrenToo);
  };
  a.onRelease = [weak](engine::GameObject* obj) {
    CleanupPlayables(obj);
    // CreatePool and ReturnDeathEffectToPool release straight into the pool without asking
    // PoolingAllowed, so the root can be null here; the object then keeps its parent.
    if (engine::GameObject* root = PoolRoot()) obj->SetParent(root, false);
    obj->SetActive(false);
    if (auto i = weak.lock()) {
      ++i->inactive;
      DecrementIfPositive(i->active);
      // The release that brings the count to 100 warns, and so does each later one that leaves it
      // there or higher.
      if (i->inactive >= InactiveWarningThreshold)
        engine::Log::Warning("Pool '{}' has {} inactive instances.", i->key, i->inactive);
    }
    // Set in the hook as well as in Release, because direct releases into the pool bypass that
    // method.
    if (auto* marker = obj->GetComponent<PooledObject>()) marker->inPool = true;
  };
  a.onDestroy = [weak](engine::GameObject* obj) {
    CleanupPlayables(obj);
    engine::Destroy(obj);
    if (auto i = weak.lock()) {
      DecrementIfPositive(i->total);
      DecrementIfPositive(i->inactive);
    }
  };
  // A full pool destroys the released instance: it was active and never becomes inactive.
  a.onDiscard = [weak](engine::GameObject* obj) {
    CleanupPlayables(obj);
    engine::Destroy(obj);
    if (auto i = weak.lock()) {
      DecrementIfPositive(i->total);
      DecrementIfPositive(i->active);
    }
  };
  // Receives no object, so it corrects the counters alone and treats the lost instance as one that
  // was waiting.
  a.onLost = [weak] {
    if (auto i = weak.lock()) {
      DecrementIfPositive(i->total);
      DecrementIfPositive(i->inactive);
    }
  };
  info->pool = std::make_shared<ObjectPool>(std::move(a), true, ObjectPool::kDefaultCapacity, ObjectPool::kMaxSize);
  return info;
}

PoolManager::PoolInfo& PoolManager::GetOrCreatePrefabPool(const engine::Prefab& prefab) {
  auto& slot = poolsByPrefabId_[prefab.id];
  if (!slot) {
    // The create function outlives this call, so it needs its own copy and not the caller's
    // reference.
    engine::Prefab copy = prefab;
    slot = MakePool(prefab.name, [copy] { return engine::Instantiate(copy); }, true);
  }
  return *slot;
}

PoolManager::PoolInfo& PoolManager::GetOrCreateNamedPool(const std::string& name) {
  auto& slot = poolsByName_[name];
  if (!slot) slot = MakePool(name, [name] { return engine::GameObject::Create(name); }, false);
  return *slot;
}

const PoolManager::PoolInfo* PoolManager::FindPrefabPool(int prefabId) {
  auto it = poolsByPrefabId_.find(prefabId);
  return it == poolsByPrefabId_.end() ? nullptr : it->second.get();
}

const PoolManager::PoolInfo* PoolManager::FindNamedPool(const std::string& name) {
  auto it = poolsByName_.find(name);
  return it == poolsByName_.end() ? nullptr : it->second.get();
}

engine::GameObject* PoolManager::Get(const engine::Prefab& prefab) {
  PoolInfo& info = GetOrCreatePrefabPool(prefab);
  // Holding a shared pointer keeps the pool alive through Get and MarkHandedOut, even if the maps
  // are cleared meanwhile.
  auto pool = info.pool;
  engine::GameObject* obj = pool->Get();
  if (!obj) return nullptr;
  MarkHandedOut(obj, pool);
  return obj;
}

engine::GameObject* PoolManager::GetNamed(const std::string& name) {
  PoolInfo& info = GetOrCreateNamedPool(name);
  auto pool = info.pool;
  engine::GameObject* obj = pool->Get();
  if (!obj) return nullptr;
  // An earlier user may have renamed the instance.
  obj->setName(name);
  MarkHandedOut(obj, pool);
  return obj;
}

void PoolManager::Release(engine::GameObject* obj) {
  if (!obj) return;
  if (PoolingAllowed()) {
    if (auto* marker = obj->GetComponent<PooledObject>()) {
      // Fails once the pool has been dropped, for instance by ResetStatics; the object is then
      // destroyed below.
      if (auto pool = marker->pool.lock()) {
        if (marker->inPool) return;
        // Already on its way out (destroyed this frame): pooling it would hand out a dead object.
        if (obj->isDestroying()) return;
        pool->Release(obj);
        // A full pool destroys the instance during Release, so the flag is set only on one that
        // survived.
        if (!obj->isDestroying()) marker->inPool = true;
        return;
      }
    }
  }
  engine::Destroy(obj);
}

void PoolManager::CreatePool(const engine::Prefab& prefab, int initialSize) {
  PoolInfo& info = GetOrCreatePrefabPool(prefab);
  auto pool = info.pool;
  // On a new pool, an initialSize of 3 ends with total 1, inactive 1 and serial 3. A template that
  // builds nothing ends the loop at once.
  for (int i = 0; i < initialSize; ++i) {
    engine::GameObject* obj = pool->Get();
    if (!obj) return;
    MarkHandedOut(obj, pool);
    pool->Release(obj);
  }
}

engine::GameObject* PoolManager::PoolRoot() {
  if (!PoolingAllowed()) return nullptr;
  if (engine::GameObject* root = poolRoot_.get(); root && !root->isDestroying()) return root;
  engine::GameObject* found = nullptr;
  // With no usable cached root, one already in the world is adopted by name before another is
  // created.
  for (auto* r : engine::Runtime::Current().roots())
    if (r->name() == "PooledObjectsRoot" && !r->isDestroying()) {
      found = r;
      break;
    }
  if (!found) found = engine::GameObject::Create("PooledObjectsRoot");
  engine::Runtime::Current().DontDestroyOnLoad(found);
  found->hideFlags = kPoolRootHideFlags;
  poolRoot_ = found;
  return found;
}

void PoolManager::CleanupPlayables(engine::GameObject*) {}

void PoolManager::ResetStatics() {
  poolRoot_.reset();
  isQuitting_ = false;
  poolsByPrefabId_.clear();
  poolsByName_.clear();
}

void PoolManager::Initialize() { engine::Runtime::Current().quittingEvent.Subscribe([] { OnQuitting(); }); }

void PoolManager::RegisterStartupHooks() {
  engine::StartupHooks::Add(engine::StartupPhase::SubsystemRegistration, [] { ResetStatics(); });
  engine::StartupHooks::Add(engine::StartupPhase::BeforeSceneLoad, [] { Initialize(); });
}

void PoolManager::OnQuitting() {
  // Set before the pools are emptied, so that a Release called from a destroy hook destroys its
  // object and does not refill a pool being cleared.
  isQuitting_ = true;
  for (auto& [id, info] : poolsByPrefabId_) {
    auto keep = info;  // a destroy hook must not free the pool under us
    keep->pool->Clear();
  }
  for (auto& [name, info] : poolsByName_) {
    auto keep = info;
    keep->pool->Clear();
  }
}

}  // namespace Harrowick::Utilities::Pooling
