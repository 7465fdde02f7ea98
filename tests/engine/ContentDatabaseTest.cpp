/*
 * Checks how the content database turns a folder of JSON files into typed assets. Each test writes
 * files into its own temporary folder and then queries by type, folder or path. The database looks
 * at the files when it is first queried, builds an asset when its type is asked for, and hands out
 * the same object from then on. Broken files are logged and left out, while unknown keys only give
 * a warning. The small asset types below each stand for one way of loading: required fields,
 * references, inheritance, nested loads and lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/JsonFields.h"
#include "engine/content/KeyCheck.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// The simplest asset, with one required field. Many tests use the number to tell which file an
// object came from.
struct QuestAsset : Asset {
  int order = 0;
  bool Load(const nlohmann::json& j, std::string&) override {
    order = JsonFields::At(j, "order").get<int>();  // a missing field throws and marks the file broken
    return true;
  }
};
struct ItemAsset : Asset {
  AssetRef<QuestAsset> requiredQuest;
  std::vector<AssetRef<QuestAsset>> quests;
  bool Load(const nlohmann::json& j, std::string& error) override {
    // The list is read only if the single reference was fine, so the error text describes the
    // first thing that failed.
    return ReadAssetRef(j, "requiredQuest", requiredQuest, error) && ReadAssetRefList(j, "quests", quests, error);
  }
};
struct ToolAsset : ItemAsset {
  float power = 0;
  bool Load(const nlohmann::json& j, std::string& error) override {
    // The base part loads first, and its failure is passed on with the error text it has already
    // set.
    if (!ItemAsset::Load(j, error)) return false;
    // A missing power is allowed and reads as 0, unlike the order of a quest.
    power = JsonFields::Value(j, "power", 0.0f);
    if (power < 0) {
      error = "power must not be negative";
      return false;
    }
    return true;
  }
};

// Reads another asset while loading, as a sprite sheet reads its palette.
struct SheetAsset : Asset {
  QuestAsset* palette = nullptr;
  bool Load(const nlohmann::json& j, std::string& error) override {
    // This enters the database again while it is still loading this sheet. The result is null when
    // the path is missing, is of another type or cannot be loaded, and the sheet then counts as
    // broken.
    palette = ContentDatabase::LoadOne<QuestAsset>(JsonFields::At(j, "palette").get<std::string>());
    if (!palette) error = "the palette is missing";
    return palette != nullptr;
  }
};

// A drop table, to show where in a file an unknown key sits.
struct LootAsset : Asset {
  std::vector<int> rewards;
  bool Load(const nlohmann::json& j, std::string&) override {
    // Says that another reader handles this block, so the key is not reported as unknown when the
    // asset loads.
    JsonFields::Elsewhere(j, "template");
    // A drop without a reward still adds an entry of 0, which keeps the list as long as the one in
    // the file.
    for (auto& d : JsonFields::Items(j, "drops")) rewards.push_back(JsonFields::Value(d, "reward", 0));
    return true;
  }
};

class ContentDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs at the same time out of each other's folder.
    root_ = std::filesystem::temp_directory_path() /
            ("dm_content_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut off may have left files behind, and they would show up in the queries.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // The string is what a file's "type" field must say for this class to be built.
    ContentDatabase::RegisterType<QuestAsset>("QuestAsset");
    ContentDatabase::RegisterType<ItemAsset>("ItemAsset");
    ContentDatabase::RegisterType<ToolAsset>("ToolAsset");
    ContentDatabase::RegisterType<SheetAsset>("SheetAsset");
    ContentDatabase::RegisterType<LootAsset>("LootAsset");
    // The folder is still empty here. The tests write their files afterwards, so the database must
    // not settle its contents before the first query.
    ContentDatabase::SetRoot(root_);
  }
  void TearDown() override {
    // Lets go of the folder before it is deleted, so that no later test works on this root.
    ContentDatabase::SetRoot({});
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& rel, const std::string& text) {
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so a query right after it sees the
    // whole text.
    std::ofstream(p) << text;
  }
  // Takes lists of any asset type and keeps their order, so the comparisons check the sorting as
  // well.
  static std::vector<std::string> Names(const auto& assets) {
    std::vector<std::string> out;
    for (auto* a : assets) out.push_back(a->name);
    return out;
  }
  std::filesystem::path root_;
};

TEST_F(ContentDatabaseTest, FiltersByTypeAndFolderInPathOrder) {
  Write("Quests/b.json", R"({"type":"QuestAsset","order":2})");
  Write("Quests/a.json", R"({"type":"QuestAsset","order":1})");
  Write("Quests/Deep/c.json", R"({"type":"QuestAsset","order":3})");
  Write("Quests/stick.json", R"({"type":"ItemAsset"})");
  Write("QuestsExtra/d.json", R"({"type":"QuestAsset","order":4})");
  Write("Items/axe.json", R"({"type":"ToolAsset","power":2})");
  Write("notes.txt", "not content");

  // Paths are compared by character code: the capital D of "Deep" comes before the small a, so c
  // is first. The stick lies in the same folder but is an item.
  EXPECT_EQ(Names(ContentDatabase::LoadAll<QuestAsset>("Quests")), (std::vector<std::string>{"c", "a", "b"}));
  // A folder name is a whole path segment: "Quests" does not reach into "QuestsExtra".
  EXPECT_EQ(Names(ContentDatabase::LoadAll<QuestAsset>("Quests/")).size(), 3u);
  // An empty folder name means all content. The slash sorts before the E of "QuestsExtra", so d
  // comes last.
  EXPECT_EQ(Names(ContentDatabase::LoadAll<QuestAsset>("")), (std::vector<std::string>{"c", "a", "b", "d"}));
  EXPECT_TRUE(ContentDatabase::LoadAll<QuestAsset>("Items").empty());
  // A folder that does not exist gives an empty list and no failure.
  EXPECT_TRUE(ContentDatabase::LoadAll<QuestAsset>("Missing").empty());

  auto* a = ContentDatabase::LoadOne<QuestAsset>("Quests/a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->order, 1);
  // The stored path is relative to the root and has no file ending.
  EXPECT_EQ(a->path, "Quests/a");
  EXPECT_EQ(a->typeName, "QuestAsset");
  // Loaded once: the same object every time, also through another spelling of the path.
  EXPECT_EQ(ContentDatabase::LoadOne<QuestAsset>("Quests\\a.json"), a);
  EXPECT_EQ(ContentDatabase::LoadOne<ItemAsset>("Quests/a"), nullptr);  // wrong type
  EXPECT_EQ(ContentDatabase::LoadOne<QuestAsset>("Quests/none"), nullptr);
}

TEST_F(ContentDatabaseTest, BaseTypeQueriesIncludeSubtypes) {
  Write("Items/stick.json", R"({"type":"ItemAsset"})");
  Write("Items/axe.json", R"({"type":"ToolAsset","power":2})");
  EXPECT_EQ(Names(ContentDatabase::LoadAll<ItemAsset>("Items")), (std::vector<std::string>{"axe", "stick"}));
  // The rule works one way: a tool is also an item, but a plain item is not a tool.
  EXPECT_EQ(Names(ContentDatabase::LoadAll<ToolAsset>("Items")), (std::vector<std::string>{"axe"}));
  EXPECT_EQ(Names(ContentDatabase::LoadAll<Asset>("Items")).size(), 2u);

  // Untyped views for code that does not know the classes.
  EXPECT_EQ(ContentDatabase::AssetNames("ItemAsset", "Items"), (std::vector<std::string>{"axe", "stick"}));
  // Without a folder, the whole content is searched.
  EXPECT_EQ(ContentDatabase::AssetNames("ToolAsset"), (std::vector<std::string>{"axe"}));
  const nlohmann::json* raw = ContentDatabase::Json("Items/axe");
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ((*raw)["power"], 2);
}

TEST_F(ContentDatabaseTest, ATypedQueryBuildsOnlyFilesOfItsTypeAndStillReportsUnknownTypes) {
  // Static because a class declared inside a function cannot use that function's ordinary local
  // variables.
  static int loads = 0;
  struct CountedAsset : Asset {
    // Counts the build and returns true, so the file itself never counts as broken.
    bool Load(const nlohmann::json&, std::string&) override { return ++loads > 0; }
  };
  ContentDatabase::RegisterType<CountedAsset>("CountedAsset");
  // Starts from zero again when the test is repeated in one process.
  loads = 0;
  Write("Big/one.json", R"({"type":"CountedAsset"})");
  Write("Big/two.json", R"({"type":"CountedAsset"})");
  Write("Items/axe.json", R"({"type":"ToolAsset","power":2})");
  Write("Odd/thing.json", R"({"type":"NoSuchType"})");
  // Captured before the first query, since that is when the unknown type is found and logged.
  LogCapture log;
  EXPECT_EQ(Names(ContentDatabase::LoadAll<ItemAsset>()), (std::vector<std::string>{"axe"}));
  EXPECT_EQ(loads, 0) << "files of another type were built for the query";
  EXPECT_TRUE(log.Contains("unknown type \"NoSuchType\"", LogLevel::Error));
  // Asking for names filters by type as well and builds nothing of the other type.
  EXPECT_TRUE(ContentDatabase::AssetNames("ToolAsset", "Big").empty());
  EXPECT_EQ(loads, 0);
  // The files are built when their own type or every asset is asked for, once.
  EXPECT_EQ(ContentDatabase::LoadAll<CountedAsset>().size(), 2u);
  // Two counted assets and the axe. The file of unknown type is not part of the result.
  EXPECT_EQ(ContentDatabase::LoadAll<Asset>().size(), 3u);
  // Both queries together built each of the two files once.
  EXPECT_EQ(loads, 2);
}

TEST_F(ContentDatabaseTest, AContentOfManyFilesReadsWholeAndTellsEachBrokenFile) {
  // Enough files that they are read on several threads.
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    // Starting at 1000 keeps all names equally long, so the order by path is also the order by
    // number.
    const std::string name = "q" + std::to_string(1000 + i);
    // True for 7, 57, 107 and 157, which gives the four errors counted below. File q1107 is the
    // one for 107.
    if (i % 50 == 7)
      Write("Quests/" + name + ".json", "{broken");
    else
      Write("Quests/" + name + ".json", R"({"type":"QuestAsset","order":)" + std::to_string(i) + "}"), expected.push_back(name);
  }
  LogCapture log;
  auto quests = ContentDatabase::LoadAll<QuestAsset>("Quests");
  EXPECT_EQ(Names(quests), expected);
  // Compares each name with the number inside its file, which would catch contents mixed up
  // between files.
  for (size_t i = 0; i < quests.size(); ++i) EXPECT_EQ(quests[i]->name, "q" + std::to_string(1000 + quests[i]->order));
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);
  EXPECT_TRUE(log.Contains("Quests/q1107.json", LogLevel::Error));
}

TEST_F(ContentDatabaseTest, BrokenFilesAreLoggedWithTheirPathAndSkipped) {
  Write("Quests/good.json", R"({"type":"QuestAsset","order":1})");
  Write("Quests/truncated.json", R"({"type":"QuestAsset","ord)");
  Write("Quests/untyped.json", R"({"order":1})");
  Write("Quests/array.json", R"([1,2])");
  Write("Quests/alien.json", R"({"type":"Dragon"})");
  // Valid JSON of a known type, but the required order is missing: the exception from Load must
  // end as a log entry and not leave the query.
  Write("Quests/missing field.json", R"({"type":"QuestAsset"})");
  Write("Quests/wrong kind.json", R"({"type":"QuestAsset","order":"first"})");
  // Here Load itself refuses the value and supplies the text that the log must repeat.
  Write("Quests/negative.json", R"({"type":"ToolAsset","power":-1})");
  Write("Quests/bad ref.json", R"({"type":"ItemAsset","requiredQuest":5})");
  Write("Quests/empty.json", "");

  LogCapture log;
  // Asking for the base type makes the database try every file, whatever its type says.
  EXPECT_EQ(Names(ContentDatabase::LoadAll<Asset>("Quests")), (std::vector<std::string>{"good"}));
  for (const char* file : {"Quests/truncated.json", "Quests/untyped.json", "Quests/array.json", "Quests/alien.json",
                           "Quests/missing field.json", "Quests/wrong kind.json", "Quests/negative.json",
                           "Quests/bad ref.json", "Quests/empty.json"})
    EXPECT_TRUE(log.Contains(file, LogLevel::Error)) << file;
  EXPECT_TRUE(log.Contains("unknown type \"Dragon\""));
  EXPECT_TRUE(log.Contains("power must not be negative"));
  EXPECT_TRUE(log.Contains("\"requiredQuest\""));
  // Nine broken files and nine errors: none is missed and none is told twice.
  EXPECT_EQ(log.Count(LogLevel::Error), 9u);

  // Reported once, not at every query.
  log.Clear();
  ContentDatabase::LoadAll<Asset>("");
  // Asking directly for a file that is known to be broken gives null without another message.
  EXPECT_EQ(ContentDatabase::LoadOne<QuestAsset>("Quests/missing field"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ContentDatabaseTest, TemplateBlocksAreReadOrLoggedWithTheirPath) {
  Write("Enemies/good.json", R"({"type":"ItemAsset","template":{"size":2}})");
  Write("Enemies/bare.json", R"({"type":"ItemAsset"})");
  Write("Enemies/bad.json", R"({"type":"ItemAsset","template":{"size":"big"}})");
  int size = 0;
  auto parse = [&size](const nlohmann::json& block, std::string& error) {
    // A missing size yields a null value, which is no number either, so one test covers both the
    // missing and the wrong kind.
    if (!JsonFields::Value(block, "size", nlohmann::json()).is_number()) {
      error = "the field \"size\" must be a number";
      return false;
    }
    size = JsonFields::At(block, "size").get<int>();
    return true;
  };
  // The log text is given in full, since it must name the kind of template, the file and the
  // reason.
  const struct {
    const char* path;
    bool read;
    const char* logged;  // nullptr: nothing
  } cases[] = {
      {"Enemies/good", true, nullptr},
      {"Enemies/bare", false, "Enemy template of \"Enemies/bare\" skipped: the enemy has no \"template\" block"},
      {"Enemies/bad", false, "Enemy template of \"Enemies/bad\" skipped: the field \"size\" must be a number"},
      {"Enemies/none", false, nullptr},  // no such file: nothing to tell
  };
  for (const auto& c : cases) {
    // A new capture for each case, so the count of zero errors is not disturbed by the case
    // before.
    LogCapture log;
    EXPECT_EQ(JsonFields::ReadTemplateBlock(c.path, "Enemy", parse), c.read) << c.path;
    if (c.logged)
      EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << c.path;
    else
      EXPECT_EQ(log.Count(LogLevel::Error), 0u) << c.path;
  }
  // Only the good file got as far as storing its size. The bad one was refused before the
  // assignment.
  EXPECT_EQ(size, 2);
}

// A misspelt key would silently keep its default: it is told with the file and the place in it,
// once, and the file still loads. Remarks ("note", "about") are no keys.
TEST_F(ContentDatabaseTest, UnknownKeysAreToldWithFileAndPlaceAndTheFileStillLoads) {
  // Two misspellings at different depths: one inside the third drop and one at the top level.
  Write("Loot/Oak.json", R"({"type":"LootAsset","note":"a remark","drops":[{"reward":1},{"reward":2},{"rewrad":3}],
                             "dorps":[]})");
  Write("Loot/Clean.json", R"({"type":"LootAsset","about":"a remark","drops":[{"reward":4}]})");
  Write("Enemies/typo.json", R"({"type":"LootAsset","template":{"size":2,"sise":3}})");
  // Messages begin with the name of the content folder itself, which differs from run to run.
  const std::string dir = root_.filename().string();
  LogCapture log;
  auto* oak = ContentDatabase::LoadOne<LootAsset>("Loot/Oak");
  ASSERT_NE(oak, nullptr);
  // The third reward reads 0 because its key was misspelt, and this is the silent default that the
  // warning makes visible.
  EXPECT_EQ(oak->rewards, (std::vector<int>{1, 2, 0}));
  ASSERT_NE(ContentDatabase::LoadOne<LootAsset>("Loot/Clean"), nullptr);
  // Exactly these two are expected, in either order, so the remarks and the clean file must add
  // nothing.
  EXPECT_THAT(KeyCheck::Reported(), ::testing::UnorderedElementsAre(dir + "/Loot/Oak.json: unknown key \"rewrad\" in drops[2]",
                                                                    dir + "/Loot/Oak.json: unknown key \"dorps\""));
  EXPECT_TRUE(log.Contains(dir + "/Loot/Oak.json: unknown key \"rewrad\" in drops[2]", LogLevel::Warning));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // A block read apart from its file's asset is checked by its own reader.
  ASSERT_NE(ContentDatabase::LoadOne<LootAsset>("Enemies/typo"), nullptr);
  // Still two: the asset had declared that "template" is read elsewhere, so nothing inside it was
  // judged yet.
  EXPECT_EQ(KeyCheck::Reported().size(), 2u);
  // Looking up "size" marks that key as known. The parser never asks for "sise", so it is the one
  // reported.
  auto parse = [](const nlohmann::json& block, std::string&) { return JsonFields::Find(block, "size") != nullptr; };
  EXPECT_TRUE(JsonFields::ReadTemplateBlock("Enemies/typo", "Enemy", parse));
  EXPECT_EQ(KeyCheck::Reported().back(), dir + "/Enemies/typo.json: unknown key \"sise\" in template");

  // Told once: loading everything again adds nothing.
  ContentDatabase::LoadAll<Asset>();
  JsonFields::ReadTemplateBlock("Enemies/typo", "Enemy", parse);
  EXPECT_EQ(KeyCheck::Reported().size(), 3u);
}

TEST_F(ContentDatabaseTest, TypeRegisteredLaterStillLoadsItsFiles) {
  // Has no Load of its own and relies on the one in Asset.
  struct LateAsset : Asset {};
  Write("late.json", R"({"type":"LateAsset"})");
  {
    // The first query runs before the type is known, so the file is reported and left out.
    LogCapture log;
    EXPECT_TRUE(ContentDatabase::LoadAll<Asset>().empty());
    EXPECT_TRUE(log.Contains("late.json", LogLevel::Error));
  }
  // Registering the type gives its files another chance, although an earlier query has already
  // rejected them.
  ContentDatabase::RegisterType<LateAsset>("LateAsset");
  EXPECT_EQ(Names(ContentDatabase::LoadAll<LateAsset>()), (std::vector<std::string>{"late"}));
}

TEST_F(ContentDatabaseTest, ReferencesResolveByNameAndReadNullWhenMissing) {
  Write("Quests/Witch1.json", R"({"type":"QuestAsset","order":1})");
  Write("Quests/Witch2.json", R"({"type":"QuestAsset","order":2})");
  Write("Items/Witch3.json", R"({"type":"ItemAsset"})");  // same kind of name, wrong type
  // One name that resolves, one that no file has, and one that exists only as an item.
  Write("Items/broom.json", R"({"type":"ItemAsset","requiredQuest":"Witch1","quests":["Witch2","Ghost","Witch3"]})");
  Write("Items/plain.json", R"({"type":"ItemAsset","requiredQuest":null})");

  auto* broom = ContentDatabase::LoadOne<ItemAsset>("Items/broom");
  ASSERT_NE(broom, nullptr);
  ASSERT_TRUE(broom->requiredQuest);
  EXPECT_EQ(broom->requiredQuest->order, 1);
  // The reference leads to the very object that a direct load returns, not to a copy.
  EXPECT_EQ(broom->requiredQuest.get(), ContentDatabase::LoadOne<QuestAsset>("Quests/Witch1"));
  // References that cannot be resolved keep their place in the list, so positions match the file.
  ASSERT_EQ(broom->quests.size(), 3u);
  EXPECT_EQ(broom->quests[0]->order, 2);
  EXPECT_EQ(broom->quests[1].get(), nullptr);
  // The name survives even though it leads nowhere, so a caller can still say what is missing.
  EXPECT_EQ(broom->quests[1].name(), "Ghost");
  EXPECT_EQ(broom->quests[2].get(), nullptr);

  auto* plain = ContentDatabase::LoadOne<ItemAsset>("Items/plain");
  ASSERT_NE(plain, nullptr);
  // Null in the file means that no reference was given. This differs from "Ghost", which has a
  // name but no asset.
  EXPECT_TRUE(plain->requiredQuest.empty());
  EXPECT_FALSE(plain->requiredQuest);
}

TEST_F(ContentDatabaseTest, AssetsMayLoadOtherAssetsWhileLoading) {
  Write("Palettes/main.json", R"({"type":"QuestAsset","order":9})");
  Write("Sprites/hero.json", R"({"type":"SheetAsset","palette":"Palettes/main"})");
  // This sheet names itself as its palette, so the nested load must come back with null and not
  // recurse without end.
  Write("Sprites/self.json", R"({"type":"SheetAsset","palette":"Sprites/self"})");
  LogCapture log;
  auto sheets = ContentDatabase::LoadAll<SheetAsset>("Sprites");
  // The sheet that failed is left out, and the other one in the folder is not affected.
  ASSERT_EQ(Names(sheets), (std::vector<std::string>{"hero"}));
  EXPECT_EQ(sheets[0]->palette, ContentDatabase::LoadOne<QuestAsset>("Palettes/main"));
  EXPECT_TRUE(log.Contains("Sprites/self.json", LogLevel::Error));  // a loop ends as a broken file
}

TEST_F(ContentDatabaseTest, ResetKeepsOldPointersAliveAndRescans) {
  Write("Quests/a.json", R"({"type":"QuestAsset","order":1})");
  auto* before = ContentDatabase::LoadOne<QuestAsset>("Quests/a");
  ASSERT_NE(before, nullptr);
  // Made from the name alone. The asset is looked up when get is called.
  AssetRef<QuestAsset> ref("a");
  EXPECT_EQ(ref.get(), before);
  // The file changes on disk, but the database goes on using what it has read until Reset.
  Write("Quests/a.json", R"({"type":"QuestAsset","order":5})");
  ContentDatabase::Reset();
  EXPECT_EQ(before->order, 1);  // the retired asset is still readable
  auto* after = ContentDatabase::LoadOne<QuestAsset>("Quests/a");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->order, 5);
  // The same reference now gives the new object, so what it found before the reset must not be
  // kept.
  EXPECT_EQ(ref.get(), after);
}

}  // namespace
