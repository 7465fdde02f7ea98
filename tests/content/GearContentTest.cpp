/*
 * Checks that the gear content is complete for the eight tiers: core and rarity assets, stat
 * definitions and pictures. The tier word list drives the core, rarity and picture checks, since
 * asset paths and sprite ids are built from its words. The stat test works from the loaded
 * definitions instead, collecting their hero mappings and looking for the required ones in that
 * set.
 */
#include <cctype>
#include <set>
#include <string>

#include "content/ContentCheck.h"
#include "gear/CoreSO.h"
#include "gear/CraftingConfigSO.h"
#include "gear/RaritySO.h"
#include "gear/StatDefSO.h"

using content_check::ContentCheck;
using engine::ContentDatabase;
using namespace Dunmarrow::Gear;

namespace {

// The position in this list is the tier index the assets must carry, so the order matters: "Dlog"
// is at 2, and its core and rarity must both have tierIndex 2.
const char* kTiers[] = {"Eznorb", "Nori", "Dlog", "Erif", "Lirium", "Copium", "Idle", "Vastium"};

class GearContentTest : public ContentCheck {};

// Eight cores and eight rarities named by the tier words, lowest first, at the paths the
// starter weapon and the forge load them from.
TEST_F(GearContentTest, CoresAndRaritiesCoverTheEightTiers) {
  for (int i = 0; i < 8; ++i) {
    const std::string t = kTiers[i];
    auto* core = ContentDatabase::LoadOne<CoreSO>("Gear/Cores/" + t);
    auto* rarity = ContentDatabase::LoadOne<RaritySO>("Gear/Rarity Assets/" + t);
    // Both pointers are read just below, so a missing asset ends the test at this tier and later
    // tiers are not looked at.
    ASSERT_NE(core, nullptr) << t;
    ASSERT_NE(rarity, nullptr) << t;
    EXPECT_EQ(core->tierIndex, i);
    EXPECT_EQ(rarity->tierIndex, i);
    EXPECT_GE(rarity->affixCount, 1);
    content_check::ExpectInRange(rarity->floorPercent, 0, 100, t + " floorPercent");
    content_check::ExpectRef(core->requiredIngot, t + " requiredIngot", false);
    content_check::ExpectRef(core->chunkResource, t + " chunkResource", false);
    content_check::ExpectRef(core->crystalResource, t + " crystalResource", false);
    // Besides the CoreSO, a resource must exist under the matching name, such as "Nori Core" for
    // tier 1.
    EXPECT_NE(ContentDatabase::FindByName<Dunmarrow::Upgrades::Resource>(t + " Core"), nullptr) << t;
    float total = 0;
    for (const auto& w : core->rarityWeights) {
      content_check::ExpectRef(w.rarity, t + " rarity weight", false);
      total += w.weight;
    }
    // Only the sum is tested, so one rarity may have weight 0 as long as the others bring the
    // total above it.
    EXPECT_GT(total, 0) << t << " rolls no rarity";
    content_check::ExpectDropTable(core->salvageDrops, core->salvageAdditionalLootChances, "core " + t);
  }
}

TEST_F(GearContentTest, StatsCoverTheGuaranteedAndCriticalStatsWithSaneBands) {
  std::set<Dunmarrow::Hero::HeroStatMapping> mappings;
  for (auto* s : ContentDatabase::LoadAll<StatDefSO>("Gear/StatDef")) {
    mappings.insert(s->heroMapping);
    // The comparison is strict, so a stat whose least and greatest roll are equal fails.
    EXPECT_LT(s->minRoll, s->maxRoll) << s->name;
    for (const auto& b : s->rarityBands) content_check::ExpectRef(b.rarity, s->name + " band", false);
  }
  using M = Dunmarrow::Hero::HeroStatMapping;
  for (M m : {M::Damage, M::Defense, M::MaxHealth, M::MoveSpeed, M::CritChance}) EXPECT_TRUE(mappings.count(m));
  EXPECT_NE(ContentDatabase::LoadOne<StatDefSO>("Gear/StatDef/Damage"), nullptr);
  EXPECT_EQ(ContentDatabase::LoadAll<CraftingConfigSO>().size(), 1u);
}

// A picture for every slot and rarity, a core picture per tier and a placeholder per slot.
TEST_F(GearContentTest, GearPicturesExist) {
  for (const char* slot : {"weapon", "helmet", "chest", "boots"}) {
    content_check::ExpectSprite(std::string("gear:") + slot + "_unknown", slot);
    for (const char* t : kTiers) {
      std::string lower = t;
      // Sprite ids use the tier word in lower case: "Eznorb" gives "gear:weapon_eznorb". The cast
      // to unsigned char is needed because std::tolower is undefined for negative values other
      // than EOF.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      content_check::ExpectSprite(std::string("gear:") + slot + "_" + lower, slot);
      content_check::ExpectSprite("gear:core_" + lower, t);
    }
  }
  content_check::ExpectSprite("gear:pie_rim", "odds pie");
}

}  // namespace
