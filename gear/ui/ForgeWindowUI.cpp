/*
 * Runs the forge window: the player picks a core and a gear slot, crafts a piece, equips it or
 * gives it up, and converts materials in four side sections. Awake decides which core and slot
 * each widget stands for and wires the buttons, while OnEnable and OnDisable pair the
 * subscriptions that keep an open window current. The handlers share selectedCore, selectedSlot,
 * isAutoCrafting and the undecided piece in lastCrafted, and previews and buttons are recomputed
 * from these and the held stock. SetPending mirrors the undecided piece into the save data and
 * RestorePending reads it back, so both must agree on the format. The craft-until-upgrade loop
 * runs on the crafting service, outlives the closing of the window, and checks after each wait
 * that the window still exists.
 */
#include "gear/ui/ForgeWindowUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/save/SaveWriter.h"
#include "foundation/save/migrations/GearStatMath.h"
#include "foundation/text/CalcUtils.h"
#include "gear/CoreSO.h"
#include "gear/CraftingConfigSO.h"
#include "gear/CraftingService.h"
#include "gear/EquipmentController.h"
#include "gear/ForgeStatistics.h"
#include "gear/GearContent.h"
#include "gear/RaritySO.h"
#include "gear/SalvageService.h"
#include "gear/ui/CoreSlotUIReferences.h"
#include "gear/ui/CraftSection2x1UIReferences.h"
#include "gear/ui/ForgeStatsUIController.h"
#include "gear/ui/GearSlotUIReferences.h"
#include "gear/ui/GearStatTextBuilder.h"
#include "gear/ui/UpgradeEvaluator.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/resources/StatIconLookup.h"
#include "world/services/ITaskbarFlasher.h"
#include "world/services/ITownWindows.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/InputField.h"
#include "foundation/core/StaticReferences.h"
#include "foundation/ui/RepeatButtonClick.h"

namespace Dunmarrow::Gear::UI {

using engine::NumberFormat;
using Harrowick::EventHandler;
using Harrowick::Oracle;
using Harrowick::SaveData::Migrations::GearStatMath;
using Upgrades::Resource;
using Upgrades::ResourceManager;
using Machine = Services::ITownWindows::Machine;

namespace {

// Stands in when the equipment controller offers no slots. The order matters as well: a name's
// place here is used as an index into unknownGearSprites, so reordering the names would show the
// wrong placeholder pictures.
const std::vector<std::string> kSlots{"Weapon", "Helmet", "Chest", "Boots"};

int SlotIndex(const std::string& slot) {
  for (size_t i = 0; i < kSlots.size(); ++i)
    if (kSlots[i] == slot) return static_cast<int>(i);
  // Also the answer for a slot that the equipment controller knows but kSlots does not, so callers
  // test for a negative index before using it.
  return -1;
}

// A null component counts as not shown.
bool Shown(engine::Component* c) { return c && c->isActiveAndEnabled(); }

// Widget references are optional: this helper and SetText do nothing when the reference is empty,
// so callers need no check of their own.
void SetInteractable(const engine::Ref<engine::ui::Button>& b, bool on) {
  if (auto* button = b.get()) button->setInteractable(on);
}

void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->setText(s);
}

// A picture that shows only when it has a sprite.
void SetPicture(engine::ui::Image* img, const engine::Sprite* sprite) {
  if (!img) return;
  img->setSprite(sprite);
  img->setEnabled(sprite != nullptr);
}

std::string Whole(double v) { return Harrowick::Utilities::CalcUtils::FormatNumber(v, true, 400, false, 0.5f); }

// A missing manager or resource counts as a stock of zero, which makes any positive cost on it
// unaffordable.
double Owned(ResourceManager* rm, const Resource* r) { return rm && r ? rm->GetAmount(r) : 0.0; }

// floor(a / b) capped at the largest int.
int64_t Units(double owned, double perUnit) {
  // A cost of zero sets no limit, so it yields the cap instead of a division by zero. Written as a
  // negation, the test also catches a NaN cost.
  if (!(perUnit > 0)) return INT32_MAX;
  const double q = std::floor(owned / perUnit);
  // Owning 17 at 5 each gives floor(3.4) = 3. The cap is compared as a double before the cast,
  // because casting a double too large for the integer type is undefined. A negative stock gives
  // 0.
  return q >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int64_t>(std::max(0.0, q));
}

}  // namespace

// Looks the manager up again for as long as the stored reference is empty, so a manager that
// appears after Awake is still found. The result can be null, and callers check it.
ResourceManager* ForgeWindowUI::RM() {
  if (!rm_.get()) rm_ = ResourceManager::Instance();
  return rm_.get();
}

// Returns a reference to a list owned elsewhere, not a copy. The built-in names make sure the
// result has at least one entry, which Awake relies on for the first selection.
const std::vector<std::string>& ForgeWindowUI::SlotList() const {
  if (equipment && !equipment->Slots().empty()) return equipment->Slots();
  return kSlots;
}

// The map filled in Awake wins over the widget's own field, because a widget without a core may
// have been given one by its position. Compare widgets with cores through this method, not through
// widget->core, or such widgets will not match.
const CoreSO* ForgeWindowUI::MappedCore(const CoreSlotUIReferences* widget) const {
  if (!widget) return nullptr;
  auto it = coreSlotCoreByRef.find(widget);
  return it != coreSlotCoreByRef.end() ? it->second : widget->core;
}

// Gives an empty string for a null widget. A widget whose name Awake could not resolve has no map
// entry, so its own blank name comes back and callers must test for that.
std::string ForgeWindowUI::MappedSlot(const GearSlotUIReferences* widget) const {
  if (!widget) return {};
  auto it = gearSlotNameByRef.find(widget);
  return it != gearSlotNameByRef.end() ? it->second : widget->slotName;
}

// An ingot set on the core's widget takes precedence over the core's requiredIngot. The
// affordability check, the cost picture and the maximum count for gear crafting all ask here, so
// they agree on the resource.
Resource* ForgeWindowUI::IngotFor(const CoreSO* core) const {
  CoreSlotUIReferences* w = GetSlotForCore(core);
  if (w && w->ingotResource) return w->ingotResource;
  return core ? core->requiredIngot.get() : nullptr;
}

