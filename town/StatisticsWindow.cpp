/*
 * Builds the statistics window in code and connects its widgets to the panels that fill them.
 * Create makes the frame, the tabs, the sort row and one page per tab, then adds the components
 * that switch pages and sort modes. The pages share one rectangle, so a single page is meant to be
 * visible at a time. The enemy, task and item panels share one StatPanelReferences on the window,
 * which gives each its list parent and a function that builds a row; no catalogue rows are made
 * here. Value texts start blank and are reached through the panel and reference fields set during
 * building.
 */
#include "town/StatisticsWindow.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "town/ButtonClickSfx.h"
#include "town/ButtonToggleGroup.h"
#include "town/EnemyStatEntryUIReferences.h"
#include "town/EnemyStatsPanelUI.h"
#include "town/GeneralStatsPanelUI.h"
#include "town/ItemEntryUIReferences.h"
#include "town/ItemStatsPanelUI.h"
#include "town/RunBarUI.h"
#include "town/RunStatUIReferences.h"
#include "town/RunStatsPanelUI.h"
#include "town/StatPanelReferences.h"
#include "town/StatSortButton.h"
#include "town/StatSortingManager.h"
#include "town/TabPanelController.h"
#include "town/TaskStatEntryUIReferences.h"
#include "town/TaskStatsPanelUI.h"
#include "town/TownWindowManager.h"
#include "world/ui/GeneralStatsUIReferences.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::GameObject;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

// Sizes are in window units, with y counted downward from the top edge. The bands stack as tabs 36
// to 92, sort buttons 104 to 148 and page body 164 to 748, which leaves 32 below. Moving one band
// means moving those under it by hand; only kBodyH follows, as 780 - 164 - 32 = 584.
constexpr float kWidth = 1280, kHeight = 780;
constexpr float kSide = 40;
constexpr float kTabY = 36, kTabH = 56, kTabW = 180;
constexpr float kSortY = 104, kSortH = 44, kSortW = 160;
constexpr float kBodyY = 164;
constexpr float kBodyH = kHeight - kBodyY - 32;
// Each further bar widens the chart by 18 units and takes the same from the Summary frame beside
// it, which is 238 wide at 50 bars.
constexpr int kBars = 50;

// A picture of the window's own sheet at the skin's pixel scale.
void Art(Image* image, const std::string& id) {
  // An unknown id clears the picture and returns before the sprite is read. For a known one, the
  // sprite's border decides whether it is sliced or drawn whole, and the multiplier cancels the
  // sprite's own pixelsPerUnit so that one art pixel comes out at kPixel: a sprite of 100 pixels
  // per unit gets 1 / kPixel.
  const engine::Sprite* sprite = engine::Sprites::Get(id);
  image->setSprite(sprite);
  if (!sprite) return;
  image->setType(sprite->hasBorder() ? Image::Type::Sliced : Image::Type::Simple);
  image->setPixelsPerUnitMultiplier(100.0f / (sprite->pixelsPerUnit * WindowSkin::kPixel));
}

// The size given here is only a starting one; callers that need an exact place or a stretch set
// the rect afterwards.
Image* ArtImage(GameObject* parent, const std::string& id, Vec2 size, const std::string& name) {
  Image* img = engine::ui::UiFactory::CreateImage(parent, size, engine::Color::White(), name);
  Art(img, id);
  return img;
}

// Makes a single-line text at a fixed place, measured from the parent's top left corner. The
// object is named after its text unless a name is given, and a blank text without a name becomes
// "Text"; pass a name for texts that are filled in later, so that they can be told apart.
Text* Label(GameObject* parent, const std::string& text, float x, float y, Vec2 size, float fontSize,
            engine::Color color, TextAnchor anchor = TextAnchor::MiddleLeft, const std::string& name = "") {
  Text* t = WindowSkin::Label(parent, text, fontSize, color, anchor, name.empty() ? (text.empty() ? "Text" : text) : name);
  WindowSkin::PlaceTopLeft(t->gameObject(), x, y, size);
  t->setWrap(false);
  return t;
}

// The frame is decoration and does not take pointer events, so it never stands between the pointer
// and what lies behind it.
Image* Inset(GameObject* parent, float x, float y, Vec2 size, const std::string& name) {
  Image* frame = WindowSkin::Frame(parent, "panel_inner", size, name);
  WindowSkin::PlaceTopLeft(frame->gameObject(), x, y, size);
  frame->raycastTarget = false;
  return frame;
}

// Only the look and the click sound are set up here. What a click does comes later, when Create
// hands the same button to both TabPanelController and StatSortingManager.
Button* Tab(GameObject* parent, const std::string& caption, float x) {
  Button* b = WindowSkin::Button(parent, caption, {kTabW, kTabH}, caption + " Tab");
  WindowSkin::PlaceTopLeft(b->gameObject(), x, kTabY, {kTabW, kTabH});
  b->gameObject()->AddComponent<ButtonClickSfx>();
  return b;
}

