/*
 * Shows achievement unlocks and record problems one at a time in a single panel at the top of the
 * screen. Events from the game services become items in a queue; Enqueue presents the first at
 * once when nothing is showing, and Update fades the current one, hides it and presents the next.
 * Create builds the widgets once, and Present refills and resizes them for each item. Items wait
 * in the queue only while a notice is showing.
 */
#include "online/ui/AchievementNoticeUI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "online/platform/AchievementCatalog.h"
#include "online/platform/GameServices.h"
#include "town/ResourceTierUpPopupUI.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;

namespace {
constexpr engine::Vec2 kSize{520, 128};
// A problem's text says what happened and where the file is kept: a wider, taller notice.
constexpr engine::Vec2 kProblemSize{860, 212};
constexpr float kWell = 88;
// From the top: the spot under the distance line, and the one below a tier notice showing there.
constexpr float kTop = -150, kBelowTierNotice = -290;
}  // namespace

AchievementNoticeUI* AchievementNoticeUI::Create(engine::GameObject* parent) {
  // The root stays active so the notice hears every unlock; only its panel shows and hides.
  RectTransform* root = RectTransform::Create("Achievement Notice", parent);
  root->StretchToParent();
  auto* notice = root->gameObject()->AddComponent<AchievementNoticeUI>();

  // Under the run's distance line, in the middle of the screen's top.
  engine::ui::Image* back = WindowSkin::Frame(root->gameObject(), "panel", kSize, "Notice");
  RectTransform* br = back->rectTransform();
  br->setAnchors({0.5f, 1}, {0.5f, 1});
  // With the pivot on the top edge a larger notice grows downwards: at -150 the normal one reaches
  // 278 below the top, a problem notice 362.
  br->setPivot({0.5f, 1});
  br->setAnchoredPosition({0, kTop});
  back->raycastTarget = false;
  auto* group = back->gameObject()->AddComponent<engine::ui::CanvasGroup>();
  // Together with the raycastTarget settings this lets clicks pass through to whatever lies under
  // the notice.
  group->blocksRaycasts = false;

  engine::ui::Image* well = WindowSkin::Frame(back->gameObject(), "slot", {kWell, kWell}, "Icon Well");
  WindowSkin::PlaceTopLeft(well->gameObject(), 20, (kSize.y - kWell) / 2, {kWell, kWell});
  well->raycastTarget = false;
  // Leaves three skin pixels free on each side of the centred icon.
  const float side = kWell - 6 * WindowSkin::kPixel;
  engine::ui::Image* art = engine::ui::UiFactory::CreateImage(well->gameObject(), {side, side}, engine::Color::White(), "Icon");
  art->rectTransform()->AnchorAt({0.5f, 0.5f}, {side, side});
  art->preserveAspect = true;
  art->raycastTarget = false;

  // The text starts at 20 + 88 + 18 = 126, which leaves 520 - 126 - 24 = 370 for its width.
  // Present repeats these numbers for both sizes, so change them together.
  const float textX = 20 + kWell + 18, textW = kSize.x - textX - 24;
  engine::ui::Text* cap = WindowSkin::Label(back->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kGold,
                                            TextAnchor::MiddleLeft, "Caption");
  WindowSkin::PlaceTopLeft(cap->gameObject(), textX, 16, {textW, 26});
  cap->setWrap(false);
  engine::ui::Text* name = WindowSkin::Label(back->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kTitle,
                                             TextAnchor::MiddleLeft, "Title");
  WindowSkin::PlaceTopLeft(name->gameObject(), textX, 42, {textW, 34});
  name->setBold(true);
  name->setWrap(false);
  engine::ui::Text* text = WindowSkin::Label(back->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kText,
                                             TextAnchor::UpperLeft, "Line");
  WindowSkin::PlaceTopLeft(text->gameObject(), textX, 78, {textW, kSize.y - 78 - 12});
  text->setWrap(true);
  // Only the panel is switched off; turning off the root would run OnDisable and end the
  // subscriptions.
  back->gameObject()->SetActive(false);

  notice->panel = back->gameObject();
  notice->fade = group;
  notice->icon = art;
  notice->caption = cap;
  notice->title = name;
  notice->line = text;
  return notice;
}

std::string AchievementNoticeUI::ShownTitle() const {
  // The title text keeps its last value after the panel hides, so the flag decides whether it
  // counts as shown.
  if (!showing_) return {};
  auto* t = title.get();
  return t ? t->text() : std::string();
}

void AchievementNoticeUI::OnEnable() {
  auto services = Platform::GameServices::CurrentShared();
  services->OnAchievementUnlocked.Subscribe([this](const std::string& id) { ShowUnlocked(id); }, this);
  services->OnProblem.Subscribe([this](const std::string& msg) { ShowProblem(msg); }, this);
  // Held weakly, so the notice does not keep the services alive; OnDisable unsubscribes from this
  // same object even if the current services have been replaced.
  services_ = services;
  // Picks up a problem that arose before this notice was listening. It comes after the
  // subscriptions, so no gap is left between the two.
  if (auto untold = services->TakeUntoldProblem(); !untold.empty()) ShowProblem(untold);
}

void AchievementNoticeUI::OnDisable() {
  if (auto services = services_.lock()) {
    services->OnAchievementUnlocked.UnsubscribeOwner(this);
    services->OnProblem.UnsubscribeOwner(this);
  }
  services_.reset();
}

