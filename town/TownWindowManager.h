#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "world/services/ITownWindows.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Dunmarrow::Upgrades {
class CauldronManager;
}

namespace Dunmarrow::UI {

// The town's window switcher: a row of buttons, each opening one of twelve windows, at most one
// open at a time (the inventory may sit beside another one). It keeps the close button and the
// open-windows indicator in step, closes everything on the close button, Escape or a fresh
// right-button press, runs the townsfolk and Caleb dropdowns, swaps the forge's information
// panel with the inventory, shows the machines' attention markers, and gives a new save its
// first opening (the quest log and the inventory).
//
// A window joins the switcher with one line in the scene assembly:
//   windows->SetWindow(windows->buffs, buffWindow->gameObject());
// which hides it and enables its town button; a button whose window is missing stays disabled.
class TownWindowManager : public engine::Component, public Services::ITownWindows {
 public:
  struct WindowReference {
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::GameObject> window;
    bool openInventory = false;
  };

  static TownWindowManager* Instance() { return instanceLife_.expired() ? nullptr : instance_; }

  engine::Ref<engine::GameObject> cauldronAttentionObject;
  engine::Ref<engine::GameObject> forgeAttentionObject;
  bool _cauldronStopHooked = false;
  engine::EventToken cauldronStopToken_ = 0;
  WindowReference upgrades, buffs, quests, credits, alterWisps, stats, skills, wiki, cauldron, forge, inventory;
  engine::Ref<engine::GameObject> forgeInfo;
  engine::Ref<engine::ui::Button> forgeInfoButton;
  engine::Ref<engine::ui::Text> forgeInfoButtonText;
  WindowReference options;
  engine::Ref<engine::GameObject> discord;
  engine::Ref<engine::GameObject> autoPin;
  engine::Ref<engine::GameObject> stopOnVastium;
  engine::Ref<engine::GameObject> lockStats;
  // Windows of higher layers (the leaderboards) that close with the town's own.
  std::vector<engine::Ref<engine::GameObject>> extraWindows;
  engine::Ref<engine::GameObject> townButtons;
  engine::Ref<engine::GameObject> windowsOpenIndicator;
  engine::Ref<engine::ui::Button> closeButton;
  engine::Ref<engine::ui::Button> townsfolkButton;
  engine::Ref<engine::GameObject> townsfolkDropdown;
  engine::Ref<engine::ui::Button> calebButton;
  engine::Ref<engine::GameObject> calebDropdown;
  bool _rightMouseWasDown = false;
  bool _escapeWasDown = false;

  // Builds the switcher with the town's button row, close button, markers and dropdowns under
  // `parent` (the full-screen town view). The windows are set afterwards with SetWindow.
  static TownWindowManager* Create(engine::GameObject* parent);

  // Puts `window` behind `ref`'s button: hides it and makes the button usable.
  void SetWindow(WindowReference& ref, engine::GameObject* window, bool openInventory = false);
  // Gives the forge its information panel and the button that swaps it with the inventory.
  void SetForgeInfo(engine::GameObject* info, engine::ui::Button* button, engine::ui::Text* caption);

  // A window of a higher layer (the leaderboards): hidden, placed above the button row like the
  // town's own windows, and closed with them.
  void AddWindow(engine::GameObject* window);
  // Opens such a window alone, with the town dimmed behind it as for the town's own.
  void OpenWindow(engine::GameObject* window);

  // A dropdown entry that stands for a row button: it presses it and is usable when it is.
  void LinkDropdownEntry(engine::ui::Button* entry, engine::ui::Button* rowButton);

  // A further entry of the townsfolk menu (below its window entries); the menu closes on its click.
  engine::ui::Button* AddTownsfolkEntry(const std::string& caption);
  // The same for Caleb's menu (below Skills, Buffs and Upgrades).
  engine::ui::Button* AddCalebEntry(const std::string& caption);

  // The twelve windows in closing order: upgrades, buffs, quests, credits, alterWisps, stats,
  // skills, wiki, cauldron, options, forge, inventory.
  std::array<WindowReference*, 12> AllWindows();

  // Button handlers.
  void OpenUpgrades();
  void OpenBuffs();
  void OpenQuests();
  void OpenCredits();
  void OpenAlterWisps();
  void OpenStats();
  void OpenSkills();
  void OpenWiki();
  void OpenCauldron();
  void OpenForge();
  void OpenInventory();
  void OpenOptions();
  void ToggleForgeInfo();
  void CloseAllWindows() override;
  void ToggleTownsfolkDropdown();
  void ToggleCalebDropdown();
  void CloseTownsfolkDropdown();
  void CloseCalebDropdown();
  void CloseForgeInfo() override;

  void ToggleWindow(WindowReference& reference);
  // Makes the window buttons usable again; a button whose window is not there stays disabled.
  void EnableAllWindowButtons();
  bool AnyWindowOpen();
  void UpdateTownButtonsVisibility();
  void HandleLoadData();
  void PollCloseAllWindows();
  void OnCauldronStoppedGlobal();
  void HookCauldronStop();
  void UnhookCauldronStop();

  // Usable from anywhere; nothing happens without a switcher.
  static bool IsForgeOpen();
  static bool IsCauldronOpen();
  static void ShowForgeAttention();
  static void ShowCauldronAttention();
  static void ClearForgeAttention();
  static void ClearCauldronAttention();

  // Services::ITownWindows
  bool IsMachineWindowOpen(Machine machine) const override;
  void ShowMachineAttention(Machine machine) override;
  void ClearMachineAttention(Machine machine) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Wiring {
    engine::Ref<engine::ui::Button> button;
    engine::EventToken token = 0;
  };
  void Wire(engine::ui::Button* button, void (TownWindowManager::*handler)());
  static bool Active(const engine::Ref<engine::GameObject>& go);
  static void Show(const engine::Ref<engine::GameObject>& go, bool on);

  void SyncDropdownEntries();
  static void FitAboveButtonRow(engine::GameObject* window);

  std::vector<Wiring> wiring_;
  int extraTownsfolkEntries_ = 0;
  int extraCalebEntries_ = 0;
  std::vector<std::pair<engine::Ref<engine::ui::Button>, engine::Ref<engine::ui::Button>>> dropdownLinks_;
  bool firstOpeningShown_ = false;
  bool saveAfterFirstOpening_ = false;
  engine::EventToken loadToken_ = 0;
  bool loadHooked_ = false;
  engine::EventToken cauldronToken_ = 0;
  engine::Ref<Upgrades::CauldronManager> hookedCauldron_;
  bool escapeLatched_ = false;
  bool rightLatched_ = false;

  inline static TownWindowManager* instance_ = nullptr;
  inline static std::weak_ptr<int> instanceLife_;
};

}  // namespace Dunmarrow::UI