// A sort button: a wooden button while it can be chosen, a gold caption on the pressed face for
// the mode in force.
StatSortButton* SortButton(GameObject* parent) {
  // The caption is left blank because StatSortButton gets both texts and the mode's name is known
  // only to the code that asks for the button.
  Button* b = WindowSkin::Button(parent, "", {kSortW, kSortH}, "Sort Button");
  b->gameObject()->AddComponent<ButtonClickSfx>();
  // The sort row controls the width of its children, so the size given to the button does not hold
  // by itself. Equal minimum and preferred widths keep every sort button at 160, however long its
  // caption.
  auto* layout = b->gameObject()->AddComponent<engine::ui::LayoutElement>();
  layout->setPreferredWidth(kSortW);
  layout->setMinWidth(kSortW);
  auto* sort = b->gameObject()->AddComponent<StatSortButton>();
  // This looks up the skin button's own caption by its object name. It has to match the name the
  // skin uses; if no such child is found, enabledText stays null and the button is still built.
  Text* enabled = b->gameObject()->FindChild("Text") ? b->gameObject()->FindChild("Text")->GetComponent<Text>() : nullptr;
  if (enabled) {
    enabled->setFontSize(18);
    enabled->rectTransform()->StretchToParent(8, 8, 4, 12);
  }
  // The second caption lies over the first with the same font size and margins, so the words do
  // not shift when a mode is chosen. It carries another object name so that a lookup of "Text"
  // still means the skin's caption.
  Text* disabled = WindowSkin::Label(b->gameObject(), "", 18, WindowSkin::kGold, TextAnchor::MiddleCenter, "Chosen Text");
  disabled->rectTransform()->StretchToParent(8, 8, 4, 12);
  disabled->setBold(true);
  disabled->setWrap(false);
  sort->enabledText = enabled;
  sort->disabledText = disabled;
  return sort;
}

// A scrolling list in an inset frame; returns the list's content (a vertical stack).
GameObject* ScrollList(GameObject* parent, float x, float y, Vec2 size, const std::string& name, Vec2 cell = {0, 0}) {
  // The frame stays fixed while the content inside the scroll view grows with its rows. A cell
  // wider than zero selects the two-column grid, and the default of {0, 0} selects the vertical
  // stack. Callers store the returned content as the parent under which rows are added.
  Image* back = Inset(parent, x, y, size, name);
  auto* scroll = WindowSkin::ScrollView(back->gameObject(), 10, 60);
  RectTransform* content = scroll->content();
  if (cell.x > 0) {
    // Cards in two columns.
    auto* grid = content->gameObject()->AddComponent<engine::ui::GridLayoutGroup>();
    // In a grid the cell size rules, not the size of the card itself. Two item cells of 578, the 8
    // between them and 4 of padding on each side need 1172 of the frame's 1200, which leaves 28
    // for the scroll view's own margins.
    grid->setCellSize(cell);
    grid->setSpacing({8, 8});
    grid->setConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->setConstraintCount(2);
    grid->setPadding({4, 4, 4, 4});
  } else {
    auto* stack = content->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    // The stack sets the width and height of its rows but does not stretch them to fill spare
    // room, so a short list keeps its rows at the height their LayoutElement asks for.
    stack->setChildForceExpandHeight(false);
    stack->setChildControlHeight(true);
    stack->setChildControlWidth(true);
    stack->setSpacing(8);
    stack->setPadding({4, 4, 4, 4});
  }
  // Makes the content as tall as its rows. Without it the content would keep its first height and
  // the scroll range would not follow the number of entries.
  content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(
      engine::ui::ContentSizeFitter::FitMode::PreferredSize);
  return content->gameObject();
}

// A row frame of the catalogue lists with a fixed height.
GameObject* Row(GameObject* parent, float height, const std::string& name) {
  Image* frame = WindowSkin::Frame(parent, "slot", {600, height}, name);
  frame->raycastTarget = false;
  // The stack in ScrollList reads the row height from this element, so it has to be present for
  // the height to hold. The width of 600 above is only a starting value, since the stack controls
  // the width too.
  auto* layout = frame->gameObject()->AddComponent<engine::ui::LayoutElement>();
  layout->setPreferredHeight(height);
  layout->setMinHeight(height);
  return frame->gameObject();
}

