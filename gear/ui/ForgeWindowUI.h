/*
 * Declares the state and entry points of a component that crafts gear, converts materials and
 * compares results. Click handlers, change callbacks and a crafting routine work on the same
 * members, chiefly the selected core, the selected slot and the last crafted piece, so a change to
 * one of these can affect several handlers. The conversions share one section type and a few
 * helpers, and the differing parts are passed in as references and member pointers. Event tokens
 * and source handles are kept at the end.
 */
#pragma once
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "gear/ForgeStatistics.h"
#include "gear/GearItem.h"
#include "gear/ui/RarityOddsCalculator.h"

namespace engine {
// Forward declarations suffice because the types are used here only through pointers or as
// template arguments. Code that calls their members needs the full definitions.
class Sprite;
namespace ui {
class Button;
class Image;
class InputField;
class ShapeImage;
class Text;
}  // namespace ui
}  // namespace engine

namespace Dunmarrow::Upgrades {
class Resource;
class ResourceManager;
}  // namespace Dunmarrow::Upgrades

namespace Dunmarrow::Gear {
class CoreSO;
class CraftingService;
class EquipmentController;
class StatDefSO;
}  // namespace Dunmarrow::Gear

namespace Dunmarrow::Gear::UI {

class CoreSlotUIReferences;
class CraftSection2x1UIReferences;
class GearSlotUIReferences;

// The forge: pick a core and a slot, craft, compare the piece with the one equipped, keep it
// with Replace or let the next craft or a slot change salvage it; craft until an upgrade; turn
// chunks, crystals, ingots and cores into one another; read the rarity odds and Ivan's level.
class ForgeWindowUI : public engine::Component {
 public:
  // One key per amount below, in the same order. FinishConversion receives a key and an amount
  // separately, so callers must pass a matching pair.
  static constexpr const char* IngotAmountKey = "IngotCraftAmount";
  static constexpr const char* CrystalAmountKey = "CrystalCraftAmount";
  static constexpr const char* ChunkAmountKey = "ChunkCraftAmount";
  static constexpr const char* CoreAmountKey = "CoreCraftAmount";

  // Starting at 1 gives each conversion a usable amount before any text is entered. The int&
  // parameters of the conversion helpers can bind straight to these fields, so such a reference
  // must not outlive the window.
  int ingotCraftAmount = 1, crystalCraftAmount = 1, chunkCraftAmount = 1, coreCraftAmount = 1;
  CraftingService* crafting = nullptr;
  EquipmentController* equipment = nullptr;
  float nextOddsRefreshTime = 0;
  // The vector holds plain pointers and frees nothing, so the cores must outlive their use here.
  std::vector<const CoreSO*> cores;
  // Null until a core is chosen.
  const CoreSO* selectedCore = nullptr;
  std::string selectedSlot;
  GearItemPtr lastCrafted;
  // This flag and the handle below describe the same run, so they have to change together.
  bool isAutoCrafting = false;
  engine::RoutineHandle autoCraftCoroutine;
  // Keyed by widget address. An entry left behind after its widget is destroyed could match a new
  // widget placed at the same address.
  std::map<const GearSlotUIReferences*, std::string> gearSlotNameByRef;
  std::map<const CoreSlotUIReferences*, const CoreSO*> coreSlotCoreByRef;

  // The template's controls.
  engine::Ref<engine::ui::Button> craftButton;
  engine::Ref<engine::ui::Text> resultText;
  engine::Ref<engine::ui::Text> resultTierText;
  engine::Ref<engine::ui::Button> replaceButton;
  engine::Ref<engine::ui::Button> craftUntilUpgradeButton;
  engine::Ref<engine::ui::Text> craftUntilUpgradeButtonText;
  std::vector<engine::Ref<GearSlotUIReferences>> gearSlots;
  std::vector<engine::Ref<CoreSlotUIReferences>> coreSlots;
  std::vector<engine::Ref<engine::ui::ShapeImage>> oddsPieSlices;
  engine::Ref<engine::ui::Image> coreWeightHoverImage;
  engine::Ref<engine::ui::Text> coreWeightHoverText;
  engine::Ref<engine::GameObject> coreWeightHoverObject;
  engine::Ref<engine::ui::Image> ivanXpBar;
  engine::Ref<engine::ui::Text> ivanXpText;
  engine::Ref<engine::ui::Text> ivanLevelText;
  engine::Ref<CraftSection2x1UIReferences> craftSection;
  engine::Ref<CraftSection2x1UIReferences> ingotConversionSection, crystalConversionSection, chunkConversionSection,
      coreConversionSection;
  Upgrades::Resource* slimeResource = nullptr;
  Upgrades::Resource* stoneResource = nullptr;
  engine::Ref<engine::GameObject> forgeAttentionObject;
  std::vector<Upgrades::Resource*> coreResourcesInTierOrder;
  engine::Ref<engine::ui::Text> selectedSlotStatsText;
  std::vector<const engine::Sprite*> unknownGearSprites;
  const engine::Sprite* migratedHelmetSprite = nullptr;

  Upgrades::ResourceManager* RM();

  // Player actions.
  void OnCraftClicked();
  void OnReplaceClicked();
  void OnCraftUntilUpgradeClicked();
  void OnCoreSlotClicked(CoreSlotUIReferences* widget, const CoreSO* core);
  void OnGearSlotClicked(const std::string& slot);
  void ShowCoreWeightTooltip();
  void HideCoreWeightTooltip();