// The order matters: the core list is filled before the widgets are matched by position, both maps
// are filled before the first selections look widgets up, and a saved piece is restored last.
void ForgeWindowUI::Awake() {
  crafting = CraftingService::Instance();
  equipment = EquipmentController::Instance();
  rm_ = ResourceManager::Instance();
  cores.clear();
  for (const CoreSO* c : GearContent::CoresByTier()) cores.push_back(c);

  coreSlotCoreByRef.clear();
  for (size_t i = 0; i < coreSlots.size(); ++i) {
    CoreSlotUIReferences* w = coreSlots[i].get();
    if (!w) continue;
    w->SetSelected(false);
    // A core assigned on the widget wins, otherwise the widget takes the core at its own position
    // in tier order. The third widget, for instance, falls back to cores[2], and to null when
    // there are fewer than three cores.
    const CoreSO* core = w->core ? w->core : (i < cores.size() ? cores[i] : nullptr);
    // A null core is recorded too. Clicking such a widget then calls SelectCore(nullptr), which
    // clears the selection and leaves crafting disabled.
    coreSlotCoreByRef[w] = core;
    if (engine::ui::Button* b = w->selectSlotButton.get()) {
      // Earlier handlers are dropped so that one press selects once. The new handler captures the
      // core resolved here, so changing the widget's core later does not alter what a click
      // selects.
      b->onClick.Clear();
      b->onClick.Subscribe([this, w, core] { OnCoreSlotClicked(w, core); }, this);
    }
    if (!core)
      engine::Log::Warning(
          "ForgeWindowUI: Core slot at index {} has no Core mapped; assign Core on the slot or ensure cores are "
          "discoverable.",
          i);
  }

  if (auto* b = craftButton.get()) b->onClick.Subscribe([this] { OnCraftClicked(); }, this);
  if (auto* b = replaceButton.get()) b->onClick.Subscribe([this] { OnReplaceClicked(); }, this);
  if (auto* b = craftUntilUpgradeButton.get()) b->onClick.Subscribe([this] { OnCraftUntilUpgradeClicked(); }, this);
  WireConversion(ingotConversionSection.get(), &ForgeWindowUI::OnCraftIngotClicked, ingotCraftAmount);
  WireConversion(crystalConversionSection.get(), &ForgeWindowUI::OnCraftCrystalClicked, crystalCraftAmount);
  WireConversion(chunkConversionSection.get(), &ForgeWindowUI::OnCraftChunkClicked, chunkCraftAmount);
  WireConversion(coreConversionSection.get(), &ForgeWindowUI::OnCraftCoreConversionClicked, coreCraftAmount);

  gearSlotNameByRef.clear();
  const auto& slots = SlotList();
  for (size_t i = 0; i < gearSlots.size(); ++i) {
    GearSlotUIReferences* w = gearSlots[i].get();
    if (!w) continue;
    // Same rule as for the cores: the widget's own name first, then the name at its position in
    // the slot list, else blank.
    std::string name = !GearStatMath::IsBlank(w->slotName) ? w->slotName : (i < slots.size() ? slots[i] : "");
    if (GearStatMath::IsBlank(name)) {
      engine::Log::Warning(
          "ForgeWindowUI: Could not resolve slot name for gear slot at index {}. Assign SlotName or extend "
          "EquipmentController.Slots.",
          i);
      // An unresolved widget gets neither a map entry nor a click handler. UpdateAllGearSlots
      // still tries its position again when drawing it.
      continue;
    }
    gearSlotNameByRef[w] = name;
    if (engine::ui::Button* b = w->selectSlotButton.get()) {
      b->onClick.Clear();
      b->onClick.Subscribe([this, name] { OnGearSlotClicked(name); }, this);
    }
    w->SetSelected(false);
  }

  SetText(resultText, "");
  SetText(resultTierText, "");
  SetInteractable(replaceButton, false);
  SetResultUnknownForSlot(selectedSlot);
  ClearResultTierText();
  UpdateAllGearSlots();
  // Only the first widget is considered for the initial selection. If it is missing or has no
  // core, nothing is selected and CanCraft stays false until the player picks one.
  if (!coreSlots.empty())
    if (const CoreSO* first = MappedCore(coreSlots.front().get())) SelectCore(first);
  // Goes through the click handler instead of SelectSlot, so that the widget highlight, the result
  // picture and the stats text follow the first selection too.
  OnGearSlotClicked(SlotList().empty() ? std::string("Weapon") : SlotList().front());
  RefreshActionButtons();
  if (auto* o = coreWeightHoverObject.get()) o->SetActive(false);
  if (auto* img = coreWeightHoverImage.get()) {
    // Reuses a trigger already on the image and empties it first, so the tooltip reacts to exactly
    // the two entries added below.
    auto* trigger = img->gameObject()->GetComponent<engine::ui::EventTrigger>();
    if (!trigger) trigger = img->gameObject()->AddComponent<engine::ui::EventTrigger>();
    trigger->triggers().clear();
    trigger->Add(engine::ui::EventTriggerType::PointerEnter).callback.Subscribe([this](auto&) { ShowCoreWeightTooltip(); });
    trigger->Add(engine::ui::EventTriggerType::PointerExit).callback.Subscribe([this](auto&) { HideCoreWeightTooltip(); });
  }

  // The amounts are the player's device settings; they hold from the first press on.
  LoadCraftAmounts();
  // A piece the player had not decided on waits in the save, also while the window is closed.
  std::weak_ptr<int> alive = life();
  // This subscription is released in OnDestroy, not in OnDisable, which is how a load reaches a
  // closed window. The weak pointer lets the callback notice that the window has gone before it
  // touches any member.
  restoreToken_ = EventHandler::OnLoadData.Subscribe(
      [this, alive] {
        if (!alive.expired()) RestorePending();
      },
      this);
  // Handles a save loaded before this window woke. It has to come after the first slot selection
  // above: SelectSlot salvages a held piece of another slot, so a restored helmet would be lost if
  // Weapon were selected after it.
  if (Oracle::oracle && Oracle::oracle->loaded) RestorePending();
}

void ForgeWindowUI::OnEnable() {
  std::weak_ptr<int> alive = life();
  if (equipment) {
    // Keeps hold of the very object subscribed to, because OnDisable must hand the token back to
    // the same one. The crafting service is remembered in the same way below.
    equipmentSource_ = equipment;
    equipmentToken_ = equipment->OnEquipmentChangedEvent.Subscribe([this, alive] {
      if (alive.expired()) return;
      UpdateAllGearSlots();
      UpdateSelectedSlotStats();
    });
  }
  UpdateIvanXpUI();
  if (ResourceManager* rm = RM())
    inventoryToken_ = rm->OnInventoryChanged.Subscribe([this, alive] {
      if (!alive.expired()) OnResourcesChanged();
    });
  if (crafting) {
    craftingSource_ = crafting;
    xpToken_ = crafting->OnIvanXpChanged.Subscribe([this, alive](int l, float c, float n) {
      if (!alive.expired()) OnIvanXpChanged(l, c, n);
    });
    levelToken_ = crafting->OnIvanLevelUp.Subscribe([this, alive](int l) {
      if (!alive.expired()) OnIvanLevelUp(l);
    });
  }
  // Opening the window answers the mark that EndAutoCrafting sets when the loop stops while the
  // window is closed.
  if (auto* o = forgeAttentionObject.get()) o->SetActive(false);
  // While the window is open, a load needs a full redraw as well as the restored piece. The
  // longer-lived subscription from Awake restores the piece alone.
  loadToken_ = EventHandler::OnLoadData.Subscribe([this, alive] {
    if (!alive.expired()) OnPostLoad();
  });
  // No inventory event was handled while the window was closed, so everything that depends on
  // stock is brought up to date here.
  OnResourcesChanged();
}

// Mirrors OnEnable and unsubscribes through the remembered sources, skipping those whose reference
// is empty. restoreToken_ is deliberately not among them.
void ForgeWindowUI::OnDisable() {
  if (auto* e = equipmentSource_.get()) e->OnEquipmentChangedEvent.Unsubscribe(equipmentToken_);
  if (auto* rm = rm_.get()) rm->OnInventoryChanged.Unsubscribe(inventoryToken_);
  if (auto* c = craftingSource_.get()) {
    c->OnIvanXpChanged.Unsubscribe(xpToken_);
    c->OnIvanLevelUp.Unsubscribe(levelToken_);
  }
  EventHandler::OnLoadData.Unsubscribe(loadToken_);
  // The craft-until-upgrade loop keeps working while the window is closed and marks the forge
  // when it stops.
  Services::ITownWindows::Get().CloseForgeInfo();
}

void ForgeWindowUI::OnDestroy() {
  EventHandler::OnLoadData.Unsubscribe(restoreToken_);
  // The routine lives on the crafting service and would otherwise go on after this window. Unlike
  // StopAutoCrafting, this path counts no stop reason and neither flashes the taskbar nor
  // refreshes buttons.
  if (isAutoCrafting) {
    isAutoCrafting = false;
    if (auto* c = craftingSource_.get() ? craftingSource_.get() : crafting) c->StopRoutine(autoCraftCoroutine);
  }
}

// Restoring comes first because the rest draws from lastCrafted. The result area is then blanked
// before it is refilled, so that a save without an undecided piece does not keep showing the piece
// from the session before.
void ForgeWindowUI::OnPostLoad() {
  // The loaded save brings its own undecided piece (or none).
  RestorePending();
  SetText(resultText, "");
  SetText(resultTierText, "");
  SetResultUnknownForSlot(selectedSlot);
  ClearResultTierText();
  if (lastCrafted) {
    GearItemPtr equipped = equipment ? equipment->GetEquipped(lastCrafted->slot) : nullptr;
    ShowResult(GearStatTextBuilder::BuildCraftResultSummary(*lastCrafted, equipped.get()));
    UpdateResultPreview(lastCrafted.get());
  }
  RefreshActionButtons();
  UpdateAllGearSlots();
  UpdateSelectedSlotStats();
  LoadCraftAmounts();
  OnResourcesChanged();
}

// Changes the undecided piece and its saved copy together, so use it instead of assigning
// lastCrafted. Before a save is loaded only the member changes, which keeps the window from
// writing into data that is about to be replaced. It does not raise a save itself.
void ForgeWindowUI::SetPending(GearItemPtr piece) {
  lastCrafted = std::move(piece);
  Oracle* root = Oracle::oracle;
  if (!root || !root->loaded) return;
  auto& data = root->saveData;
  if (lastCrafted) {
    data.ForgePendingPiece = EquipmentController::ToRecord(*lastCrafted, lastCrafted->slot);
    // The core is kept beside the record by name. It is reset for a piece without a core, or the
    // name left by an earlier piece would be attached to this one on the next load.
    if (lastCrafted->core) data.ForgePendingCore = lastCrafted->core->name;
    else data.ForgePendingCore.reset();
  } else {
    data.ForgePendingPiece.reset();
    data.ForgePendingCore.reset();
  }
}

void ForgeWindowUI::RestorePending() {
  Oracle* root = Oracle::oracle;
  // Cleared before any check, so each early return leaves no undecided piece. The member is set
  // directly and not through SetPending, so a record that cannot be rebuilt now stays in the save
  // data.
  lastCrafted.reset();
  if (!root || !root->saveData.ForgePendingPiece) return;
  const auto& record = *root->saveData.ForgePendingPiece;
  // A load may arrive when the stored controller is still null, so the instance is asked for
  // again.
  EquipmentController* eq = equipment ? equipment : EquipmentController::Instance();
  if (!eq) return;
  GearItemPtr piece = eq->FromRecord(record, record.slot.value_or(""), GearContent::Rarities(), GearContent::Stats());
  if (!piece) return;
  // The saved name is matched against the known cores. If none has that name, the piece keeps
  // whatever core FromRecord left on it.
  if (root->saveData.ForgePendingCore)
    for (const CoreSO* c : GearContent::Cores())
      if (c && c->name == *root->saveData.ForgePendingCore) piece->core = c;
  lastCrafted = piece;
}