// The picture box of a row: a dark slot with the icon, and a second picture for the unknown.
Image* IconBox(GameObject* row, float x, float y, float size, GameObject*& lockedOut, const std::string& lockedSprite) {
  // Returns the icon and passes the second picture out through lockedOut, which is null when no
  // locked sprite is named. Both pictures are centred in the box with 12 units free on each side:
  // a box of 100 gives pictures of 76, one of 80 gives 56. Neither is hidden here, so the code
  // that fills the row has to choose between them.
  Image* box = WindowSkin::Frame(row, "panel_inner", {size, size}, "Picture");
  WindowSkin::PlaceTopLeft(box->gameObject(), x, y, {size, size});
  box->raycastTarget = false;
  const float inner = size - 24;
  lockedOut = nullptr;
  if (!lockedSprite.empty()) {
    Image* locked = ArtImage(box->gameObject(), lockedSprite, {inner, inner}, "Unknown");
    locked->rectTransform()->AnchorAt({0.5f, 0.5f}, {inner, inner});
    locked->preserveAspect = true;
    locked->raycastTarget = false;
    lockedOut = locked->gameObject();
  }
  Image* icon = WindowSkin::CentredIcon(box->gameObject(), inner);
  return icon;
}

// Has to hold the tallest parts of EnemyRow: the picture box ends at 14 + 100 = 114 and the
// progress bar at 96 + 20 = 116.
constexpr float kEnemyRowH = 128;

// Serves as the enemy row template: the panel's references hold a pointer to this function, and
// each call adds one blank row under the given parent. The row's widgets are reached through the
// EnemyStatEntryUIReferences on it, so a new widget needs a field there to be filled.
GameObject* EnemyRow(GameObject* parent) {
  GameObject* row = Row(parent, kEnemyRowH, "Enemy");
  auto* refs = row->AddComponent<EnemyStatEntryUIReferences>();
  GameObject* locked = nullptr;
  refs->enemyIconImage = IconBox(row, 16, 14, 100, locked, "stats:unknown_enemy");
  refs->lockedObject = locked;
  refs->enemyIDText = Label(row, "", 136, 18, {80, 28}, WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleLeft, "Number");
  refs->enemyNameText = Label(row, "", 136, 48, {256, 34}, WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleLeft, "Name");
  refs->enemyNameText->setBold(true);
  // The four text columns share their top, height and style and differ in x and width. Each ends
  // before the next begins, as with 404 + 160 = 564 against 574, so widening one means moving
  // those to its right; the last ends at 1156.
  auto column = [&](float x, float w, const char* name) {
    Text* t = Label(row, "", x, 22, {w, 84}, WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::UpperLeft, name);
    t->setLineSpacing(10);
    return t;
  };
  refs->hitpointsAndDamageText = column(404, 160, "Health Damage");
  refs->movementAndAttackRateText = column(574, 176, "Defense Attack Rate");
  refs->movementAndVisionText = column(756, 170, "Movement Vision");
  refs->killsAndNextAndBonusText = column(932, 224, "Kills Bonus");
  Image* barBack = WindowSkin::Frame(row, "progress_bg", {216, 20}, "Next Reveal");
  WindowSkin::PlaceTopLeft(barBack->gameObject(), 932, 96, {216, 20});
  barBack->raycastTarget = false;
  Image* fill = WindowSkin::Frame(barBack->gameObject(), "progress_fill_gold", {180, 20}, "Fill");
  fill->rectTransform()->StretchToParent();
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->setFillAmount(0);
  fill->raycastTarget = false;
  refs->nextRevealProgressBar = fill;
  // progressBar is the frame and nextRevealProgressBar the picture inside it, so switching the
  // frame off takes both away for an enemy that needs no bar.
  refs->progressBar = barBack->gameObject();
  return row;
}

// The bestiary: the distance preview above the list of enemies.
GameObject* BuildEnemies(GameObject* window, StatPanelReferences* refs, EnemyStatsPanelUI*& panelOut,
                         GameObject*& controlsOut) {
  // The distance controls are a child of the page, so they vanish with it when another tab is
  // shown. They are also handed out separately, because the sorting manager holds them as its
  // enemyDistanceControls.
  RectTransform* page = RectTransform::Create("Enemies", window);
  WindowSkin::PlaceTopLeft(page->gameObject(), kSide, kBodyY, {kWidth - 2 * kSide, kBodyH});
  GameObject* root = page->gameObject();
  RectTransform* controls = RectTransform::Create("Distance Preview", root);
  WindowSkin::PlaceTopLeft(controls->gameObject(), 0, 0, {kWidth - 2 * kSide, 44});
  Text* distance = Label(controls->gameObject(), "", 0, 4, {280, 36}, WindowSkin::kBodySize, WindowSkin::kGold,
                         TextAnchor::MiddleLeft, "Distance");
  distance->setBold(true);
  engine::ui::Slider* slider = WindowSkin::SliderControl(controls->gameObject(), "Distance Slider", 290, 2, 600);
  Label(controls->gameObject(), "Levels at this distance", 914, 4, {270, 36}, WindowSkin::kSmallSize,
        WindowSkin::kMuted);
  // The list starts 12 below the 44 high controls and takes the rest of the body, 584 - 56 = 528.
  // It keeps that place even while the controls are hidden.
  refs->enemyEntryParent = ScrollList(root, 0, 56, {kWidth - 2 * kSide, kBodyH - 56}, "Enemy List");
  refs->enemyEntryTemplate = &EnemyRow;
  auto* panel = root->AddComponent<EnemyStatsPanelUI>();
  panel->references = refs;
  panel->distanceSlider = slider;
  panel->distanceText = distance;
  panelOut = panel;
  controlsOut = controls->gameObject();
  return root;
}

