/*
 * Builds the achievements window once, with one row for each catalog entry, and later only
 * repaints those rows from the game services. The layout, titles and descriptions are fixed when
 * the window is made; a refresh changes colours, locks, status texts and the summary. The request
 * to show the screen is listened for from waking to destruction, since it comes while the window
 * is hidden, while unlock and sign-in events are followed only while it is enabled. Each set of
 * subscriptions keeps its own weak pointer, so it is removed from the same services object it was
 * added to.
 */
#include "online/ui/AchievementsPanelUI.h"

#include <chrono>

#include "engine/storage/DateTimeText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "online/platform/AchievementCatalog.h"
#include "online/platform/GameServices.h"
#include "town/TownWindowManager.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;

namespace {

constexpr float kWidth = 980, kHeight = 760, kListTop = 112, kRowH = 96, kWell = 76, kPad = 10;
constexpr engine::Color kLockedArt{0.22f, 0.2f, 0.26f, 1};

// "3/14/2025 4:05 PM" -> "3/14/2025"
std::string DateOnly(long long secondsUtc) {
  // The seconds count from the system clock's epoch, and the text is in local time, so the day
  // shown can differ from the UTC day.
  const auto t = std::chrono::system_clock::time_point(std::chrono::seconds(secondsUtc));
  std::string s = engine::DateTimeText::LocalShortDateTime(t);
  const auto space = s.find(' ');
  // The date ends at the first space; a text without one is returned whole.
  return space == std::string::npos ? s : s.substr(0, space);
}

}  // namespace

AchievementsPanelUI* AchievementsPanelUI::Create(engine::GameObject* canvas) {
  auto* window = WindowSkin::Window(canvas, {kWidth, kHeight}, "Achievements", "Achievements Window")->gameObject();
  auto* summary = WindowSkin::Label(window, "", WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleLeft, "Summary");
  WindowSkin::PlaceTopLeft(summary->gameObject(), 40, 56, {kWidth - 160, 40});
  auto* close = WindowSkin::CornerCloseButton(window);
  close->gameObject()->setName("Close Achievements");
  // The handler holds a Ref and tests it on each click instead of keeping a raw window pointer.
  // The town manager may be absent, and then the window is just hidden.
  close->onClick.Subscribe([w = engine::Ref<engine::GameObject>(window)] {
    if (auto* g = w.get()) g->SetActive(false);
    if (auto* m = TownWindowManager::Instance()) m->UpdateTownButtonsVisibility();
  });

  // With the sizes above the list is 980 - 60 = 920 wide and 760 - 112 - 28 = 620 high.
  const float listW = kWidth - 60, listH = kHeight - kListTop - 28;
  auto* back = WindowSkin::Frame(window, "panel_inner", {listW, listH}, "List");
  WindowSkin::PlaceTopLeft(back->gameObject(), 30, kListTop, {listW, listH});
  RectTransform* content = WindowSkin::ScrollList(back->gameObject(), 12, 8, 60);

  auto* ui = window->AddComponent<AchievementsPanelUI>();
  ui->summaryText = summary;
  // A row is 920 - 24 - 8 = 888 wide: the 12 given to ScrollList is taken off on both sides, and 8
  // more. Change the two 12s together.
  const float rowW = listW - 2 * 12 - 8;
  for (const auto& def : Platform::AchievementCatalog::All()) {
    auto* frame = WindowSkin::Frame(content->gameObject(), "slot", {rowW, kRowH}, def.id);
    frame->raycastTarget = false;
    auto* layout = frame->gameObject()->AddComponent<engine::ui::LayoutElement>();
    // Minimum and preferred height are equal, so the row asks the list for the same 96 whether or
    // not space is short.
    layout->setMinHeight(kRowH);
    layout->setPreferredHeight(kRowH);
    auto* well = WindowSkin::Frame(frame->gameObject(), "panel_inner", {kWell, kWell}, "Icon Well");
    well->rectTransform()->AnchorAt({0, 0.5f}, {kWell, kWell}, {kPad, 0}, {0, 0.5f});
    well->raycastTarget = false;
    const float side = kWell - 5 * WindowSkin::kPixel;
    auto* art = engine::ui::UiFactory::CreateImage(well->gameObject(), {side, side}, engine::Color::White(), "Icon");
    art->rectTransform()->AnchorAt({0.5f, 0.5f}, {side, side});
    art->preserveAspect = true;
    art->raycastTarget = false;
    art->setSprite(def.icon);
    auto* lock = engine::ui::UiFactory::CreateImage(well->gameObject(), {36, 42}, engine::Color::White(), "Lock");
    // Anchored at the well's bottom right corner and moved 6 out both ways, so the lock overlaps
    // the well's edge.
    lock->rectTransform()->AnchorAt({1, 0}, {36, 42}, {6, -6}, {1, 0});
    lock->preserveAspect = true;
    lock->raycastTarget = false;
    lock->setSprite("ui:lock");

    // The text starts at 10 + 76 + 18 = 104 and gets 888 - 104 - 210 - 20 = 554, which keeps it
    // clear of the status column on the right.
    const float textX = kPad + kWell + 18, statusW = 210, textW = rowW - textX - statusW - 2 * kPad;
    auto* title = WindowSkin::Label(frame->gameObject(), def.title, WindowSkin::kBodySize, WindowSkin::kTitle,
                                    TextAnchor::MiddleLeft, "Title");
    title->setBold(true);
    title->setWrap(false);
    title->rectTransform()->AnchorAt({0, 1}, {textW, 34}, {textX, -14}, {0, 1});
    auto* line = WindowSkin::Label(frame->gameObject(), def.description, WindowSkin::kSmallSize, WindowSkin::kText,
                                   TextAnchor::UpperLeft, "Description");
    line->setWrap(true);
    line->rectTransform()->AnchorAt({0, 1}, {textW, 40}, {textX, -50}, {0, 1});
    auto* status = WindowSkin::Label(frame->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kMuted,
                                     TextAnchor::MiddleRight, "Status");
    status->setWrap(false);
    status->rectTransform()->AnchorAt({1, 0.5f}, {statusW, 34}, {-kPad - 8, 0}, {1, 0.5f});
    // The values go in by position, so this order must follow the fields of Row. Icon and lock
    // share a type, as do the three texts, so a swapped pair would still compile.
    ui->rows.push_back({def.id, frame->gameObject(), art, lock, title, line, status});
  }
  window->SetActive(false);
  return ui;
}

