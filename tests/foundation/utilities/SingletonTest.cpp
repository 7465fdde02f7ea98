/*
 * Tests component singletons, where the first instance of a type registers itself and a later one
 * removes its own game object. Each type keeps a separate instance, which is cleared when its
 * object is destroyed or the world is reset. Surviving a scene load has to be asked for per
 * object.
 */
#include <gtest/gtest.h>

#include "foundation/utilities/SerializedSingleton.h"
#include "foundation/utilities/Singleton.h"
#include "support/TestWorld.h"

using namespace engine;
using Dunmarrow::Utilities::SerializedSingleton;
using Dunmarrow::Utilities::Singleton;

namespace {

struct GameManagerLike : Singleton<GameManagerLike> {
  int ownWork = 0;
  // The base runs first because it decides which instance is registered. A duplicate's object is
  // only destroyed later, so the rest of Awake would still run on it; the check stops it before
  // its own work.
  void Awake() override {
    Singleton::Awake();
    if (Instance() != this) return;
    ++ownWork;
  }
};
struct ResourceManagerLike : Singleton<ResourceManagerLike> {};
struct SavedLike : SerializedSingleton<SavedLike> {};

class SingletonTest : public testing_support::TestWorld {};

TEST_F(SingletonTest, FirstStaysAndDuplicateRemovesItsObject) {
  auto* first = GameObject::Create("A")->AddComponent<GameManagerLike>();
  auto* dupObject = GameObject::Create("B");
  auto* second = dupObject->AddComponent<GameManagerLike>();
  EXPECT_EQ(GameManagerLike::Instance(), first);
  EXPECT_EQ(first->ownWork, 1);
  EXPECT_EQ(second->ownWork, 0);  // the duplicate skipped its own work
  Ref<GameObject> dup(dupObject);
  Frames(1);
  EXPECT_FALSE(dup);
  EXPECT_EQ(GameManagerLike::Instance(), first);  // the destroyed duplicate left it alone
}

TEST_F(SingletonTest, DestroyClearsAndANewOneRegisters) {
  auto* first = GameObject::Create("A")->AddComponent<GameManagerLike>();
  Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(GameManagerLike::Instance(), nullptr);
  auto* next = GameObject::Create("B")->AddComponent<GameManagerLike>();
  EXPECT_EQ(GameManagerLike::Instance(), next);
  EXPECT_EQ(next->ownWork, 1);
}

TEST_F(SingletonTest, TypesAreSeparateAndPersistenceIsOptIn) {
  auto* gm = GameObject::Create("GM")->AddComponent<GameManagerLike>();
  GameObject* rmObject = nullptr;
  {
    // Holds Awake back until the block closes, so Awake already sees makePersistent as true.
    // Without the batch it would run inside AddComponent, before the assignment.
    ActivationBatch batch;  // as a template sets its fields before waking
    rmObject = GameObject::Create("RM");
    rmObject->AddComponent<ResourceManagerLike>()->makePersistent = true;
  }
  auto* saved = GameObject::Create("S")->AddComponent<SavedLike>();
  EXPECT_EQ(GameManagerLike::Instance(), gm);
  EXPECT_EQ(ResourceManagerLike::Instance(), rmObject->GetComponent<ResourceManagerLike>());
  EXPECT_EQ(SavedLike::Instance(), saved);
  EXPECT_TRUE(rmObject->persistent());
  EXPECT_FALSE(gm->gameObject()->persistent());

  rt().RegisterScene("Empty", [] {});
  rt().LoadSceneNow("Empty");
  // The manager went with its scene and cleared its instance, while the persistent one was carried
  // over.
  EXPECT_EQ(GameManagerLike::Instance(), nullptr);
  EXPECT_NE(ResourceManagerLike::Instance(), nullptr);
}

TEST_F(SingletonTest, FreshWorldLeavesNoDanglingInstance) {
  GameObject::Create("A")->AddComponent<GameManagerLike>();
  Runtime::Reset();  // frees objects without destroy hooks
  EXPECT_EQ(GameManagerLike::Instance(), nullptr);
}

}  // namespace
