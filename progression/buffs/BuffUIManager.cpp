/*
 * Builds the buff window and keeps it and the run slots in step with the buff manager. Clicks,
 * digit keys and game events either change the small state held here, the picked recipe and
 * whether a run is on, or call the manager. RefreshSlots then redraws the slots from the manager's
 * answers, and Update repeats that on a timer so countdowns move. The recipe rows have a slower
 * path of their own: they are rebuilt a frame after the start, a load or a quest hand-in. Create
 * must fill the slot references before Awake binds clicks to them.
 */
#include "progression/buffs/BuffUIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/KeyCodes.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/core/EventHandler.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/references/BuffRecipeUIReferences.h"
#include "foundation/ui/references/BuffSlotUIReferences.h"
#include "foundation/utilities/CoroutineUtils.h"
#include "foundation/utilities/UIUtils.h"
#include "actors/hero/HeroHealth.h"
#include "progression/buffs/BuffManager.h"
#include "progression/buffs/BuffRecipe.h"
#include "progression/buffs/BuffRecipeRowTemplate.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/BuffSlotTemplate.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Buffs {

using engine::Color;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using References::UI::BuffRecipeUIReferences;
using References::UI::BuffSlotUIReferences;
using UI::WindowSkin;

namespace {

constexpr float kWidth = 1100, kHeight = 840;
// The slots end at 84 + 104 = 188 and the list starts at 322; the hint and the run message are
// placed in that gap, so changing one of these sizes means checking the others.
constexpr float kSlot = 104, kSlotGap = 36, kSlotsTop = 84;
constexpr float kListTop = 322, kListSide = 50, kListBottom = 40;

// A null recipe clears the sprite. The slot refreshes pass alpha 0 in that case, so an empty slot
// shows no icon.
void SetIcon(Image* img, const BuffRecipe* r, float alpha) {
  if (!img) return;
  img->setSprite(r ? r->IconSprite() : nullptr);
  img->setColor({1, 1, 1, alpha});
}

// Writes only when the text differs, because the slot refresh calls this many times a second with
// mostly unchanged strings.
void SetText(Text* t, const std::string& s) {
  if (t && t->text() != s) t->setText(s);
}

// Slot times: centiseconds under 10 s.
std::string SlotTime(float seconds) {
  return Harrowick::Utilities::CalcUtils::FormatTime(seconds, seconds < 10, true, 0.6f, true, true, "");
}

Stats::GameplayStatTracker* Tracker() { return Stats::GameplayStatTracker::Instance(); }

}  // namespace

BuffUIManager* BuffUIManager::Create(engine::GameObject* parent, engine::GameObject* windowParent,
                                     const std::vector<engine::Ref<BuffSlotUIReferences>>& runSlots) {
  BuffUIManager* ui = nullptr;
  {
    // Awake reads the slot arrays to bind their clicks, so the component's fields have to be
    // filled before it runs. Keep the assignments below inside this batch's scope.
    engine::ActivationBatch batch;
    Image* panel = WindowSkin::Window(windowParent, {kWidth, kHeight}, "Buffs", "Buffs");
    engine::GameObject* window = panel->gameObject();
    WindowSkin::HidingCloseButton(window);

    // The five slots across the top.
    std::array<engine::Ref<BuffSlotUIReferences>, 5> slots;
    // The row is 5 * 104 + 4 * 36 = 664 wide, so the first slot starts at (1100 - 664) / 2 = 218
    // and each next one 140 further right.
    const float rowW = 5 * kSlot + 4 * kSlotGap;
    for (int i = 0; i < 5; ++i) {
      auto* slot = UI::BuffSlotTemplate::Create(window, kSlot, "Slot " + std::to_string(i + 1), std::to_string(i + 1));
      WindowSkin::PlaceTopLeft(slot->gameObject(), (kWidth - rowW) / 2 + static_cast<float>(i) * (kSlot + kSlotGap),
                               kSlotsTop, {kSlot, kSlot});
      slots[static_cast<size_t>(i)] = slot;
    }
    Text* hint = WindowSkin::Label(window, "Choose a buff, then the slot it goes in. Click a slot to switch its auto-cast.",
                                   WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleCenter, "Hint");
    hint->setWrap(false);
    WindowSkin::PlaceTopLeft(hint->gameObject(), 40, kSlotsTop + kSlot + 44, {kWidth - 80, 30});
    Text* info = WindowSkin::Label(window, "", WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleCenter, "Run State");
    info->setBold(true);
    info->setWrap(false);
    WindowSkin::PlaceTopLeft(info->gameObject(), 40, kSlotsTop + kSlot + 80, {kWidth - 80, 34});
    info->gameObject()->SetActive(false);

    // The recipes, in a scrolling list below.
    const float listW = kWidth - 2 * kListSide, listH = kHeight - kListTop - kListBottom;
    Image* back = WindowSkin::Frame(window, "panel_inner", {listW, listH}, "Recipes");
    WindowSkin::PlaceTopLeft(back->gameObject(), kListSide, kListTop, {listW, listH});
    RectTransform* content = WindowSkin::ScrollList(back->gameObject(), 12, 10, 60);
    window->SetActive(false);

    RectTransform* host = RectTransform::Create("Buff UI", parent);
    host->setSizeDelta({0, 0});
    ui = host->gameObject()->AddComponent<BuffUIManager>();
    ui->recipePrefab = &BuffRecipeRowTemplate::Row();
    ui->recipeParent = content->gameObject();
    ui->assignSlotButtons = slots;
    // Copies at most five run slots. With fewer given, the remaining entries stay empty, and both
    // the click binding and the refresh skip them.
    for (size_t i = 0; i < ui->runSlotButtons.size() && i < runSlots.size(); ++i) ui->runSlotButtons[i] = runSlots[i];
    ui->buffPurchaseWindow = window;
    ui->runStateInfoText = info;
  }
  return ui;
}

