/*
 * Checks a per-type asset cache against a small tree of JSON files in a temporary folder. Before
 * each test the fixture writes the files, points the content database at them and empties the
 * cache. The tests then ask for folders in different orders and compare array addresses, name
 * order and the change in the load counter, which together show whether a request was answered
 * from memory or by a new search. Cache and content root are static state, so setup and teardown
 * both reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/content/ContentDatabase.h"
#include "foundation/utilities/AssetCache.h"

using engine::Asset;
using engine::ContentDatabase;
using Harrowick::Utilities::AssetCache;

namespace {

struct CacheQuest : Asset {};
struct CacheBuff : Asset {};

class AssetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes that run side by side out of
    // each other's folders.
    root_ = std::filesystem::temp_directory_path() /
            ("dm_cache_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    ContentDatabase::RegisterType<CacheQuest>("CacheQuest");
    ContentDatabase::RegisterType<CacheBuff>("CacheBuff");
    Write("Quests/q1.json", "CacheQuest");
    Write("Quests/q2.json", "CacheQuest");
    Write("Side/q3.json", "CacheQuest");
    Write("Side/b1.json", "CacheBuff");
    Write("Buffs/b2.json", "CacheBuff");
    Write("Loose/q4.json", "CacheQuest");
    ContentDatabase::SetRoot(root_);
    // Cached arrays describe the root that was set before, so the cache is emptied before a test
    // asks for anything.
    AssetCache::Clear();
  }
  void TearDown() override {
    AssetCache::Clear();
    ContentDatabase::SetRoot({});
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& rel, const std::string& type) {
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // database reads it. For q1 it is {"type":"CacheQuest"}; the name "q1" appears only in the
    // file name.
    std::ofstream(p) << R"({"type":")" << type << R"("})";
  }
  // Keeps the array's order, so comparing names also checks the order in which assets were added.
  static std::vector<std::string> Names(const std::vector<CacheQuest*>& v) {
    std::vector<std::string> out;
    for (auto* a : v) out.push_back(a->name);
    return out;
  }
  std::filesystem::path root_;
};

TEST_F(AssetCacheTest, SameFolderTwiceLoadsOnceAndSharesTheArray) {
  auto before = AssetCache::LoadCount();
  // Bound by reference because the address is compared below; a copy would have its own address.
  const auto& a = AssetCache::GetAll<CacheQuest>("Quests");
  const auto& b = AssetCache::GetAll<CacheQuest>("Quests");
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"q1", "q2"}));
  EXPECT_EQ(AssetCache::LoadCount() - before, 1u);
}

TEST_F(AssetCacheTest, SecondFolderAppendsOnlyNewAssets) {
  const auto& first = AssetCache::GetAll<CacheQuest>("Quests");
  const auto& merged = AssetCache::GetAll<CacheQuest>("Side");
  EXPECT_EQ(Names(merged), (std::vector<std::string>{"q1", "q2", "q3"}));
  // The array handed out first is left as it was.
  EXPECT_EQ(Names(first), (std::vector<std::string>{"q1", "q2"}));
  // A folder overlapping what is loaded adds nothing twice.
  const auto& again = AssetCache::GetAll<CacheQuest>("Quests");
  EXPECT_EQ(Names(again), (std::vector<std::string>{"q1", "q2", "q3"}));
}

TEST_F(AssetCacheTest, FolderWithoutTheTypeIsRecordedAndNotSearchedAgain) {
  const auto& quests = AssetCache::GetAll<CacheQuest>("Quests");
  auto before = AssetCache::LoadCount();
  // Buffs holds only b2, so the search finds no quest and the same array of two comes back. The
  // folder is still noted as loaded, which is why the second request costs no load.
  const auto& afterBuffs = AssetCache::GetAll<CacheQuest>("Buffs");
  EXPECT_EQ(&afterBuffs, &quests);
  EXPECT_EQ(afterBuffs.size(), 2u);
  AssetCache::GetAll<CacheQuest>("Buffs");
  EXPECT_EQ(AssetCache::LoadCount() - before, 1u);
  EXPECT_EQ(AssetCache::LoadedPaths<CacheQuest>(), (std::set<std::string>{"Quests", "Buffs"}));
  // A type never seen before gets its (empty) array recorded too.
  EXPECT_TRUE(AssetCache::GetAll<CacheBuff>("Quests").empty());
  EXPECT_EQ(AssetCache::LoadedPaths<CacheBuff>(), (std::set<std::string>{"Quests"}));
}

TEST_F(AssetCacheTest, EmptyPathFirstLoadsEverythingAndLaterFoldersReuseIt) {
  const auto& all = AssetCache::GetAll<CacheQuest>();
  // The order follows the folders, Loose, Quests, Side, and then the files within each.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"q4", "q1", "q2", "q3"}));
  auto before = AssetCache::LoadCount();
  EXPECT_EQ(&AssetCache::GetAll<CacheQuest>("Side"), &all);
  EXPECT_EQ(AssetCache::LoadCount(), before);
}

TEST_F(AssetCacheTest, EmptyPathAfterFoldersCompletesTheArray) {
  AssetCache::GetAll<CacheQuest>("Side");
  const auto& all = AssetCache::GetAll<CacheQuest>("");
  // What the folder load found stays first; the rest follows once each.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"q3", "q4", "q1", "q2"}));
  // The empty path is recorded like a folder and stands for the whole root, so Loose needs no
  // search afterwards.
  EXPECT_TRUE(AssetCache::LoadedPaths<CacheQuest>().count(""));
  auto before = AssetCache::LoadCount();
  EXPECT_EQ(&AssetCache::GetAll<CacheQuest>("Loose"), &all);
  EXPECT_EQ(AssetCache::LoadCount(), before);
}

TEST_F(AssetCacheTest, GetOneRemembersHitsAndMisses) {
  EXPECT_EQ(AssetCache::GetOne<CacheQuest>(""), nullptr);
  auto before = AssetCache::LoadCount();
  EXPECT_EQ(AssetCache::GetOne<CacheQuest>("Quests/none"), nullptr);
  EXPECT_EQ(AssetCache::GetOne<CacheQuest>("Quests/none"), nullptr);
  // Two lookups of a missing asset cost one load, because the miss itself is remembered.
  EXPECT_EQ(AssetCache::LoadCount() - before, 1u);
  auto* q1 = AssetCache::GetOne<CacheQuest>("Quests/q1");
  ASSERT_NE(q1, nullptr);
  EXPECT_EQ(q1->name, "q1");
  EXPECT_EQ(AssetCache::GetOne<CacheQuest>("Quests/q1"), q1);
  EXPECT_EQ(AssetCache::GetOne<CacheBuff>("Quests/q1"), nullptr);  // stored, but not a buff
}

TEST_F(AssetCacheTest, ClearLoadsAgain) {
  AssetCache::GetAll<CacheQuest>("Quests");
  AssetCache::Clear();
  EXPECT_TRUE(AssetCache::LoadedPaths<CacheQuest>().empty());
  auto before = AssetCache::LoadCount();
  EXPECT_EQ(AssetCache::GetAll<CacheQuest>("Quests").size(), 2u);
  EXPECT_EQ(AssetCache::LoadCount() - before, 1u);
}

}  // namespace