void ForgeWindowUI::SalvagePending(bool isAuto) {
  if (!lastCrafted) return;
  // The local copy holds the piece while the member and the saved record are cleared. Clearing
  // comes before salvaging, so anything the salvage sets off no longer finds the piece waiting for
  // a decision.
  GearItemPtr piece = lastCrafted;
  SetPending(nullptr);
  if (auto* s = SalvageService::Instance()) s->Salvage(piece.get(), isAuto);
}

void ForgeWindowUI::OnCoreSlotClicked(CoreSlotUIReferences*, const CoreSO* core) {
  engine::Log::Info("ForgeWindowUI: Core clicked -> {}", core ? core->name : std::string("(null)"));
  SelectCore(core);
}

void ForgeWindowUI::SelectCore(const CoreSO* core) {
  // The loop reads selectedCore afresh in each round, so without this stop it would go on spending
  // a core the player did not start it with. Selecting the same core again leaves it running.
  if (isAutoCrafting && core != selectedCore) StopAutoCrafting();
  selectedCore = core;
  // The extra test on selectedCore keeps widgets without a core dark when nothing is selected,
  // since null would otherwise equal null.
  for (auto& ref : coreSlots)
    if (CoreSlotUIReferences* w = ref.get()) w->SetSelected(MappedCore(w) == selectedCore && selectedCore);
  // The previews read selectedCore as well as their argument, so they have to follow the
  // assignment above.
  UpdateSelectedCorePreview(GetSlotForCore(selectedCore));
  UpdateIngotPreview(selectedCore);
  UpdateIngotCraftPreview(selectedCore);
  UpdateCrystalCraftPreview(selectedCore);
  UpdateChunkCraftPreview(selectedCore);
  UpdateCoreCraftPreview(selectedCore);
  UpdateMaxCraftsText();
  ThrottledRefreshOdds();
  RefreshActionButtons();
}

CoreSlotUIReferences* ForgeWindowUI::GetSlotForCore(const CoreSO* core) const {
  if (!core) return nullptr;
  for (auto& ref : coreSlots)
    if (CoreSlotUIReferences* w = ref.get(); w && MappedCore(w) == core) return w;
  return nullptr;
}

void ForgeWindowUI::OnGearSlotClicked(const std::string& slot) {
  engine::Log::Info("ForgeWindowUI: Gear slot clicked -> {}", slot);
  // Comes first, because it compares the new slot with the old selection and with the undecided
  // piece before the widgets are redrawn.
  SelectSlot(slot);
  for (auto& ref : gearSlots)
    if (GearSlotUIReferences* w = ref.get()) w->SetSelected(MappedSlot(w) == slot);
  SetResultUnknownForSlot(slot);
  ClearResultTierText();
  UpdateSelectedSlotStats();
  RefreshActionButtons();
}

void ForgeWindowUI::SelectSlot(const std::string& slot) {
  // An undecided piece belongs to the slot it was crafted for, so moving to another slot gives it
  // up as an automatic salvage. Staying on its slot keeps it.
  if (lastCrafted && lastCrafted->slot != slot) {
    const std::string previous = selectedSlot;
    SalvagePending(true);
    SetText(resultText, "");
    SetResultUnknownForSlot(previous);
    ClearResultTierText();
  }
  // The comparison needs the old selection, so the assignment comes after it. As with the core, a
  // running loop would otherwise carry on for the new slot.
  if (isAutoCrafting && slot != selectedSlot) StopAutoCrafting();
  selectedSlot = slot;
}

bool ForgeWindowUI::CanCraft() {
  ResourceManager* rm = RM();
  if (!crafting || !selectedCore || !rm) return false;
  CoreSlotUIReferences* w = GetSlotForCore(selectedCore);
  if (!w || !w->coreResource) return false;
  Resource* ingot = IngotFor(selectedCore);
  if (!ingot) return false;
  // A negative cost counts as zero. With a cost of 10, separate resources need 10 ingots and 1
  // core, while a shared resource needs 11 of it.
  const int cost = std::max(0, selectedCore->ingotCost);
  // The core and the ingot may be one resource: both costs come out of the same stock.
  const double need = cost + (ingot == w->coreResource ? 1 : 0);
  return rm->GetAmount(ingot) >= need && rm->GetAmount(w->coreResource) >= 1;
}

void ForgeWindowUI::RaiseSaveData(const char* failureMessage) {
  // A save that throws a standard exception is logged and goes no further, so the craft already
  // done stands and the handler finishes normally.
  try {
    EventHandler::SaveData();
  } catch (const std::exception& e) {
    engine::Log::Error("{}{}", failureMessage, e.what());
  }
}

void ForgeWindowUI::OnCraftClicked() {
  // Checked again at the press, because the stock can have changed since the button was enabled.
  // Only this refusal counts as a failed attempt; a null result from Craft further down does not.
  if (!CanCraft() || !selectedCore || !crafting) {
    if (auto* f = ForgeStatistics::Current()) f->TotalFailedCraftAttempts += 1;
    RefreshActionButtons();
    return;
  }
  // Just one undecided piece is held at a time, so the previous one is salvaged here. False marks
  // it as the outcome of a player's own press, where a slot change and the loop pass true.
  SalvagePending(false);
  CoreSlotUIReferences* w = GetSlotForCore(selectedCore);
  GearItemPtr piece = crafting->Craft(selectedCore, selectedSlot, nullptr, w ? w->coreResource : nullptr, 1);
  if (!piece) {
    RefreshActionButtons();
    return;
  }
  if (!equipment) equipment = EquipmentController::Instance();
  // With nothing worn in the slot there is nothing to decide: the piece is equipped at once, no
  // undecided piece is kept, and the result area returns to the placeholder.
  if (equipment && !equipment->GetEquipped(piece->slot)) {
    equipment->Equip(piece);
    if (auto* f = ForgeStatistics::Current()) {
      f->TotalEquippedFromCraft += 1;
      if (!GearStatMath::IsBlank(selectedSlot)) ForgeStatistics::At(f->EquipsBySlot, selectedSlot) += 1;
    }
    SetPending(nullptr);
    SetText(resultText, "");
    UpdateAllGearSlots();
    UpdateSelectedSlotStats();
    ClearResultPreview();
    RefreshActionButtons();
    OnResourcesChanged();
    ForceRefreshAllCoreSlots();
    ThrottledRefreshOdds();
    // Raised last, so that the save covers the equipped piece, the cleared record and the
    // counters.
    RaiseSaveData("SaveData after crafting failed: ");
    return;
  }
  // Must precede ShowResult, which refreshes the buttons: the replace button is enabled only when
  // lastCrafted is set.
  SetPending(piece);
  GearItemPtr equipped = equipment ? equipment->GetEquipped(piece->slot) : nullptr;
  ShowResult(GearStatTextBuilder::BuildCraftResultSummary(*piece, equipped.get()));
  UpdateResultPreview(piece.get());
  OnResourcesChanged();
  ForceRefreshAllCoreSlots();
  RefreshActionButtons();
  ThrottledRefreshOdds();
  RaiseSaveData("SaveData after crafting failed: ");
}

void ForgeWindowUI::OnReplaceClicked() {
  if (!lastCrafted || !equipment) return;
  // Equip takes the piece from lastCrafted, so clearing it has to wait until afterwards.
  equipment->Equip(lastCrafted);
  if (auto* f = ForgeStatistics::Current()) f->TotalEquippedFromCraft += 1;
  SetPending(nullptr);
  SetText(resultText, "");
  ClearResultTierText();
  SetInteractable(replaceButton, false);
  SetResultUnknownForSlot(selectedSlot);
  ClearResultTierText();
  UpdateAllGearSlots();
  RefreshActionButtons();
}

void ForgeWindowUI::ShowResult(const std::string& text) {
  if (auto* t = resultText.get()) t->setText(text);
  else engine::Log::Warning("ForgeWindowUI: resultText is not assigned; cannot display result text.");
  // Refreshed even when the text widget is missing, because callers have usually just changed
  // lastCrafted.
  RefreshActionButtons();
}

const engine::Sprite* ForgeWindowUI::UnknownSpriteFor(const std::string& slot) const {
  // The position of the widget showing the slot decides the picture, and the built-in name order
  // is the fallback. If Boots sits on the second widget, picture 1 is used; with no widget for it,
  // SlotIndex gives 3. An index outside the picture list gives null, which hides the image.
  int index = -1;
  for (size_t i = 0; i < gearSlots.size(); ++i)
    if (GearSlotUIReferences* w = gearSlots[i].get(); w && MappedSlot(w) == slot) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0) index = SlotIndex(slot);
  if (index < 0 || index >= static_cast<int>(unknownGearSprites.size())) return nullptr;
  return unknownGearSprites[static_cast<size_t>(index)];
}