// The picture box ends at 12 + 80 = 92 and the completions text at 12 + 84 = 96, so both fit with
// a little room below.
constexpr float kTaskRowH = 104;

GameObject* TaskRow(GameObject* parent) {
  GameObject* row = Row(parent, kTaskRowH, "Task");
  auto* refs = row->AddComponent<TaskStatEntryUIReferences>();
  // Needed only because IconBox wants somewhere to put the second picture; task rows keep no
  // reference to it.
  GameObject* locked = nullptr;
  refs->entryIconImage = IconBox(row, 14, 12, 80, locked, "");
  refs->entryIDText = Label(row, "", 112, 16, {80, 28}, WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleLeft, "Number");
  refs->entryNameText = Label(row, "", 112, 44, {280, 34}, WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleLeft, "Name");
  refs->entryNameText->setBold(true);
  refs->entryCompletionsTimeOnTaskExperienceText =
      Label(row, "", 420, 12, {330, 84}, WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::UpperLeft, "Completions");
  refs->entryCompletionsTimeOnTaskExperienceText->setLineSpacing(4);
  refs->entrySpawnDistanceText =
      Label(row, "", 770, 24, {390, 60}, WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::UpperLeft, "Spawn Distance");
  refs->entrySpawnDistanceText->setLineSpacing(4);
  return row;
}

// Used both for the card's own size and for the grid's cells. The card's contents are placed by
// fixed offsets, the widest reaching 334 + 236 = 570, so a narrower cell would let them run over
// the edge.
constexpr Vec2 kItemCell{578, 128};

GameObject* ItemRow(GameObject* parent) {
  Image* frame = WindowSkin::Frame(parent, "slot", kItemCell, "Item");
  frame->raycastTarget = false;
  GameObject* row = frame->gameObject();
  auto* refs = row->AddComponent<ItemEntryUIReferences>();
  // The tier picture is the parent of the icon, so the icon is drawn on it and moves with it. The
  // tier_1 sprite is a starting value that can be replaced through tierBackgroundImage, from the
  // sprites Create collects.
  Image* back = ArtImage(row, "stats:tier_1", {96, 96}, "Tier");
  WindowSkin::PlaceTopLeft(back->gameObject(), 16, 16, {96, 96});
  back->raycastTarget = false;
  refs->tierBackgroundImage = back;
  Image* icon = WindowSkin::CentredIcon(back->gameObject(), 64);
  refs->entryIconImage = icon;
  refs->entryIDText = Label(row, "", 128, 12, {60, 28}, WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleLeft, "Number");
  refs->entryNameText = Label(row, "", 188, 10, {370, 32}, 22, WindowSkin::kGold, TextAnchor::MiddleLeft, "Name");
  refs->entryNameText->setBold(true);
  refs->entryHeldCollectedSpentText = Label(row, "", 128, 44, {200, 76}, 18, WindowSkin::kText, TextAnchor::UpperLeft, "Counts");
  refs->bestPerMinuteText = Label(row, "", 334, 44, {236, 76}, 18, WindowSkin::kText, TextAnchor::UpperLeft, "Best");
  return row;
}

GameObject* BuildTasks(GameObject* window, StatPanelReferences* refs, TaskStatsPanelUI*& panelOut) {
  RectTransform* page = RectTransform::Create("Tasks", window);
  WindowSkin::PlaceTopLeft(page->gameObject(), kSide, kBodyY, {kWidth - 2 * kSide, kBodyH});
  // There are no controls above this list, so it takes the whole body, unlike the enemy list.
  refs->taskEntryParent = ScrollList(page->gameObject(), 0, 0, {kWidth - 2 * kSide, kBodyH}, "Task List");
  refs->taskEntryTemplate = &TaskRow;
  auto* panel = page->gameObject()->AddComponent<TaskStatsPanelUI>();
  panel->references = refs;
  panelOut = panel;
  return page->gameObject();
}

