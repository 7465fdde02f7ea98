/*
 * Runs single creatures in an almost empty world and reads their path agent's destination, speed
 * and facing to see what they decided. A creature gets its first target in a deferred step after
 * it is created, so tests set its fields first and then let frames pass. Animals wander around
 * their spawn point, flee from a hero or pause to eat, while Mildred follows the hero. The last
 * test leaves behaviour aside and builds every creature in the content to check its pictures.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "run/ambient/AmbientCreatures.h"
#include "engine/content/ContentDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/draw/Sprites.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/nav/PathAgent.h"
#include "engine/nav/PathDestinationSetter.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/hero/HeroStatSystem.h"
#include "tests/support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/AmbientCreatureData.h"
#include "run/ambient/AnimalDecorationController.h"
#include "run/ambient/MildredMovementController.h"
#include "run/ambient/MouseDecorationController.h"

using Dunmarrow::NPC::AmbientCreatureData;
using Dunmarrow::NPC::AnimalDecorationController;
using Dunmarrow::NPC::MildredMovementController;
using Dunmarrow::NPC::MouseDecorationController;
using engine::GameObject;
using engine::Vec2;

namespace {

// Creatures look up the hero when they are added, so tests that need one call MakeHero() before
// MakeAnimal().
class AmbientCreatures : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();
    engine::ContentDatabase::SetRoot({});
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
  void TearDown() override {
    Dunmarrow::Hero::HeroStatSystem::ResetForTests();
    TestWorld::TearDown();
  }

  template <typename T = AnimalDecorationController>
  T* MakeAnimal(Vec2 at, bool withAnimator = false) {
    // The batch covers only the object and the parts the controller relies on. The controller is
    // added after it closes, so its siblings and its position are ready, but it wakes before the
    // caller can set fields. Tests whose values are read at wake-up therefore switch the object
    // off and on again.
    GameObject* go;
    {
      engine::ActivationBatch batch;
      go = GameObject::Create("Animal");
      go->setPosition(at);
      go->AddComponent<engine::PathAgent>()->maxSpeed = 1;
      go->AddComponent<engine::SpriteRenderer>();
      // Loads the mouse's animations whatever T is, so a controller with other state names needs
      // its own set.
      if (withAnimator) go->AddComponent<engine::Animator>()->LoadController("Animations/Mouse");
    }
    return go->AddComponent<T>();
  }

  Dunmarrow::Hero::HeroController* MakeHero(Vec2 at) {
    engine::ActivationBatch batch;
    GameObject* go = GameObject::Create("Hero");
    go->setPosition(at);
    // The hero stays where a test puts him, which keeps the distances to him exact.
    go->AddComponent<engine::PathAgent>()->canMove = false;
    go->AddComponent<engine::PathDestinationSetter>();
    go->AddComponent<Dunmarrow::Hero::HeroHealth>();
    return go->AddComponent<Dunmarrow::Hero::HeroController>();
  }

  static engine::PathAgent* Agent(engine::Component* c) { return c->gameObject()->GetComponent<engine::PathAgent>(); }
};

TEST_F(AmbientCreatures, WanderTargetsStayAroundTheSpawnPointOnTheirInterval) {
  // A fixed seed makes the random targets and intervals the same on every run.
  engine::Random::InitState(77);
  auto* animal = MakeAnimal({10, 5});
  animal->wanderDistance = 1.5f;
  Frames(2);  // the deferred placement
  auto* agent = Agent(animal);
  ASSERT_TRUE(agent->hasDestination());
  float placedAt = engine::Time::time();
  EXPECT_LE(Vec2::Distance(agent->destination(), {10, 5}), 1.5f + 1e-4f);
  // The draw happened during the frames above, slightly before placedAt was read, hence the 0.05
  // of slack on the lower end. The interval itself runs from 1 to 3 seconds.
  EXPECT_GE(animal->nextWanderTime, placedAt - 0.05f + 1.0f);
  EXPECT_LE(animal->nextWanderTime, placedAt + 3.0f);

  // Several intervals later every target still lies within the radius of the spawn point.
  for (int i = 0; i < 6; ++i) {
    Vec2 before = agent->destination();
    float due = animal->nextWanderTime;
    // Waits for what is left of the interval plus a small margin: with 2.3 seconds to go it runs
    // 2.35, which is past this target but well short of the next.
    Seconds(due - engine::Time::time() + 0.05f);
    EXPECT_NE(agent->destination(), before);
    // Measured from the spawn point and not from where the animal stands now, so the targets
    // cannot drift away step by step.
    EXPECT_LE(Vec2::Distance(agent->destination(), {10, 5}), 1.5f + 1e-4f);
  }
}

TEST_F(AmbientCreatures, FullyBlockedSurroundingsKeepTheAnimalWhereItStands) {
  GameObject* wall = GameObject::Create("Rocks");
  wall->layer = engine::Layers::Blocking;
  wall->setPosition({0, 0});
  // The box reaches 3 units from the origin each way, so the animal at (0.4, 0.3) stands inside it
  // with at least 2.6 units of rock around it.
  wall->AddComponent<engine::BoxCollider2D>(Vec2{6, 6});
  auto* animal = MakeAnimal({0.4f, 0.3f});
  Frames(2);
  auto* agent = Agent(animal);
  EXPECT_EQ(agent->destination(), (Vec2{0.4f, 0.3f}));
  Seconds(0.5);
  EXPECT_NEAR(animal->gameObject()->position().x, 0.4f, 1e-4f);
}

TEST_F(AmbientCreatures, FleeingStartsInsideTheRadiusOnlyWhenEnabled) {
  auto* hero = MakeHero({0, 0});
  struct Case {
    bool flee;
    float heroDistance;
    bool expectFlee;
  };
  // The hero is at the origin, so an animal's x is its distance from him. The cases put the flee
  // radius between 1 and 2, and the first shows that closeness alone is not enough.
  for (Case k : {Case{false, 1.0f, false}, Case{true, 2.0f, false}, Case{true, 1.0f, true}}) {
    auto* animal = MakeAnimal({k.heroDistance, 0});
    animal->enableFlee = k.flee;
    animal->wanderDistance = 0.5f;
    EXPECT_EQ(animal->hero.get(), hero);
    animal->wanderInterval = {100, 100};  // one wander target, then only fleeing changes it
    Frames(2);
    auto* agent = Agent(animal);
    agent->canMove = false;  // hold it still to read the target
    // Undoes any steps taken in the two frames above, so the distance is exact when the next frame
    // decides. Fleeing aims 3 units further away from the hero: from x = 1 the target is x = 4.
    animal->gameObject()->setPosition({k.heroDistance, 0});
    Frames(1);
    if (k.expectFlee)
      EXPECT_NEAR(agent->destination().x, k.heroDistance + 3, 1e-4f);
    else
      EXPECT_LE(Vec2::Distance(agent->destination(), {k.heroDistance, 0}), 0.5f + 1e-4f);
    engine::Destroy(animal->gameObject());
    // Destruction completes with the frame, so the next case starts without this animal.
    Frames(1);
  }
}

TEST_F(AmbientCreatures, HeroOnTopOfTheAnimalGivesNoFleeDirection) {
  MakeHero({3, 3});
  auto* animal = MakeAnimal({3, 3});
  animal->enableFlee = true;
  // With no radius the wander target is the spawn point itself, so any other destination could
  // only come from fleeing.
  animal->wanderDistance = 0;
  Frames(3);  // placed, then the first flee frame
  // No direction to run in: it stays put instead of running to NaN.
  EXPECT_EQ(Agent(animal)->destination(), (Vec2{3, 3}));
  // NaN compares unequal to everything, itself included, so this equality would also catch a
  // position spoilt by dividing by a zero distance.
  EXPECT_EQ(animal->gameObject()->position(), (Vec2{3, 3}));
}

TEST_F(AmbientCreatures, WalkingUpOrDownKeepsTheLastSidewaysFacing) {
  auto* animal = MakeAnimal({0, 0});
  animal->wanderInterval = {100, 100};
  animal->wanderDistance = 0;  // the first target is where it stands
  Frames(2);
  auto* sprite = animal->gameObject()->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(animal->lastMoveDir, (Vec2{0, -1}));  // never walked sideways: facing down
  auto* agent = Agent(animal);

  agent->setDestination({-5, 0});
  Frames(10);
  EXPECT_LT(animal->lastMoveDir.x, 0);
  EXPECT_TRUE(sprite->flipX);

  // Read in mid-walk, so the new target lies straight above the animal and the path there has no
  // sideways part.
  Vec2 p = animal->gameObject()->position();
  agent->setDestination({p.x, p.y + 5});
  Frames(10);
  EXPECT_LT(animal->lastMoveDir.x, 0);
  // Only the sideways direction is remembered: the vertical part stays 0 even while the animal is
  // climbing.
  EXPECT_EQ(animal->lastMoveDir.y, 0);
  EXPECT_TRUE(sprite->flipX);

  // The animal has climbed a little since p was read, but this target is still to its right and
  // above it, which is enough to turn it round.
  agent->setDestination({p.x + 5, p.y + 5});
  Frames(20);
  EXPECT_GT(animal->lastMoveDir.x, 0);
  EXPECT_FALSE(sprite->flipX);
}

TEST_F(AmbientCreatures, MouseWithoutAnAnimatorNeverVisiblyStops) {
  auto* mouse = MakeAnimal<MouseDecorationController>({0, 0});
  mouse->gameObject()->SetActive(false);
  // Set while the object is off, because the first meal is timed when it is switched on. It is
  // short, so that meals fall due within the 60 frames below.
  mouse->eatInterval = {0.1f, 0.1f};
  mouse->gameObject()->SetActive(true);
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_FALSE(mouse->isPaused);
    EXPECT_TRUE(Agent(mouse)->canMove);
  }
}

TEST_F(AmbientCreatures, MouseStopsToEatForTheLengthOfTheEatState) {
  auto* mouse = MakeAnimal<MouseDecorationController>({0, 0}, true);
  ASSERT_NE(mouse->Animator(), nullptr);
  ASSERT_NE(mouse->Animator()->controller(), nullptr);
  mouse->gameObject()->SetActive(false);
  mouse->eatInterval = {0.5f, 0.5f};
  mouse->gameObject()->SetActive(true);
  // Together with the 0.1 below this brackets the interval: still walking at 0.45 seconds, eating
  // at 0.55.
  Seconds(0.45);
  EXPECT_FALSE(mouse->isPaused);
  Seconds(0.1);
  EXPECT_TRUE(mouse->isPaused);
  EXPECT_FALSE(Agent(mouse)->canMove);
  EXPECT_EQ(mouse->Animator()->CurrentStateName(), "Eat");
  // The pause lasts as long as the Eat animation, whatever its length in the content. The margin
  // of 0.1 is well under the interval of 0.5, so the check falls between two meals.
  Seconds(mouse->Animator()->CurrentStateLength() + 0.1);
  EXPECT_FALSE(mouse->isPaused);
  EXPECT_TRUE(Agent(mouse)->canMove);

  // Put away mid-meal (back to its pool) and taken out again: it walks at once.
  Seconds(0.55);
  // Guards the setup: if this meal had not begun, the switch off and on below would prove nothing.
  ASSERT_TRUE(mouse->isPaused);
  mouse->gameObject()->SetActive(false);
  mouse->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_FALSE(mouse->isPaused);
  EXPECT_TRUE(Agent(mouse)->canMove);
}

TEST_F(AmbientCreatures, MildredKeepsPaceOneFasterThanTheHero) {
  auto* hero = MakeHero({0, 0});
  GameObject* mildred = Dunmarrow::NPC::AmbientCreatures::SpawnMildred(nullptr, hero->gameObject());
  ASSERT_NE(mildred, nullptr);
  EXPECT_EQ(mildred->name(), "Mildred");
  EXPECT_FALSE(mildred->activeSelf());
  // Mildred is handed over inactive, so nothing about her pace or target is set up until she is
  // switched on here.
  mildred->SetActive(true);
  Frames(1);
  auto* agent = mildred->GetComponent<engine::PathAgent>();
  EXPECT_FLOAT_EQ(agent->maxSpeed, hero->MoveSpeed() + 1);
  EXPECT_EQ(mildred->GetComponent<engine::PathDestinationSetter>()->target(), hero->gameObject());

  // She walks towards him and stops a step short.
  hero->gameObject()->setPosition({6, 0});
  // She has 6 units to cover at one more than his speed, and he stands still. The bounds below
  // leave room for where exactly she stops, but rule out reaching him or lagging behind.
  Seconds(4);
  float gap = Vec2::Distance(mildred->position(), hero->gameObject()->position());
  EXPECT_LT(gap, 1.6f);
  EXPECT_GT(gap, 0.5f);
  EXPECT_GT(mildred->GetComponent<MildredMovementController>()->lastMoveDir.x, 0);
}

TEST_F(AmbientCreatures, EveryCreatureInContentBuildsWithItsPictures) {
  auto names = engine::ContentDatabase::AssetNames("AmbientCreatureData", "Ambient");
  // A lower bound, so new creatures can be added without touching the test, while an empty folder
  // cannot pass by looping over nothing.
  ASSERT_GE(names.size(), 5u);
  for (const std::string& name : names) {
    const std::string path = "Ambient/" + name;
    auto* data = engine::ContentDatabase::LoadOne<AmbientCreatureData>(path);
    ASSERT_NE(data, nullptr) << path;
    GameObject* go = Dunmarrow::NPC::AmbientCreatures::Build(*data, nullptr, {0, 0});
    auto* anim = go->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr) << path;
    ASSERT_NE(anim->controller(), nullptr) << path;
    for (const auto& state : anim->controller()->states) {
      anim->Play(state.name);
      // Looks at the picture shown directly after Play(), without a frame in between, so each
      // state is checked by the picture it begins with.
      EXPECT_NE(engine::Sprites::Get(anim->CurrentSprite()), nullptr) << path << " " << state.name;
    }
    EXPECT_NE(engine::Sprites::Get(data->sprite), nullptr) << path;
  }
  // An unknown name gives null rather than a placeholder creature, so callers have to check the
  // result.
  EXPECT_EQ(Dunmarrow::NPC::AmbientCreatures::Spawn("Unicorn", nullptr, {0, 0}), nullptr);
}

}  // namespace