void ForgeWindowUI::UpdateResultPreview(const GearItem* item) {
  CraftSection2x1UIReferences* section = craftSection.get();
  engine::ui::Image* img = section ? section->resultImage.get() : nullptr;
  if (!img) return;
  if (!item) {
    SetPicture(img, nullptr);
    ClearResultTierText();
    return;
  }
  // A helmet without a rarity has its own picture. This comes before the widget lookup, so it wins
  // over whatever the widget would choose, and no tier is shown.
  if (!item->rarity && item->slot == "Helmet" && migratedHelmetSprite) {
    SetPicture(img, migratedHelmetSprite);
    ClearResultTierText();
    return;
  }
  const engine::Sprite* sprite = nullptr;
  for (auto& ref : gearSlots)
    if (GearSlotUIReferences* w = ref.get(); w && MappedSlot(w) == item->slot) {
      sprite = w->GetSpriteForItem(item);
      break;
    }
  // Without a sprite for the item, the slot's placeholder is shown with no tier. If there is no
  // placeholder either, the code falls through and hides the picture, but the tier text is still
  // set.
  if (!sprite) {
    if (const engine::Sprite* unknown = UnknownSpriteFor(item->slot)) {
      SetPicture(img, unknown);
      ClearResultTierText();
      return;
    }
  }
  SetPicture(img, sprite);
  ApplyResultTierText(item);
}

void ForgeWindowUI::ApplyResultTierText(const GearItem* item) {
  engine::ui::Text* t = resultTierText.get();
  if (!t) return;
  if (!item || !item->rarity) {
    ClearResultTierText();
    return;
  }
  // tierIndex counts from zero, so 0 reads "Tier 1". The clamp keeps the label between 1 and 8: an
  // index of 9 reads "Tier 8" and -1 reads "Tier 1".
  t->setText(NumberFormat::Format("Tier {0}", std::clamp(item->rarity->tierIndex + 1, 1, 8)));
  t->setEnabled(true);
}

void ForgeWindowUI::ClearResultTierText() {
  if (auto* t = resultTierText.get()) {
    t->setText("");
    t->setEnabled(false);
  }
}

void ForgeWindowUI::ClearResultPreview() {
  SetResultUnknownForSlot(selectedSlot);
  ClearResultTierText();
}

void ForgeWindowUI::SetResultUnknownForSlot(const std::string& slot) {
  CraftSection2x1UIReferences* section = craftSection.get();
  // A blank slot hides the picture instead of looking up a placeholder.
  if (engine::ui::Image* img = section ? section->resultImage.get() : nullptr)
    SetPicture(img, GearStatMath::IsBlank(slot) ? nullptr : UnknownSpriteFor(slot));
  ClearResultTierText();
}

void ForgeWindowUI::UpdateAllGearSlots() {
  const auto& slots = SlotList();
  for (size_t i = 0; i < gearSlots.size(); ++i) {
    GearSlotUIReferences* w = gearSlots[i].get();
    if (!w) continue;
    std::string slot = MappedSlot(w);
    // Gives a widget that Awake left unresolved a second chance by position, which helps if the
    // slot list has grown since. If the name is still blank, the widget is emptied.
    if (GearStatMath::IsBlank(slot) && i < slots.size()) slot = slots[i];
    if (GearStatMath::IsBlank(slot)) {
      w->ClearGearSprite();
      continue;
    }
    GearItemPtr piece = equipment ? equipment->GetEquipped(slot) : nullptr;
    if (piece) {
      // Same special case as in UpdateResultPreview, so a rarity-less helmet looks alike in the
      // result area and when worn.
      if (!piece->rarity && slot == "Helmet" && migratedHelmetSprite) {
        if (auto* img = w->gearImage.get()) {
          img->setSprite(migratedHelmetSprite);
          img->setEnabled(true);
        }
        w->ClearGearTierText();
      } else {
        w->ApplyGearSprite(piece.get());
      }
      continue;
    }
    // An empty slot shows its placeholder with the tier text cleared. A slot outside the built-in
    // names has no index, so its widget is cleared instead.
    const int index = SlotIndex(slot);
    const engine::Sprite* unknown =
        index >= 0 && index < static_cast<int>(unknownGearSprites.size()) ? unknownGearSprites[static_cast<size_t>(index)] : nullptr;
    if (unknown && w->gearImage.get()) {
      w->gearImage->setSprite(unknown);
      w->gearImage->setEnabled(true);
      w->ClearGearTierText();
    } else {
      w->ClearGearSprite();
    }
  }
}

void ForgeWindowUI::UpdateSelectedSlotStats() {
  engine::ui::Text* t = selectedSlotStatsText.get();
  if (!t) return;
  if (GearStatMath::IsBlank(selectedSlot)) {
    t->setText("");
    return;
  }
  GearItemPtr piece = equipment ? equipment->GetEquipped(selectedSlot) : nullptr;
  t->setText(GearStatTextBuilder::BuildEquippedStatsText(piece.get()));
}

// Recomputes every action button from the current state, so call it after any change to the
// selection, the stock, lastCrafted or isAutoCrafting. While the loop runs, only its own button
// can be pressed, which keeps other presses from spending the same materials.
void ForgeWindowUI::RefreshActionButtons() {
  const bool can = CanCraft();
  SetInteractable(craftButton, can && !isAutoCrafting);
  if (CraftSection2x1UIReferences* s = craftSection.get())
    if (auto* arrow = s->craftArrow.get()) arrow->setSprite(can ? s->validArrow : s->invalidArrow);
  struct Conv {
    CraftSection2x1UIReferences* section;
    bool ok;
  };
  const Conv convs[] = {{ingotConversionSection.get(), CanCraftIngot()},
                        {crystalConversionSection.get(), CanCraftCrystal()},
                        {chunkConversionSection.get(), CanCraftChunk()},
                        {coreConversionSection.get(), CanCraftCoreConversion()}};
  // The arrow reports whether the materials suffice and ignores the loop, while the button needs
  // both. During a loop a section can therefore show a valid arrow beside a disabled button.
  for (const Conv& c : convs) {
    if (!c.section) continue;
    SetInteractable(c.section->craftButton, c.ok && !isAutoCrafting);
    if (auto* arrow = c.section->craftArrow.get()) arrow->setSprite(c.ok ? c.section->validArrow : c.section->invalidArrow);
  }
  SetInteractable(replaceButton, lastCrafted && !isAutoCrafting);
  // Stays enabled while the loop runs, even when nothing more can be crafted, because the same
  // button then serves to stop it.
  SetInteractable(craftUntilUpgradeButton, can || isAutoCrafting);
  SetText(craftUntilUpgradeButtonText, isAutoCrafting ? "Stop" : "Craft Until Upgrade");
}

void ForgeWindowUI::OnResourcesChanged() {
  // A closed window skips the redraw, which matters when the loop keeps crafting in the
  // background. OnEnable calls this again on opening.
  if (!Shown(this)) return;
  UpdateSelectedCorePreview(GetSlotForCore(selectedCore));
  UpdateIngotPreview(selectedCore);
  UpdateIngotCraftPreview(selectedCore);
  UpdateCrystalCraftPreview(selectedCore);
  UpdateChunkCraftPreview(selectedCore);
  UpdateCoreCraftPreview(selectedCore);
  UpdateMaxCraftsText();
  UpdateIvanXpUI();
  RefreshActionButtons();
  ThrottledRefreshOdds();
}

void ForgeWindowUI::ForceRefreshAllCoreSlots() {
  for (auto& ref : coreSlots)
    if (CoreSlotUIReferences* w = ref.get()) w->Refresh();
}

void ForgeWindowUI::UpdateSelectedCorePreview(CoreSlotUIReferences* widget) {
  CraftSection2x1UIReferences* s = craftSection.get();
  if (!s) return;
  ResourceManager* rm = RM();
  if (engine::ui::Image* img = s->cost1Image.get()) {
    const engine::Sprite* sprite = nullptr;
    // The lit picture needs the resource unlocked and at least one in stock; otherwise the unknown
    // icon is shown. A null widget hides the picture. The widget's own sprite is preferred over
    // the resource's icon.
    if (widget && widget->coreResource) {
      Resource* r = widget->coreResource;
      if (rm && rm->IsUnlocked(r) && rm->GetAmount(r) >= 1)
        sprite = widget->baseCoreSprite ? widget->baseCoreSprite : r->IconSprite();
      else
        sprite = r->UnknownIconSprite();
    }
    SetPicture(img, sprite);
  }
  SetText(s->cost1Text, selectedCore ? "1" : "0");
}

void ForgeWindowUI::UpdateIngotPreview(const CoreSO* core) {
  CraftSection2x1UIReferences* s = craftSection.get();
  if (!s) return;
  ResourceManager* rm = RM();
  Resource* ingot = core ? IngotFor(core) : nullptr;
  if (engine::ui::Image* img = s->cost2Image.get()) {
    const engine::Sprite* sprite = nullptr;
    // The ingot is looked up only for a non-null core, so reading core->ingotCost here is sound.
    // The lit icon needs the stock for one full craft, not just a single ingot.
    if (ingot)
      sprite = rm && rm->IsUnlocked(ingot) && rm->GetAmount(ingot) >= core->ingotCost ? ingot->IconSprite()
                                                                                      : ingot->UnknownIconSprite();
    SetPicture(img, sprite);
  }
  SetText(s->cost2Text, core ? std::to_string(std::max(0, core->ingotCost)) : "0");
}

