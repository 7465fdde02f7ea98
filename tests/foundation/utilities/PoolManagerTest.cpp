/*
 * Exercises object pools that hand out instances, take them back inactive and reuse them. The
 * fixture resets the static pool state around each test and registers a prefab with a task on its
 * root and another on an inactive child. Most tests follow an object through Get and Release and
 * then read the pool's total, active and inactive counts. Others cover what ends an object's stay:
 * a full pool, outside destruction, a scene load, quitting, and timers that return it by
 * themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "foundation/utilities/pooling/IEnabledOnPoolGet.h"
#include "foundation/utilities/pooling/PoolAutoReturn.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "foundation/utilities/pooling/PooledObject.h"
#include "foundation/utilities/pooling/ReturnDeathEffectToPool.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace Harrowick::Utilities::Pooling;

namespace {

struct FakeTask : Component, IEnabledOnPoolGet {};
struct Plain : Component {};

class PoolManagerTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The pools are static and would carry over from the test before, so they are reset before
    // Initialize. The world is set up first because the prefab is registered with its runtime.
    PoolManager::ResetStatics();
    PoolManager::Initialize();
    prefab_ = &rt().RegisterPrefab("Tree", [] {
      auto* go = GameObject::Create("Tree");
      go->AddComponent<FakeTask>();
      auto* child = GameObject::Create("Hidden", go);
      child->AddComponent<FakeTask>();
      child->SetActive(false);
      return go;
    });
  }
  void TearDown() override {
    PoolManager::ResetStatics();
    TestWorld::TearDown();
  }
  // Dereferences the lookup result directly, so call it only after Get or CreatePool has made the
  // prefab's pool.
  const PoolManager::PoolInfo& Info() { return *PoolManager::FindPrefabPool(prefab_->id); }
  Prefab* prefab_ = nullptr;
};

TEST_F(PoolManagerTest, ReusesReleasedInstances) {
  GameObject* a = PoolManager::Get(*prefab_);
  GameObject* b = PoolManager::Get(*prefab_);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_FALSE(a->GetComponent<PooledObject>()->inPool);
  PoolManager::Release(a);
  PoolManager::Release(b);
  EXPECT_EQ(Info().inactive, 2);
  EXPECT_EQ(Info().active, 0);
  GameObject* c = PoolManager::Get(*prefab_);
  GameObject* d = PoolManager::Get(*prefab_);
  // Either order is accepted, so the test does not tie the pool to last in, first out.
  EXPECT_TRUE((c == a && d == b) || (c == b && d == a));
  // The total counts instances that exist, not calls to Get: four calls made two objects.
  EXPECT_EQ(Info().total, 2);
  EXPECT_EQ(Info().active, 2);
  EXPECT_EQ(Info().inactive, 0);
  EXPECT_EQ(Info().key, "Tree");
}

TEST_F(PoolManagerTest, DoubleReleaseChangesNothing) {
  GameObject* a = PoolManager::Get(*prefab_);
  LogCapture log;
  PoolManager::Release(a);
  PoolManager::Release(a);
  EXPECT_EQ(Info().inactive, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(PoolManager::Get(*prefab_), a);
  // Had the second release stored the object again, this Get would give one object to two users.
  EXPECT_NE(PoolManager::Get(*prefab_), a);
}

TEST_F(PoolManagerTest, CreatePoolWarmsWithOneInstance) {
  PoolManager::CreatePool(*prefab_, 5);
  // The 5 passed above does not decide how many instances are made up front; one is created and
  // waits inactive.
  EXPECT_EQ(Info().total, 1);
  EXPECT_EQ(Info().inactive, 1);
  EXPECT_EQ(Info().active, 0);
  PoolManager::CreatePool(*prefab_);  // existing pool, nothing more
  EXPECT_EQ(Info().total, 1);
}

TEST_F(PoolManagerTest, ReleasedInstanceWaitsUnderTheRootAndTasksComeBackOn) {
  GameObject* a = PoolManager::Get(*prefab_);
  a->GetComponent<FakeTask>()->setEnabled(false);
  a->GetChild(0)->GetComponent<FakeTask>()->setEnabled(false);
  a->AddComponent<Plain>()->setEnabled(false);
  PoolManager::Release(a);
  EXPECT_FALSE(a->activeSelf());
  ASSERT_NE(a->parent(), nullptr);
  EXPECT_EQ(a->parent()->name(), "PooledObjectsRoot");
  EXPECT_TRUE(a->parent()->persistent());
  EXPECT_EQ(a->parent()->hideFlags, 53);
  EXPECT_TRUE(a->GetComponent<PooledObject>()->inPool);

  ASSERT_EQ(PoolManager::Get(*prefab_), a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(a->GetComponent<FakeTask>()->enabled());
  EXPECT_TRUE(a->GetChild(0)->GetComponent<FakeTask>()->enabled());  // inactive child too
  EXPECT_FALSE(a->GetComponent<Plain>()->enabled());                 // not a task
}

TEST_F(PoolManagerTest, NamedPoolsReuseByName) {
  GameObject* a = PoolManager::GetNamed("WanderPoint");
  GameObject* b = PoolManager::GetNamed("WanderPoint");
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name(), "WanderPoint");
  EXPECT_EQ(b->name(), "WanderPoint");
  a->setName("renamed");
  PoolManager::Release(a);
  GameObject* c = PoolManager::GetNamed("WanderPoint");
  // Getting the same object back shows that its pool was found without relying on the current
  // name, and the next check shows that Get restores the name.
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->name(), "WanderPoint");
  EXPECT_EQ(PoolManager::FindNamedPool("WanderPoint")->total, 2);
}

TEST_F(PoolManagerTest, ObjectsFromNowhereAndReleasesWhileQuittingAreDestroyed) {
  Ref<GameObject> loose(GameObject::Create("Loose"));
  PoolManager::Release(loose.get());
  // Destruction takes effect with the frame, and the Ref then tests false. A raw pointer could not
  // tell.
  Frames(1);
  EXPECT_FALSE(loose);

  Ref<GameObject> pooled(PoolManager::Get(*prefab_));
  Ref<GameObject> waiting(PoolManager::Get(*prefab_));
  PoolManager::Release(waiting.get());
  // Releases an object that is still in use from within the quit notification. It must be
  // destroyed instead of going back under a root that is being torn down.
  rt().quittingEvent.Subscribe([&] { PoolManager::Release(pooled.get()); });
  rt().Quit();
  EXPECT_TRUE(PoolManager::isQuitting());
  EXPECT_FALSE(pooled);
  EXPECT_FALSE(waiting);
  EXPECT_EQ(PoolManager::PoolRoot(), nullptr);
}

TEST_F(PoolManagerTest, WarnsFromTheHundredthInactiveInstance) {
  std::vector<GameObject*> objs;
  // All 101 are taken before the first release; otherwise Get would reuse a waiting object and the
  // inactive count could never reach 100.
  for (int i = 0; i < 101; ++i) objs.push_back(PoolManager::Get(*prefab_));
  LogCapture log;
  for (int i = 0; i < 99; ++i) PoolManager::Release(objs[static_cast<size_t>(i)]);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  PoolManager::Release(objs[99]);
  EXPECT_TRUE(log.Contains("Pool 'Tree' has 100 inactive instances.", LogLevel::Warning));
  PoolManager::Release(objs[100]);
  EXPECT_TRUE(log.Contains("Pool 'Tree' has 101 inactive instances.", LogLevel::Warning));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(PoolManagerTest, FullPoolDestroysWithoutCountingItInactive) {
  // A small pool shows the limit; the managed pools use the same class with 10000.
  int created = 0, released = 0, discarded = 0;
  // The actions capture the counters by reference, so the counters are declared before the pool
  // and outlive it.
  ObjectPool::Actions a;
  a.create = [&] { ++created; return GameObject::Create("Spark"); };
  a.onRelease = [&](GameObject* o) { ++released; o->SetActive(false); };
  a.onDiscard = [&](GameObject* o) { ++discarded; Destroy(o); };
  ObjectPool pool(a, true, 10, 2);
  GameObject* x = pool.Get();
  GameObject* y = pool.Get();
  Ref<GameObject> z(pool.Get());
  pool.Release(x);
  pool.Release(y);
  // x and y already fill the two places, so z goes to onDiscard and never to onRelease: released
  // stays 2 and discarded becomes 1.
  pool.Release(z.get());
  EXPECT_EQ(pool.CountInactive(), 2);
  EXPECT_EQ(released, 2);
  EXPECT_EQ(discarded, 1);
  Frames(1);
  EXPECT_FALSE(z);
}

TEST_F(PoolManagerTest, InstanceDestroyedBehindThePoolIsNeverHandedOut) {
  GameObject* a = PoolManager::Get(*prefab_);
  PoolManager::Release(a);
  // Destroys the waiting object without telling the pool, which finds out at a later Get. It then
  // drops the dead entry and creates a new object, so the total is 1 and not 2.
  Destroy(a);
  Frames(1);
  GameObject* b = PoolManager::Get(*prefab_);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(Info().total, 1);
  EXPECT_EQ(Info().inactive, 0);
  EXPECT_EQ(Info().active, 1);
}

TEST_F(PoolManagerTest, PoolsAndRootSurviveASceneLoad) {
  GameObject* a = PoolManager::Get(*prefab_);
  PoolManager::Release(a);
  Ref<GameObject> kept(a);
  rt().RegisterScene("Town", [] {});
  rt().LoadSceneNow("Town");
  EXPECT_TRUE(kept);
  // The waiting object sits under the persistent root, so the scene load does not take it along
  // and the pool can still hand it out.
  EXPECT_EQ(PoolManager::Get(*prefab_), a);
}

TEST_F(PoolManagerTest, AutoReturnAfterScaledDelay) {
  GameObject* a = PoolManager::Get(*prefab_);
  // A reused object keeps the components added earlier, so the timer is fetched if it exists and
  // added only if not.
  a->GetOrAddComponent<PoolAutoReturn>()->ReturnAfter(1.0f);
  Time::setTimeScale(0);
  Seconds(2);
  EXPECT_TRUE(a->activeSelf());  // paused game time delays it
  Time::setTimeScale(1);
  Seconds(1.1);
  EXPECT_TRUE(a->GetComponent<PooledObject>()->inPool);
}

TEST_F(PoolManagerTest, AutoReturnTimerOfAnEarlierUseDoesNotFire) {
  GameObject* a = PoolManager::Get(*prefab_);
  auto* back = a->GetOrAddComponent<PoolAutoReturn>();
  back->ReturnAfter(1.0f);
  Seconds(0.5);
  PoolManager::Release(a);  // given back early by someone else
  ASSERT_EQ(PoolManager::Get(*prefab_), a);
  // The first timer was due at 1.0 s and the clock now stands at 1.5 s. The object is still
  // active, so the early release cancelled that timer for the next use.
  Seconds(1.0);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(a->GetComponent<PooledObject>()->inPool);
  back->ReturnAfter(0.5f);  // the new use's own timer works
  Seconds(0.6);
  EXPECT_TRUE(a->GetComponent<PooledObject>()->inPool);
}

TEST_F(PoolManagerTest, DeathEffectReturnsToItsPool) {
  auto& info = PoolManager::GetOrCreateNamedPool("Effect");
  GameObject* fx = info.pool->Get();
  auto* ret = fx->AddComponent<ReturnDeathEffectToPool>();
  // The duration is set before ReturnToPool starts the wait. With 0.5 s the effect is still on at
  // 0.4 s and back in the pool at 0.6 s.
  ret->duration = 0.5f;
  ret->ReturnToPool(info.pool);
  Seconds(0.4);
  EXPECT_TRUE(fx->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(info.pool->CountInactive(), 1);
}

}  // namespace