GameObject* BuildItems(GameObject* window, StatPanelReferences* refs, ItemStatsPanelUI*& panelOut) {
  RectTransform* page = RectTransform::Create("Items", window);
  WindowSkin::PlaceTopLeft(page->gameObject(), kSide, kBodyY, {kWidth - 2 * kSide, kBodyH});
  // Passing the cell size is what turns this list into two columns of cards.
  refs->itemEntryParent = ScrollList(page->gameObject(), 0, 0, {kWidth - 2 * kSide, kBodyH}, "Item List", kItemCell);
  refs->itemEntryTemplate = &ItemRow;
  auto* panel = page->gameObject()->AddComponent<ItemStatsPanelUI>();
  panel->references = refs;
  panelOut = panel;
  return page->gameObject();
}

// The lifetime totals: a block for travel and gathering, one for fighting.
GameObject* BuildGeneral(GameObject* window) {
  RectTransform* page = RectTransform::Create("General", window);
  WindowSkin::PlaceTopLeft(page->gameObject(), kSide, kBodyY, {kWidth - 2 * kSide, kBodyH});
  // The two blocks share the body's width with a gap of 24: (1200 - 24) / 2 = 588 each, the right
  // one starting at 612.
  const float w = (kWidth - 2 * kSide - 24) / 2, h = 340;
  Image* left = Inset(page->gameObject(), 0, 0, {w, h}, "Journeys");
  Image* right = Inset(page->gameObject(), w + 24, 0, {w, h}, "Battles");
  Label(left->gameObject(), "Journeys", 28, 20, {w - 56, 36}, WindowSkin::kBodySize, WindowSkin::kGold)->setBold(true);
  Label(right->gameObject(), "Battles", 28, 20, {w - 56, 36}, WindowSkin::kBodySize, WindowSkin::kGold)->setBold(true);
  auto* refs = References::UI::GeneralStatsUIReferences::Create(page->gameObject());
  // Works out the text's place in the page's coordinates from the frame it should appear in. A
  // frame's anchored y is negative below the top, hence the sign change. For the right block the
  // text starts at 612 + 28 = 640 across and 68 down, which clears the heading, and measures 532
  // by 244.
  auto place = [](Text* t, Image* frame) {
    RectTransform* r = t->rectTransform();
    const engine::Rect fr{frame->rectTransform()->anchoredPosition().x, -frame->rectTransform()->anchoredPosition().y,
                          frame->rectTransform()->sizeDelta().x, frame->rectTransform()->sizeDelta().y};
    WindowSkin::PlaceTopLeft(t->gameObject(), fr.x + 28, fr.y + 68, {fr.w - 56, fr.h - 96});
    (void)r;
    t->setFontSize(WindowSkin::kBodySize);
    t->setLineSpacing(14);
  };
  place(refs->distanceLongestTasksText.get(), left);
  place(refs->killsDamageDeathsText.get(), right);
  page->gameObject()->AddComponent<GeneralStatsPanelUI>()->references = refs;
  return page->gameObject();
}