void ForgeWindowUI::UpdateMaxCraftsText() {
  CraftSection2x1UIReferences* s = craftSection.get();
  if (!s || !s->maxCraftsText.get()) return;
  ResourceManager* rm = RM();
  CoreSlotUIReferences* w = GetSlotForCore(selectedCore);
  Resource* ingot = IngotFor(selectedCore);
  if (!selectedCore || !rm || !w || !w->coreResource || !ingot) {
    SetText(s->maxCraftsText, "Max: 0");
    return;
  }
  // The scarcer material decides: 37 ingots at 10 each allow 3 crafts, but 2 cores bring that down
  // to 2. The divisor is at least 1, which rules out division by zero.
  const double crafts = std::max(0.0, std::min(std::floor(rm->GetAmount(ingot) / std::max(1, selectedCore->ingotCost)),
                                               std::floor(rm->GetAmount(w->coreResource))));
  SetText(s->maxCraftsText, NumberFormat::Format("Max: {0:N0}", crafts));
}

void ForgeWindowUI::ThrottledRefreshOdds() {
  // Runs on unscaled time, so it does not depend on the game's time scale. A call less than 0.2
  // seconds after the last refresh returns without queuing another.
  const float now = engine::Time::unscaledTime();
  if (now < nextOddsRefreshTime) return;
  nextOddsRefreshTime = now + 0.2f;
  RefreshOdds();
}

void ForgeWindowUI::RefreshOdds() {
  // With no core selected, the odds of the first core in tier order are shown. The tooltip uses
  // the same fallback, so chart and text describe the same core.
  const CoreSO* core = selectedCore ? selectedCore : (cores.empty() ? nullptr : cores.front());
  if (!core) {
    RefreshOddsPieChart(nullptr);
    return;
  }
  auto weights = RarityOddsCalculator::BuildRarityWeightInfo(core);
  RefreshOddsPieChart(&weights);
}

void ForgeWindowUI::RefreshOddsPieChart(const RarityOddsCalculator::WeightInfo* weights) {
  const size_t n = oddsPieSlices.size();
  if (n == 0) return;
  double sum = 0;
  if (weights)
    for (const auto& [r, w] : *weights) sum += std::max(0.0f, w);
  // Without a positive total there is nothing to divide by, so the whole chart is hidden, slice 0
  // included. Negative weights were counted as zero in the sum.
  if (!weights || weights->empty() || !(sum > 0)) {
    for (auto& s : oddsPieSlices)
      if (auto* slice = s.get()) slice->setEnabled(false);
    return;
  }
  // Slice 0 is not used for a weight, so n slices can show n - 1 of them. When there are more
  // weights than that, the last ones get no slice, and the full circle drawn first takes up their
  // share.
  const size_t k = std::min(n - 1, weights->size());
  float drawn = 0;
  for (size_t i = 0; i < k; ++i) {
    engine::ui::ShapeImage* slice = oddsPieSlices[i + 1].get();
    // The slices are stacked discs, drawn in reverse weight order with shrinking fills. Weights
    // 50, 30 and 20 give slice 1 the 20 at fill 1.0, slice 2 the 30 at 0.8 and slice 3 the 50 at
    // 0.5. What stays visible is 0.2, 0.3 and 0.5, the true shares.
    const auto& [rarity, w] = (*weights)[k - 1 - i];
    const float share = static_cast<float>(std::max(0.0f, w) / sum);
    const float fill = i == 0 ? 1.0f : std::clamp(1.0f - drawn, 0.0f, 1.0f);
    // Added before the null check, so a missing slice does not shift the fills of those after it.
    drawn += share;
    if (!slice) continue;
    // The smaller fills have to lie over the larger ones, so the sibling order follows the slice
    // index.
    slice->gameObject()->SetSiblingIndex(static_cast<int>(i + 1));
    slice->shape = engine::ui::ShapeImage::Shape::Circle;
    slice->setFillAmount(fill);
    slice->fillOrigin = 2;
    slice->fillClockwise = true;
    slice->setColor(rarity ? rarity->color : engine::Color::White());
    slice->setEnabled(fill > 0);
  }
  // Hides the slices beyond the weights in use, which may still show a core with more rarities.
  for (size_t j = k + 1; j < n; ++j)
    if (auto* slice = oddsPieSlices[j].get()) slice->setEnabled(false);
}

void ForgeWindowUI::ShowCoreWeightTooltip() {
  // The text is built on each hover, before the object appears, so it matches the core selected at
  // that moment.
  UpdateCoreWeightTooltipText();
  if (auto* o = coreWeightHoverObject.get()) o->SetActive(true);
}

void ForgeWindowUI::HideCoreWeightTooltip() {
  if (auto* o = coreWeightHoverObject.get()) o->SetActive(false);
}

void ForgeWindowUI::UpdateCoreWeightTooltipText() {
  engine::ui::Text* t = coreWeightHoverText.get();
  if (!t) return;
  const CoreSO* core = selectedCore ? selectedCore : (cores.empty() ? nullptr : cores.front());
  if (!core) {
    t->setText("");
    return;
  }
  // The rarity names are wrapped in color tags, which would appear as plain characters without
  // rich text.
  t->setRichText(true);
  auto weights = RarityOddsCalculator::BuildRarityWeightInfo(core);
  double sum = 0;
  for (const auto& [r, w] : weights) sum += std::max(0.0f, w);
  std::string text;
  for (size_t i = 0; i < weights.size(); ++i) {
    const auto& [r, w] = weights[i];
    if (i) text += "\n";
    if (r) {
      // Six hex digits and the terminating zero fit in 8 bytes. The clamp in byte keeps each
      // channel to two digits: 1.0 becomes FF, and 0.5 becomes 127.5, rounded to 128, which is 80.
      char hex[8];
      const auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
      std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(r->color.r), byte(r->color.g), byte(r->color.b));
      text += std::string("<color=#") + hex + ">" + r->GetName() + ":</color> ";
    } else {
      text += "(null): ";
    }
    // A weight of 30 in a total of 80 prints as 37.500%. A total of zero prints 0.000% for each
    // rarity instead of dividing by zero.
    const double share = sum > 0 ? std::max(0.0f, w) / sum * 100.0 : 0.0;
    text += NumberFormat::Custom(share, "0.000") + "%";
  }
  t->setText(text);
}

void ForgeWindowUI::SetIvanLevelLabel(int level) {
  SetText(ivanLevelText, NumberFormat::Format("Ivan | Level {0}", std::max(0, level)));
}

// Reads level and progress from the save data, for moments when no event has delivered them.
// Without a crafting config the amount needed is taken as 1.
void ForgeWindowUI::UpdateIvanXpUI() {
  Oracle* root = Oracle::oracle;
  if (!root) return;
  const auto& data = root->saveData;
  SetIvanLevelLabel(data.CraftingMasteryLevel);
  const CraftingConfigSO* config = crafting ? crafting->Config() : nullptr;
  const float needed = config ? config->XpNeeded(data.CraftingMasteryLevel) : 1.0f;
  SetText(ivanXpText, NumberFormat::Format("{0:N0}/{1:N0}", data.CraftingMasteryXP, needed));
  if (auto* bar = ivanXpBar.get()) bar->setFillAmount(needed > 0 ? std::clamp(data.CraftingMasteryXP / needed, 0.0f, 1.0f) : 0.0f);
}

void ForgeWindowUI::OnIvanXpChanged(int level, float current, float needed) {
  if (!Shown(this)) return;
  SetIvanLevelLabel(level);
  SetText(ivanXpText, NumberFormat::Format("{0:0}/{1:0}", current, needed));
  // The division happens only for a positive requirement, and the clamp keeps the bar within its
  // range when the progress exceeds it.
  if (auto* bar = ivanXpBar.get()) bar->setFillAmount(needed > 0 ? std::clamp(current / needed, 0.0f, 1.0f) : 0.0f);
}

void ForgeWindowUI::OnIvanLevelUp(int newLevel) {
  // The event carries just the new level, so the remaining progress and the requirement for that
  // level are fetched here before the common update draws them.
  const float current = Oracle::oracle ? Oracle::oracle->saveData.CraftingMasteryXP : 0.0f;
  const CraftingConfigSO* config = crafting ? crafting->Config() : nullptr;
  const float needed = crafting ? (config ? config->XpNeeded(newLevel) : 1.0f) : 1.0f;
  OnIvanXpChanged(newLevel, current, needed);
  ThrottledRefreshOdds();
}


// ---- Crafting until an upgrade ----

std::set<const StatDefSO*> ForgeWindowUI::BuildAffixStatSet(const GearItem* item) {
  // Collects which stats a piece has, not their values. Being a set, it ignores order and repeats,
  // and affixes without a stat are left out.
  std::set<const StatDefSO*> out;
  if (!item) return out;
  for (const auto& a : item->affixes)
    if (a.stat) out.insert(a.stat);
  return out;
}

bool ForgeWindowUI::AffixSetsEqual(const std::set<const StatDefSO*>* a, const std::set<const StatDefSO*>* b) {
  // A null set equals nothing, not even another null. The comparison is by the identity of the
  // stat definitions and needs exactly the same ones, so one extra stat makes the sets differ.
  return a && b && *a == *b;
}

