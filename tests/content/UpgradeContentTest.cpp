#include <set>
#include <string>

#include "content/ContentCheck.h"
#include "world/services/StatUpgrade.h"

using content_check::ContentCheck;
using Dunmarrow::Upgrades::StatUpgrade;
using engine::ContentDatabase;

namespace {

class UpgradeContentTest : public ContentCheck {};

// The seven stats the hero and the Wisps look up, each described, with bands that start at
// level 0, follow on without gaps and ask for resources that exist.
TEST_F(UpgradeContentTest, TheSevenUpgradesHaveBandsAndCosts) {
  const char* names[] = {"Damage", "Attack Rate", "Defense", "Health", "Move Speed", "Regeneration", "Wisp Lifetime"};
  for (const char* name : names) {
    const StatUpgrade* u = ContentDatabase::FindByName<StatUpgrade>(name);
    ASSERT_NE(u, nullptr) << name;
    EXPECT_FALSE(u->description.empty()) << name;
    ASSERT_FALSE(u->thresholds.empty()) << name;
    int next = 0;
    for (const auto& band : u->thresholds) {
      const std::string at = std::string(name) + " band " + std::to_string(band.minLevel);
      EXPECT_EQ(band.minLevel, next) << at;
      EXPECT_GT(band.maxLevel, band.minLevel) << at;
      next = band.maxLevel;
      EXPECT_FALSE(band.requirements.empty()) << at;
      for (const auto& q : band.requirements) {
        content_check::ExpectRef(q.resource, at, false);
        EXPECT_GT(q.amount, 0) << at;
      }
    }
  }
}

}  // namespace
