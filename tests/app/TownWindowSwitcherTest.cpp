// The town's row of window buttons in the booted game: a new save's first opening, one window
// at a time, disabled buttons for windows not in the game, and a run start closing everything.
#include "GameFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"
#include "town/TownWindowManager.h"

using namespace app_test;
using Dunmarrow::UI::TownWindowManager;
using engine::ui::UiQuery;

TEST_F(GameFixture, TheTownRowOpensOneWindowAtATimeAndARunClosesThem) {
  Boot();
  Seconds(0.5);
  TownWindowManager* m = TownWindowManager::Instance();
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->inventory.window);

  // A new save opens the inventory once, its button held down until the next close.
  EXPECT_TRUE(m->inventory.window->activeSelf());
  EXPECT_FALSE(m->inventory.button->interactable());
  EXPECT_TRUE(Harrowick::Oracle::oracle->saveData.SavedPreferences->Tutorial);
  EXPECT_TRUE(m->closeButton->gameObject()->activeSelf());

  ASSERT_TRUE(UiQuery::ClickButton("Skills"));
  Frames(1);
  EXPECT_TRUE(m->skills.window->activeSelf());
  EXPECT_FALSE(m->inventory.window->activeSelf());
  EXPECT_TRUE(m->inventory.button->interactable());

  // Windows that are not in the game keep their buttons disabled.
  for (auto* ref : m->AllWindows()) {
    if (!ref->window) {
      EXPECT_FALSE(ref->button->interactable()) << ref->button->gameObject()->name();
    }
  }

  ASSERT_TRUE(UiQuery::ClickButton("Inventory"));
  Frames(1);
  EXPECT_TRUE(m->inventory.window->activeSelf());
  EXPECT_FALSE(m->skills.window->activeSelf());

  ASSERT_TRUE(UiQuery::ClickButton("Greenway Meadows"));
  Seconds(1);
  EXPECT_FALSE(m->AnyWindowOpen());
  EXPECT_FALSE(m->closeButton->gameObject()->activeSelf());
}