void AchievementNoticeUI::ShowUnlocked(const std::string& achievementId) {
  const auto* def = Platform::AchievementCatalog::Find(achievementId);
  Item item;
  // An id missing from the catalog still gets a notice, with the trophy icon, the id as its title
  // and no description.
  item.iconSprite = def ? def->icon : "achievements:trophy";
  item.caption = "Achievement unlocked";
  item.title = def ? def->title : achievementId;
  item.line = def ? def->description : "";
  // Without a screen the console line is how the unlock can be seen; it is flushed so that it
  // appears at once.
  if (engine::Platform::headless()) {
    std::printf("Achievement unlocked: %s%s\n", item.title.c_str(), item.line.empty() ? "" : (" - " + item.line).c_str());
    std::fflush(stdout);
  }
  Enqueue(std::move(item));
}

void AchievementNoticeUI::ShowProblem(const std::string& message) {
  if (engine::Platform::headless()) std::fprintf(stderr, "Notice: %s\n", message.c_str());
  Item item;
  item.problem = true;
  item.iconSprite = "ui:warning";
  item.caption = "Achievements";
  item.title = "About your achievements record";
  item.line = message;
  Enqueue(std::move(item));
}

void AchievementNoticeUI::Enqueue(Item item) {
  // A long catch-up shows the first ones and sums up the rest, rather than a minute of notices.
  constexpr size_t kMaxWaiting = 4;
  // Problems are never folded into a summary and may push the queue past four. An unlock that
  // finds a problem at the end of a full queue is also added as an item of its own.
  if (!item.problem && queue_.size() >= kMaxWaiting) {
    Item& last = queue_.back();
    if (!last.problem) {
      // The running count is read back from the caption. The first merge finds an ordinary unlock,
      // counts it as 1 and writes "And 2 more", for that item and the new one; the next reads 2
      // from position 4 and writes 3. Changing the caption's wording means changing this parsing
      // too.
      const int more = last.caption.rfind("And ", 0) == 0 ? std::atoi(last.caption.c_str() + 4) : 1;
      last.iconSprite = "achievements:trophy";
      last.caption = "And " + std::to_string(more + 1) + " more achievements unlocked";
      last.title = "See Caleb's Achievements";
      last.line = "Every one is listed there.";
      return;
    }
  }
  queue_.push_back(std::move(item));
  // The item goes through the queue even when it can be shown at once, so the order of arrival is
  // kept.
  if (!showing_) {
    Item next = std::move(queue_.front());
    queue_.pop_front();
    Present(next);
  }
}

void AchievementNoticeUI::Present(const Item& item) {
  showing_ = true;
  shownAt_ = engine::Time::unscaledTimeAsDouble();
  showFor_ = item.problem ? ProblemSeconds : ShowSeconds;
  if (auto* i = icon.get()) i->setSprite(item.iconSprite);
  if (auto* t = caption.get()) t->setText(item.caption);
  if (auto* t = title.get()) t->setText(item.title);
  if (auto* t = line.get()) t->setText(item.line);
  const engine::Vec2 size = item.problem ? kProblemSize : kSize;
  const float textX = 20 + kWell + 18;
  // All sizes are set again for each item, because the previous one may have used the other size.
  if (auto* r = RectTransform::Of(panel.get())) r->setSizeDelta(size);
  // The icon's parent is the well. It is centred again for the new height: (128 - 88) / 2 = 20
  // from the top normally, (212 - 88) / 2 = 62 for a problem.
  if (auto* r = RectTransform::Of(icon.get() ? icon->gameObject()->parent() : nullptr))
    r->setAnchoredPosition({20, -(size.y - kWell) / 2});
  // Only the widths change here, to 370 or 710; the line below also gets a new height, 38 or 122.
  for (auto* t : {caption.get(), title.get()})
    if (auto* r = t ? t->rectTransform() : nullptr) r->setSizeDelta({size.x - textX - 24, r->sizeDelta().y});
  if (auto* r = line.get() ? line->rectTransform() : nullptr) r->setSizeDelta({size.x - textX - 24, size.y - 78 - 12});
  // Starts invisible, so the panel does not flash at full strength before the first Update sets
  // the fade.
  if (auto* f = fade.get()) f->alpha = 0;
  gameObject()->SetAsLastSibling();  // over any window opened since
  if (auto* p = panel.get()) {
    // The place is chosen once per item; a tier notice that opens or closes later does not move
    // this one.
    bool tierShown = false;
    for (auto* tier : engine::Runtime::Current().FindObjectsOfType<ResourceTierUpPopupUI>())
      if (auto* go = tier->popupObject.get(); go && go->activeInHierarchy()) tierShown = true;
    if (auto* r = RectTransform::Of(p)) r->setAnchoredPosition({0, tierShown ? kBelowTierNotice : kTop});
    p->SetActive(true);
    p->SetAsLastSibling();
  }
}

void AchievementNoticeUI::Update() {
  if (!showing_) return;
  const double t = engine::Time::unscaledTimeAsDouble() - shownAt_;
  if (auto* f = fade.get()) {
    // The smaller ramp wins: alpha rises from 0 to 1 over the first FadeSeconds, stays clamped at
    // 1, and falls back to 0 as t reaches showFor_. Halfway through either ramp it is 0.5.
    const double fadeIn = t / FadeSeconds, fadeOut = (showFor_ - t) / FadeSeconds;
    f->alpha = static_cast<float>(std::clamp(std::min(fadeIn, fadeOut), 0.0, 1.0));
  }
  if (t < showFor_) return;
  // Cleared before the queue is checked, so with nothing waiting the next Enqueue presents its
  // item directly.
  showing_ = false;
  if (auto* p = panel.get()) p->SetActive(false);
  if (!queue_.empty()) {
    Item next = std::move(queue_.front());
    queue_.pop_front();
    Present(next);
  }
}

}  // namespace Dunmarrow::UI
