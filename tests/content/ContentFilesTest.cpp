#include <set>
#include <string>

#include <gmock/gmock.h>

#include "content/ContentCheck.h"
#include "engine/content/KeyCheck.h"
#include "engine/core/Log.h"
#include "actors/enemies/EnemyTemplates.h"
#include "world/tasks/TaskTemplates.h"

using content_check::ContentCheck;
using engine::ContentDatabase;

namespace {

class ContentFilesTest : public ContentCheck {};

// Every file reads as JSON, names a registered type and loads; a broken one is named here.
TEST_F(ContentFilesTest, EveryFileLoadsAsItsType) {
  engine::LogCapture log;
  std::set<std::string> loaded;
  for (engine::Asset* a : ContentDatabase::LoadAllAssets()) loaded.insert(a->path);
  auto paths = ContentDatabase::FilePaths();
  EXPECT_FALSE(paths.empty());
  for (const auto& path : paths) {
    const nlohmann::json* j = ContentDatabase::Json(path);
    ASSERT_NE(j, nullptr) << path << ".json is not readable JSON";
    auto type = j->find("type");
    ASSERT_TRUE(type != j->end() && type->is_string()) << path << ".json has no \"type\"";
    EXPECT_TRUE(ContentDatabase::IsTypeRegistered(type->get<std::string>()))
        << path << ".json: the type \"" << type->get<std::string>() << "\" is not registered";
    EXPECT_TRUE(loaded.count(path)) << path << ".json did not load";
  }
  for (const auto& e : log.entries())
    EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
}

// A key no reader looks up is a misspelling or a field the game no longer has: either way it
// would silently keep its default. The template blocks are read when their templates register.
TEST_F(ContentFilesTest, EveryKeyIsRead) {
  ContentDatabase::Reset();
  ContentDatabase::LoadAllAssets();
  Dunmarrow::Tasks::TaskTemplates::RegisterAll();
  Dunmarrow::Enemies::EnemyTemplates::RegisterAll();
  EXPECT_THAT(engine::KeyCheck::Reported(), ::testing::IsEmpty());
}

// Assets are found by name across folders; two of one type and name would hide one of them.
TEST_F(ContentFilesTest, AssetNamesAreUniquePerType) {
  std::set<std::pair<std::string, std::string>> seen;
  for (engine::Asset* a : ContentDatabase::LoadAllAssets())
    EXPECT_TRUE(seen.insert({a->typeName, a->name}).second)
        << a->path << ": another " << a->typeName << " is named \"" << a->name << "\"";
}

}  // namespace
