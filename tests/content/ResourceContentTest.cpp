/*
 * Checks the resource assets against the fixed id range, the icon sheet and the tier naming
 * scheme. Ids are the key to the pictures: the lookup turns an id into an index on the sheet, and
 * the asset's own icon strings must agree with it. One test compares the assets with the lookup,
 * while another walks the ids and stat keys without loading resources, so that a gap in the sheet
 * or the lookups shows by itself.
 */
#include <map>
#include <set>
#include <string>

#include "content/ContentCheck.h"
#include "engine/draw/SpriteSheet.h"
#include "foundation/utilities/AssetCache.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceIconLookup.h"
#include "world/resources/ResourceManager.h"
#include "world/resources/StatIconLookup.h"

using content_check::ContentCheck;
using content_check::ExpectInRange;
using content_check::ExpectSprite;
using Dunmarrow::Upgrades::Resource;
using Dunmarrow::Upgrades::ResourceIconLookup;
using Dunmarrow::Upgrades::ResourceManager;

namespace {

class ResourceContentTest : public ContentCheck {
 protected:
  static std::vector<Resource*> All() { return engine::ContentDatabase::LoadAll<Resource>("Resource Items"); }
};

TEST_F(ResourceContentTest, SeventyResourcesWithIdsOneToSeventy) {
  auto all = All();
  EXPECT_EQ(all.size(), 70u);
  EXPECT_EQ(Harrowick::Utilities::AssetCache::GetAll<Resource>().size(), all.size()) << "resources outside their folder";
  std::set<int> ids;
  for (const Resource* r : all) {
    // With 70 resources, no repeated id and this range, each id from 1 to 70 is used exactly once,
    // without gaps.
    EXPECT_TRUE(r->resourceID >= 1 && r->resourceID <= 70) << r->name << ": id " << r->resourceID;
    EXPECT_TRUE(ids.insert(r->resourceID).second) << r->name << ": id " << r->resourceID << " is taken";
  }
}

TEST_F(ResourceContentTest, IconsAreTheInlinePicturesOfTheirId) {
  for (const Resource* r : All()) {
    int index = -1;
    // The index is needed to build the expected names, so a failed lookup ends the test here.
    ASSERT_TRUE(ResourceIconLookup::TryGetIconIndex(r->resourceID, index)) << r->name;
    std::string sheet = engine::Sprites::kIconSheet;
    EXPECT_EQ(r->icon, sheet + ":" + std::to_string(index)) << r->name;
    // The locked picture sits right after the normal one: a resource with index 10 must use 10 for
    // its icon and 11 for this.
    EXPECT_EQ(r->UnknownIcon, sheet + ":" + std::to_string(index + 1)) << r->name;
    ExpectSprite(r->icon, r->name + " icon");
    ExpectSprite(r->UnknownIcon, r->name + " UnknownIcon");
  }
}

TEST_F(ResourceContentTest, ValuesArePositiveAndSensible) {
  for (const Resource* r : All()) {
    ExpectInRange(r->baseValue, 0.01, 1e9, r->name + " baseValue");
    ExpectInRange(r->valueMultiplier, 0.01, 1e3, r->name + " valueMultiplier");
  }
}

TEST_F(ResourceContentTest, EveryTierHasItsFourMaterials) {
  const char* tiers[] = {"Eznorb", "Nori", "Dlog", "Erif", "Lirium", "Copium", "Idle", "Vastium"};
  const char* materials[] = {"Core", "Ingot", "Chunk", "Crystal"};
  // Holds the last value seen for each material, so "Nori Core" is compared with "Eznorb Core" and
  // not with another material. A missing entry starts at 0, so the first tier only has to be worth
  // more than nothing.
  std::map<std::string, double> previous;
  for (const char* tier : tiers) {
    for (const char* material : materials) {
      std::string name = std::string(tier) + " " + material;
      const Resource* r = ResourceManager::Find(name);
      ASSERT_NE(r, nullptr) << name;
      EXPECT_EQ(r->cauldronCategory, Resource::CauldronCategory::Auto) << name;
      // The flag must be true for ingots and false for the other three materials. The std::string
      // is needed because comparing two char pointers would compare addresses.
      EXPECT_EQ(r->DisableAlterWisp, std::string(material) == "Ingot") << name << ": only crafted ingots have no tiers";
      EXPECT_GT(r->baseValue, previous[material]) << name << " is worth no more than the tier below";
      previous[material] = r->baseValue;
    }
  }
  for (const char* named : {"Slime", "Stone"}) EXPECT_NE(ResourceManager::Find(named), nullptr) << named;
}

TEST_F(ResourceContentTest, TheIconSheetHoldsEveryInlinePicture) {
  const engine::SpriteSheet* sheet = ResourceIconLookup::SpriteAsset();
  ASSERT_NE(sheet, nullptr);
  for (int id = 1; id <= 70; ++id) {
    int index = 0, locked = 0;
    ASSERT_TRUE(ResourceIconLookup::TryGetIconIndex(id, index));
    // Asks for the locked index through its own lookup instead of adding 1, so both lookups are
    // covered for each id.
    ASSERT_TRUE(ResourceIconLookup::TryGetUnknownIconIndex(id, locked));
    EXPECT_NE(sheet->At(index), nullptr) << "resource " << id << " picture " << index;
    EXPECT_NE(sheet->At(locked), nullptr) << "resource " << id << " locked picture " << locked;
  }
  // Walks the enum by number from 0 up to DoubleRightArrow, so a key added after that one is only
  // covered if this bound moves with it.
  for (int k = 0; k <= static_cast<int>(Dunmarrow::Upgrades::StatIconLookup::StatKey::DoubleRightArrow); ++k) {
    const engine::Sprite* s = nullptr;
    EXPECT_TRUE(Dunmarrow::Upgrades::StatIconLookup::TryGetIcon(
        static_cast<Dunmarrow::Upgrades::StatIconLookup::StatKey>(k), s))
        << "stat key " << k;
  }
}

}  // namespace