// Looks the manager up again for as long as the reference is empty, so callers must still handle
// null.
BuffManager* BuffUIManager::Manager() {
  if (!buffManager) buffManager = BuffManager::Instance();
  return buffManager.get();
}

void BuffUIManager::Awake() {
  Manager();
  // Each handler tests this token before it touches the object, so a call that arrives after the
  // component's life has ended does nothing.
  std::weak_ptr<int> alive = life();
  loadToken_ = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] { if (!alive.expired()) OnLoadDataHandler(); }, this);
  handinToken_ = Harrowick::EventHandler::OnQuestHandin.Subscribe(
      [this, alive](const std::optional<std::string>& id) {
        if (!alive.expired()) OnQuestHandinHandler(id.value_or(""));
      },
      this);
  startedToken_ = Harrowick::EventHandler::OnRunStarted.Subscribe([this, alive] { if (!alive.expired()) HandleRunStarted(); }, this);
  endedToken_ = Harrowick::EventHandler::OnRunEnded.Subscribe([this, alive] { if (!alive.expired()) HandleRunEnded(); }, this);
  // Ties one slot's button to its index, counted from 0, and to either the run or the assign
  // handler. The slot is stored with its token so that OnDestroy can unsubscribe from the same
  // button; a slot without a button is left out.
  auto bind = [&](const engine::Ref<BuffSlotUIReferences>& ref, int index, bool run) {
    BuffSlotUIReferences* slot = ref.get();
    engine::ui::Button* b = slot ? slot->activateButton.get() : nullptr;
    if (!b) return;
    const engine::EventToken t = b->onClick.Subscribe([this, alive, index, run] {
      if (alive.expired()) return;
      if (run)
        OnRunSlot(index);
      else
        OnAssignSlot(index);
    });
    slotClicks_.emplace_back(ref, t);
  };
  for (int i = 0; i < 5; ++i) {
    bind(assignSlotButtons[static_cast<size_t>(i)], i, false);
    bind(runSlotButtons[static_cast<size_t>(i)], i, true);
  }
  // The list stands from the start; later it is rebuilt after loads and quest hand-ins.
  ScheduleRebuild();
}

// Reads the run state from the tracker instead of waiting for the next event, so the interface is
// also right when it is enabled in the middle of a run. Without a tracker it counts as not in a
// run.
void BuffUIManager::OnEnable() {
  heroHealth = Hero::HeroHealth::Instance();
  const auto* tracker = Tracker();
  inRun = tracker && tracker->RunInProgress;
  ApplyRunStateToUI();
  RefreshSlots();
}