// The run graph: the chart with its run numbers, the longest and average runs, a legend and the
// hover card.
GameObject* BuildGraphs(GameObject* window, RunStatsPanelUI*& panelOut) {
  RectTransform* page = RectTransform::Create("Graphs", window);
  WindowSkin::PlaceTopLeft(page->gameObject(), kSide, kBodyY, {kWidth - 2 * kSide, kBodyH});
  GameObject* root = page->gameObject();
  constexpr float barW = 16, gap = 2;
  // Fifty bars of 16 with gaps of 2 take 50 * 18 - 2 = 898, and the 20 of margin on each side
  // makes 938. The Bars area below is inset by the same 20, so the last bar, starting at 49 * 18 =
  // 882, ends exactly at its right edge.
  constexpr float chartW = kBars * (barW + gap) - gap + 40, chartH = 480;
  auto* panel = root->AddComponent<RunStatsPanelUI>();
  panel->graphLabelText = Label(root, "", 0, 0, {chartW, 36}, WindowSkin::kBodySize, WindowSkin::kGold,
                                TextAnchor::MiddleLeft, "Graph Label");
  panel->graphLabelText->setBold(true);
  Image* chart = Inset(root, 0, 44, {chartW, chartH}, "Chart");
  RectTransform* bars = RectTransform::Create("Bars", chart->gameObject());
  bars->StretchToParent(20, 20, 20, 20);
  for (int i = 0; i < kBars; ++i) {
    Image* slot = ArtImage(bars->gameObject(), "stats:bar_slot", {barW, chartH - 40}, "Bar " + std::to_string(i + 1));
    RectTransform* r = slot->rectTransform();
    // Anchoring to the parent's bottom and top with a height delta of 0 makes each slot as tall as
    // the Bars area, 480 - 40 = 440. The height follows the chart if that changes.
    r->setAnchors({0, 0}, {0, 1});
    r->setPivot({0, 0});
    r->setAnchoredPosition({i * (barW + gap), 0});
    r->setSizeDelta({barW, 0});
    slot->setColor({1, 1, 1, 0.35f});
    auto* bar = slot->gameObject()->AddComponent<RunBarUI>();
    // Makes one fill layer of a bar, growing from the bottom and empty at first. Both layers cover
    // the slot's full height, so a fill amount of 0.5 means the same 220 units in either; only the
    // sides of the bonus are drawn in.
    auto fill = [&](const char* name, bool art) {
      Image* img = engine::ui::UiFactory::CreateImage(slot->gameObject(), {barW, 10}, engine::Color::White(), name);
      // Filled, not sliced: a one-row bar stretches evenly to any height. The bonus is a plain
      // band inside the bar's outline.
      if (art) img->setSprite(engine::Sprites::Get("stats:bar"));
      img->setType(Image::Type::Filled);
      if (art)
        img->rectTransform()->StretchToParent();
      else
        img->rectTransform()->StretchToParent(WindowSkin::kPixel, WindowSkin::kPixel, 0, 0);
      img->fillMethod = engine::FillMethod::Vertical;
      img->fillOrigin = 0;
      img->setFillAmount(0);
      img->raycastTarget = false;
      return img;
    };
    bar->fillImage = fill("Fill", true);
    bar->overlayImage = fill("Bonus", false);
    // Bars are added from left to right, so index 0 is the one above the oldest run's number and
    // the last is above the newest.
    panel->runBars.emplace_back(bar);
  }
  // The average: a gold line across the chart at its height.
  {
    RectTransform* area = RectTransform::Create("Average", chart->gameObject());
    // The top and bottom margins match those of the bars, so a slider value and a fill amount of
    // the same size reach the same height: 0.5 puts the line at 20 + 220 = 240 above the chart's
    // bottom. At the sides the line reaches 8 further than the bars.
    area->StretchToParent(12, 12, 20, 20);
    auto* slider = area->gameObject()->AddComponent<engine::ui::Slider>();
    RectTransform* slide = RectTransform::Create("Handle Slide Area", area->gameObject());
    slide->StretchToParent();
    Image* line = engine::ui::UiFactory::CreateImage(slide->gameObject(), {chartW, 8}, engine::Color::White(), "Line");
    Art(line, "stats:average_line");
    // The line is stretched across the whole chart, so slicing is set whatever type Art chose.
    line->setType(Image::Type::Sliced);
    line->raycastTarget = false;
    line->rectTransform()->setSizeDelta({0, 8});
    slider->setHandleRect(line->rectTransform());
    slider->setDirection(engine::ui::Slider::Direction::BottomToTop);
    // The slider is used as a gauge. It takes no input, and with no transition it does not take on
    // the look of a disabled control.
    slider->setTransition(engine::ui::Selectable::Transition::None);
    slider->setInteractable(false);
    slider->setMinValue(0);
    slider->setMaxValue(1);
    panel->averageRunSlider = slider;
  }
  // The run numbers stand just under the chart, at 530. The oldest begins at 20 and the newest
  // ends at 938 - 20 = 918, in line with the outer edges of the first and last bars.
  const float numbersY = 44 + chartH + 6;
  panel->oldestRunNumberText = Label(root, "", 20, numbersY, {120, 28}, WindowSkin::kSmallSize, WindowSkin::kMuted,
                                     TextAnchor::MiddleLeft, "Oldest Run");
  panel->middleRunNumberText = Label(root, "", chartW / 2 - 60, numbersY, {120, 28}, WindowSkin::kSmallSize,
                                     WindowSkin::kMuted, TextAnchor::MiddleCenter, "Middle Run");
  panel->mostRecentRunNumberText = Label(root, "", chartW - 140, numbersY, {120, 28}, WindowSkin::kSmallSize,
                                         WindowSkin::kMuted, TextAnchor::MiddleRight, "Newest Run");
  Label(root, "Runs", chartW / 2 + 80, numbersY, {120, 28}, WindowSkin::kSmallSize, WindowSkin::kMuted);

  // Beside the chart: longest, average and what the colours mean.
  const float sideX = chartW + 24, sideW = kWidth - 2 * kSide - sideX;
  Image* side = Inset(root, sideX, 44, {sideW, chartH}, "Summary");
  GameObject* s = side->gameObject();
  Label(s, "Longest", 24, 20, {sideW - 48, 30}, WindowSkin::kSmallSize, WindowSkin::kMuted);
  panel->longestRunText = Label(s, "", 24, 50, {sideW - 48, 36}, WindowSkin::kBodySize, WindowSkin::kNumber,
                                TextAnchor::MiddleLeft, "Longest Run");
  Label(s, "Average", 24, 100, {sideW - 48, 30}, WindowSkin::kSmallSize, WindowSkin::kMuted);
  panel->averageRunText = Label(s, "", 24, 130, {sideW - 48, 36}, WindowSkin::kBodySize, WindowSkin::kGold,
                                TextAnchor::MiddleLeft, "Average Run");
  // The bar colours, from the shared palette.
  const engine::Color retreat = engine::Color::FromRgba8(0x4f, 0xa4, 0x4a), died = engine::Color::FromRgba8(0xd9, 0x48, 0x4f),
                      reaped = engine::Color::FromRgba8(0x9a, 0x5a, 0xd0), abandoned = engine::Color::FromRgba8(0x8f, 0x8f, 0xa0),
                      bonus = engine::Color::FromRgba8(0xf4, 0xd3, 0x5e);
  // The panel keeps separate colours for its plain, resources and kills bars. They are set alike
  // so that the one legend below holds for all of them; a colour changed for just one set would no
  // longer match it.
  panel->retreatBarColor = panel->resourcesRetreatBarColor = panel->killsRetreatBarColor = retreat;
  panel->deathBarColor = panel->resourcesDeathBarColor = panel->killsDeathBarColor = died;
  panel->reapedBarColor = panel->resourcesReapedBarColor = panel->killsReapedBarColor = reaped;
  panel->abandonedBarColor = panel->resourcesAbandonedBarColor = panel->killsAbandonedBarColor = abandoned;
  panel->resourcesBonusBarColor = bonus;
  const std::pair<const char*, engine::Color> legend[] = {
      {"Retreated", retreat}, {"Died", died}, {"Reaped", reaped}, {"Abandoned", abandoned}, {"Bonus", bonus}};
  // The legend begins below the average and steps by 40, so its five entries run from 196 to 384
  // inside the 480 high frame. A swatch is 24 high beside a 28 high text, and the offset of 2
  // centres it.
  float y = 196;
  for (const auto& [name, colour] : legend) {
    Image* sw = ArtImage(s, "stats:swatch", {24, 24}, std::string(name) + " Swatch");
    WindowSkin::PlaceTopLeft(sw->gameObject(), 24, y + 2, {24, 24});
    sw->setColor(colour);
    sw->raycastTarget = false;
    Label(s, name, 60, y, {sideW - 84, 28}, WindowSkin::kSmallSize, WindowSkin::kText);
    y += 40;
  }

  // The card, over everything on the page.
  {
    const Vec2 size{330, 268};
    Image* cardImage = ArtImage(root, "stats:card_left", size, "Run Card");
    // The card appears over the chart while a bar is hovered. If it took pointer events, it could
    // take the hover away from the bar beneath it.
    cardImage->raycastTarget = false;
    RectTransform* r = cardImage->rectTransform();
    r->setAnchors({0, 1}, {0, 1});
    // The card is placed by a point on its bottom edge, about 40 units in from the left (0.12 *
    // 330), so it rises above the position it is given. Its anchor is the page's top left corner,
    // so positions are measured from there.
    r->setPivot({0.12f, 0});
    r->setSizeDelta(size);
    auto* card = cardImage->gameObject()->AddComponent<RunStatUIReferences>();
    card->image = cardImage;
    card->leftSprite = engine::Sprites::Get("stats:card_left");
    card->rightSprite = engine::Sprites::Get("stats:card_right");
    GameObject* c = cardImage->gameObject();
    card->runIdText = Label(c, "", 20, 14, {170, 30}, WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleLeft, "Run Id");
    card->runIdText->setBold(true);
    card->statusText = Label(c, "", 150, 14, {160, 30}, WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleRight, "Status");
    card->mapTypeText = Label(c, "", 20, 46, {290, 28}, WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::MiddleLeft, "Map");
    card->distanceTasksResourcesText = Label(c, "", 20, 80, {290, 100}, WindowSkin::kSmallSize, WindowSkin::kNumber,
                                             TextAnchor::UpperLeft, "Distance Tasks Resources");
    card->killsDamageDoneDamageTakenText = Label(c, "", 20, 182, {290, 76}, WindowSkin::kSmallSize, WindowSkin::kNumber,
                                                 TextAnchor::UpperLeft, "Kills Damage");
    panel->runStatUI = card;
  }
  panelOut = panel;
  return root;
}

}  // namespace