  void SelectCore(const CoreSO* core);
  void SelectSlot(const std::string& slot);
  // The map runs from widget to core, so this opposite direction has no direct key lookup, and two
  // widgets mapped to one core would make the answer ambiguous.
  CoreSlotUIReferences* GetSlotForCore(const CoreSO* core) const;
  bool CanCraft();
  void RefreshActionButtons();
  void ShowResult(const std::string& text);
  void UpdateResultPreview(const GearItem* item);
  void OnResourcesChanged();
  void ForceRefreshAllCoreSlots();
  void ThrottledRefreshOdds();
  void RefreshOdds();
  // A bare pointer carries no length, so the number of readable entries must be known some other
  // way.
  void RefreshOddsPieChart(const RarityOddsCalculator::WeightInfo* weights);
  void UpdateCoreWeightTooltipText();
  void UpdateAllGearSlots();
  void UpdateSelectedSlotStats();
  void UpdateMaxCraftsText();
  void UpdateIvanXpUI();
  void OnIvanXpChanged(int level, float current, float needed);
  void OnIvanLevelUp(int newLevel);
  void SetIvanLevelLabel(int level);
  void OnPostLoad();

  // Crafting until an upgrade.
  void StopAutoCrafting();
  // Takes no arguments, so it depends on the window's members, which other handlers can change
  // while it is suspended.
  engine::Routine CraftUntilUpgradeCoroutine();
  // A set of stat pointers drops repeats and carries no rolled values: affixes on stats A, A and B
  // give {A, B}, with size 2.
  static std::set<const StatDefSO*> BuildAffixStatSet(const GearItem* item);
  // Pointer parameters let a caller pass null for a missing set, which a reference could not
  // express. Sets ignore insertion order, so adding A then B gives the same contents as B then A.
  static bool AffixSetsEqual(const std::set<const StatDefSO*>* a, const std::set<const StatDefSO*>* b);

  // Material conversions.
  void OnCraftIngotClicked();
  void OnCraftCrystalClicked();
  void OnCraftChunkClicked();
  void OnCraftCoreConversionClicked();
  bool CanCraftIngot();
  bool CanCraftCrystal();
  bool CanCraftChunk();
  bool CanCraftCoreConversion();
  int GetCraftAmountForIngots(Upgrades::ResourceManager* rm, const CoreSO* core);
  int GetCraftAmountForCrystals(Upgrades::ResourceManager* rm, const CoreSO* core);
  int GetCraftAmountForChunks(Upgrades::ResourceManager* rm, const CoreSO* core);
  int GetCraftAmountForCores(Upgrades::ResourceManager* rm, const CoreSO* core);
  void OnAmountInputChanged(CraftSection2x1UIReferences* section, int& amount, const std::string& text);
  void UpdateIngotCraftPreview(const CoreSO* core);
  void UpdateCrystalCraftPreview(const CoreSO* core);
  void UpdateChunkCraftPreview(const CoreSO* core);
  void UpdateCoreCraftPreview(const CoreSO* core);
  // (current, next, hidden).
  std::tuple<Upgrades::Resource*, Upgrades::Resource*, bool> ResolveCurrentAndNextCoreResources(const CoreSO* core);
  void LoadCraftAmounts();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // Being const, this cannot use operator[] on the map, so a lookup cannot insert an entry for an
  // unknown widget.
  const CoreSO* MappedCore(const CoreSlotUIReferences* widget) const;
  std::string MappedSlot(const GearSlotUIReferences* widget) const;
  // Returns a reference, not a copy, so it is valid only as long as the list it refers to.
  const std::vector<std::string>& SlotList() const;
  Upgrades::Resource* IngotFor(const CoreSO* core) const;
  const engine::Sprite* UnknownSpriteFor(const std::string& slot) const;
  void SetResultUnknownForSlot(const std::string& slot);
  void ApplyResultTierText(const GearItem* item);
  void ClearResultTierText();
  void ClearResultPreview();
  void UpdateSelectedCorePreview(CoreSlotUIReferences* widget);
  void UpdateIngotPreview(const CoreSO* core);
  // Taking the handle by value gives the window its own to keep, independent of the caller's
  // variable.
  void SetPending(GearItemPtr piece);
  void RestorePending();
  void SalvagePending(bool isAuto);
  void EndAutoCrafting();
  // The press argument is a member function pointer with no object attached, so it must be invoked
  // on this window. The amount is a reference, so wiring that stores it depends on the window
  // staying alive.
  void WireConversion(CraftSection2x1UIReferences* section, void (ForgeWindowUI::*press)(), int& amount);
  // What every conversion does once it has run: keeps the amount typed, refreshes the window and the
  // statistics panel, counts what was made and saves.
  void FinishConversion(const char* amountKey, int& amount,
                        Harrowick::SaveData::GameData::Dict<double> ForgeStatistics::ForgeStats::*madeByResource,
                        const Upgrades::Resource* made, const char* madeFallback, double count, const char* what);
  void RaiseSaveData(const char* failureMessage);

  // The void pointer lets sources of different types share one list, but the real type must be
  // known again before a source can be used. Each token stays beside its source because it has
  // meaning only there.
  std::vector<std::pair<void*, engine::EventToken>> shownTokens_;
  // Zero gives a token that was never assigned a known value.
  engine::EventToken equipmentToken_ = 0, inventoryToken_ = 0, xpToken_ = 0, levelToken_ = 0, loadToken_ = 0,
                     restoreToken_ = 0;
  engine::Ref<Upgrades::ResourceManager> rm_;
  // Separate from the raw equipment pointer above: assigning one does not update the other, and
  // the same holds for the crafting pair.
  engine::Ref<EquipmentController> equipmentSource_;
  engine::Ref<CraftingService> craftingSource_;
};

}  // namespace Dunmarrow::Gear::UI