void BuffUIManager::OnDestroy() {
  Harrowick::EventHandler::OnLoadData.Unsubscribe(loadToken_);
  Harrowick::EventHandler::OnQuestHandin.Unsubscribe(handinToken_);
  Harrowick::EventHandler::OnRunStarted.Unsubscribe(startedToken_);
  Harrowick::EventHandler::OnRunEnded.Unsubscribe(endedToken_);
  // A slot or its button may already be gone by now, so both references are checked before
  // unsubscribing.
  for (auto& [ref, token] : slotClicks_)
    if (BuffSlotUIReferences* slot = ref.get())
      if (engine::ui::Button* b = slot->activateButton.get()) b->onClick.Unsubscribe(token);
  slotClicks_.clear();
}

// Rebuilds first and refreshes the slots afterwards, outside the event that asked for it. Several
// requests close together are harmless, since each rebuild starts by clearing the list.
void BuffUIManager::ScheduleRebuild() {
  Utilities::CoroutineUtils::RunNextFrame(
      this,
      [this] {
        BuildRecipeEntries();
        RefreshSlots();
      },
      1);
}

void BuffUIManager::OnLoadDataHandler() { ScheduleRebuild(); }
void BuffUIManager::OnQuestHandinHandler(const std::string&) { ScheduleRebuild(); }

void BuffUIManager::BuildRecipeEntries() {
  BuffManager* m = Manager();
  engine::GameObject* parent = recipeParent.get();
  // Returns before anything is cleared, so the current rows stay if the prefab, the parent or the
  // manager is missing.
  if (!recipePrefab || !parent || !m) return;
  Utilities::UIUtils::ClearChildren(parent);
  recipeEntries.clear();
  std::weak_ptr<int> alive = life();
  for (const BuffRecipe* r : m->Recipes()) {
    // Unlocked depends on completed quests, which is why a hand-in or a load has to lead to a
    // rebuild.
    if (!r || !r->Unlocked()) continue;
    engine::GameObject* go = engine::Instantiate(*recipePrefab, parent);
    auto* row = go ? go->GetComponent<BuffRecipeUIReferences>() : nullptr;
    if (!row) continue;
    SetIcon(row->iconImage.get(), r, 1);
    SetText(row->nameText.get(), r->GetDisplayName());
    const std::vector<std::string> lines = r->GetDescriptionLines();
    std::string text;
    // Puts a line break before each line but the first, so the text has exactly as many rows as
    // lines.size(), the count used for the height below.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    SetText(row->descriptionText.get(), text);
    if (auto* layout = go->GetComponent<engine::ui::LayoutElement>()) {
      const float h = BuffRecipeRowTemplate::HeightFor(static_cast<int>(lines.size()));
      layout->setMinHeight(h);
      layout->setPreferredHeight(h);
    }
    if (engine::ui::Button* b = row->purchaseButton.get()) {
      // The handler keeps the bare recipe pointer, which is also the key in recipeEntries, so the
      // recipe must outlive the row.
      b->onClick.Subscribe([this, alive, r] {
        if (!alive.expired()) PurchaseBuff(r);
      });
      // A rebuild can happen during a run, so new rows take the current state here instead of
      // waiting for ApplyRunStateToUI.
      b->setInteractable(!inRun);
    }
    recipeEntries[r] = row;
  }
}

// Starts the two-step assignment: it only remembers the recipe, and OnAssignSlot hands it to the
// manager. During a run it shows the message and leaves the pick as it was. A null recipe clears
// the pick.
void BuffUIManager::PurchaseBuff(const BuffRecipe* recipe) {
  if (inRun) {
    if (Text* t = runStateInfoText.get()) {
      t->setText(inRunAssignDisabledMessage);
      t->gameObject()->SetActive(true);
    }
    ApplyRunStateToUI();
    return;
  }
  selectedRecipe = recipe;
  isAssigning = recipe != nullptr;
  ShowPick();
  RefreshSlots();
}

// Goes over all rows, so marking the new pick also unmarks the old one. Call it after
// selectedRecipe and isAssigning have both been set.
void BuffUIManager::ShowPick() {
  for (auto& [recipe, ref] : recipeEntries)
    if (BuffRecipeUIReferences* row = ref.get())
      if (engine::GameObject* mark = row->gameObject()->FindChild("Selection"))
        if (auto* img = mark->GetComponent<Image>()) img->setEnabled(recipe == selectedRecipe && isAssigning);
}

