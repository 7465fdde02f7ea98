/*
 * Builds the whole widget tree of the run screen in one pass and returns a component holding
 * references to the parts that other code drives. Panels are pinned to a corner or edge of a
 * stretched root, and their contents sit at fixed offsets from the panel's top left, so a panel's
 * size and its children's offsets have to change together. No button gets a handler here, and the
 * captions are starting values. The loading overlay and the death window are built with the rest
 * but switched off, so showing them later takes no more than activating the stored object.
 */
#include "run/RunView.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/references/BuffSlotUIReferences.h"
#include "foundation/ui/references/RunCalebUIReferences.h"
#include "world/ui/BuffSlotTemplate.h"
#include "world/ui/MapUI.h"
#include "world/ui/RunDropUI.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Run {

using engine::GameObject;
using engine::Vec2;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using UI::WindowSkin;

namespace {

// Uses one point as both anchor and pivot, so the same corner of the panel and of its parent are
// matched. The inset is given as positive distances and its sign is turned to point inwards:
// anchor {1, 1} with inset {16, 16} gives position {-16, -16}, while anchor {0, 0} gives {16, 16}.
// An anchor of exactly 0.5 takes the negative branch, so a centred axis should pass an inset of 0.
void Corner(RectTransform* r, Vec2 anchor, Vec2 size, Vec2 inset) {
  r->setAnchors(anchor, anchor);
  r->setPivot(anchor);
  r->setSizeDelta(size);
  r->setAnchoredPosition({anchor.x < 0.5f ? inset.x : -inset.x, anchor.y < 0.5f ? inset.y : -inset.y});
}

}  // namespace