// The pointer leads into rows, so it holds only until that vector changes. An unknown id gives
// null.
const AchievementsPanelUI::Row* AchievementsPanelUI::FindRow(const std::string& id) const {
  for (const auto& r : rows)
    if (r.id == id) return &r;
  return nullptr;
}

void AchievementsPanelUI::Awake() {
  auto services = Platform::GameServices::CurrentShared();
  services->OnShowAchievementsRequested.Subscribe(
      [this] {
        // A caller that set open decides how the window is shown; without it the window is simply
        // activated, which leads to OnEnable and a fresh repaint.
        if (open) open();
        else gameObject()->SetActive(true);
      },
      this);
  requests_ = services;
}

// If the services are already gone the lock fails and there is nothing left to unsubscribe from.
void AchievementsPanelUI::OnDestroy() {
  if (auto services = requests_.lock()) services->OnShowAchievementsRequested.UnsubscribeOwner(this);
}

void AchievementsPanelUI::OnEnable() {
  auto services = Platform::GameServices::CurrentShared();
  services->OnAchievementUnlocked.Subscribe([this](const std::string&) { Refresh(); }, this);
  services->OnSignInStatus.Subscribe([this](Platform::GameServices::SignInStatus) { Refresh(); }, this);
  services_ = services;
  // Catches up with whatever was unlocked while the window was hidden and not subscribed.
  Refresh();
}

// Only the two events taken in OnEnable are dropped here; the show request stays, or a hidden
// window could no longer be asked for.
void AchievementsPanelUI::OnDisable() {
  if (auto services = services_.lock()) {
    services->OnAchievementUnlocked.UnsubscribeOwner(this);
    services->OnSignInStatus.UnsubscribeOwner(this);
  }
  services_.reset();
}

void AchievementsPanelUI::Refresh() {
  auto& services = Platform::GameServices::Current();
  int unlocked = 0;
  for (auto& r : rows) {
    const bool on = services.IsUnlocked(r.id);
    unlocked += on ? 1 : 0;
    if (auto* i = r.icon.get()) i->setColor(on ? engine::Color::White() : kLockedArt);
    if (auto* l = r.lock.get()) l->gameObject()->SetActive(!on);
    if (auto* t = r.title.get()) t->setColor(on ? WindowSkin::kTitle : WindowSkin::kMuted);
    if (auto* t = r.status.get()) {
      // A time of 0 or less counts as unknown, so an unlocked row then reads just "Unlocked" with
      // no date.
      const long long at = services.UnlockedAt(r.id);
      t->setText(on ? (at > 0 ? "Unlocked " + DateOnly(at) : "Unlocked") : "Locked");
      t->setColor(on ? WindowSkin::kGold : WindowSkin::kMuted);
    }
  }
  // Before sign-in the count is replaced by a message, because a zero would look like a real
  // result. Afterwards 3 unlocked rows out of 12 read "3 of 12 unlocked".
  if (auto* s = summaryText.get()) {
    const int total = static_cast<int>(rows.size());
    if (!services.IsSignedIn())
      s->setText("Your achievements are not loaded yet.");
    else
      s->setText(std::to_string(unlocked) + " of " + std::to_string(total) + " unlocked");
  }
}

}  // namespace Dunmarrow::UI