// One click has two meanings. It assigns when there is no run, a recipe is picked and the slot is
// unlocked; otherwise it goes to the auto-cast switch. Either way the pick is used up, so a second
// assignment needs a new choice.
void BuffUIManager::OnAssignSlot(int slot) {
  BuffManager* m = Manager();
  if (!inRun && selectedRecipe && m && m->IsSlotUnlocked(slot))
    m->AssignBuff(slot, selectedRecipe);
  else if (m)
    m->ToggleSlotAutoCast(slot);
  selectedRecipe = nullptr;
  isAssigning = false;
  ShowPick();
  RefreshSlots();
}

void BuffUIManager::OnRunSlot(int slot) {
  if (BuffManager* m = Manager()) m->ActivateSlot(slot);
  RefreshSlots();
}

// Drops a pending pick, because a recipe chosen before the run can't be assigned during it. The
// flag is set first, since ApplyRunStateToUI reads it.
void BuffUIManager::HandleRunStarted() {
  inRun = true;
  selectedRecipe = nullptr;
  isAssigning = false;
  ShowPick();
  ApplyRunStateToUI();
  RefreshSlots();
}

void BuffUIManager::HandleRunEnded() {
  inRun = false;
  ApplyRunStateToUI();
  RefreshSlots();
}

// Brings the Choose buttons and the message in line with inRun. It changes no state itself, so it
// can be called at any time, also before the rows exist.
void BuffUIManager::ApplyRunStateToUI() {
  for (auto& [recipe, ref] : recipeEntries)
    if (BuffRecipeUIReferences* row = ref.get())
      if (engine::ui::Button* b = row->purchaseButton.get()) b->setInteractable(!inRun);
  if (Text* t = runStateInfoText.get()) {
    if (inRun) t->setText(inRunAssignDisabledMessage);
    t->gameObject()->SetActive(inRun);
  }
}

void BuffUIManager::Update() {
  // Unscaled time keeps the display refreshing when game time is slowed or stopped. The interval
  // has a floor of 0.05 s, so a zero or negative setting can't cause a refresh every frame.
  const float now = engine::Time::unscaledTime();
  if (now >= nextUiRefresh) {
    nextUiRefresh = now + std::max(0.05f, refreshInterval);
    RefreshSlots();
  }
  // Runs each frame, outside the timer, because a key-down is reported only for the frame in which
  // it happens.
  HandleHotkeys();
}

bool BuffUIManager::TextFieldFocused() {
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  const auto* field = selected ? selected->GetComponent<engine::ui::InputField>() : nullptr;
  return field && field->isFocused();
}

void BuffUIManager::HandleHotkeys() {
  BuffManager* m = Manager();
  if (!m || TextFieldFocused()) return;
  for (int i = 0; i < 5; ++i) {
    using engine::KeyCodes;
    // Slot 0 answers to key 1, on the digit row or the keypad. The loop goes on after a match, so
    // two keys pressed in the same frame are both handled.
    if (!engine::Input::GetKeyDown(KeyCodes::Digit(i + 1)) && !engine::Input::GetKeyDown(KeyCodes::Keypad(i + 1))) continue;
    const BuffRecipe* r = m->GetAssigned(i);
    // There is no test of inRun here; whether a cast is allowed now is left to CanActivate.
    if (r && m->CanActivate(r)) m->ActivateSlot(i);
  }
}

void BuffUIManager::RefreshSlots() {
  BuffManager* m = Manager();
  if (!m) return;
  Hero::HeroHealth* h = heroHealth.get();
  // The hero is looked up again when the stored one is gone or inactive. The result may still be
  // null or inactive, and RefreshRunSlots then treats the hero as dead.
  if (!h || !h->gameObject()->activeInHierarchy()) {
    h = Hero::HeroHealth::Instance();
    if (!h) h = engine::Runtime::Current().FindObjectOfType<Hero::HeroHealth>();
    heroHealth = h;
  }
  RefreshAssignSlots(*m);
  RefreshRunSlots(*m);
}

void BuffUIManager::RefreshAssignSlots(BuffManager& m) {
  const int unlocked = m.UnlockedSlots();
  for (int i = 0; i < 5; ++i) {
    BuffSlotUIReferences* s = assignSlotButtons[static_cast<size_t>(i)].get();
    if (!s) continue;
    const BuffRecipe* r = m.GetAssigned(i);
    // Hidden when empty, full when unlocked, and dimmed to 0.4 when a recipe sits in a slot that
    // is locked.
    SetIcon(s->iconImage.get(), r, !r ? 0.0f : (i < unlocked ? 1.0f : 0.4f));
    if (engine::ui::Button* b = s->activateButton.get())
      b->setInteractable(selectedRecipe ? i < unlocked : m.IsAutoSlotUnlocked(i));
    if (Image* a = s->autoCastImage.get()) a->setEnabled(m.IsSlotAutoCasting(i));
    SetText(s->durationText.get(), i < unlocked ? "" : "Locked");
    if (auto* f = s->radialFillImage.get()) f->setFillAmount(0);
    if (auto* f = s->cooldownRadialFillImage.get()) f->setFillAmount(0);
  }
}

