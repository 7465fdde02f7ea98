#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "progression/cauldron/CauldronManager.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
class Image;
class ShapeImage;
class Text;
}  // namespace engine::ui
namespace References::UI {
class CauldronDrinkingUIReferences;
class CauldronMixItemUIReferences;
}  // namespace References::UI

namespace Dunmarrow::UI {

// The cauldron's town window: pick two resources from the grid and mix them into stew, start
// and stop tasting, watch Eva's level, the session's cards and the lifetime totals, and read
// the odds as a pie (and, on hover, as a table of this and the next level's chances). All
// rules are the cauldron manager's. It also holds the card tier pictures the collections
// window borrows, and marks the cauldron's town button when a session it left running ends.
class CauldronWindowUI : public engine::Component {
 public:
  using Resource = Upgrades::Resource;
  using CauldronManager = Upgrades::CauldronManager;
  using MixItem = References::UI::CauldronMixItemUIReferences;

  static constexpr int kMaxSlots = 30;
  // Inline sprite of the weights tooltip's swatch: a white tile the colour tag tints.
  static constexpr int kSwatchSprite = 48;

  engine::Ref<CauldronManager> cauldron;
  const Upgrades::CauldronConfig* config = nullptr;
  std::vector<engine::Ref<MixItem>> mixSlots;
  engine::Ref<MixItem> slot1, slot2;
  engine::Ref<engine::ui::Button> mixButton;
  engine::Ref<engine::ui::Text> predictedStewText;
  engine::Ref<engine::ui::Image> mixArrowImage;
  const engine::Sprite* mixArrowGreenSprite = nullptr;
  const engine::Sprite* mixArrowRedSprite = nullptr;
  engine::Ref<References::UI::CauldronDrinkingUIReferences> drinking;
  std::vector<engine::Ref<engine::ui::ShapeImage>> oddsPieSlices;
  engine::Ref<engine::ui::Image> evaXpBar;
  engine::Ref<engine::ui::Text> evaLevelText, evaXpText;
  engine::Ref<engine::ui::Text> statsText;
  engine::Ref<engine::GameObject> cauldronAttentionObject;
  engine::Ref<engine::ui::Text> firstPercentText, spriteColText, nextPercentText, nameColText;
  engine::Ref<engine::ui::Image> weightsHoverImage;
  engine::Ref<engine::GameObject> weightsHoverObject;
  std::vector<const engine::Sprite*> tierSprites, borderTierSprites;
  Resource* selectedA = nullptr;
  Resource* selectedB = nullptr;
  bool nextGreen = true;
  engine::Ref<Upgrades::ResourceManager> rm;

  // The window under `parent`, hidden unless `shown`.
  static CauldronWindowUI* Create(engine::GameObject* parent, CauldronManager* manager, bool shown = false);

  const engine::Sprite* GetTierSprite(int tier) const;
  const engine::Sprite* GetBorderTierSprite(int tier) const;

  void OnMixClicked();
  void ToggleSelection(Resource* r);
  void RefreshMixSlots();
  void RefreshMixButton();
  void RefreshSelectedDisplaySlots();
  void RefreshDrinkingTexts();
  void UpdateTasteStopButtons();
  void RefreshPieChart();
  void RefreshWeightsText();
  void ShowWeightsTooltip();
  void HideWeightsTooltip();

  void OnInventoryChangedUi();
  void OnTasteSessionStarted();
  void OnTasteSessionStopped();
  void OnSessionCardsChanged(int total);
  void OnStatsChanged(const CauldronManager::TastingStats& s);
  void OnSaveOrLoad();

  // What the headless player does at the cauldron before it sets out: tells how the last
  // tasting went, mixes the two largest stacks the grid offers when they make at least five
  // tastes of stew, and starts tasting.
  static std::function<void(const std::function<void(const std::string&)>&)> AutopilotErrand(CauldronWindowUI* window);

  // The resources the grid offers: dropped by farming or fishing tasks or of those groups,
  // unlocked, by resourceID, then name.
  std::vector<Resource*> MixableResources() const;
  // The statistics text of these totals.
  static std::string StatsText(const CauldronManager::TastingStats& s);
  // "12.50%" of a share clamped to 0..1.
  static std::string Percent(float share);

  ~CauldronWindowUI() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  CauldronManager* Manager() const { return cauldron.get(); }
  Upgrades::ResourceManager* Inventory() const;
  float StewPerRoll() const;
  void Unsubscribe();
  void OnStoppedWhileHidden();

  std::string _statsSb;
  std::vector<float> _fractionsBuffer;
  std::vector<engine::EventToken> buttonTokens_;
  struct Subscriptions {
    engine::Ref<CauldronManager> manager;
    engine::Ref<Upgrades::ResourceManager> inventory;
    engine::EventToken stew = 0, weights = 0, started = 0, stopped = 0, cards = 0, stats = 0, load = 0, inventoryChanged = 0;
    bool active = false;
  } subs_;
  // One-shot handlers added when the window hid during a session.
  std::vector<engine::EventToken> pendingStops_;
  engine::Ref<CauldronManager> pendingStopsOn_;
};

}  // namespace Dunmarrow::UI
