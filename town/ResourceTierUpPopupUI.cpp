/*
 * Builds and runs the notice shown when a resource reaches a higher tier. Create lays out the
 * widgets and fills in the references; OnEnable subscribes to the resource manager's tier event.
 * An event goes through OnResourceTierUpgraded to SetupPopup, which fills the widgets, shows the
 * notice and starts RunCountdown, and that routine hides it again. The component sits on the root
 * object while only the framed child is switched on and off, so it keeps listening while the
 * notice is hidden.
 */
#include "town/ResourceTierUpPopupUI.h"

#include <algorithm>

#include "engine/core/NumberFormat.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/services/ITaskbarFlasher.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

ResourceTierUpPopupUI* ResourceTierUpPopupUI::Create(engine::GameObject* parent, Upgrades::ResourceManager* inventory) {
  // Awake hides popupObject and OnEnable subscribes to resourceManager, yet both fields are
  // assigned after AddComponent, so neither method may run before the assignments below are done.
  engine::ActivationBatch batch;
  RectTransform* root = RectTransform::Create("Tier Up", parent);
  root->StretchToParent();
  auto* popup = root->gameObject()->AddComponent<ResourceTierUpPopupUI>();
  popup->resourceManager = inventory;

  // Under the distance line, in the middle of the screen's top.
  const engine::Vec2 size{420, 120};
  Image* back = WindowSkin::Frame(root->gameObject(), "panel", size, "Notice");
  RectTransform* br = back->rectTransform();
  // Anchor and pivot are both at the top centre, so the offset of -150 puts the frame's upper edge
  // 150 units below the parent's.
  br->setAnchors({0.5f, 1}, {0.5f, 1});
  br->setPivot({0.5f, 1});
  br->setAnchoredPosition({0, -150});
  // The notice is for display only: its images let the pointer through to whatever lies beneath.
  back->raycastTarget = false;
  Image* tier = engine::ui::UiFactory::CreateImage(back->gameObject(), {size.x - 32, size.y - 32}, engine::Color::White(),
                                                  "Tier Background");
  tier->rectTransform()->StretchToParent(16, 16, 16, 16);
  tier->raycastTarget = false;
  Image* icon = engine::ui::UiFactory::CreateImage(back->gameObject(), {64, 64}, engine::Color::White(), "Icon");
  WindowSkin::PlaceTopLeft(icon->gameObject(), 36, 22, {64, 64});
  icon->raycastTarget = false;
  engine::ui::Text* caption = WindowSkin::Label(back->gameObject(), "Tier up!", WindowSkin::kSmallSize, WindowSkin::kGold,
                                                TextAnchor::MiddleLeft, "Caption");
  WindowSkin::PlaceTopLeft(caption->gameObject(), 120, 18, {270, 26});
  caption->setWrap(false);
  engine::ui::Text* text = WindowSkin::Label(back->gameObject(), "", WindowSkin::kTitleSize, WindowSkin::kNumber,
                                             TextAnchor::MiddleLeft, "Tier");
  WindowSkin::PlaceTopLeft(text->gameObject(), 120, 44, {270, 40});
  text->setWrap(false);
  text->setBold(true);
  // The bar is 420 - 72 = 348 wide and starts at 36, which leaves 36 on the right as well.
  Image* barBack = WindowSkin::Frame(back->gameObject(), "progress_bg", {size.x - 72, 20}, "Countdown");
  WindowSkin::PlaceTopLeft(barBack->gameObject(), 36, 92, {size.x - 72, 20});
  barBack->raycastTarget = false;
  Image* bar = WindowSkin::Frame(barBack->gameObject(), "progress_fill_gold", {size.x - 96, 8}, "Fill");
  bar->rectTransform()->StretchToParent(8, 8, 6, 6);
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->fillOrigin = engine::FillOrigin::Left;
  bar->raycastTarget = false;

  // This must be the frame and not the root: deactivating the root would disable this component
  // too, ending its subscription and the countdown.
  popup->popupObject = back->gameObject();
  popup->resourceIconImage = icon;
  popup->tierText = text;
  popup->countdownBar = bar;
  popup->tierBackgroundImage = tier;
  for (int t = 1; t <= 5; ++t)
    popup->tierBackgroundSprites.push_back(engine::Sprites::Get("town_buttons:tier_" + std::to_string(t)));
  return popup;
}

