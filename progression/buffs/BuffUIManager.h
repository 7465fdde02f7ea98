#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
struct Prefab;
}
namespace engine::ui {
class Text;
}
namespace References::UI {
class BuffRecipeUIReferences;
class BuffSlotUIReferences;
}  // namespace References::UI
namespace Dunmarrow::Hero {
class HeroHealth;
}

namespace Dunmarrow::Buffs {

class BuffManager;
class BuffRecipe;

// Everything the player touches of buffs: the town's buff window (the unlocked recipes and five
// slots: pick a recipe, then its slot; click a slot to switch its auto-cast; no assigning during
// a run) and the five run slots, which cast and show their timers. The digit keys 1 to 5 cast
// the slots, except while a text field has the keyboard. The rules are the buff manager's.
// Lives on an object that stays active, so the run slots refresh while the window is closed.
class BuffUIManager : public engine::Component {
 public:
  engine::Ref<BuffManager> buffManager;
  engine::Ref<Hero::HeroHealth> heroHealth;
  const engine::Prefab* recipePrefab = nullptr;
  engine::Ref<engine::GameObject> recipeParent;
  std::array<engine::Ref<References::UI::BuffSlotUIReferences>, 5> assignSlotButtons;
  std::array<engine::Ref<References::UI::BuffSlotUIReferences>, 5> runSlotButtons;
  engine::Ref<engine::GameObject> buffPurchaseWindow;
  const BuffRecipe* selectedRecipe = nullptr;
  bool isAssigning = false;
  engine::Ref<engine::ui::Text> runStateInfoText;
  std::string inRunAssignDisabledMessage = "Cannot assign buffs during a run.";
  bool inRun = false;
  std::map<const BuffRecipe*, engine::Ref<References::UI::BuffRecipeUIReferences>> recipeEntries;
  float nextUiRefresh = 0;
  float refreshInterval = 0.1f;

  // The buff window (hidden) under `windowParent` and the manager on its own object under
  // `parent`, driving the window and the given run slots (the run view's buff bar).
  static BuffUIManager* Create(engine::GameObject* parent, engine::GameObject* windowParent,
                               const std::vector<engine::Ref<References::UI::BuffSlotUIReferences>>& runSlots);

  void PurchaseBuff(const BuffRecipe* recipe);
  void OnAssignSlot(int slot);
  void OnRunSlot(int slot);
  void HandleRunStarted();
  void HandleRunEnded();
  void OnLoadDataHandler();
  void OnQuestHandinHandler(const std::string& questId);
  void BuildRecipeEntries();
  void RefreshSlots();
  void ApplyRunStateToUI();
  // Casts the slots whose digit key went down this frame.
  void HandleHotkeys();

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  BuffManager* Manager();
  void RefreshAssignSlots(BuffManager& m);
  void RefreshRunSlots(BuffManager& m);
  void ScheduleRebuild();
  // Marks the picked recipe's row.
  void ShowPick();
  // A text field has the keyboard: digits are typed, not cast.
  static bool TextFieldFocused();

  engine::EventToken loadToken_ = 0, handinToken_ = 0, startedToken_ = 0, endedToken_ = 0;
  std::vector<std::pair<engine::Ref<References::UI::BuffSlotUIReferences>, engine::EventToken>> slotClicks_;
};

}  // namespace Dunmarrow::Buffs