void BuffUIManager::RefreshRunSlots(BuffManager& m) {
  const int unlocked = m.UnlockedSlots();
  const Hero::HeroHealth* h = heroHealth.get();
  const bool alive = h && h->gameObject()->activeInHierarchy() && h->CurrentHealth() > 0;
  const auto* tracker = Tracker();
  for (int i = 0; i < 5; ++i) {
    BuffSlotUIReferences* s = runSlotButtons[static_cast<size_t>(i)].get();
    if (!s) continue;
    auto* running = s->radialFillImage.get();
    auto* resting = s->cooldownRadialFillImage.get();
    // Both fills are reset first, so the branches below need to set only the one that applies and
    // no old fill is left behind.
    if (running) running->setFillAmount(0);
    if (resting) resting->setFillAmount(0);
    const BuffRecipe* r = m.GetAssigned(i);
    const float cd = r ? m.GetCooldownRemaining(r) : 0;
    const float rem = r ? m.GetRemaining(r) : 0;
    const bool can = r && m.CanActivate(r);
    float end = 0;
    bool within = true;
    if (r && r->IsDistance() && tracker) {
      // A distance recipe ends at a fraction of the longest run: 0.25 with a longest run of 400
      // ends at 100. The floor of 1 keeps the end above zero before there is a record. Reaching
      // the end exactly already counts as too far.
      end = r->GetDuration() * std::max(1.0f, tracker->LongestRun);
      within = tracker->CurrentRunDistance < end;
    }
    float alpha = 1;
    if (i >= unlocked)
      alpha = r ? 0.4f : 0;
    else if (!r)
      alpha = 0;
    else if (!within || (rem <= 0 && cd > 0))
      alpha = 0.4f;
    SetIcon(s->iconImage.get(), r, alpha);
    if (engine::ui::Button* b = s->activateButton.get()) b->setInteractable(can && alive && i < unlocked && r);
    if (Image* a = s->autoCastImage.get()) a->setEnabled(m.IsSlotAutoCasting(i));

    std::string text;
    // The order sets which state wins: locked, then dead, then the buff's own state. Without a
    // tracker a distance recipe falls through to the timed branches.
    if (i >= unlocked) {
      text = "Locked";
    } else if (!alive) {
      text = "Dead";
    } else if (r && r->IsDistance() && tracker) {
      if (!within) {
        text = "Too Far";
      } else if (rem > 0) {
        const float run = tracker->CurrentRunDistance;
        // The text shows how much of the range is used, the fill how much is left: at 40 of 100
        // they are 40% and 0.6.
        text = std::to_string(end > 0 ? static_cast<int>(std::floor(run / end * 100)) : 0) + "%";
        if (running) running->setFillAmount(end > 0 ? std::clamp((end - run) / end, 0.0f, 1.0f) : 0);
      } else if (cd > 0) {
        text = SlotTime(cd);
        const float full = r->GetCooldown();
        if (resting) resting->setFillAmount(full > 0 ? std::clamp(1 - cd / full, 0.0f, 1.0f) : 0);
      }
    } else if (r && rem > 0) {
      text = SlotTime(rem);
      const float full = r->GetDuration();
      // Drains as the buff runs: 10 s left of 30 gives 0.33. The full duration is worked out anew
      // on each call and may differ from the one at the cast, so the ratio is clamped.
      if (running) running->setFillAmount(full > 0 ? std::clamp(rem / full, 0.0f, 1.0f) : 0);
    } else if (r && cd > 0) {
      text = SlotTime(cd);
      const float full = r->GetCooldown();
      // Fills up as the rest passes: 30 s left of 90 gives 1 - 30 / 90 = 0.67. A cooldown of zero
      // gives an empty fill instead of a division by zero.
      if (resting) resting->setFillAmount(full > 0 ? std::clamp(1 - cd / full, 0.0f, 1.0f) : 0);
    }
    SetText(s->durationText.get(), text);
  }
}

}  // namespace Dunmarrow::Buffs