void ForgeWindowUI::OnCraftUntilUpgradeClicked() {
  // The one button both starts and stops the loop.
  if (isAutoCrafting) {
    StopAutoCrafting();
    return;
  }
  if (CanCraft() && crafting) {
    // Set before the routine starts, because the loop leaves as soon as it finds the flag false.
    isAutoCrafting = true;
    if (auto* f = ForgeStatistics::Current()) {
      f->TotalAutocraftSessions += 1;
      f->TotalCraftUntilUpgradeSessions += 1;
    }
    // The loop runs on the crafting service, which stays awake while this window is closed.
    craftingSource_ = crafting;
    autoCraftCoroutine = crafting->StartRoutine(CraftUntilUpgradeCoroutine());
  }
  RefreshActionButtons();
}

void ForgeWindowUI::StopAutoCrafting() {
  // Callers may stop without checking first; when no loop runs, nothing is counted and nothing
  // flashes. This is the way to stop from outside the loop, and it records "Cancelled", while the
  // loop records its own reasons and ends through EndAutoCrafting.
  if (!isAutoCrafting) return;
  isAutoCrafting = false;
  if (auto* f = ForgeStatistics::Current()) ForgeStatistics::At(f->AutocraftStopReasons, "Cancelled") += 1;
  if (auto* c = craftingSource_.get()) c->StopRoutine(autoCraftCoroutine);
  autoCraftCoroutine = {};
  Services::ITaskbarFlasher::Get().FlashNow();
  RefreshActionButtons();
}

void ForgeWindowUI::EndAutoCrafting() {
  isAutoCrafting = false;
  // Called from inside the loop, which returns straight afterwards, so the handle is simply
  // dropped and the routine is not stopped from within itself.
  autoCraftCoroutine = {};
  RefreshActionButtons();
  Services::ITaskbarFlasher::Get().FlashNow();
  // If the forge is not open, the stop would go unnoticed, so it is marked in the town. OnEnable
  // hides forgeAttentionObject again.
  if (!Services::ITownWindows::Get().IsMachineWindowOpen(Machine::Forge)) {
    if (auto* o = forgeAttentionObject.get()) o->SetActive(true);
    Services::ITownWindows::Get().ShowMachineAttention(Machine::Forge);
  }
}

engine::Routine ForgeWindowUI::CraftUntilUpgradeCoroutine() {
  std::weak_ptr<int> alive = life();
  // Taken once, from the piece worn when the loop starts, and kept for the whole run. It stays
  // empty when the setting is off or the slot is empty, and then the stat comparison below is not
  // applied.
  std::optional<std::set<const StatDefSO*>> baseline;
  if (Harrowick::SaveData::StaticReferences::LockAutocraftStatSet() && equipment)
    if (GearItemPtr equipped = equipment->GetEquipped(selectedSlot)) baseline = BuildAffixStatSet(equipped.get());
  auto count = [](const char* reason) {
    if (auto* f = ForgeStatistics::Current()) ForgeStatistics::At(f->AutocraftStopReasons, reason) += 1;
  };
  while (true) {
    // Runs again after each wait, during which the window may have been destroyed. The life check
    // must come first, since isAutoCrafting is a member of that window.
    if (alive.expired() || !isAutoCrafting) co_return;
    if (!CanCraft()) {
      count("OutOfResources");
      EndAutoCrafting();
      co_return;
    }
    // Catches a piece left undecided by a manual craft before the loop began. Later rounds have
    // already salvaged theirs before waiting.
    if (lastCrafted) SalvagePending(true);
    CoreSlotUIReferences* w = GetSlotForCore(selectedCore);
    GearItemPtr piece = crafting->Craft(selectedCore, selectedSlot, nullptr, w ? w->coreResource : nullptr, 1);
    // A craft that yields nothing ends the loop without counting a stop reason.
    if (!piece) {
      RefreshActionButtons();
      EndAutoCrafting();
      co_return;
    }
    SetPending(piece);
    if (auto* f = ForgeStatistics::Current()) f->AutocraftCrafts += 1;
    // Looked up in each round, since the worn piece can change while the loop waits. For an empty
    // slot it is null. Unlike a manual craft, the loop does not equip the piece by itself but
    // leaves it to the player.
    GearItemPtr equipped = equipment ? equipment->GetEquipped(piece->slot) : nullptr;
    ShowResult(GearStatTextBuilder::BuildCraftResultSummary(*piece, equipped.get()));
    UpdateResultPreview(piece.get());
    OnResourcesChanged();
    ForceRefreshAllCoreSlots();
    ThrottledRefreshOdds();

    // The score must exceed the margin; merely reaching it is not an upgrade.
    bool upgrade = UpgradeEvaluator::ComputeUpgradeScore(crafting, piece.get(), equipped.get()) > UpgradeEvaluator::UpgradeMargin;
    // With the lock on, a better score is not enough: the piece must have exactly the baseline's
    // stats. A higher-scoring piece with one different stat is treated as no upgrade and the loop
    // goes on.
    if (upgrade && Harrowick::SaveData::StaticReferences::LockAutocraftStatSet() && baseline) {
      const auto set = BuildAffixStatSet(piece.get());
      upgrade = AffixSetsEqual(&*baseline, &set);
    }
    if (upgrade) {
      count("Upgraded");
      if (auto* f = ForgeStatistics::Current(); f && !GearStatMath::IsBlank(piece->slot) && piece->rarity) {
        if (!f->AutocraftBestRarityTierBySlot) f->AutocraftBestRarityTierBySlot.emplace();
        auto it = f->AutocraftBestRarityTierBySlot->find(piece->slot);
        // The record only rises: a stored tier of 4 stays when an upgrade of tier 3 arrives.
        // Pieces that are not upgrades never reach this point.
        if (it == f->AutocraftBestRarityTierBySlot->end() || it->second < piece->rarity->tierIndex)
          (*f->AutocraftBestRarityTierBySlot)[piece->slot] = piece->rarity->tierIndex;
      }
      // The piece stays pending on purpose. Ending the loop clears the flag and refreshes the
      // buttons, so the replace button becomes available for it.
      EndAutoCrafting();
      co_return;
    }
    // Tested after the upgrade, so a Vastium piece that is also an upgrade counts as "Upgraded".
    // Here too the piece is kept for the player to decide on.
    if (Harrowick::SaveData::StaticReferences::StopAutocraftOnVastium() && piece->rarity &&
        piece->rarity->GetName() == "Vastium") {
      count("Vastium");
      EndAutoCrafting();
      co_return;
    }
    // Salvaged before the wait, so a stop during the wait leaves no rejected piece pending.
    SalvagePending(true);
    RefreshActionButtons();
    // The loop yields only here, so player input and stop requests take effect between crafts and
    // never in the middle of one. The pause limits it to about ten crafts a second.
    co_await engine::WaitForSecondsRealtime{0.1f};
  }
}

// ---- Material conversions ----

std::tuple<Resource*, Resource*, bool> ForgeWindowUI::ResolveCurrentAndNextCoreResources(const CoreSO* core) {
  if (!core) return {nullptr, nullptr, true};
  // The tier position is that of the first widget showing the core, or the core's own tierIndex
  // when no widget does. A core on widget 2 thus gives the resource of widget 2 as current and
  // that of widget 3 as next.
  int p = -1;
  for (size_t i = 0; i < coreSlots.size(); ++i)
    if (CoreSlotUIReferences* w = coreSlots[i].get(); w && MappedCore(w) == core) {
      p = static_cast<int>(i);
      break;
    }
  if (p < 0) p = core->tierIndex;
  Resource* current = nullptr;
  Resource* next = nullptr;
  if (p >= 0 && p < static_cast<int>(coreSlots.size())) {
    if (auto* w = coreSlots[static_cast<size_t>(p)].get()) current = w->coreResource;
    if (p + 1 < static_cast<int>(coreSlots.size()))
      if (auto* w = coreSlots[static_cast<size_t>(p + 1)].get()) next = w->coreResource;
  }
  // Each half is filled separately from the tier-ordered list, so a missing widget resource does
  // not spoil the other one.
  if (!current && p >= 0 && p < static_cast<int>(coreResourcesInTierOrder.size()))
    current = coreResourcesInTierOrder[static_cast<size_t>(p)];
  if (!next && p >= 0 && p + 1 < static_cast<int>(coreResourcesInTierOrder.size()))
    next = coreResourcesInTierOrder[static_cast<size_t>(p + 1)];
  // The last value tells callers to hide the section. It is true when there is no higher tier to
  // convert into.
  return {current, next, next == nullptr};
}

