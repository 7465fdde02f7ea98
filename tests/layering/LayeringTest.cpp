/*
 * Reads the game's sources as text and fails for each quoted include that reaches into a higher
 * layer. Violation holds the rule: the first test tries it on fixed pairs of paths, and the second
 * applies it to the files found under the source root. Nothing is compiled, so an include inside a
 * disabled block is checked like any other.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game's layers, lowest first. A file may include its own layer and those below it.
constexpr std::array<std::string_view, 11> kLayers = {"engine",  "foundation", "world", "actors",
                                                      "progression", "quests", "gear", "town",
                                                      "online", "run", "app"};

// The layer is the first folder of the path, and its index is its height. A path without a slash
// is compared whole, and a folder not in the list, such as nlohmann, has no layer.
std::optional<size_t> LayerOf(std::string_view path) {
  const std::string_view top = path.substr(0, path.find('/'));
  for (size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == top) return i;
  return std::nullopt;
}

// The problem with `file` (a path under the source root) including `included`, or empty.
std::string Violation(std::string_view file, std::string_view included) {
  // This has to come first: server is not a layer, so the general rule below would let all its
  // includes through. Headers that belong to no layer are still allowed here.
  if (file.starts_with("server/")) {
    // The server shares only what travels on the wire with the game.
    if (LayerOf(included) && !included.starts_with("online/wire/"))
      return std::string(file) + " includes " + std::string(included) + ": the server may use only online/wire/";
    return {};
  }
  const auto from = LayerOf(file), to = LayerOf(included);
  // An include with no known layer on either side passes. For example, progression is 4 and quests
  // is 5, so quests may include progression but not the reverse.
  if (!from || !to || *to <= *from) return {};
  return std::string(file) + " includes " + std::string(included) + ", a layer above " +
         std::string(kLayers[*from]) + "/ (ask through an interface in world/services instead)";
}

// The content folder must sit directly in the source root, and its path must not end in a slash,
// or parent_path would return the content folder itself.
fs::path SourceRoot() { return fs::path(DM_CONTENT_DIR).parent_path(); }

TEST(Layering, TheRuleRefusesOnlyIncludesOfAHigherLayer) {
  struct Case {
    const char* file;
    const char* included;
    bool refused;
  };
  const Case cases[] = {
      {"world/tasks/BaseTask.cpp", "world/tasks/BaseTask.h", false},
      {"world/tasks/BaseTask.cpp", "engine/core/Component.h", false},
      {"actors/hero/HeroBase.cpp", "world/tasks/TaskWorker.h", false},
      {"world/tasks/BaseTask.cpp", "actors/hero/HeroBase.h", true},
      {"actors/combat/HeroCombat.cpp", "run/GameManager.h", true},
      {"progression/buffs/BuffManager.cpp", "quests/QuestManager.h", true},
      {"quests/QuestManager.cpp", "progression/buffs/BuffManager.h", false},
      {"run/GameScenes.cpp", "online/game/OnlineGame.h", false},
      {"engine/core/Log.cpp", "foundation/core/StaticReferences.h", true},
      {"app/main.cpp", "run/GameScenes.h", false},
      {"server/Storage.cpp", "online/wire/WireTypes.h", false},
      {"server/Storage.cpp", "online/svc/LeaderboardClient.h", true},
      {"world/tasks/BaseTask.cpp", "nlohmann/json.hpp", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!Violation(c.file, c.included).empty(), c.refused) << c.file << " -> " << c.included;
}

TEST(Layering, NoFileOfTheGameIncludesALayerAboveItsOwn) {
  const fs::path root = SourceRoot();
  ASSERT_TRUE(fs::exists(root / "engine")) << root;
  // Angle-bracket includes don't match. The captured path is taken as relative to the source root,
  // which is how the layer is found.
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> problems;
  size_t files = 0;
  auto check = [&](const fs::path& path) {
    if (path.extension() != ".h" && path.extension() != ".cpp") return;
    ++files;
    // The generic form uses forward slashes on each platform, which LayerOf and the server check
    // rely on.
    const std::string rel = fs::relative(path, root).generic_string();
    std::ifstream in(path);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, include))
        if (std::string p = Violation(rel, m[1].str()); !p.empty()) problems.push_back(p);
  };
  for (std::string_view top : kLayers)
    if (fs::exists(root / top))
      for (const auto& entry : fs::recursive_directory_iterator(root / top))
        if (entry.is_regular_file()) check(entry.path());
  // The layer folders are walked to their full depth, while here the files directly in the folder
  // are read.
  for (const auto& entry : fs::directory_iterator(root / "server"))
    if (entry.is_regular_file()) check(entry.path());
  // Without this, a wrong root or a moved tree would find no files and pass with nothing checked.
  EXPECT_GT(files, 500u) << "the walk found too few sources under " << root;
  for (const std::string& p : problems) ADD_FAILURE() << p;
}

}  // namespace
