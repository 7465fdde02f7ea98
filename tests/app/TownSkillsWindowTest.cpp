// The skills window is one of the town's windows: its button opens it, a second press closes it.
#include "GameFixture.h"
#include "engine/ui/UiQuery.h"
#include "world/ui/SkillUIManager.h"

using namespace app_test;
using engine::ui::UiQuery;

TEST_F(GameFixture, TheSkillsButtonOpensTheSkillsWindowInTown) {
  Boot();
  Seconds(1);
  auto skillWindows = engine::Runtime::Current().FindObjectsOfType<Dunmarrow::Skills::SkillUIManager>(true);
  ASSERT_EQ(skillWindows.size(), 1u);
  engine::GameObject* window = skillWindows[0]->gameObject();
  EXPECT_FALSE(window->activeInHierarchy());
  ASSERT_TRUE(UiQuery::ClickButton("Skills"));
  Seconds(0.2);
  EXPECT_TRUE(window->activeInHierarchy());
  ASSERT_TRUE(UiQuery::ClickButton("Skills"));
  Seconds(0.2);
  EXPECT_FALSE(window->activeInHierarchy());
}