namespace {

// One ingredient of a recipe and how much a single unit takes. Entries with no resource or no
// positive amount are skipped both when counting units and when spending.
struct Cost {
  Resource* resource;
  double perUnit;
};

// The largest number of units the owned costs allow; costs naming the same resource add up.
int64_t UnitsAvailable(ResourceManager* rm, const std::vector<Cost>& costs) {
  // With 100 chunks at 10 and 40 crystals at 5 the limits are 10 and 8, so 8 units. If both costs
  // named one resource with 100 in stock, they would merge to 15 a unit and allow 6.
  std::map<Resource*, double> perUnit;
  for (const Cost& c : costs)
    if (c.resource && c.perUnit > 0) perUnit[c.resource] += c.perUnit;
  // With no limiting cost the cap itself is returned, which still fits an int after the amount
  // limit is applied.
  int64_t units = INT32_MAX;
  for (const auto& [r, per] : perUnit) units = std::min(units, Units(Owned(rm, r), per));
  return units;
}

}  // namespace

int ForgeWindowUI::GetCraftAmountForIngots(ResourceManager* rm, const CoreSO* core) {
  if (!rm || !core) return 0;
  const int64_t units = UnitsAvailable(rm, {{core->chunkResource.get(), static_cast<double>(core->chunkCostPerIngot)},
                                            {core->crystalResource.get(), static_cast<double>(core->crystalCostPerIngot)}});
  // The typed amount is an upper limit, not a demand: with 8 units affordable, an amount of 5
  // gives 5 and an amount of 20 gives 8. The three methods below apply the same rule.
  return units <= 0 ? 0 : static_cast<int>(std::min<int64_t>(units, std::max(1, ingotCraftAmount)));
}

int ForgeWindowUI::GetCraftAmountForCrystals(ResourceManager* rm, const CoreSO* core) {
  if (!rm || !core || !core->crystalResource || !core->chunkResource || !slimeResource) return 0;
  // Two chunks and one slime make a crystal, so 21 chunks and 9 slime allow min(10, 9) = 9. The
  // same numbers appear in OnCraftCrystalClicked and UpdateCrystalCraftPreview, and all three must
  // change together.
  const int64_t units = UnitsAvailable(rm, {{core->chunkResource.get(), 2}, {slimeResource, 1}});
  return units <= 0 ? 0 : static_cast<int>(std::min<int64_t>(units, std::max(1, crystalCraftAmount)));
}

int ForgeWindowUI::GetCraftAmountForChunks(ResourceManager* rm, const CoreSO* core) {
  if (!rm || !core || !core->crystalResource || !core->chunkResource || !stoneResource) return 0;
  // One crystal and two stone make a chunk. These costs are repeated in OnCraftChunkClicked and
  // UpdateChunkCraftPreview and have to match them.
  const int64_t units = UnitsAvailable(rm, {{core->crystalResource.get(), 1}, {stoneResource, 2}});
  return units <= 0 ? 0 : static_cast<int>(std::min<int64_t>(units, std::max(1, chunkCraftAmount)));
}

int ForgeWindowUI::GetCraftAmountForCores(ResourceManager* rm, const CoreSO* core) {
  auto [current, next, hidden] = ResolveCurrentAndNextCoreResources(core);
  if (!rm || hidden || !current || !next) return 0;
  // One core of the next tier must already be in hand for each unit: 23 of this tier and 3 of the
  // next allow min(4, 3) = 3.
  const int64_t units = std::min(Units(Owned(rm, current), 5), Units(Owned(rm, next), 1));
  return units <= 0 ? 0 : static_cast<int>(std::min<int64_t>(units, std::max(1, coreCraftAmount)));
}

bool ForgeWindowUI::CanCraftIngot() {
  ResourceManager* rm = RM();
  const CoreSO* core = selectedCore;
  // The amount method looks at the costs alone, so the product is checked here.
  if (!core || !rm || !core->requiredIngot) return false;
  return GetCraftAmountForIngots(rm, core) > 0;
}

bool ForgeWindowUI::CanCraftCrystal() {
  ResourceManager* rm = RM();
  return selectedCore && rm && GetCraftAmountForCrystals(rm, selectedCore) > 0;
}

bool ForgeWindowUI::CanCraftChunk() {
  ResourceManager* rm = RM();
  return selectedCore && rm && GetCraftAmountForChunks(rm, selectedCore) > 0;
}

bool ForgeWindowUI::CanCraftCoreConversion() {
  ResourceManager* rm = RM();
  return selectedCore && rm && GetCraftAmountForCores(rm, selectedCore) > 0;
}

// The common end of the four conversions: it keeps the amount, redraws, counts the product and
// saves. The pointer to member chooses which of the statistics dictionaries receives the count.
void ForgeWindowUI::FinishConversion(const char* amountKey, int& amount,
                                     Harrowick::SaveData::GameData::Dict<double> ForgeStatistics::ForgeStats::*madeByResource,
                                     const Resource* made, const char* madeFallback, double count, const char* what) {
  amount = std::max(1, amount);
  // The default of 0 can never equal an amount of at least 1, so the first press stores the
  // setting even when it is 1. Later presses write only after a change.
  if (engine::Prefs::GetInt(amountKey, 0) != amount) {
    engine::Prefs::SetInt(amountKey, amount);
    Harrowick::SaveData::SaveWriter::Instance().QueuePreferences();
  }
  OnResourcesChanged();
  if (auto* panel = engine::Runtime::Current().FindObjectOfType<ForgeStatsUIController>(true)) panel->MarkDirty();
  try {
    if (auto* f = ForgeStatistics::Current())
      ForgeStatistics::At(f->*madeByResource, made ? made->name : std::string(madeFallback)) += count;
    EventHandler::SaveData();
  } catch (const std::exception& e) {
    engine::Log::Error("SaveData after {} failed: {}", what, e.what());
  }
}

namespace {
// Spends every cost times n and adds the product in one inventory batch, then counts what was
// spent in the forge's statistics. The costs were checked against the held amounts first, so no
// spend is refused part way.
void Convert(ResourceManager* rm, const std::vector<Cost>& costs, Resource* product, double productPerUnit, int n) {
  // Begin and end must stay paired, so the handler below closes the batch before passing the
  // exception on. In that case the spending is not counted in the statistics either.
  rm->BeginBatch();
  try {
    for (const Cost& c : costs)
      if (c.resource && c.perUnit > 0) rm->Spend(c.resource, c.perUnit * static_cast<double>(n));
    if (product) rm->Add(product, productPerUnit * static_cast<double>(n), false, false, true);
  } catch (...) {
    rm->EndBatch();
    throw;
  }
  rm->EndBatch();
  if (auto* f = ForgeStatistics::Current())
    for (const Cost& c : costs)
      if (c.resource && c.perUnit > 0)
        ForgeStatistics::At(f->ConversionSpentByResource, c.resource->name) += c.perUnit * static_cast<double>(n);
}
}  // namespace

void ForgeWindowUI::OnCraftIngotClicked() {
  ResourceManager* rm = RM();
  const CoreSO* core = selectedCore;
  if (!CanCraftIngot() || !rm || !core) return;
  // Worked out before anything is spent, since spending lowers the stock it is based on. The same
  // n then serves the costs, the product and the counters.
  const int n = GetCraftAmountForIngots(rm, core);
  if (n <= 0) return;
  Resource* chunk = core->chunkResource.get();
  Resource* crystal = core->crystalResource.get();
  Resource* ingot = core->requiredIngot.get();
  Convert(rm, {{chunk, static_cast<double>(core->chunkCostPerIngot)}, {crystal, static_cast<double>(core->crystalCostPerIngot)}},
          ingot, 1, n);
  // Counts presses, not ingots: a press that makes 20 adds 1 here and 20 to the count by resource.
  if (auto* f = ForgeStatistics::Current()) f->IngotConversions += 1;
  FinishConversion(IngotAmountKey, ingotCraftAmount, &ForgeStatistics::ForgeStats::IngotsCraftedByResource, ingot, "Ingot", n, "ingot craft");
}

void ForgeWindowUI::OnCraftCrystalClicked() {
  ResourceManager* rm = RM();
  const CoreSO* core = selectedCore;
  if (!CanCraftCrystal() || !rm || !core) return;
  const int n = GetCraftAmountForCrystals(rm, core);
  if (n <= 0) return;
  Resource* chunk = core->chunkResource.get();
  Resource* crystal = core->crystalResource.get();
  Convert(rm, {{chunk, 2}, {slimeResource, 1}}, crystal, 1, n);
  if (auto* f = ForgeStatistics::Current()) f->CrystalCrafted += n;
  FinishConversion(CrystalAmountKey, crystalCraftAmount, &ForgeStatistics::ForgeStats::CrystalsCraftedByResource, crystal, "Crystal", n, "crystal craft");
}

void ForgeWindowUI::OnCraftChunkClicked() {
  ResourceManager* rm = RM();
  const CoreSO* core = selectedCore;
  if (!CanCraftChunk() || !rm || !core) return;
  const int n = GetCraftAmountForChunks(rm, core);
  if (n <= 0) return;
  Resource* chunk = core->chunkResource.get();
  Resource* crystal = core->crystalResource.get();
  Convert(rm, {{crystal, 1}, {stoneResource, 2}}, chunk, 1, n);
  if (auto* f = ForgeStatistics::Current()) f->ChunksCrafted += n;
  FinishConversion(ChunkAmountKey, chunkCraftAmount, &ForgeStatistics::ForgeStats::ChunksCraftedByResource, chunk, "Chunk", n, "chunk craft");
}

