// Slimes on the meadow come in several colours: each spawn picks a look, and what the window
// draws for it, frame after frame of its animation, is that look's art.
#include <set>
#include <string>

#include "GameFixture.h"
#include "engine/core/Random.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/SpriteRenderer.h"
#include "engine/ui/UiQuery.h"
#include "actors/hero/HeroController.h"
#include "actors/hero/HeroHealth.h"
#include "actors/enemies/Enemy.h"
#include "actors/enemies/EnemyData.h"

using namespace app_test;
using Dunmarrow::Enemies::Enemy;

namespace {

class EnemyLooks : public GameFixture {};

TEST_F(EnemyLooks, SlimesOnTheMeadowAreDrawnInTheLookTheirSpawnPicked) {
  PinnedTerrain terrain(7);
  Boot();
  engine::Random::InitState(7);
  ASSERT_TRUE(engine::ui::UiQuery::ClickButton("Greenway Meadows"));
  ASSERT_TRUE(RunUntil([&] { return gm()->RunActive(); }, 5));
  ASSERT_TRUE(gm()->RunHero());
  gm()->RunHero()->Health()->Immortal = true;  // the walk goes on whatever the fights

  const std::set<std::string> looks{"slime", "slime_azure", "slime_violet", "slime_gold"};
  std::set<std::string> seen;
  int checked = 0;
  const float end = engine::Time::time() + 120;
  while (engine::Time::time() < end && !(seen.size() >= 3 && checked >= 200)) {
    Frames(15);
    for (Enemy* enemy : rt().FindObjectsOfType<Enemy>(false)) {
      if (!enemy->Stats() || enemy->Stats()->name != "Slime" || !enemy->gameObject()->activeInHierarchy()) continue;
      const std::string look = enemy->SpriteVariant();
      ASSERT_TRUE(looks.count(look)) << "a slime drawn from " << look;
      const engine::Sprite* drawn = enemy->spriteRenderer->currentSprite();
      ASSERT_NE(drawn, nullptr);
      EXPECT_EQ(drawn->name.substr(0, drawn->name.find(':')), look) << drawn->name;
      seen.insert(look);
      ++checked;
    }
  }
  EXPECT_GE(seen.size(), 3u) << "in " << checked << " looks at slimes";
  EXPECT_GE(checked, 200);
}

}  // namespace