GameObject* StatisticsWindow::Create(GameObject* canvas, TownWindowManager* windows) {
  GameObject* window = nullptr;
  {
    // The whole window is built and wired while this batch is in scope. The batch ends at the
    // closing brace, before the window is registered with the manager and returned.
    engine::ActivationBatch batch;
    Image* panel = WindowSkin::Window(canvas, {kWidth, kHeight}, "Statistics", "Statistics");
    window = panel->gameObject();
    Button* close = WindowSkin::CornerCloseButton(window);
    if (windows)
      close->onClick.Subscribe([windows] { windows->CloseAllWindows(); }, windows);
    else
      close->onClick.Subscribe([w = engine::Ref<GameObject>(window)] {
        // Without a manager the button only hides this window, and the reference is checked on
        // each click in case the window is gone. Hiding keeps the components, and with them the
        // chosen sort modes.
        if (GameObject* g = w.get()) g->SetActive(false);
      });

    Button* general = Tab(window, "General", kSide);
    Button* graphs = Tab(window, "Graphs", kSide + (kTabW + 12));
    Button* enemies = Tab(window, "Enemies", kSide + 2 * (kTabW + 12));
    Button* tasks = Tab(window, "Tasks", kSide + 3 * (kTabW + 12));
    Button* items = Tab(window, "Items", kSide + 4 * (kTabW + 12));

    RectTransform* sortRow = RectTransform::Create("Sort Buttons", window);
    WindowSkin::PlaceTopLeft(sortRow->gameObject(), kSide, kSortY, {kWidth - 2 * kSide, kSortH});
    auto* row = sortRow->gameObject()->AddComponent<engine::ui::HorizontalLayoutGroup>();
    // Buttons keep their 160 width and pack from the left, while their height is stretched to the
    // row's 44. Seven fit: 7 * 160 + 6 * 10 = 1180 of 1200; an eighth would need 1350.
    row->setSpacing(10);
    row->setChildAlignment(TextAnchor::MiddleLeft);
    row->setChildControlWidth(true);
    row->setChildControlHeight(true);
    row->setChildForceExpandWidth(false);
    row->setChildForceExpandHeight(true);

    GameObject* generalPage = BuildGeneral(window);
    RunStatsPanelUI* runPanel = nullptr;
    GameObject* graphsPage = BuildGraphs(window, runPanel);
    // Has to exist before the three catalogue pages are built, since each stores this pointer in
    // its panel and writes its list parent and row template into it.
    auto* refs = window->AddComponent<StatPanelReferences>();
    // The sprites are stored in the order of these ids. An id that has no sprite is left out, so
    // the list holds no nulls but may have fewer than five entries.
    for (const char* id : {"stats:tier_1", "stats:tier_2", "stats:tier_3", "stats:tier_4", "stats:tier_crafted"})
      if (const engine::Sprite* sprite = engine::Sprites::Get(id)) refs->tierBackgroundSprites.push_back(sprite);
    EnemyStatsPanelUI* enemyPanel = nullptr;
    GameObject* enemyControls = nullptr;
    GameObject* enemiesPage = BuildEnemies(window, refs, enemyPanel, enemyControls);
    TaskStatsPanelUI* taskPanel = nullptr;
    GameObject* tasksPage = BuildTasks(window, refs, taskPanel);
    ItemStatsPanelUI* itemPanel = nullptr;
    GameObject* itemsPage = BuildItems(window, refs, itemPanel);

    auto* tabs = window->AddComponent<TabPanelController>();
    tabs->generalButton = general;
    tabs->graphsButton = graphs;
    tabs->generalObjects = {generalPage};
    tabs->graphsObjects = {graphsPage};
    tabs->enemiesButton = enemies;
    tabs->enemiesObjects = {enemiesPage};
    tabs->tasksButton = tasks;
    tabs->tasksObjects = {tasksPage};
    tabs->itemsButton = items;
    tabs->itemsObjects = {itemsPage};
    // The buttons and pages are assigned first, because binding works on the buttons held at that
    // moment. General is then shown so that the window starts with one page rather than all five
    // on top of each other.
    tabs->Bind();
    tabs->ShowGeneral();

    auto* sorting = window->AddComponent<StatSortingManager>();
    sorting->buttonParent = sortRow->gameObject();
    sorting->buttonTemplate = &SortButton;
    sorting->generalButton = general;
    sorting->graphsButton = graphs;
    sorting->runStatsPanel = runPanel;
    sorting->enemiesButton = enemies;
    sorting->enemyPanel = enemyPanel;
    sorting->enemyDistanceControls = enemyControls;
    sorting->tasksButton = tasks;
    sorting->taskPanel = taskPanel;
    sorting->itemsButton = items;
    sorting->itemPanel = itemPanel;
    // The manager is added first and filled in afterwards, so it is bound by hand once its buttons
    // are known. It listens to the same five tab buttons as the tab controller: one click changes
    // the page there and the row of sort buttons here.
    sorting->Bind();
    // The chosen tab's button is the disabled one.
    auto* tabGroup = window->AddComponent<ButtonToggleGroup>();
    tabGroup->buttons = {general, graphs, enemies, tasks, items};
    // No click has chosen the first tab, so its button is disabled by hand to agree with the
    // ShowGeneral call above. If the starting tab changes, both have to change together.
    general->setInteractable(false);
  }
  if (windows) windows->SetWindow(windows->stats, window);
  return window;
}

}  // namespace Dunmarrow::UI