void ResourceTierUpPopupUI::Awake() {
  if (!resourceManager) resourceManager = Upgrades::ResourceManager::Instance();
  if (engine::GameObject* p = popupObject.get()) p->SetActive(false);
}

void ResourceTierUpPopupUI::OnEnable() {
  // Tried again here because the manager may not have existed when Awake ran. If there is still
  // none, nothing is subscribed until the next enable.
  if (!resourceManager) resourceManager = Upgrades::ResourceManager::Instance();
  if (Upgrades::ResourceManager* m = resourceManager.get()) {
    // The handler checks this token before it touches the component, so an event raised after the
    // component's life has ended does nothing.
    std::weak_ptr<int> alive = life();
    token_ = m->OnResourceTierUpgraded.Subscribe(
        [this, alive](Upgrades::Resource* r, int tier) {
          if (!alive.expired()) OnResourceTierUpgraded(r, tier);
        },
        this);
    // Remembers which manager issued the token, since resourceManager is public and may be changed
    // before OnDisable unsubscribes.
    subscribed_ = m;
  }
}

void ResourceTierUpPopupUI::OnDisable() {
  if (Upgrades::ResourceManager* m = subscribed_.get()) m->OnResourceTierUpgraded.Unsubscribe(token_);
  subscribed_ = nullptr;
  StopRoutine(countdownRoutine);
}

void ResourceTierUpPopupUI::OnResourceTierUpgraded(Upgrades::Resource* resource, int newTier) {
  // Tier 1 is the lowest, so there is no rise to show below 2. The old tier is not reported but
  // taken as one less: an event for tier 3 shows 2 and 3.
  if (!resource || newTier < 2) return;
  SetupPopup(resource, newTier - 1, newTier);
  Services::ITaskbarFlasher::Get().FlashNow();
}

void ResourceTierUpPopupUI::SetupPopup(Upgrades::Resource* resource, int oldTier, int newTier) {
  if (Image* icon = resourceIconImage.get()) {
    // A missing resource, an empty icon name or an unknown sprite disables the image instead of
    // leaving an empty square.
    const engine::Sprite* s = resource && !resource->icon.empty() ? engine::Sprites::Get(resource->icon) : nullptr;
    icon->setSprite(s);
    icon->setEnabled(s != nullptr);
  }
  if (engine::ui::Text* t = tierText.get()) t->setText(engine::NumberFormat::Format("Tier {0}<sprite=194>{1}", oldTier, newTier));
  if (Image* bg = tierBackgroundImage.get()) {
    const engine::Sprite* s = nullptr;
    if (!tierBackgroundSprites.empty()) {
      const int last = static_cast<int>(tierBackgroundSprites.size()) - 1;
      // Tier 3 takes entry 2. With the five sprites from Create, tier 7 asks for entry 6 and is
      // clamped to 4, the last one.
      s = tierBackgroundSprites[static_cast<size_t>(std::clamp(newTier - 1, 0, last))];
    }
    bg->setSprite(s);
    if (s) {
      // Nine-sliced at the skin's pixel scale, like the window frames.
      bg->setType(s->hasBorder() ? Image::Type::Sliced : Image::Type::Simple);
      bg->setPixelsPerUnitMultiplier(100.0f / (s->pixelsPerUnit * WindowSkin::kPixel));
    }
    bg->setEnabled(s != nullptr);
  }
  if (engine::GameObject* p = popupObject.get()) p->SetActive(true);
  // The earlier countdown has to stop first; otherwise it would move the same bar and hide the new
  // notice when its own time ran out.
  StopRoutine(countdownRoutine);
  countdownRoutine = StartRoutine(RunCountdown());
}

engine::Routine ResourceTierUpPopupUI::RunCountdown() {
  // The lower bound keeps the division below valid when displaySeconds is zero or negative.
  const float length = std::max(0.01f, displaySeconds);
  float left = length;
  if (Image* bar = countdownBar.get()) bar->setFillAmount(1);
  while (left > 0) {
    left -= engine::Time::deltaTime();
    // With 5 seconds in total and 3 left the bar stands at 0.6. The last step can take the
    // remainder below zero, which the clamp turns into an empty bar. References are read again on
    // each pass because the objects may go away while the routine waits.
    if (Image* bar = countdownBar.get()) bar->setFillAmount(std::clamp(left / length, 0.0f, 1.0f));
    co_await engine::WaitForNextFrame{};
  }
  if (engine::GameObject* p = popupObject.get()) p->SetActive(false);
}

}  // namespace Dunmarrow::UI