void ForgeWindowUI::OnCraftCoreConversionClicked() {
  ResourceManager* rm = RM();
  const CoreSO* core = selectedCore;
  if (!CanCraftCoreConversion() || !rm || !core) return;
  const int n = GetCraftAmountForCores(rm, core);
  if (n <= 0) return;
  auto [current, next, hidden] = ResolveCurrentAndNextCoreResources(core);
  // Each unit takes 5 of this tier and one of the next, and gives back two of the next.
  Convert(rm, {{current, 5}, {next, 1}}, next, 2, n);
  if (auto* f = ForgeStatistics::Current()) f->CoreConversions += 1;
  // Counts the cores produced, not the net gain. With n = 3, 15 of this tier and 3 of the next are
  // spent and 6 are made, so 6 is counted while the next tier's stock grows by 3.
  FinishConversion(CoreAmountKey, coreCraftAmount, &ForgeStatistics::ForgeStats::CoresCraftedByResource, next, "Core", 2.0 * n, "core conversion");
}

void ForgeWindowUI::OnAmountInputChanged(CraftSection2x1UIReferences* section, int& amount, const std::string& text) {
  if (!section || !section->amountInput.get()) return;
  // An emptied field counts as 1 but is left empty, so the player can clear it and type a new
  // number.
  if (GearStatMath::IsBlank(text)) {
    amount = 1;
    return;
  }
  size_t used = 0;
  long long v = 0;
  bool ok = true;
  // stoll throws when the text does not start with a number or the number is too large, and used
  // tells how much it read. "12a" yields 12 with 2 of 3 characters used, so it is rejected by the
  // check after this block.
  try {
    v = std::stoll(text, &used);
  } catch (...) {
    ok = false;
  }
  if (ok && (used != text.size() || v < INT32_MIN || v > INT32_MAX)) ok = false;
  if (!ok) {
    amount = 1;
    section->amountInput->setText("1");
    return;
  }
  // Zero and negative numbers are valid text but act as 1, and the field keeps what was typed.
  amount = std::max(1, static_cast<int>(v));
}

void ForgeWindowUI::WireConversion(CraftSection2x1UIReferences* section, void (ForgeWindowUI::*press)(), int& amount) {
  if (!section) return;
  if (engine::ui::Button* b = section->craftButton.get()) {
    b->onClick.Subscribe([this, press] { (this->*press)(); }, this);
    // Reuses the repeat component if the button already has one, then points it at this button.
    auto* repeat = b->gameObject()->GetComponent<Harrowick::Utilities::RepeatButtonClick>();
    if (!repeat) repeat = b->gameObject()->AddComponent<Harrowick::Utilities::RepeatButtonClick>();
    repeat->button = b;
  }
  if (engine::ui::InputField* field = section->amountInput.get()) {
    field->onValueChanged.Clear();
    // Points at a member of this window, so it remains valid for as long as the window does and
    // typing changes that conversion's own amount.
    int* target = &amount;
    field->onValueChanged.Subscribe([this, section, target](const std::string& t) { OnAmountInputChanged(section, *target, t); }, this);
  }
}

void ForgeWindowUI::LoadCraftAmounts() {
  struct Entry {
    const char* key;
    int* amount;
    CraftSection2x1UIReferences* section;
  };
  const Entry entries[] = {{IngotAmountKey, &ingotCraftAmount, ingotConversionSection.get()},
                           {CrystalAmountKey, &crystalCraftAmount, crystalConversionSection.get()},
                           {ChunkAmountKey, &chunkCraftAmount, chunkConversionSection.get()},
                           {CoreAmountKey, &coreCraftAmount, coreConversionSection.get()}};
  // A missing or non-positive setting becomes 1. The member is set before the text, so a change
  // event raised by setText would parse the same number again.
  for (const Entry& e : entries) {
    *e.amount = std::max(1, engine::Prefs::GetInt(e.key, 1));
    if (e.section)
      if (auto* field = e.section->amountInput.get()) field->setText(std::to_string(*e.amount));
  }
}

namespace {
// Draws any of the four conversion sections from its product, its two costs and their labels. The
// caller supplies valid, because that depends on checks particular to each recipe.
void Preview(ResourceManager* rm, CraftSection2x1UIReferences* s, Resource* product, int64_t units, Resource* cost1,
             double cost1PerUnit, const std::string& cost1Text, Resource* cost2, double cost2PerUnit,
             const std::string& cost2Text, bool valid) {
  if (!s) return;
  if (auto* img = s->resultImage.get())
    SetPicture(img, product ? (rm && rm->IsUnlocked(product) ? product->IconSprite() : product->UnknownIconSprite()) : nullptr);
  SetText(s->resultText, Whole(product ? Owned(rm, product) : 0));
  // Shows how many units the stock allows, not the number limited by the typed amount.
  SetText(s->maxCraftsText, Whole(static_cast<double>(std::max<int64_t>(0, units))));
  auto cost = [&](engine::ui::Image* img, Resource* r, double per) {
    if (!img) return;
    // An ingredient is lit when it is unlocked and covers one unit. Each cost is judged alone, so
    // one can be lit while the other is not.
    SetPicture(img, r ? (rm && rm->IsUnlocked(r) && Owned(rm, r) >= per ? r->IconSprite() : r->UnknownIconSprite()) : nullptr);
  };
  cost(s->cost1Image.get(), cost1, cost1PerUnit);
  cost(s->cost2Image.get(), cost2, cost2PerUnit);
  SetText(s->cost1Text, cost1Text);
  SetText(s->cost2Text, cost2Text);
  if (auto* arrow = s->craftArrow.get()) arrow->setSprite(valid ? s->validArrow : s->invalidArrow);
}
}  // namespace

void ForgeWindowUI::UpdateIngotCraftPreview(const CoreSO* core) {
  ResourceManager* rm = RM();
  // Without a core or a manager the count is 0, and the null product and costs passed below hide
  // their pictures.
  const int64_t units = core && rm ? UnitsAvailable(rm, {{core->chunkResource.get(), static_cast<double>(core->chunkCostPerIngot)},
                                                         {core->crystalResource.get(), static_cast<double>(core->crystalCostPerIngot)}})
                                   : 0;
  Preview(rm, ingotConversionSection.get(), core ? core->requiredIngot.get() : nullptr, units,
          core ? core->chunkResource.get() : nullptr, core ? core->chunkCostPerIngot : 0,
          core ? std::to_string(std::max(0, core->chunkCostPerIngot)) : "", core ? core->crystalResource.get() : nullptr,
          core ? core->crystalCostPerIngot : 0, core ? std::to_string(std::max(0, core->crystalCostPerIngot)) : "",
          CanCraftIngot());
}

void ForgeWindowUI::UpdateCrystalCraftPreview(const CoreSO* core) {
  ResourceManager* rm = RM();
  int64_t units = 0;
  // All three resources must exist, otherwise the count stays 0 where UnitsAvailable would ignore
  // the missing one. The slime icon and its cost are passed on even without a selected core.
  if (core && rm && core->crystalResource && core->chunkResource && slimeResource)
    units = UnitsAvailable(rm, {{core->chunkResource.get(), 2}, {slimeResource, 1}});
  Preview(rm, crystalConversionSection.get(), core ? core->crystalResource.get() : nullptr, units,
          core ? core->chunkResource.get() : nullptr, 2, core ? "2" : "", slimeResource, 1, slimeResource ? "1" : "",
          CanCraftCrystal());
}

void ForgeWindowUI::UpdateChunkCraftPreview(const CoreSO* core) {
  ResourceManager* rm = RM();
  int64_t units = 0;
  // The stone recipe follows the same pattern: a missing ingredient or product leaves the count at
  // 0.
  if (core && rm && core->crystalResource && core->chunkResource && stoneResource)
    units = UnitsAvailable(rm, {{core->crystalResource.get(), 1}, {stoneResource, 2}});
  Preview(rm, chunkConversionSection.get(), core ? core->chunkResource.get() : nullptr, units,
          core ? core->crystalResource.get() : nullptr, 1, core ? "1" : "", stoneResource, 2, stoneResource ? "2" : "",
          CanCraftChunk());
}

void ForgeWindowUI::UpdateCoreCraftPreview(const CoreSO* core) {
  CraftSection2x1UIReferences* s = coreConversionSection.get();
  if (!s) return;
  auto [current, next, hidden] = ResolveCurrentAndNextCoreResources(core);
  // The highest tier has nothing to convert into, so its whole section is switched off. It must be
  // switched on again here when a lower core is selected.
  s->gameObject()->SetActive(!hidden);
  if (hidden) return;
  ResourceManager* rm = RM();
  // Follows the recipe of GetCraftAmountForCores but leaves out the typed amount, so the section
  // shows the full number the stock allows.
  const int64_t units = rm && current && next ? std::min(Units(Owned(rm, current), 5), Units(Owned(rm, next), 1)) : 0;
  Preview(rm, s, next, units, current, 5, current ? "5" : "", next, 1, next ? "1" : "", CanCraftCoreConversion());
}

}  // namespace Dunmarrow::Gear::UI
