/*
 * Switches between the town's windows so that opening one first closes the others, and keeps the
 * close button and the dimmed backdrop in step with what is open. The buttons are filled in before
 * Awake subscribes to them, while windows can arrive later through SetWindow. Clicks, menu entries
 * and the first load all end in the same show and close helpers. A ticker poll closes everything
 * on Escape or the right mouse button, and the static attention calls act on the current instance.
 */
#include "town/TownWindowManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Input.h"
#include "engine/platform/KeyCodes.h"
#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/utilities/UITicker.h"
#include "progression/cauldron/CauldronManager.h"
#include "progression/cauldron/CauldronManager.h"
#include "town/TownButtonRow.h"
#include "world/services/ITaskbarFlasher.h"

namespace Dunmarrow::UI {

using engine::GameObject;

namespace {
constexpr float kPollSeconds = 0.05f;
}

TownWindowManager* TownWindowManager::Create(GameObject* parent) {
  // Has to span the Build call: Awake wires the buttons that Build stores, and Wire skips any that
  // are still null.
  engine::ActivationBatch batch;
  GameObject* go = engine::Runtime::Current().CreateObject("TownWindowManager");
  auto* m = go->AddComponent<TownWindowManager>();
  TownButtonRow::Build(*m, parent);
  return m;
}

// Reads the object's own flag, so a window under an inactive parent still counts as open.
bool TownWindowManager::Active(const engine::Ref<GameObject>& go) {
  const GameObject* g = go.get();
  return g && g->activeSelf();
}

// Ignores null and unchanged states, which lets callers pass optional windows unchecked and avoids
// needless activation calls.
void TownWindowManager::Show(const engine::Ref<GameObject>& go, bool on) {
  if (GameObject* g = go.get(); g && g->activeSelf() != on) g->SetActive(on);
}

std::array<TownWindowManager::WindowReference*, 12> TownWindowManager::AllWindows() {
  return {&upgrades, &buffs, &quests, &credits, &alterWisps, &stats, &skills, &wiki, &cauldron, &options, &forge,
          &inventory};
}

// Passing null detaches the window and disables its row button. A new window is hidden first, so
// registering it never opens it.
void TownWindowManager::SetWindow(WindowReference& ref, GameObject* window, bool openInventory) {
  ref.window = window;
  ref.openInventory = openInventory;
  if (window) {
    window->SetActive(false);
    FitAboveButtonRow(window);
  }
  if (engine::ui::Button* b = ref.button.get()) b->setInteractable(window != nullptr);
  UpdateTownButtonsVisibility();
}

// For windows without a row button: they close with the rest and count in AnyWindowOpen.
void TownWindowManager::AddWindow(GameObject* window) {
  if (!window) return;
  window->SetActive(false);
  FitAboveButtonRow(window);
  extraWindows.emplace_back(window);
}

// Register the window first through AddWindow or SetWindow. Only registered windows count as open,
// and only those are closed later by CloseAllWindows.
void TownWindowManager::OpenWindow(GameObject* window) {
  if (!window) return;
  CloseAllWindows();
  window->SetActive(true);
  window->SetAsLastSibling();
  UpdateTownButtonsVisibility();
}

void TownWindowManager::FitAboveButtonRow(GameObject* window) {
  // A window centred on the screen moves up into the space over the button row, as far as its
  // top edge allows (the canvas is 1080 units high).
  auto* rt = engine::ui::RectTransform::Of(window);
  // Only windows anchored to the screen's centre point are moved; others keep their layout.
  if (!rt || rt->anchorMin() != engine::Vec2{0.5f, 0.5f} || rt->anchorMax() != engine::Vec2{0.5f, 0.5f}) return;
  constexpr float kCanvasHalf = 540, kTopMargin = 24, kRowShare = 90;
  const float h = rt->sizeDelta().y;
  // Room is the distance from the window's top edge to the margin. A centred window 900 high with
  // pivot 0.5 has 540 - 24 - 450 = 66 and rises 66; one 600 high has 216 and rises the full 90. A
  // window already past the margin gets 0 and stays. The lift adds to the current position, so a
  // second fitting can raise the window again.
  const float room = std::max(0.0f, kCanvasHalf - kTopMargin - h * (1 - rt->pivot().y) - rt->anchoredPosition().y);
  const float lift = std::min(kRowShare, room);
  if (lift > 0) rt->setAnchoredPosition(rt->anchoredPosition() + engine::Vec2{0, lift});
}

void TownWindowManager::SetForgeInfo(GameObject* info, engine::ui::Button* button, engine::ui::Text* caption) {
  forgeInfo = info;
  forgeInfoButtonText = caption;
  if (info) info->SetActive(false);
  // A button passed again is not wired twice; two subscriptions would toggle the panel twice per
  // click and appear to do nothing.
  if (button && button != forgeInfoButton.get()) {
    forgeInfoButton = button;
    Wire(button, &TownWindowManager::ToggleForgeInfo);
  }
}

// The token is kept with its button so OnDestroy can take the handler off again; the button may
// outlive this object.
void TownWindowManager::Wire(engine::ui::Button* button, void (TownWindowManager::*handler)()) {
  if (!button) return;
  engine::EventToken token = button->onClick.Subscribe([this, handler] { (this->*handler)(); }, this);
  wiring_.push_back({button, token});
}

// The entry presses the row button instead of opening the window itself, so both routes share one
// handler. The weak reference and the interactable check are evaluated at click time, because the
// row button may have been destroyed or disabled since the link was made.
void TownWindowManager::LinkDropdownEntry(engine::ui::Button* entry, engine::ui::Button* rowButton) {
  if (!entry || !rowButton) return;
  engine::Ref<engine::ui::Button> row = rowButton;
  engine::EventToken token = entry->onClick.Subscribe(
      [row] {
        if (engine::ui::Button* b = row.get(); b && b->interactable()) b->Invoke();
      },
      this);
  wiring_.push_back({entry, token});
  dropdownLinks_.emplace_back(entry, rowButton);
}

engine::ui::Button* TownWindowManager::AddTownsfolkEntry(const std::string& caption) {
  // Further entries stack below the two window entries; the menu grows with them.
  const int index = 2 + extraTownsfolkEntries_;
  engine::ui::Button* entry = TownButtonRow::DropdownEntry(townsfolkDropdown.get(), caption, index);
  // The first extra entry has index 2 and fits the built height of 88 + 3 * 72 = 304. The second
  // has index 3, so the menu grows to 88 + 4 * 72 = 376. A failed entry is not counted and its
  // index is used again.
  if (entry && extraTownsfolkEntries_++ > 0)
    if (auto* r = engine::ui::RectTransform::Of(townsfolkDropdown.get()))
      r->setSizeDelta({r->sizeDelta().x, 88 + (index + 1) * 72.0f});
  if (entry) wiring_.push_back({entry, entry->onClick.Subscribe([this] { CloseTownsfolkDropdown(); }, this)});
  return entry;
}

engine::ui::Button* TownWindowManager::AddCalebEntry(const std::string& caption) {
  // Three linked entries fill the built menu, so here even the first extra one, at index 3, needs
  // the menu to grow to 376.
  const int index = 3 + extraCalebEntries_;
  engine::ui::Button* entry = TownButtonRow::DropdownEntry(calebDropdown.get(), caption, index);
  if (!entry) return nullptr;
  ++extraCalebEntries_;
  if (auto* r = engine::ui::RectTransform::Of(calebDropdown.get()))
    r->setSizeDelta({r->sizeDelta().x, 88 + (index + 1) * 72.0f});
  wiring_.push_back({entry, entry->onClick.Subscribe([this] { CloseCalebDropdown(); }, this)});
  return entry;
}

// Runs each time a menu is toggled, because row buttons can change state while it is closed.
void TownWindowManager::SyncDropdownEntries() {
  for (auto& [entry, row] : dropdownLinks_)
    if (entry && row) entry->setInteractable(row->interactable());
}

// ---- Opening and closing ----

void TownWindowManager::ToggleWindow(WindowReference& reference) {
  if (!reference.window || !reference.button) return;
  // Taken before CloseAllWindows hides the window; read afterwards it would always be false, and a
  // second click would reopen the window instead of closing it.
  const bool wasActive = Active(reference.window);
  CloseTownsfolkDropdown();
  CloseCalebDropdown();
  CloseAllWindows();
  if (!wasActive) {
    Show(reference.window, true);
    // Drawn over the town's other panels and windows.
    reference.window->SetAsLastSibling();
    // The inventory is raised last and therefore draws above the window it accompanies.
    if (reference.openInventory && inventory.window) {
      Show(inventory.window, true);
      inventory.window->SetAsLastSibling();
    }
  }
  UpdateTownButtonsVisibility();
}

// Also hides the side panels and both menus, so the functions that open a window must show its
// side panels after this has run.
void TownWindowManager::CloseAllWindows() {
  for (WindowReference* ref : AllWindows()) Show(ref->window, false);
  Show(forgeInfo, false);
  Show(discord, false);
  Show(autoPin, false);
  Show(stopOnVastium, false);
  Show(lockStats, false);
  for (auto& w : extraWindows) Show(w, false);
  CloseTownsfolkDropdown();
  CloseCalebDropdown();
  // Ends the disabled state that the first opening gives the quests and inventory buttons.
  EnableAllWindowButtons();
  UpdateTownButtonsVisibility();
}

void TownWindowManager::EnableAllWindowButtons() {
  // A town button without its window stays disabled: the window is not in this game yet.
  for (WindowReference* ref : AllWindows())
    if (engine::ui::Button* b = ref->button.get()) b->setInteractable(ref->window.get() != nullptr);
}

// Side panels and menus do not count, so an open menu alone brings up neither the backdrop nor the
// close button.
bool TownWindowManager::AnyWindowOpen() {
  for (WindowReference* ref : AllWindows())
    if (Active(ref->window)) return true;
  for (auto& w : extraWindows)
    if (Active(w)) return true;
  return false;
}

void TownWindowManager::UpdateTownButtonsVisibility() {
  Show(townButtons, true);
  const bool open = AnyWindowOpen();
  Show(windowsOpenIndicator, open);
  if (engine::ui::Button* b = closeButton.get()) {
    if (b->gameObject()->activeSelf() != open) b->gameObject()->SetActive(open);
  }
}

void TownWindowManager::OpenUpgrades() { ToggleWindow(upgrades); }
void TownWindowManager::OpenCredits() { ToggleWindow(credits); }
void TownWindowManager::OpenAlterWisps() { ToggleWindow(alterWisps); }
void TownWindowManager::OpenStats() { ToggleWindow(stats); }
void TownWindowManager::OpenSkills() { ToggleWindow(skills); }
void TownWindowManager::OpenWiki() { ToggleWindow(wiki); }
void TownWindowManager::OpenInventory() { ToggleWindow(inventory); }

void TownWindowManager::OpenBuffs() {
  const bool wasOpen = Active(buffs.window);
  ToggleWindow(buffs);
  if (wasOpen) Show(buffs.window, false);
}

void TownWindowManager::OpenQuests() {
  // Read before the toggle changes it: true means the quests window is about to open, and the pin
  // panel goes with it.
  const bool wasClosed = !Active(quests.window);
  ToggleWindow(quests);
  Show(autoPin, wasClosed);
}

void TownWindowManager::OpenCauldron() {
  ToggleWindow(cauldron);
  // Opening the window answers the alert; closing it leaves the marker alone.
  if (Active(cauldron.window)) ClearCauldronAttention();
}

void TownWindowManager::OpenOptions() {
  ToggleWindow(options);
  Show(discord, Active(options.window));
}

void TownWindowManager::OpenForge() {
  const bool wasActive = Active(forge.window);
  ToggleWindow(forge);
  if (Active(forge.window)) {
    ClearForgeAttention();
    Show(stopOnVastium, true);
    Show(lockStats, true);
    // ToggleWindow may just have shown the inventory beside the forge. The forge starts with the
    // info panel instead, and only one of the two is visible at a time.
    Show(inventory.window, false);
    Show(forgeInfo, true);
    // The caption names the panel that the next click brings up, not the current one.
    if (auto* t = forgeInfoButtonText.get()) t->setText("Inventory");
  } else if (wasActive) {
    Show(forgeInfo, false);
    if (auto* t = forgeInfoButtonText.get()) t->setText("Info");
  }
}

// Swaps the inventory and the info panel, and does nothing unless both exist. The inventory's
// state decides the direction, so with both hidden the inventory comes up.
void TownWindowManager::ToggleForgeInfo() {
  if (!forgeInfo || !inventory.window) return;
  if (Active(inventory.window)) {
    Show(inventory.window, false);
    Show(forgeInfo, true);
    if (auto* t = forgeInfoButtonText.get()) t->setText("Inventory");
  } else {
    Show(inventory.window, true);
    Show(forgeInfo, false);
    if (auto* t = forgeInfoButtonText.get()) t->setText("Info");
  }
}

void TownWindowManager::CloseForgeInfo() { Show(forgeInfo, false); }

void TownWindowManager::ToggleTownsfolkDropdown() {
  // The other menu closes first, so at most one is open.
  CloseCalebDropdown();
  SyncDropdownEntries();
  if (GameObject* d = townsfolkDropdown.get()) {
    d->SetActive(!d->activeSelf());
    if (d->activeSelf()) d->SetAsLastSibling();
  }
}

void TownWindowManager::ToggleCalebDropdown() {
  CloseTownsfolkDropdown();
  SyncDropdownEntries();
  if (GameObject* d = calebDropdown.get()) {
    d->SetActive(!d->activeSelf());
    if (d->activeSelf()) d->SetAsLastSibling();
  }
}

void TownWindowManager::CloseTownsfolkDropdown() { Show(townsfolkDropdown, false); }
void TownWindowManager::CloseCalebDropdown() { Show(calebDropdown, false); }

// ---- First load, right button, machines ----

void TownWindowManager::HandleLoadData() {
  Harrowick::Oracle* root = Harrowick::Oracle::oracle;
  if (!root) return;
  auto& prefs = root->saveData.SavedPreferences;
  if (!prefs) prefs.emplace();
  // The flag is stored in the save, so the first opening happens once per save and later loads
  // leave the windows alone.
  if (prefs->Tutorial) return;
  CloseAllWindows();
  if (quests.window) {
    Show(quests.window, true);
    Show(autoPin, true);
    // Has to follow CloseAllWindows, which enables every button that has a window. While disabled,
    // a click cannot toggle the window shut; the next CloseAllWindows restores the button.
    if (auto* b = quests.button.get()) b->setInteractable(false);
  }
  if (inventory.window) {
    Show(inventory.window, true);
    if (auto* b = inventory.button.get()) b->setInteractable(false);
  }
  UpdateTownButtonsVisibility();
  // Loading can come before Start, which would otherwise close the windows just opened.
  firstOpeningShown_ = true;
  prefs->Tutorial = true;
  // Not inside the load event: owners that have not rebuilt from the new save yet would copy
  // their old state into it.
  saveAfterFirstOpening_ = true;
}

void TownWindowManager::PollCloseAllWindows() {
  // Escape works like the right button, wherever the pointer is. A press and release that both
  // fall between two polls still counts (latched by Update).
  const bool escape = engine::Input::GetKey(engine::KeyCodes::Escape);
  // Only a fresh press counts, so holding the key closes once. With polls at 0 and 50 ms, a press
  // at 10 and release at 40 reads as up both times, and the latch alone reports it.
  bool fresh = (escape && !_escapeWasDown) || escapeLatched_;
  _escapeWasDown = escape;
  if (engine::Input::mousePresent()) {
    const bool right = engine::Input::GetMouseButton(1);
    fresh = fresh || (right && !_rightMouseWasDown) || rightLatched_;
    _rightMouseWasDown = right;
  }
  // Cleared on each poll, so one press is used once.
  escapeLatched_ = rightLatched_ = false;
  if (fresh) CloseAllWindows();
}

void TownWindowManager::Update() {
  if (saveAfterFirstOpening_) {
    // Cleared before saving, so a failed save is logged once and not retried every frame.
    saveAfterFirstOpening_ = false;
    try {
      Harrowick::EventHandler::SaveData();
    } catch (const std::exception& e) {
      engine::Log::Error("SaveData after the first opening failed: {}", e.what());
    }
  }
  if (engine::Input::GetKeyDown(engine::KeyCodes::Escape)) escapeLatched_ = true;
  if (engine::Input::mousePresent() && engine::Input::GetMouseButtonDown(1)) rightLatched_ = true;
}

void TownWindowManager::OnCauldronStoppedGlobal() {
  // With the window open the player can already see that it stopped, so neither the marker nor the
  // taskbar is used.
  if (IsCauldronOpen()) return;
  ShowCauldronAttention();
  Services::ITaskbarFlasher::Get().FlashNow();
}

void TownWindowManager::HookCauldronStop() {
  Upgrades::CauldronManager* cauldron = Upgrades::CauldronManager::Instance();
  // OnEnable and Start both call this. The flag prevents a double subscription, and a missing
  // manager leaves it unset so the later call can try again.
  if (_cauldronStopHooked || !cauldron) return;
  // The handler checks this token before using `this`, which may be gone by the time the event
  // fires.
  std::weak_ptr<int> alive = life();
  cauldronStopToken_ = cauldron->OnTasteSessionStopped.Subscribe(
      [this, alive] {
        if (!alive.expired()) OnCauldronStoppedGlobal();
      },
      this);
  _cauldronStopHooked = true;
}

void TownWindowManager::UnhookCauldronStop() {
  if (_cauldronStopHooked)
    if (Upgrades::CauldronManager* cauldron = Upgrades::CauldronManager::Instance())
      cauldron->OnTasteSessionStopped.Unsubscribe(cauldronStopToken_);
  // Reset even when the manager no longer exists, so the next enabling can hook a new one.
  _cauldronStopHooked = false;
}

// Without an instance the answer is false, so callers need no check of their own.
bool TownWindowManager::IsForgeOpen() {
  TownWindowManager* m = Instance();
  return m && Active(m->forge.window);
}

bool TownWindowManager::IsCauldronOpen() {
  TownWindowManager* m = Instance();
  return m && Active(m->cauldron.window);
}

void TownWindowManager::ShowForgeAttention() {
  TownWindowManager* m = Instance();
  if (m && !IsForgeOpen()) Show(m->forgeAttentionObject, true);
}

void TownWindowManager::ShowCauldronAttention() {
  TownWindowManager* m = Instance();
  if (m && !IsCauldronOpen()) Show(m->cauldronAttentionObject, true);
}

void TownWindowManager::ClearForgeAttention() {
  if (TownWindowManager* m = Instance()) Show(m->forgeAttentionObject, false);
}

void TownWindowManager::ClearCauldronAttention() {
  if (TownWindowManager* m = Instance()) Show(m->cauldronAttentionObject, false);
}

// Every value other than Forge is treated as the cauldron, here and in the two methods below.
bool TownWindowManager::IsMachineWindowOpen(Machine machine) const {
  return Active(machine == Machine::Forge ? forge.window : cauldron.window);
}

// Acts on this object's own markers, where the static versions look up the instance. An open
// window suppresses the marker in both.
void TownWindowManager::ShowMachineAttention(Machine machine) {
  if (IsMachineWindowOpen(machine)) return;
  Show(machine == Machine::Forge ? forgeAttentionObject : cauldronAttentionObject, true);
}

void TownWindowManager::ClearMachineAttention(Machine machine) {
  Show(machine == Machine::Forge ? forgeAttentionObject : cauldronAttentionObject, false);
}

// ---- Lifecycle ----

void TownWindowManager::Awake() {
  instance_ = this;
  instanceLife_ = life();
  Services::ITownWindows::SetInstance(this);
  // These subscriptions last until OnDestroy, unlike those of OnEnable. Each button's window is
  // looked up at click time, so it can be set after this.
  Wire(upgrades.button.get(), &TownWindowManager::OpenUpgrades);
  Wire(buffs.button.get(), &TownWindowManager::OpenBuffs);
  Wire(quests.button.get(), &TownWindowManager::OpenQuests);
  Wire(credits.button.get(), &TownWindowManager::OpenCredits);
  Wire(alterWisps.button.get(), &TownWindowManager::OpenAlterWisps);
  Wire(stats.button.get(), &TownWindowManager::OpenStats);
  Wire(skills.button.get(), &TownWindowManager::OpenSkills);
  Wire(wiki.button.get(), &TownWindowManager::OpenWiki);
  Wire(cauldron.button.get(), &TownWindowManager::OpenCauldron);
  Wire(forge.button.get(), &TownWindowManager::OpenForge);
  Wire(inventory.button.get(), &TownWindowManager::OpenInventory);
  Wire(options.button.get(), &TownWindowManager::OpenOptions);
  Wire(forgeInfoButton.get(), &TownWindowManager::ToggleForgeInfo);
  Wire(closeButton.get(), &TownWindowManager::CloseAllWindows);
  Wire(townsfolkButton.get(), &TownWindowManager::ToggleTownsfolkDropdown);
  Wire(calebButton.get(), &TownWindowManager::ToggleCalebDropdown);
}

void TownWindowManager::Start() {
  HookCauldronStop();  // a cauldron that woke after this switcher
  // The town starts with every window closed, unless the first opening already ran.
  if (!firstOpeningShown_) CloseAllWindows();
}

void TownWindowManager::OnEnable() {
  // Prevents a second load subscription; OnDisable clears the flag together with the subscription.
  if (!loadHooked_) {
    std::weak_ptr<int> alive = life();
    loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe(
        [this, alive] {
          if (!alive.expired()) HandleLoadData();
        },
        this);
    loadHooked_ = true;
  }
  // Every 0.05 seconds, about 20 polls a second; OnDisable removes it under the same "close" key.
  if (auto* ticker = UITicker::Instance()) ticker->Subscribe(this, "close", [this] { PollCloseAllWindows(); }, kPollSeconds);
  HookCauldronStop();
}

void TownWindowManager::OnDisable() {
  if (loadHooked_) {
    Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
    loadHooked_ = false;
  }
  if (UITicker::HasInstance())
    if (auto* ticker = UITicker::Instance()) ticker->Unsubscribe(this, "close");
  UnhookCauldronStop();
}

void TownWindowManager::OnDestroy() {
  for (Wiring& w : wiring_)
    if (engine::ui::Button* b = w.button.get()) b->onClick.Unsubscribe(w.token);
  wiring_.clear();
  Services::ITownWindows::ClearInstance(this);
  // A newer switcher may have taken over in its Awake before this one is destroyed; its
  // registration must then stay.
  if (Instance() == this) {
    instance_ = nullptr;
    instanceLife_.reset();
  }
}

}  // namespace Dunmarrow::UI