RunView* RunView::Create(GameObject* parent) {
  RectTransform* root = RectTransform::Create("Run View", parent);
  root->StretchToParent();
  // The component is added before its widgets exist, so its references stay empty until the lines
  // below fill them. Code that needs them has to wait until Create returns.
  auto* view = root->gameObject()->AddComponent<RunView>();

  view->mapUI = UI::MapUI::Create(root->gameObject());
  view->drops = Upgrades::RunDropUI::Create(root->gameObject());

  // The retreat corner, top right.
  engine::ui::Image* corner = WindowSkin::Frame(root->gameObject(), "panel_inner", {360, 222}, "Retreat");
  // The size is passed twice, to the frame and here, and both must agree. Inside the 222 height
  // the rows take 16 to 84, 88 to 120 and 138 to 202, and a width of 320 at x 20 leaves 20 on
  // either side.
  Corner(corner->rectTransform(), {1, 1}, {360, 222}, {16, 16});
  corner->raycastTarget = false;
  engine::ui::Button* retreat = WindowSkin::Button(corner->gameObject(), "Return To Town", {320, 68}, "Return Button");
  WindowSkin::PlaceTopLeft(retreat->gameObject(), 20, 16, {320, 68});
  engine::ui::Text* bonus = WindowSkin::Label(corner->gameObject(), "+0% Resources", WindowSkin::kBodySize,
                                              WindowSkin::kGold, TextAnchor::MiddleCenter, "Bonus");
  WindowSkin::PlaceTopLeft(bonus->gameObject(), 20, 88, {320, 32});
  bonus->setWrap(false);
  engine::ui::Button* onDeath = WindowSkin::Button(corner->gameObject(), "Return On Death", {320, 64}, "Return On Death");
  WindowSkin::PlaceTopLeft(onDeath->gameObject(), 20, 138, {320, 64});
  view->returnButton = retreat;
  // Relies on the button factory naming its caption object "Text". The result is used at once
  // without a null check, so renaming that child would break this line and the matching one for
  // the death option.
  view->returnText = retreat->gameObject()->FindChild("Text")->GetComponent<engine::ui::Text>();
  view->bonusText = bonus;
  view->returnOnDeathButton = onDeath;
  view->returnOnDeathText = onDeath->gameObject()->FindChild("Text")->GetComponent<engine::ui::Text>();

  // The hero's bar, bottom left: name, the skills button, health, and three columns of stats.
  const Vec2 heroSize{640, 196};
  engine::ui::Image* bar = WindowSkin::Frame(root->gameObject(), "panel_inner", heroSize, "Hero Panel");
  Corner(bar->rectTransform(), {0, 0}, heroSize, {16, 16});
  bar->raycastTarget = false;
  auto* panel = bar->gameObject()->AddComponent<References::UI::RunCalebUIReferences>();
  engine::ui::Text* name =
      WindowSkin::Label(bar->gameObject(), "Caleb", WindowSkin::kBodySize, WindowSkin::kTitle, TextAnchor::MiddleLeft, "Name");
  WindowSkin::PlaceTopLeft(name->gameObject(), 24, 14, {200, 32});
  name->setBold(true);
  engine::ui::Button* skillsButton = WindowSkin::Button(bar->gameObject(), "Skills", {150, 52}, "Skills Button");
  // Right-aligned by arithmetic: 640 - 24 - 150 puts the left edge at 466, so the button ends at
  // 616, the same right edge as the health bar below.
  WindowSkin::PlaceTopLeft(skillsButton->gameObject(), heroSize.x - 24 - 150, 8, {150, 52});
  engine::ui::Image* back = WindowSkin::Frame(bar->gameObject(), "progress_bg", {heroSize.x - 48, 36}, "Health");
  WindowSkin::PlaceTopLeft(back->gameObject(), 24, 64, {heroSize.x - 48, 36});
  back->raycastTarget = false;
  // An inner area, inset by three skin pixels on each side, keeps the fill inside the border of
  // the background. The fill then stretches to this area instead of to the frame.
  RectTransform* fillArea = RectTransform::Create("Fill Area", back->gameObject());
  fillArea->StretchToParent(3 * WindowSkin::kPixel, 3 * WindowSkin::kPixel, 3 * WindowSkin::kPixel, 3 * WindowSkin::kPixel);
  engine::ui::Image* fill = WindowSkin::Frame(fillArea->gameObject(), "progress_fill_red", {100, 100}, "Fill");
  fill->rectTransform()->StretchToParent();
  // With a horizontal fill from the left, the bar is driven by the fill amount alone and its
  // rectangle never has to be resized. The image itself is handed to the panel as healthBar.
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillOrigin = engine::FillOrigin::Left;
  fill->raycastTarget = false;
  // Each pair is the x offset and width of a column. They span 24 to 244, 256 to 476 and 488 to
  // 616, which leaves gaps of 12 and keeps the last column within the health bar's right edge.
  const float columns[3][2] = {{24, 220}, {256, 220}, {488, 128}};
  engine::ui::Text* stats[3];
  for (int i = 0; i < 3; ++i) {
    stats[i] = WindowSkin::Label(bar->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::UpperLeft,
                                 i == 0 ? "Left" : i == 1 ? "Middle" : "Right");
    WindowSkin::PlaceTopLeft(stats[i]->gameObject(), columns[i][0], 108, {columns[i][1], 80});
    // Without wrapping, a long stat line does not break into a second line and push the lines
    // below it down.
    stats[i]->setWrap(false);
  }
  panel->leftText = stats[0];
  panel->middleText = stats[1];
  panel->rightText = stats[2];
  panel->skillsButton = skillsButton;
  panel->healthBar = fill;
  view->heroPanel = panel;

  // The buff bar, bottom centre: slot i casts with the key i + 1.
  constexpr float kSlot = 88, kSlotGap = 20, kBarPad = 16;
  // Five slots, the four gaps between them and padding at both ends: 440 + 80 + 32 = 552 wide. The
  // height is 88 + 32 + 34 = 154, so 50 remain under the slots. The 5 here must match the loop
  // below.
  const engine::Vec2 barSize{5 * kSlot + 4 * kSlotGap + 2 * kBarPad, kSlot + 2 * kBarPad + 34};
  engine::ui::Image* buffBar = WindowSkin::Frame(root->gameObject(), "panel_inner", barSize, "Buff Bar");
  Corner(buffBar->rectTransform(), {0.5f, 0}, barSize, {0, 16});
  buffBar->raycastTarget = false;
  for (int i = 0; i < 5; ++i) {
    auto* slot = UI::BuffSlotTemplate::Create(buffBar->gameObject(), kSlot, "Buff Slot " + std::to_string(i + 1),
                                              std::to_string(i + 1));
    // The step is slot plus gap, 108, so the slots start at 16, 124, 232, 340 and 448. The last
    // one ends at 536, leaving the same padding of 16 on the right.
    WindowSkin::PlaceTopLeft(slot->gameObject(), kBarPad + static_cast<float>(i) * (kSlot + kSlotGap), kBarPad, {kSlot, kSlot});
    // Slots are appended in order, so the index in buffSlots is one less than the key label shown
    // on the slot.
    view->buffSlots.emplace_back(slot);
  }

  // Shown while the hero is carried to his starting point.
  engine::ui::Image* overlay = engine::ui::UiFactory::CreatePanel(root->gameObject(), {0.05f, 0.04f, 0.06f, 0.55f}, "Loading");
  engine::ui::Text* setting = WindowSkin::Label(overlay->gameObject(), "Setting out...", 40, WindowSkin::kTitle,
                                                TextAnchor::MiddleCenter, "Text");
  setting->rectTransform()->StretchToParent();
  overlay->gameObject()->SetActive(false);
  view->loadingOverlay = overlay->gameObject();

  // The death window: a new run or the way home, and a timer until the new run starts by itself.
  engine::ui::Image* death = WindowSkin::Window(root->gameObject(), {620, 300}, "Caleb Fell", "Death Window");
  RectTransform* dr = death->rectTransform();
  // Anchors and pivot all sit at the middle, so the window stays centred whatever the size of the
  // parent.
  dr->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  dr->setPivot({0.5f, 0.5f});
  engine::ui::Text* line = WindowSkin::Label(death->gameObject(), "A new run starts when the bar is full.",
                                             WindowSkin::kBodySize, WindowSkin::kText, TextAnchor::MiddleCenter, "Text");
  WindowSkin::PlaceTopLeft(line->gameObject(), 40, 70, {540, 40});
  engine::ui::Image* timerBack = WindowSkin::Frame(death->gameObject(), "progress_bg", {540, 32}, "Timer");
  WindowSkin::PlaceTopLeft(timerBack->gameObject(), 40, 124, {540, 32});
  RectTransform* timerArea = RectTransform::Create("Fill Area", timerBack->gameObject());
  timerArea->StretchToParent(3 * WindowSkin::kPixel, 3 * WindowSkin::kPixel, 3 * WindowSkin::kPixel, 3 * WindowSkin::kPixel);
  engine::ui::Image* timer = WindowSkin::Frame(timerArea->gameObject(), "progress_fill_gold", {100, 100}, "Fill");
  timer->rectTransform()->StretchToParent();
  timer->fillMethod = engine::FillMethod::Horizontal;
  timer->fillOrigin = engine::FillOrigin::Left;
  // Starts empty, since the text above promises a new run when the bar is full. The code that runs
  // the countdown raises this amount through deathTimer.
  timer->setFillAmount(0);
  engine::ui::Button* again = WindowSkin::Button(death->gameObject(), "Run Again", {250, 64}, "Run Again");
  WindowSkin::PlaceTopLeft(again->gameObject(), 40, 196, {250, 64});
  engine::ui::Button* home = WindowSkin::Button(death->gameObject(), "Back To Town", {250, 64}, "Back To Town");
  // The first button covers 40 to 290 and this one 330 to 580, so the pair lines up with the 540
  // wide timer and leaves a margin of 40 on both sides.
  WindowSkin::PlaceTopLeft(home->gameObject(), 330, 196, {250, 64});
  death->gameObject()->SetActive(false);
  view->deathWindow = death->gameObject();
  view->deathRunButton = again;
  view->deathReturnButton = home;
  view->deathTimer = timer;
  return view;
}

}  // namespace Dunmarrow::Run
