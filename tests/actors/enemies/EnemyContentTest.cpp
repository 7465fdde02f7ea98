/*
 * These cases load the game's own enemy and map content and check that the parts named in it exist
 * and fit together. The fixture clears pools, content and sprites, then registers the content
 * types, which has to come before the first LoadAll. Enemies are taken from PoolManager through
 * their type's prefab, so the templates are tested as built objects and not only as data. Most
 * failures name the type, sheet or map to look at.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/content/ContentDatabase.h"
#include "engine/draw/SpriteLibrary.h"
#include "engine/draw/SpriteSheet.h"
#include "engine/draw/Sprites.h"
#include "foundation/utilities/pooling/PoolManager.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyData.h"
#include "actors/enemies/Health.h"
#include "world/fx/WorldText.h"
#include "tests/support/TestWorld.h"
#include "world/WorldContent.h"
#include "actors/ActorsContent.h"
#include "world/map/MapGenerationConfig.h"

namespace {

using Dunmarrow::Enemies::EnemyData;

class EnemyContent : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // Pools outlive a world; template ids of an earlier test's world must not answer here.
    Harrowick::Utilities::Pooling::PoolManager::ResetStatics();
    engine::ContentDatabase::SetRoot({});
    engine::Sprites::Clear();
    Dunmarrow::World::RegisterContentTypes();
    Dunmarrow::Actors::RegisterContentTypes();
  }
  void TearDown() override {
    engine::Sprites::Clear();
    TestWorld::TearDown();
  }
};

TEST_F(EnemyContent, EveryTypeIsSoundAndBuildsItsTemplates) {
  const auto types = engine::ContentDatabase::LoadAll<EnemyData>("Enemies");
  // The exact count also keeps the loop from passing on an empty list; it has to be changed when
  // an enemy type is added or removed.
  ASSERT_EQ(types.size(), 3u);
  for (const EnemyData* t : types) {
    // Each problem becomes a failure of its own, so one run lists them all.
    for (const auto& p : t->Validate()) ADD_FAILURE() << p;
    if (!t->icon.empty()) {
      EXPECT_NE(engine::Sprites::Get(t->icon), nullptr) << t->icon;
    }
    const engine::Prefab* prefab = t->Prefab();
    ASSERT_NE(prefab, nullptr) << t->name;
    engine::GameObject* obj = Harrowick::Utilities::Pooling::PoolManager::Get(*prefab);
    ASSERT_NE(obj, nullptr);
    auto* enemy = obj->GetComponent<Dunmarrow::Enemies::Enemy>();
    ASSERT_NE(enemy, nullptr) << t->name << " built " << obj->name() << " with " << obj->components().size() << " parts";
    // The built enemy must point to the very object that was loaded, not to an equal copy.
    EXPECT_EQ(enemy->Stats(), t);
    ASSERT_NE(enemy->animator.get(), nullptr) << t->name;
    EXPECT_NE(enemy->animator->controller(), nullptr) << t->name;
    EXPECT_NE(t->ProjectilePrefab(), nullptr) << t->name;
    enemy->InitForSpawn();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the label must begin with the name and level, and more text may follow.
    EXPECT_EQ(enemy->levelText->text.rfind(enemy->DisplayName() + " Lvl 1", 0), 0u);
    EXPECT_FALSE(enemy->GetHealth()->HealthBarVisible()) << "the bar waits for the hero's aim";
  }
}

TEST_F(EnemyContent, VariantSheetsDrawEveryFrameOfTheOwnSheet) {
  int withVariants = 0;
  for (const EnemyData* t : engine::ContentDatabase::LoadAll<EnemyData>("Enemies")) {
    engine::GameObject* obj = Harrowick::Utilities::Pooling::PoolManager::Get(*t->Prefab());
    auto* enemy = obj->GetComponent<Dunmarrow::Enemies::Enemy>();
    if (!enemy->randomizeSpriteLibraryOnSpawn) continue;
    ++withVariants;
    auto* library = obj->GetComponentInChildren<engine::SpriteLibrary>(true);
    ASSERT_NE(library, nullptr) << t->name;
    const engine::SpriteSheet* own = engine::Sprites::GetSheet(library->defaultSheet);
    ASSERT_NE(own, nullptr) << t->name << " draws from " << library->defaultSheet;
    // A copy, so that the weighted sheets can be added for the check without changing the enemy's
    // own list.
    std::vector<std::string> sheets = enemy->spriteLibraryVariants;
    for (const auto& w : enemy->weightedSpriteLibraryVariants) sheets.push_back(w.asset);
    for (const std::string& sheet : sheets) {
      const engine::SpriteSheet* variant = engine::Sprites::GetSheet(sheet);
      ASSERT_NE(variant, nullptr) << t->name << " names the missing sheet " << sheet;
      EXPECT_TRUE(variant->problems().empty()) << sheet;
      // The check goes one way: a variant must have each frame of the own sheet, but may hold
      // extra ones. Width, height and pivot must be equal, or the enemy would change size or shift
      // when drawn from the variant. The place of a frame within its sheet is free to differ.
      for (const std::string& frame : own->spriteNames()) {
        const engine::Sprite* a = own->Find(frame);
        const engine::Sprite* b = variant->Find(frame);
        ASSERT_NE(b, nullptr) << sheet << " lacks " << frame;
        EXPECT_EQ(a->rect.w, b->rect.w) << sheet << ":" << frame;
        EXPECT_EQ(a->rect.h, b->rect.h) << sheet << ":" << frame;
        EXPECT_EQ(a->pivot.x, b->pivot.x) << sheet << ":" << frame;
        EXPECT_EQ(a->pivot.y, b->pivot.y) << sheet << ":" << frame;
      }
    }
  }
  // Enemies without the random look are skipped above, so without this count the case would pass
  // even if no sheet had been compared.
  EXPECT_GE(withVariants, 1) << "some enemy comes in more than one look";
}

TEST_F(EnemyContent, MapsNameKnownEnemyTypes) {
  for (auto* map : engine::ContentDatabase::LoadAll<Dunmarrow::MapGeneration::MapGenerationConfig>("Maps")) {
    // A map with an empty enemy list would pass the loop below unnoticed, so it is caught here
    // first.
    EXPECT_FALSE(map->taskGeneratorSettings.enemies.empty()) << map->name;
    for (const auto& ref : map->taskGeneratorSettings.enemies)
      EXPECT_NE(ref.get(), nullptr) << map->name << " names " << ref.name();
  }
}

}  // namespace
