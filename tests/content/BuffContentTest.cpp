#include <set>
#include <string>

#include "content/ContentCheck.h"
#include "progression/buffs/BuffRecipe.h"

using content_check::ContentCheck;
using Dunmarrow::Buffs::BuffDurationType;
using Dunmarrow::Buffs::BuffRecipe;
using engine::ContentDatabase;

namespace {

class BuffContentTest : public ContentCheck {};

// A new game puts "Wisp Tasks" in the first slot; the recipes between them use every effect kind
// and both ways of lasting, each has its own icon, and the numbers make sense.
TEST_F(BuffContentTest, RecipesAreCompleteAndSound) {
  auto recipes = ContentDatabase::LoadAll<BuffRecipe>("Buffs");
  ASSERT_FALSE(recipes.empty());
  EXPECT_NE(ContentDatabase::FindByName<BuffRecipe>("Wisp Tasks"), nullptr);
  std::set<int> effectTypes;
  std::set<BuffDurationType> durations;
  std::set<std::string> icons;
  bool wisps = false;
  for (const BuffRecipe* r : recipes) {
    const std::string at = r->path;
    content_check::ExpectSprite(r->buffIcon, at);
    EXPECT_TRUE(icons.insert(r->buffIcon).second) << at << ": shares its icon";
    EXPECT_FALSE(r->title.empty()) << at;
    durations.insert(r->durationType);
    if (r->IsDistance())
      content_check::ExpectInRange(r->baseDuration, 0.01, 1, at + " baseDuration");
    else
      content_check::ExpectInRange(r->baseDuration, 1, 3600, at + " baseDuration");
    content_check::ExpectInRange(r->baseCooldown, 0, 3600, at + " baseCooldown");
    content_check::ExpectRef(r->requiredQuest, at + " requiredQuest");
    for (const auto& e : r->baseEffects) {
      effectTypes.insert(static_cast<int>(e.type));
      // A resource gain of about 1 reads as +100 % only without card power; write the percent.
      if (e.type == Dunmarrow::Buffs::BuffEffectType::ResourceMultiplier) {
        EXPECT_GT(e.value, 1.5f) << at << ": write resource gains as a percent";
      }
    }
    for (const auto& u : r->upgrades) {
      content_check::ExpectRef(u.quest, at + " upgrade quest", false);
      for (const auto& e : u.additionalEffects)
        if (e.type == Dunmarrow::Buffs::BuffEffectType::ResourceMultiplier) {
          EXPECT_GT(e.value, 1.5f) << at << ": write resource gains as a percent";
        }
    }
    if (r->wispConfig && r->baseWispCount > 0) wisps = true;
  }
  EXPECT_EQ(effectTypes.size(), 11u);
  EXPECT_EQ(durations.size(), 2u);
  EXPECT_TRUE(wisps);
}

}  // namespace
