#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Harrowick::SaveData {

// What the save code reads from content: counts for the completion percentage and the data the
// save migrations need (resources, buff recipes, cauldron settings, gear stats and rarities).
// Those asset types belong to later parts of the game, so the save reads them here by type name
// from the content database; a later part may install a richer source with Install().
class SaveContent {
 public:
  struct ResourceInfo {
    std::string name;
    bool disableAlterWisp = false;
  };
  struct BuffRecipeInfo {
    std::string name;
    bool hasRequiredQuest = false;
    std::string requiredQuestId;  // the required quest's questId (may be empty)
  };
  struct CauldronThresholds {
    std::optional<std::vector<int>> resourceTierThresholds;
    std::optional<std::vector<int>> buffTierThresholds;
  };
  struct StatDef {
    std::string name;        // asset name
    std::string id;          // may be empty
    std::string heroMapping; // hero stat name, e.g. "MoveSpeed"
    bool isPercent = false;
    float minRoll = 0;
    float maxRoll = 0;
  };
  struct RarityDef {
    std::string name;
    float floorPercent = 0;
  };

  virtual ~SaveContent() = default;

  // Quest definitions in "Quests" and every resource asset.
  virtual int QuestCount();
  virtual int ResourceCount();
  virtual std::vector<ResourceInfo> Resources();
  virtual std::vector<BuffRecipeInfo> BuffRecipes();
  // The first cauldron configuration, if any.
  virtual std::optional<CauldronThresholds> Cauldron();
  // Hero stat names of the infinity stat assets in "Infinity", in asset order.
  virtual std::vector<std::string> InfinityStats();
  virtual std::vector<StatDef> StatDefs();
  virtual std::vector<RarityDef> Rarities();

  // The source in use; the content database unless one was installed.
  static SaveContent& Current();
  // Null restores the content database.
  static void Install(std::shared_ptr<SaveContent> source);
};

}  // namespace Harrowick::SaveData
