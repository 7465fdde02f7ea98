#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "progression/cauldron/CauldronManager.h"

namespace engine {
struct Prefab;
class Sprite;
}
namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace References::UI {
class CollectionItemUIReferences;
class CollectionSectionUIReferences;
}  // namespace References::UI
namespace Dunmarrow::Buffs {
class BuffRecipe;
}

namespace Dunmarrow::UI {

class CauldronWindowUI;

// The cards: the buff cards, the resource cards in one section per Alter-Wisp group and, once
// they are being granted, the Eternal Boons. Each card shows its count, tier picture, frame and
// progress, lights up when gained and explains itself on hover; each section shows its tier.
// It publishes the collections bonus to the disciples' share (the cauldron manager computes it
// from the section tiers, also while this window is closed).
class CollectionsWindowUI : public engine::Component {
 public:
  using Group = Upgrades::CauldronManager::AWResourceGroup;
  using Item = References::UI::CollectionItemUIReferences;
  using Section = References::UI::CollectionSectionUIReferences;

  engine::Ref<Upgrades::CauldronManager> cauldron;
  const engine::Prefab* sectionPrefab = nullptr;
  const engine::Prefab* itemPrefab = nullptr;
  engine::Ref<engine::GameObject> parent;
  std::map<std::string, engine::Ref<Item>> itemById;
  std::map<std::string, const Upgrades::Resource*> resourceById;
  std::map<std::string, const Buffs::BuffRecipe*> buffById;
  engine::Ref<CauldronWindowUI> cachedCauldronWindow;
  std::map<Group, engine::Ref<Section>> currentAWSections;
  std::map<Group, std::vector<std::string>> sectionItemIdsByGroup;
  engine::Ref<Section> currentBuffsSection;
  std::map<Group, int32_t> lastSectionTier;
  int32_t lastBuffsGroupTier = 0;
  std::set<Group> dirtyGroups;
  bool buffsSectionDirty = false;
  float sectionUpdateCoalesceSeconds = 0.2f;
  float selectionHighlightDurationSeconds = 1;
  engine::Ref<Upgrades::ResourceManager> rm;
  float unlockCheckIntervalSeconds = 0.75f;
  bool unlocksDirty = false;
  int32_t lastUnlocksHash = 0;
  engine::Ref<engine::GameObject> cardTooltipObject;
  engine::Ref<engine::ui::Text> cardTooltipText;
  engine::Ref<engine::ui::Image> cardTooltipBorderImage;
  float tooltipUpdateIntervalSeconds = 0.2f;
  // Cards per row of a section.
  int columns = 7;
  std::string currentTooltipId;

  // The card collection laid out in `area` (a panel of the town window that holds it).
  static CollectionsWindowUI* Create(engine::GameObject* area, float width, Upgrades::CauldronManager* manager,
                                     CauldronWindowUI* cauldronWindow);
  // The section and card templates of the game.
  static const engine::Prefab& SectionPrefab();
  static const engine::Prefab& ItemPrefab();

  void Rebuild();
  void UpdateItemCount(const std::string& id);
  void UpdateSectionTierVisuals();
  void FlushDirtySections();
  void ApplyCollectionsDiscipleBonus();
  int32_t GetSectionTier(Group grp);
  int32_t ComputeTierForCount(const std::string& id) const;
  int32_t ComputeUnlocksHash() const;
  static std::string FormatGroupName(Group grp);
  static std::string FormatPercentNoTrailingZero(float value);

  void ShowCardTooltip(const std::string& id);
  void HideCardTooltip();
  std::string BuildTooltipText(const std::string& id, int& cardTier, bool& isInfinity);
  void ApplyTooltipBorder(int cardTier, bool isInfinity);

  void OnCardGained(const std::string& id, int amount);
  void OnTasteSessionStarted();
  void OnTasteSessionStoppedForCollections();
  void OnSaveOrLoad();
  void OnQuestHandin(const std::string& questId);
  void OnInventoryChangedMark();

  ~CollectionsWindowUI() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Upgrades::CauldronManager* Manager() const;
  Upgrades::ResourceManager* Inventory() const;
  Section* MakeSection(const std::string& title);
  Item* MakeItem(Section* section, const std::string& id, const std::string& name, const engine::Sprite* icon);
  void DrawSectionTier(Section* s, int32_t tier);
  void CancelHighlights();
  void AttachHover(Item* item, const std::string& id);
  void Unsubscribe();
  engine::Routine HighlightTimeout(std::string id, float seconds);
  engine::Routine CoalescedRedraw(float seconds);
  engine::Routine UnlockMonitor();
  engine::Routine TooltipRefresh();

  std::map<std::string, engine::RoutineHandle> highlightTimeouts;
  engine::RoutineHandle sectionUpdateRoutine;
  engine::RoutineHandle unlockMonitorRoutine;
  engine::RoutineHandle tooltipUpdateRoutine;
  struct Subscriptions {
    engine::Ref<Upgrades::CauldronManager> manager;
    engine::Ref<Upgrades::ResourceManager> inventory;
    engine::EventToken gained = 0, started = 0, stopped = 0, load = 0, inventoryChanged = 0, handin = 0;
    bool active = false;
  } subs_;
};

}  // namespace Dunmarrow::UI
