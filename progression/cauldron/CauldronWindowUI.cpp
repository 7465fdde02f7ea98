/*
 * Builds the cauldron window and keeps it in step with CauldronManager, which holds the stew,
 * Eva's level and the tasting session; the window itself keeps little more than the two chosen
 * ingredients. Create lays out the widgets and stores them in fields, Awake wires the buttons and
 * the pie's hover, and OnEnable repaints and then subscribes to the manager, the inventory and the
 * load event until OnDisable. Clicks go to the manager through MixMax, StartTasting and
 * StopTasting, and the results come back as events that run the Refresh methods. MixableResources
 * feeds both the grid and its click handlers, so cell i and list entry i must stay the same
 * resource. A session still running when the window is hidden leaves one extra subscription
 * behind, which announces its end.
 */
#include "progression/cauldron/CauldronWindowUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/NumberFormat.h"
#include "engine/draw/Sprites.h"
#include "engine/text/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/Oracle.h"
#include "foundation/text/CalcUtils.h"
#include "foundation/ui/references/CauldronDrinkingUIReferences.h"
#include "foundation/ui/references/CauldronMixItemUIReferences.h"
#include "foundation/utilities/AssetCache.h"
#include "world/skills/Skill.h"
#include "progression/cauldron/CauldronConfig.h"
#include "world/resources/Resource.h"
#include "world/resources/ResourceManager.h"
#include "world/services/ITaskbarFlasher.h"
#include "world/services/ITownWindows.h"
#include "world/tasks/TaskData.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::NumberFormat;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::ShapeImage;
using engine::ui::Text;
using engine::ui::TextAnchor;
using Harrowick::Utilities::CalcUtils;
using References::UI::CauldronDrinkingUIReferences;
using References::UI::CauldronMixItemUIReferences;
using Upgrades::Resource;

namespace {

constexpr float kWidth = 1240, kHeight = 740;
constexpr float kSide = 40, kTop = 72;
constexpr float kCell = 76, kCellGap = 10;
constexpr int kColumns = 6, kRows = 5;
// Six cells of 76 with five gaps of 10 give 456 + 50 = 506. The right half then starts at 40 + 506
// + 40 = 586 and is 1240 - 586 - 40 = 614 wide, so changing a cell size or the column count moves
// and narrows the panels on the right.
constexpr float kGridW = kColumns * kCell + (kColumns - 1) * kCellGap;
constexpr float kRightX = kSide + kGridW + 40;
constexpr float kRightW = kWidth - kRightX - kSide;
constexpr int kSlices = 14;  // the rim disc and one per outcome, with one to spare

// Slides the word along the text and compares letters in lower case, so "farm" is found in
// "Farming". MixableResources uses it to recognise skills by name.
bool ContainsNoCase(const std::string& text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    // std::tolower is undefined for negative values other than EOF, and a plain char can be
    // negative for non-ASCII bytes, hence the cast.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

std::string Hex(const engine::Color& c) {
  // Clamping keeps a channel within two hex digits: 1.0 gives FF, 0.5 gives 127.5, rounded to 128
  // and printed as 80. Three channels and the terminating null take 7 of the 8 bytes in the
  // buffer.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

// Writes the label when the text differs, so a burst of events that leads to the same words leaves
// it untouched. A missing label is skipped, which lets the callers pass references without
// checking them.
void SetText(const engine::Ref<Text>& t, const std::string& s) {
  if (Text* label = t.get(); label && label->text() != s) label->setText(s);
}

// Switches the whole game object rather than just the image, and accepts null because a cell's
// frames come from references that may be unset.
void Show(Image* img, bool on) {
  if (img) img->gameObject()->SetActive(on);
}

// One resource cell: a slot, its icon, the held amount below, the two choice frames and the
// button over the whole cell.
CauldronMixItemUIReferences* BuildCell(engine::GameObject* parent, const std::string& name, bool withCount) {
  constexpr float k = WindowSkin::kPixel;
  RectTransform* root = RectTransform::Create(name, parent);
  root->setSizeDelta({kCell, kCell});
  engine::GameObject* go = root->gameObject();
  auto* refs = go->AddComponent<CauldronMixItemUIReferences>();
  Image* frame = WindowSkin::Frame(go, "slot", {kCell, kCell}, "Slot");
  frame->rectTransform()->StretchToParent();
  frame->raycastTarget = false;
  Image* icon = engine::ui::UiFactory::CreateImage(frame->gameObject(), {14 * k, 14 * k}, engine::Color::White(), "Icon");
  // The icon moves up by 6 when the cell has a count, to leave room for the number along the lower
  // edge; in the two choice slots it is centred.
  icon->rectTransform()->AnchorAt({0.5f, 0.5f}, {14 * k, 14 * k}, {0, withCount ? 6.0f : 0.0f});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  refs->iconImage = icon;
  if (withCount) {
    Text* count = WindowSkin::Label(go, "", 18, WindowSkin::kNumber, TextAnchor::LowerRight, "Count");
    count->rectTransform()->StretchToParent(4, 8, 4, 4);
    count->setWrap(false);
    count->setBold(true);
    // Set for grid cells alone. The choice slots leave countText null, so code that works on both
    // kinds of cell has to test it first.
    refs->countText = count;
  }
  Image* white = WindowSkin::Frame(go, "slot_selected", {kCell, kCell}, "Choice White");
  white->rectTransform()->StretchToParent();
  white->fillCenter = false;
  white->raycastTarget = false;
  white->setColor({0.95f, 0.95f, 0.95f, 1});
  white->setTintColor({0.85f, 0.85f, 0.95f, 1});
  refs->selectionImageWhite = white;
  Image* green = WindowSkin::Frame(go, "slot_selected", {kCell, kCell}, "Choice Green");
  green->rectTransform()->StretchToParent();
  green->fillCenter = false;
  green->raycastTarget = false;
  green->setTintColor({0.45f, 1.0f, 0.45f, 1});
  refs->selectionImageGreen = green;
  Show(white, false);
  Show(green, false);
  // A fully clear image over the whole cell takes the pointer. The pictures below it have
  // raycastTarget off so that none of them gets in the way, and the button's states are shown on
  // the slot frame because this image cannot be seen.
  Image* hit = engine::ui::UiFactory::CreateImage(go, {kCell, kCell}, engine::Color::Clear(), "Hit");
  hit->rectTransform()->StretchToParent();
  auto* button = hit->gameObject()->AddComponent<engine::ui::Button>();
  button->setTargetGraphic(frame);
  refs->selectButton = button;
  return refs;
}

Text* Heading(engine::GameObject* parent, const std::string& text, float x, float y, float w) {
  // The heading's text doubles as the name of its object.
  Text* t = WindowSkin::Label(parent, text, WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleLeft, text);
  t->setBold(true);
  t->setWrap(false);
  WindowSkin::PlaceTopLeft(t->gameObject(), x, y, {w, 32});
  return t;
}

}  // namespace

// ---- construction ------------------------------------------------------------------------

CauldronWindowUI* CauldronWindowUI::Create(engine::GameObject* parent, CauldronManager* manager, bool shown) {
  CauldronWindowUI* ui = nullptr;
  constexpr float k = WindowSkin::kPixel;
  engine::GameObject* window = nullptr;
  {
    // Awake wires just the references it finds set, so the window is built and its fields are
    // filled within the scope of this batch, and hiding it for `shown` == false waits until the
    // scope has closed.
    engine::ActivationBatch batch;
    Image* panel = WindowSkin::Window(parent, {kWidth, kHeight}, "Cauldron", "Cauldron");
    window = panel->gameObject();
    ui = window->AddComponent<CauldronWindowUI>();
    ui->cauldron = manager;
    ui->config = manager ? manager->config : nullptr;

    WindowSkin::HidingCloseButton(window);

    // Left: the ingredients and the mix.
    Heading(window, "Ingredients", kSide + 4, kTop - 4, kGridW);
    RectTransform* grid = RectTransform::Create("Ingredients", window);
    WindowSkin::PlaceTopLeft(grid->gameObject(), kSide, kTop + 32, {kGridW, kRows * kCell + (kRows - 1) * kCellGap});
    // Cells run row by row: with six columns, i = 7 lands in column 1 of row 1, at x = 86 and y =
    // 86 inside the grid. The same order goes into mixSlots, which is how a cell finds its
    // resource.
    for (int i = 0; i < kColumns * kRows; ++i) {
      auto* cell = BuildCell(grid->gameObject(), "Ingredient " + std::to_string(i + 1), true);
      WindowSkin::PlaceTopLeft(cell->gameObject(), (i % kColumns) * (kCell + kCellGap), (i / kColumns) * (kCell + kCellGap),
                               {kCell, kCell});
      ui->mixSlots.emplace_back(cell);
    }
    // The grid is 5 * 76 + 4 * 10 = 420 high, so the mix panel starts at 72 + 32 + 420 + 28 = 552
    // and ends at 684, inside the window's 740.
    const float mixY = kTop + 32 + kRows * kCell + (kRows - 1) * kCellGap + 28;
    Image* mixRow = WindowSkin::Frame(window, "panel_inner", {kGridW, 132}, "Mix");
    WindowSkin::PlaceTopLeft(mixRow->gameObject(), kSide, mixY, {kGridW, 132});
    mixRow->raycastTarget = false;
    auto* a = BuildCell(mixRow->gameObject(), "First Choice", false);
    WindowSkin::PlaceTopLeft(a->gameObject(), 16, 28, {kCell, kCell});
    Text* plus = WindowSkin::Label(mixRow->gameObject(), "+", 36, WindowSkin::kGold, TextAnchor::MiddleCenter, "Plus");
    WindowSkin::PlaceTopLeft(plus->gameObject(), 16 + kCell, 28, {32, kCell});
    auto* b = BuildCell(mixRow->gameObject(), "Second Choice", false);
    WindowSkin::PlaceTopLeft(b->gameObject(), 48 + kCell, 28, {kCell, kCell});
    // These two cells show the choice and do not change it; choosing happens in the grid.
    // RefreshSelectedDisplaySlots switches their buttons off again on each refresh.
    for (auto* s : {a, b}) s->selectButton->setInteractable(false);
    ui->slot1 = a;
    ui->slot2 = b;
    Image* arrow = engine::ui::UiFactory::CreateImage(mixRow->gameObject(), {16 * k, 16 * k}, engine::Color::White(), "Arrow");
    WindowSkin::PlaceTopLeft(arrow->gameObject(), 52 + 2 * kCell, 34, {16 * k, 16 * k});
    arrow->raycastTarget = false;
    ui->mixArrowImage = arrow;
    ui->mixArrowGreenSprite = engine::Sprites::Get("cauldron:arrow_green");
    ui->mixArrowRedSprite = engine::Sprites::Get("cauldron:arrow_red");
    Text* predicted = WindowSkin::Label(mixRow->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kNumber,
                                        TextAnchor::MiddleCenter, "Predicted Stew");
    WindowSkin::PlaceTopLeft(predicted->gameObject(), 116 + 2 * kCell, 22, {96, 44});
    predicted->setWrap(false);
    predicted->setBold(true);
    Text* stewWord = WindowSkin::Label(mixRow->gameObject(), "stew", WindowSkin::kSmallSize, WindowSkin::kMuted,
                                       TextAnchor::MiddleCenter, "Stew Word");
    WindowSkin::PlaceTopLeft(stewWord->gameObject(), 116 + 2 * kCell, 64, {96, 28});
    ui->predictedStewText = predicted;
    engine::ui::Button* mix = WindowSkin::Button(mixRow->gameObject(), "Mix", {120, 72}, "Mix Button");
    WindowSkin::PlaceTopLeft(mix->gameObject(), kGridW - 136, 30, {120, 72});
    ui->mixButton = mix;

    // Right, top: the tasting and Eva.
    const float tasteW = 310, evaW = kRightW - tasteW - 16;
    Image* taste = WindowSkin::Frame(window, "panel_inner", {tasteW, 300}, "Tasting");
    WindowSkin::PlaceTopLeft(taste->gameObject(), kRightX, kTop, {tasteW, 300});
    taste->raycastTarget = false;
    auto* drinking = taste->gameObject()->AddComponent<CauldronDrinkingUIReferences>();
    Image* pot = engine::ui::UiFactory::CreateImage(taste->gameObject(), {32 * k, 24 * k}, engine::Color::White(), "Pot");
    pot->setSprite("cauldron:cauldron");
    pot->preserveAspect = true;
    pot->raycastTarget = false;
    WindowSkin::PlaceTopLeft(pot->gameObject(), (tasteW - 32 * k) / 2, 14, {32 * k, 24 * k});
    Text* stew = WindowSkin::Label(taste->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kText,
                                   TextAnchor::MiddleCenter, "Stew Remaining");
    WindowSkin::PlaceTopLeft(stew->gameObject(), 12, 118, {tasteW - 24, 34});
    stew->setWrap(false);
    Text* cards = WindowSkin::Label(taste->gameObject(), "Cards Gained | 0", WindowSkin::kBodySize, WindowSkin::kText,
                                    TextAnchor::MiddleCenter, "Cards Gained");
    WindowSkin::PlaceTopLeft(cards->gameObject(), 12, 154, {tasteW - 24, 34});
    cards->setWrap(false);
    engine::ui::Button* tasteButton = WindowSkin::Button(taste->gameObject(), "Taste", {140, 64}, "Taste Button");
    WindowSkin::PlaceTopLeft(tasteButton->gameObject(), 18, 212, {140, 64});
    engine::ui::Button* stopButton = WindowSkin::Button(taste->gameObject(), "Stop", {140, 64}, "Stop Button");
    WindowSkin::PlaceTopLeft(stopButton->gameObject(), tasteW - 158, 212, {140, 64});
    drinking->stewRemainingText = stew;
    drinking->cardsGainedThisSessionText = cards;
    drinking->tasteButton = tasteButton;
    drinking->stopButton = stopButton;
    ui->drinking = drinking;

    Image* eva = WindowSkin::Frame(window, "panel_inner", {evaW, 300}, "Eva");
    WindowSkin::PlaceTopLeft(eva->gameObject(), kRightX + tasteW + 16, kTop, {evaW, 300});
    eva->raycastTarget = false;
    Image* face = WindowSkin::Frame(eva->gameObject(), "slot", {88, 88}, "Portrait");
    WindowSkin::PlaceTopLeft(face->gameObject(), (evaW - 88) / 2, 16, {88, 88});
    face->raycastTarget = false;
    Image* evaIcon = engine::ui::UiFactory::CreateImage(face->gameObject(), {16 * k, 16 * k}, engine::Color::White(), "Eva");
    evaIcon->setSprite("cauldron:eva");
    evaIcon->rectTransform()->AnchorAt({0.5f, 0.5f}, {16 * k, 16 * k});
    evaIcon->raycastTarget = false;
    Text* level = WindowSkin::Label(eva->gameObject(), "Eva | Level 1", WindowSkin::kBodySize, WindowSkin::kTitle,
                                    TextAnchor::MiddleCenter, "Level");
    level->setBold(true);
    level->setWrap(false);
    WindowSkin::PlaceTopLeft(level->gameObject(), 12, 112, {evaW - 24, 36});
    ui->evaLevelText = level;
    const float barW = evaW - 40, barH = 48;
    Image* barBack = WindowSkin::Frame(eva->gameObject(), "progress_bg", {barW, barH}, "Experience");
    WindowSkin::PlaceTopLeft(barBack->gameObject(), 20, 154, {barW, barH});
    barBack->raycastTarget = false;
    // The fill sits in its own area, inset by the thickness of the bar's frame, so that a full bar
    // stays inside the rim. RefreshDrinkingTexts drives it through the fill amount, not the width.
    RectTransform* fillArea = RectTransform::Create("Fill Area", barBack->gameObject());
    const float rim = 3 * WindowSkin::kPixel;
    fillArea->StretchToParent(rim, rim, rim, rim);
    Image* fill = WindowSkin::Frame(fillArea->gameObject(), "progress_fill_gold", {barW, barH}, "Fill");
    fill->rectTransform()->StretchToParent();
    fill->raycastTarget = false;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->setFillAmount(0);
    ui->evaXpBar = fill;
    Text* xp = WindowSkin::Label(barBack->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kNumber,
                                 TextAnchor::MiddleCenter, "Amount");
    xp->setBold(true);
    xp->setWrap(false);
    xp->rectTransform()->StretchToParent(rim, rim, 2, 6);
    ui->evaXpText = xp;
    Text* hint = WindowSkin::Label(eva->gameObject(), "Every taste teaches Eva; each level tilts the odds.",
                                   WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::UpperCenter, "Hint");
    WindowSkin::PlaceTopLeft(hint->gameObject(), 16, 216, {evaW - 32, 72});

    // Right, below: the odds and the totals.
    const float lowY = kTop + 316, lowH = kHeight - lowY - 40;
    Image* odds = WindowSkin::Frame(window, "panel_inner", {kRightW, lowH}, "Odds");
    WindowSkin::PlaceTopLeft(odds->gameObject(), kRightX, lowY, {kRightW, lowH});
    odds->raycastTarget = false;
    Heading(odds->gameObject(), "Odds", 22, 12, 200);
    const float pie = 240;
    RectTransform* pieParent = RectTransform::Create("Pie Chart", odds->gameObject());
    WindowSkin::PlaceTopLeft(pieParent->gameObject(), 24, 52, {pie, pie});
    drinking->pieChartParent = pieParent;
    // The slices are stacked discs, not separate wedges: slice 0 is the rim at full size and the
    // others are inset by 8 so that it shows around them. They start disabled, and RefreshPieChart
    // enables as many as there are outcomes to draw.
    for (int i = 0; i < kSlices; ++i) {
      ShapeImage* slice = engine::ui::UiFactory::CreateShape(pieParent->gameObject(), {pie, pie}, engine::Color::White(),
                                                             "Slice " + std::to_string(i));
      slice->shape = ShapeImage::Shape::Circle;
      slice->rectTransform()->StretchToParent(i == 0 ? 0 : 8, i == 0 ? 0 : 8, i == 0 ? 0 : 8, i == 0 ? 0 : 8);
      slice->raycastTarget = false;
      if (i == 0) {
        slice->setColor({0.16f, 0.10f, 0.07f, 1});  // the pot's rim around the wedges
        slice->outlineWidth = 4;
        slice->outlineColor = {0.05f, 0.04f, 0.05f, 1};
      } else {
        slice->setEnabled(false);
      }
      ui->oddsPieSlices.emplace_back(slice);
    }
    // The slices ignore the pointer, so this clear square over the pie is what Awake hangs the
    // enter and exit handlers on. It reacts in the corners of the square as well as on the disc.
    Image* hover = engine::ui::UiFactory::CreateImage(pieParent->gameObject(), {pie, pie}, engine::Color::Clear(), "Hover");
    hover->rectTransform()->StretchToParent();
    ui->weightsHoverImage = hover;
    Text* stats = WindowSkin::Label(odds->gameObject(), "", 19, WindowSkin::kText, TextAnchor::UpperLeft, "Statistics");
    WindowSkin::PlaceTopLeft(stats->gameObject(), pie + 56, 14, {kRightW - pie - 76, lowH - 24});
    stats->setLineSpacing(0.95f);
    ui->statsText = stats;

    // The weights table, over the ingredients while the pointer rests on the pie.
    const float tipW = 560, tipH = 420;
    Image* tip = WindowSkin::Frame(window, "tooltip", {tipW, tipH}, "Weights");
    // The left edge is 586 - 560 + 20 = 46 and the right edge 606, just short of the pie at 586 +
    // 24 = 610, so the table does not cover what the pointer rests on. It runs from 318 to 738 in
    // a window 740 high.
    WindowSkin::PlaceTopLeft(tip->gameObject(), kRightX - tipW + 20, lowY - 70, {tipW, tipH});
    tip->raycastTarget = false;
    // The table is four separate labels that line up only because they share the top, the font
    // size and the line spacing. Wrapping is off, since one wrapped row would push the rest of its
    // column out of step.
    auto column = [&](const char* name, float x, float w, TextAnchor anchor) {
      Text* t = WindowSkin::Label(tip->gameObject(), "", 20, WindowSkin::kText, anchor, name);
      WindowSkin::PlaceTopLeft(t->gameObject(), x, 22, {w, tipH - 40});
      t->setWrap(false);
      t->setLineSpacing(1.0f);
      return t;
    };
    ui->firstPercentText = column("Current", 24, 130, TextAnchor::UpperRight);
    ui->spriteColText = column("Swatches", 170, 40, TextAnchor::UpperCenter);
    ui->nextPercentText = column("Next", 214, 130, TextAnchor::UpperRight);
    ui->nameColText = column("Names", 370, 170, TextAnchor::UpperLeft);
    ui->weightsHoverObject = tip->gameObject();

    // Tier t is stored at index t - 1, which is what GetTierSprite and GetBorderTierSprite count
    // on.
    for (int t = 1; t <= 8; ++t) {
      ui->tierSprites.push_back(engine::Sprites::Get("cauldron:tier_" + std::to_string(t)));
      ui->borderTierSprites.push_back(engine::Sprites::Get("cauldron:border_" + std::to_string(t)));
    }
  }
  if (!shown) window->SetActive(false);
  return ui;
}

// OnDisable and OnDestroy call Unsubscribe as well; a repeated call returns at once because the
// first clears subs_.active.
CauldronWindowUI::~CauldronWindowUI() { Unsubscribe(); }

void CauldronWindowUI::Awake() {
  // References that Create or a caller has set are kept; the singletons fill just the gaps. The
  // manager comes first because the config is taken from it.
  if (!cauldron) cauldron = CauldronManager::Instance();
  if (!config && cauldron) config = cauldron->config;
  if (!rm) rm = Upgrades::ResourceManager::Instance();
  // The handlers capture `this`, which can outlive its object inside an event's list. They test
  // this weak token from life() before touching a member, and a new handler has to do the same.
  std::weak_ptr<int> alive = life();
  auto wire = [&](engine::ui::Button* b, std::function<void()> f) {
    if (b) buttonTokens_.push_back(b->onClick.Subscribe(std::move(f), this));
  };
  wire(mixButton.get(), [this, alive] {
    if (!alive.expired()) OnMixClicked();
  });
  if (auto* d = drinking.get()) {
    wire(d->tasteButton.get(), [this, alive] {
      if (alive.expired()) return;
      if (auto* m = Manager()) m->StartTasting();
    });
    wire(d->stopButton.get(), [this, alive] {
      if (alive.expired()) return;
      if (auto* m = Manager()) m->StopTasting();
    });
  }
  for (const auto& ref : mixSlots) {
    if (MixItem* cell = ref.get(); cell && cell->selectButton) {
      // The cell is held weakly, because the button's handler must not assume that the cell still
      // exists when the click comes.
      engine::Ref<MixItem> weakCell = cell;
      wire(cell->selectButton.get(), [this, alive, weakCell] {
        if (alive.expired() || !weakCell) return;
        // The cell's resource is the one at its index in the grid.
        auto list = MixableResources();
        // The index is looked up at the time of the click, not when the handler is wired, because
        // unlocking a resource can shift the ones after it. A click on the eighth cell picks
        // list[7], the entry RefreshMixSlots draws there.
        for (size_t i = 0; i < mixSlots.size() && i < list.size(); ++i)
          if (mixSlots[i].get() == weakCell.get()) ToggleSelection(list[i]);
      });
    }
  }
  HideWeightsTooltip();
  if (Image* hover = weightsHoverImage.get()) {
    auto* trigger = hover->gameObject()->GetComponent<engine::ui::EventTrigger>();
    if (!trigger) trigger = hover->gameObject()->AddComponent<engine::ui::EventTrigger>();
    // An event trigger that was already on the object may hold entries; clearing them leaves one
    // enter and one exit handler after this method.
    trigger->triggers().clear();
    trigger->Add(engine::ui::EventTriggerType::PointerEnter).callback.Subscribe([this, alive](engine::ui::PointerEventData&) {
      if (!alive.expired()) ShowWeightsTooltip();
    });
    trigger->Add(engine::ui::EventTriggerType::PointerExit).callback.Subscribe([this, alive](engine::ui::PointerEventData&) {
      if (!alive.expired()) HideWeightsTooltip();
    });
  }
}

void CauldronWindowUI::OnDestroy() {
  // The stop subscriptions left by OnDisable are kept apart from subs_, so they have to be
  // released separately. If the manager is already gone, the tokens are simply dropped.
  Unsubscribe();
  if (CauldronManager* m = pendingStopsOn_.get())
    for (engine::EventToken t : pendingStops_) m->OnTasteSessionStopped.Unsubscribe(t);
  pendingStops_.clear();
}

// ---- showing and hiding ------------------------------------------------------------------

void CauldronWindowUI::OnEnable() {
  // Nothing but the end of a session is followed while the window is hidden, so the whole content
  // is painted afresh here before the subscriptions take over.
  RefreshMixSlots();
  RefreshDrinkingTexts();
  RefreshPieChart();
  RefreshWeightsText();
  if (engine::GameObject* marker = cauldronAttentionObject.get()) marker->SetActive(false);
  // Guards against subscribing twice if the window is enabled again without having been disabled
  // in between.
  Unsubscribe();
  subs_.active = true;
  std::weak_ptr<int> alive = life();
  if (CauldronManager* m = Manager()) {
    // The manager is remembered with its tokens so that Unsubscribe goes back to the same object,
    // even if Manager() would give another one by then. The inventory below is treated the same
    // way.
    subs_.manager = m;
    subs_.stew = m->OnStewChanged.Subscribe([this, alive] {
      if (!alive.expired()) RefreshDrinkingTexts();
    }, this);
    subs_.weights = m->OnWeightsChanged.Subscribe([this, alive] {
      if (alive.expired()) return;
      RefreshPieChart();
      RefreshWeightsText();
    }, this);
    subs_.started = m->OnTasteSessionStarted.Subscribe([this, alive] {
      if (!alive.expired()) OnTasteSessionStarted();
    }, this);
    subs_.stopped = m->OnTasteSessionStopped.Subscribe([this, alive] {
      if (!alive.expired()) OnTasteSessionStopped();
    }, this);
    subs_.cards = m->OnSessionCardsChanged.Subscribe([this, alive](int n) {
      if (!alive.expired()) OnSessionCardsChanged(n);
    }, this);
    subs_.stats = m->OnStatsChanged.Subscribe([this, alive](const CauldronManager::TastingStats& s) {
      if (!alive.expired()) OnStatsChanged(s);
    }, this);
    // The totals have no refresh method of their own; they arrive with OnStatsChanged, so the
    // first paint feeds the current snapshot through the same handler.
    OnStatsChanged(m->GetStatsSnapshot());
  }
  subs_.load = Harrowick::EventHandler::OnLoadData.Subscribe([this, alive] {
    if (!alive.expired()) OnSaveOrLoad();
  }, this);
  if (Upgrades::ResourceManager* inv = Inventory()) {
    subs_.inventory = inv;
    subs_.inventoryChanged = inv->OnInventoryChanged.Subscribe([this, alive] {
      if (!alive.expired()) OnInventoryChangedUi();
    }, this);
  }
}

void CauldronWindowUI::OnDisable() {
  // The regular subscriptions go first. From here on the end of a session is handled by
  // OnStoppedWhileHidden instead of OnTasteSessionStopped, which would repaint a hidden window.
  Unsubscribe();
  if (CauldronManager* m = Manager(); m && m->IsTasting()) {
    // Tell the town when the session left running ends out of sight; once per hiding.
    std::weak_ptr<int> alive = life();
    // The handler needs its own token to unsubscribe, but Subscribe returns the token only after
    // the handler has been built. The shared value bridges that: it is captured as 0 and filled in
    // by the assignment.
    auto token = std::make_shared<engine::EventToken>(0);
    *token = m->OnTasteSessionStopped.Subscribe([this, alive, token] {
      if (alive.expired()) return;
      if (CauldronManager* mgr = pendingStopsOn_.get()) mgr->OnTasteSessionStopped.Unsubscribe(*token);
      pendingStops_.erase(std::remove(pendingStops_.begin(), pendingStops_.end(), *token), pendingStops_.end());
      OnStoppedWhileHidden();
    }, this);
    pendingStops_.push_back(*token);
    pendingStopsOn_ = m;
  }
  // Closing the window with the pointer on the pie may bring no exit event, so the table is closed
  // here; otherwise it could still be showing at the next opening.
  HideWeightsTooltip();
}

void CauldronWindowUI::OnStoppedWhileHidden() {
  using Machine = Services::ITownWindows::Machine;
  // The player may have reopened the window since the subscription was made, as OnEnable does not
  // cancel it. In that case the attention markers are left out and just the taskbar flashes.
  if (!Services::ITownWindows::Get().IsMachineWindowOpen(Machine::Cauldron)) {
    if (engine::GameObject* marker = cauldronAttentionObject.get()) marker->SetActive(true);
    Services::ITownWindows::Get().ShowMachineAttention(Machine::Cauldron);
  }
  Services::ITaskbarFlasher::Get().FlashNow();
}

void CauldronWindowUI::Unsubscribe() {
  if (!subs_.active) return;
  subs_.active = false;
  if (CauldronManager* m = subs_.manager.get()) {
    m->OnStewChanged.Unsubscribe(subs_.stew);
    m->OnWeightsChanged.Unsubscribe(subs_.weights);
    m->OnTasteSessionStarted.Unsubscribe(subs_.started);
    m->OnTasteSessionStopped.Unsubscribe(subs_.stopped);
    m->OnSessionCardsChanged.Unsubscribe(subs_.cards);
    m->OnStatsChanged.Unsubscribe(subs_.stats);
  }
  Harrowick::EventHandler::OnLoadData.Unsubscribe(subs_.load);
  if (Upgrades::ResourceManager* inv = subs_.inventory.get()) inv->OnInventoryChanged.Unsubscribe(subs_.inventoryChanged);
  // Resets the tokens and the remembered objects together, so that no old token can be used
  // against a later manager or inventory.
  subs_ = Subscriptions{};
}

Upgrades::ResourceManager* CauldronWindowUI::Inventory() const {
  // The inventory set on the window wins; the singleton steps in when there is none, and the
  // result can still be null, which the callers check.
  if (Upgrades::ResourceManager* r = rm.get()) return r;
  return Upgrades::ResourceManager::Instance();
}

// The lower limit keeps the cost of a taste above zero even if the config holds 0 or less, so an
// empty cauldron can never pass the "enough for one taste" tests. Without a config a taste counts
// as 1.
float CauldronWindowUI::StewPerRoll() const { return std::max(0.0001f, config ? config->stewPerRoll : 1.0f); }

// ---- tier pictures -----------------------------------------------------------------------

const engine::Sprite* CauldronWindowUI::GetTierSprite(int tier) const {
  if (tierSprites.empty()) return nullptr;
  // Tiers start at 1 and the list at 0. Out-of-range tiers take the nearest picture: with eight
  // sprites, tiers 0 and 1 both give index 0, and tier 12 gives index 7.
  return tierSprites[static_cast<size_t>(std::min<int>(std::max(0, tier - 1), static_cast<int>(tierSprites.size()) - 1))];
}

const engine::Sprite* CauldronWindowUI::GetBorderTierSprite(int tier) const {
  if (borderTierSprites.empty()) return nullptr;
  return borderTierSprites[static_cast<size_t>(
      std::min<int>(std::max(0, tier - 1), static_cast<int>(borderTierSprites.size()) - 1))];
}

// ---- the grid and the mix ----------------------------------------------------------------

std::vector<Resource*> CauldronWindowUI::MixableResources() const {
  // Gathers candidates from two sources, removes what is still locked and puts the rest in a fixed
  // order. The grid, its click handlers and the autopilot all call this, so a change to the filter
  // or the order reaches all three.
  const Upgrades::ResourceManager* inv = Inventory();
  if (!inv) return {};
  std::vector<Resource*> list;
  // A resource can be dropped by several tasks and carry a category too; the check keeps it to a
  // single cell. Drops without a resource are passed over.
  auto add = [&](Resource* r) {
    if (r && std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
  };
  // First source: whatever is dropped by tasks whose skill has "farm" or "fish" in its name. Tasks
  // without a skill, or with an unnamed one, are skipped.
  for (const Tasks::TaskData* t : Harrowick::Utilities::AssetCache::GetAll<Tasks::TaskData>("Tasks")) {
    const Skills::Skill* skill = t ? t->associatedSkill.get() : nullptr;
    if (!skill || skill->name.empty() || !(ContainsNoCase(skill->name, "farm") || ContainsNoCase(skill->name, "fish")))
      continue;
    for (const Upgrades::ResourceDrop& d : t->resourceDrops) add(d.resource.get());
  }
  // Second source: resources marked as farming or fishing in their own data, which brings in those
  // that no matching task drops.
  for (Resource* r : Harrowick::Utilities::AssetCache::GetAll<Resource>())
    if (r && (r->cauldronCategory == Resource::CauldronCategory::Farming ||
              r->cauldronCategory == Resource::CauldronCategory::Fishing))
      add(r);
  std::erase_if(list, [&](const Resource* r) { return !inv->IsUnlocked(r); });
  // The name settles equal ids, so the order does not hang on the order in which the assets were
  // loaded and cells do not swap places between refreshes.
  std::stable_sort(list.begin(), list.end(), [](const Resource* a, const Resource* b) {
    if (a->resourceID != b->resourceID) return a->resourceID < b->resourceID;
    return a->name < b->name;
  });
  return list;
}

void CauldronWindowUI::RefreshMixSlots() {
  const Upgrades::ResourceManager* inv = Inventory();
  if (!inv || mixSlots.empty()) return;
  const std::vector<Resource*> list = MixableResources();
  auto held = [&](const Resource* r) { return r ? inv->GetAmount(r) : 0.0; };
  auto listed = [&](const Resource* r) { return std::find(list.begin(), list.end(), r) != list.end(); };
  // A choice is dropped once its resource has left the list or none of it is held, for instance
  // after a load. This has to come before the cells are drawn and before RefreshMixButton, as both
  // read the selection.
  if (selectedA && (!listed(selectedA) || held(selectedA) <= 0)) selectedA = nullptr;
  if (selectedB && (!listed(selectedB) || held(selectedB) <= 0)) selectedB = nullptr;

  // The grid shows as many resources as the limit, the cells and the list allow; with 30 cells and
  // 12 resources, cells 12 to 29 are emptied in the loop below.
  const size_t shown = std::min<size_t>(std::min<size_t>(kMaxSlots, mixSlots.size()), list.size());
  for (size_t i = 0; i < mixSlots.size(); ++i) {
    MixItem* cell = mixSlots[i].get();
    if (!cell) continue;
    Resource* r = i < shown ? list[i] : nullptr;
    Image* icon = cell->iconImage.get();
    if (!r) {
      if (icon) icon->setEnabled(false);
      if (Text* c = cell->countText.get()) c->setText("");
      // An empty cell must not be clickable, since there is no list entry behind it.
      if (auto* b = cell->selectButton.get()) b->setInteractable(false);
      Show(cell->selectionImageGreen.get(), false);
      Show(cell->selectionImageWhite.get(), false);
      continue;
    }
    if (icon) {
      icon->setSprite(r->IconSprite());
      icon->setEnabled(true);
    }
    if (Text* c = cell->countText.get()) {
      const std::string s = CalcUtils::FormatNumber(held(r), true);
      if (c->text() != s) c->setText(s);
    }
    const bool chosen = r == selectedA || r == selectedB;
    // A chosen cell cannot be clicked again, which keeps one resource from filling both places. A
    // choice therefore goes away by being replaced, mixed or used up, not by a second click.
    if (auto* b = cell->selectButton.get()) b->setInteractable(!chosen && held(r) > 0);
    bool green = false, white = false;
    // Green marks the latest pick and white the older one, which the next click replaces. After
    // picking first A and then B, nextGreen is true: A turns white and B green.
    if (r == selectedA) {
      green = !nextGreen;
      white = nextGreen;
    } else if (r == selectedB) {
      green = nextGreen;
      white = !nextGreen;
    }
    Show(cell->selectionImageGreen.get(), green);
    Show(cell->selectionImageWhite.get(), white);
  }
  RefreshMixButton();
  RefreshSelectedDisplaySlots();
}

void CauldronWindowUI::ToggleSelection(Resource* r) {
  // The first two clicks fill A and then B; later ones replace the older pick in turn. Clicking
  // wheat, trout, corn gives A = wheat, then B = trout, then A = corn, and a fourth click would
  // replace trout. nextGreen holds whose turn it is: true for A, false for B.
  if (!selectedA && !selectedB) {
    selectedA = r;
    nextGreen = false;
  } else if (selectedA && !selectedB) {
    selectedB = r;
    nextGreen = true;
  } else if (nextGreen) {
    selectedA = r;
    nextGreen = false;
  } else {
    selectedB = r;
    nextGreen = true;
  }
  RefreshMixSlots();
}

void CauldronWindowUI::RefreshMixButton() {
  const Upgrades::ResourceManager* inv = Inventory();
  const double a = inv && selectedA ? inv->GetAmount(selectedA) : 0;
  const double b = inv && selectedB ? inv->GetAmount(selectedB) : 0;
  const bool differ = selectedA && selectedB && selectedA != selectedB;
  const bool possible = differ && a > 0 && b > 0;
  if (auto* button = mixButton.get()) button->setInteractable(possible);
  // Uses the full held amounts because MixMax spends exactly those, so the number shown is the one
  // for the mix the button would make. With fewer than two different choices it is 0.
  const double stew = differ ? CauldronManager::StewFor(selectedA, a, selectedB, b) : 0;
  SetText(predictedStewText, CalcUtils::FormatNumber(stew, false));
  if (Image* arrow = mixArrowImage.get()) {
    const engine::Sprite* s = possible ? mixArrowGreenSprite : mixArrowRedSprite;
    arrow->setSprite(s);
    // Without a sprite the arrow is hidden altogether, so that no blank image is drawn in its
    // place.
    arrow->gameObject()->SetActive(s != nullptr);
  }
}

void CauldronWindowUI::RefreshSelectedDisplaySlots() {
  // Both places get the same treatment: a null resource clears the icon, and the frames and the
  // button stay off because these cells are for display.
  auto fill = [](MixItem* cell, const Resource* r) {
    if (!cell) return;
    if (Image* icon = cell->iconImage.get()) {
      icon->setSprite(r ? r->IconSprite() : nullptr);
      icon->setEnabled(r != nullptr);
    }
    if (Text* c = cell->countText.get()) c->setText("");
    Show(cell->selectionImageGreen.get(), false);
    Show(cell->selectionImageWhite.get(), false);
    if (auto* b = cell->selectButton.get()) b->setInteractable(false);
  };
  fill(slot1.get(), selectedA);
  fill(slot2.get(), selectedB);
}

void CauldronWindowUI::OnMixClicked() {
  CauldronManager* m = Manager();
  if (!m || !selectedA || !selectedB) return;
  m->MixMax(selectedA, selectedB);
  // The selection is emptied once the mix has been asked for. With both places empty the next
  // click goes to A whatever nextGreen says, and the refreshes below then show an empty choice and
  // the new stew.
  selectedA = selectedB = nullptr;
  nextGreen = true;
  RefreshMixSlots();
  RefreshDrinkingTexts();
  RefreshSelectedDisplaySlots();
}

// ---- the headless player -----------------------------------------------------------------

std::function<void(const std::function<void(const std::string&)>&)> CauldronWindowUI::AutopilotErrand(
    CauldronWindowUI* window) {
  // The returned function may be called long after the window is gone, so it holds a reference
  // that it tests on each call. `tasted` lives in shared storage because the value has to last
  // from one call to the next, and copies of the function must agree on it.
  engine::Ref<CauldronWindowUI> ref = window;
  auto tasted = std::make_shared<bool>(false);
  return [ref, tasted](const std::function<void(const std::string&)>& say) {
    CauldronWindowUI* w = ref.get();
    CauldronManager* m = w ? w->Manager() : nullptr;
    Upgrades::ResourceManager* inv = w ? w->Inventory() : nullptr;
    // While Eva is tasting, a call does nothing. The first call after the end reports the session,
    // and the same call can go on to mix and start the next one.
    if (!m || !inv || m->IsTasting()) return;
    if (*tasted) {
      *tasted = false;
      say(NumberFormat::Format("Eva finished the stew: {0} card{1} from that tasting; she is level {2}.",
                               m->SessionCardsGained(), m->SessionCardsGained() == 1 ? "" : "s", m->EvaLevel()));
    }
    std::vector<Resource*> list = w->MixableResources();
    // Largest amount first, so that the two best-stocked resources are mixed. Equal amounts keep
    // the order of MixableResources because the sort is stable.
    std::stable_sort(list.begin(), list.end(),
                     [inv](const Resource* a, const Resource* b) { return inv->GetAmount(a) > inv->GetAmount(b); });
    if (list.size() >= 2) {
      Resource* a = list[0];
      Resource* b = list[1];
      const double x = inv->GetAmount(a), y = inv->GetAmount(b);
      const double stew = CauldronManager::StewFor(a, x, b, y);
      // Worth a session: at least five tastes.
      if (x > 0 && stew >= 5 * w->StewPerRoll()) {
        w->selectedA = w->selectedB = nullptr;
        w->nextGreen = true;
        // Goes through the same selection and click methods as a player, so that the window's own
        // rules and refreshes are exercised too.
        w->ToggleSelection(a);
        w->ToggleSelection(b);
        w->OnMixClicked();
        std::string what = CalcUtils::FormatNumber(x, true) + " " + a->name;
        if (y > 0) what += " and " + CalcUtils::FormatNumber(y, true) + " " + b->name;
        say("Mixed " + engine::RichText::StripTags(what) + " into " +
            engine::RichText::StripTags(CalcUtils::FormatNumber(stew, false)) + " stew.");
      }
    }
    // Checked after the mixing so that fresh stew is tasted in the same call. One taste's worth is
    // enough here, so a small remainder gets used even when no mix was worth making.
    if (m->Stew() >= w->StewPerRoll()) {
      m->StartTasting();
      *tasted = true;
      say("Eva tastes the stew (" + engine::RichText::StripTags(CalcUtils::FormatNumber(m->Stew(), false)) +
          " in the cauldron).");
    }
  };
}

// ---- tasting -----------------------------------------------------------------------------

void CauldronWindowUI::RefreshDrinkingTexts() {
  CauldronDrinkingUIReferences* d = drinking.get();
  CauldronManager* m = Manager();
  if (!d || !m || !Harrowick::Oracle::oracle) return;
  SetText(d->stewRemainingText, "Stew Remaining | " + CalcUtils::FormatNumber(m->Stew(), false));
  SetText(evaLevelText, NumberFormat::Format("Eva | Level {0}", m->EvaLevel()));
  const double need = CauldronManager::GetXpToNextLevel(m->EvaLevel());
  const double xp = m->EvaXp();
  // Experience 30 of a needed 120 fills a quarter of the bar. The clamp holds it at full when the
  // experience is past the need, and a need of 0 shows an empty bar instead of dividing by zero.
  if (Image* bar = evaXpBar.get()) bar->setFillAmount(need > 0 ? static_cast<float>(std::clamp(xp / need, 0.0, 1.0)) : 0.0f);
  SetText(evaXpText, NumberFormat::Format("xp: {0:N0} / {1:N0}", xp, need));
  // The stew decides whether Taste can be pressed, so the buttons are checked along with the texts
  // on each stew change.
  UpdateTasteStopButtons();
}

void CauldronWindowUI::UpdateTasteStopButtons() {
  CauldronDrinkingUIReferences* d = drinking.get();
  CauldronManager* m = Manager();
  if (!d) return;
  const bool tasting = m && m->IsTasting();
  // Taste needs an idle cauldron that holds stew for at least one roll, while Stop needs a running
  // session, so the two are never enabled together. Without a manager both are off.
  if (auto* b = d->tasteButton.get()) b->setInteractable(m && !tasting && m->Stew() >= StewPerRoll());
  if (auto* b = d->stopButton.get()) b->setInteractable(tasting);
}

void CauldronWindowUI::OnTasteSessionStarted() {
  // The count from the last session is still on the label at this point; it is cleared here
  // without waiting for the first OnSessionCardsChanged.
  if (auto* d = drinking.get()) SetText(d->cardsGainedThisSessionText, "Cards Gained | 0");
  UpdateTasteStopButtons();
  Services::ITaskbarFlasher::Get().StopFlashing();
}

void CauldronWindowUI::OnTasteSessionStopped() {
  UpdateTasteStopButtons();
  Services::ITaskbarFlasher::Get().FlashNow();
}

void CauldronWindowUI::OnSessionCardsChanged(int total) {
  if (auto* d = drinking.get()) SetText(d->cardsGainedThisSessionText, NumberFormat::Format("Cards Gained | {0}", total));
}

std::string CauldronWindowUI::StatsText(const CauldronManager::TastingStats& s) {
  auto n = [](int v) { return NumberFormat::Format("{0:N0}", v); };
  std::string t;
  t.reserve(512);
  t += "<b>Totals</b>\n";
  t += "• Tastings: " + n(s.tastings) + "\n";
  t += "• Cards Gained: " + n(s.cardsGained) + "\n";
  t += "<b>Roll Distribution</b>\n";
  t += "• Gained Nothing: " + n(s.gainedNothing) + "\n";
  // Once any of the six groups has been counted, all six get a line, zeros included; until then
  // the single Alter-Wisp total stands in for them. The text is therefore five lines longer in the
  // first case.
  if (s.awFarming > 0 || s.awFishing > 0 || s.awMining > 0 || s.awWoodcutting > 0 || s.awLooting > 0 || s.awCombat > 0) {
    t += "• AW - Farming: " + n(s.awFarming) + "\n";
    t += "• AW - Fishing: " + n(s.awFishing) + "\n";
    t += "• AW - Mining: " + n(s.awMining) + "\n";
    t += "• AW - Logging: " + n(s.awWoodcutting) + "\n";
    t += "• AW - Looting: " + n(s.awLooting) + "\n";
    t += "• AW - Combat: " + n(s.awCombat) + "\n";
  } else {
    t += "• Alter-Wisp: " + n(s.alterWisp) + "\n";
  }
  t += "• Buffs: " + n(s.buffs) + "\n";
  t += "• Low Cards: " + n(s.lowCards) + "\n";
  t += "• Eva's Blessing: " + n(s.evasBlessing) + "\n";
  t += "• The Vast One's Surge: " + n(s.vastSurge);
  return t;
}

void CauldronWindowUI::OnStatsChanged(const CauldronManager::TastingStats& s) {
  _statsSb = StatsText(s);
  SetText(statsText, _statsSb);
}

void CauldronWindowUI::OnInventoryChangedUi() {
  // The tasting panel is left out because stew changes arrive separately through OnStewChanged.
  RefreshMixSlots();
  RefreshPieChart();
  RefreshWeightsText();
}

void CauldronWindowUI::OnSaveOrLoad() {
  // A load can replace everything on show at once, so all parts are repainted. Choices that the
  // loaded inventory no longer holds fall away in RefreshMixSlots, and without a manager the
  // totals are shown as zeros.
  RefreshMixSlots();
  RefreshDrinkingTexts();
  RefreshPieChart();
  RefreshWeightsText();
  if (auto* d = drinking.get()) SetText(d->cardsGainedThisSessionText, "Cards Gained | 0");
  CauldronManager* m = Manager();
  OnStatsChanged(m ? m->GetStatsSnapshot() : CauldronManager::TastingStats{});
}

// ---- the odds ----------------------------------------------------------------------------

namespace {

struct Entry {
  const char* name;
  engine::Color color;
  float weight;
};

// The outcomes in pie order; the six groups only when any of them has weight.
std::vector<Entry> Entries(const Upgrades::CauldronConfig& c, const CauldronWindowUI::CauldronManager::EffectiveWeightsSnapshot& w,
                           bool withGroups) {
  // Eternal stands last here, although the roll walks Infinity before Buff. The shares do not
  // depend on the order, but the pie and the table both do, and both take their rows from here so
  // that they match. The result has 12 entries with the groups and 6 without.
  std::vector<Entry> e;
  e.push_back({"Nothing", c.sliceNothing, w.wNothing});
  if (withGroups) {
    e.push_back({"Farming", c.sliceAWFarming, w.wAWFarming});
    e.push_back({"Fishing", c.sliceAWFishing, w.wAWFishing});
    e.push_back({"Mining", c.sliceAWMining, w.wAWMining});
    e.push_back({"Logging", c.sliceAWWoodcutting, w.wAWWoodcutting});
    e.push_back({"Looting", c.sliceAWLooting, w.wAWLooting});
    e.push_back({"Combat", c.sliceAWCombat, w.wAWCombat});
  }
  e.push_back({"Buffs", c.sliceBuff, w.wBuff});
  e.push_back({"Lowest", c.sliceLowest, w.wLow});
  e.push_back({"Blessing", c.sliceEvas, w.wX2});
  e.push_back({"Surge", c.sliceVast, w.wX10});
  e.push_back({"Eternal", c.sliceInfinity, w.wInfinity});
  return e;
}

}  // namespace

void CauldronWindowUI::RefreshPieChart() {
  // An inactive window skips the work; OnEnable draws the pie when it is shown again.
  if (!gameObject()->activeInHierarchy() || !config || oddsPieSlices.empty()) return;
  CauldronManager* m = Manager();
  // With no manager all the weights are 0, which ends in the bare rim below.
  const auto w = m ? m->GetEffectiveWeightsAtLevel(m->EvaLevel()) : CauldronManager::EffectiveWeightsSnapshot{};
  const std::vector<Entry> entries = Entries(*config, w, w.AlterWispSum() > 0);
  float sum = 0;
  for (const Entry& e : entries) sum += std::max(0.0f, e.weight);
  auto disableFrom = [&](size_t first) {
    // The lower bound of 1 protects slice 0: the rim stays visible even when no outcome can be
    // drawn.
    for (size_t i = std::max<size_t>(first, 1); i < oddsPieSlices.size(); ++i)
      if (ShapeImage* s = oddsPieSlices[i].get()) s->setEnabled(false);
  };
  // Written as a negated test so that a sum that is not a number also stops here, before anything
  // is divided by it.
  if (!(sum > 0) || entries.empty()) {
    disableFrom(1);
    return;
  }
  const size_t n = std::min(oddsPieSlices.size() - 1, entries.size());
  // The buffer grows in powers of two and does not shrink: 6 entries need 8 places, 12 need 16.
  // Values beyond n may be left from an earlier call, so only the first n may be read.
  if (_fractionsBuffer.size() < n) {
    size_t size = 1;
    while (size < n) size *= 2;
    _fractionsBuffer.assign(size, 0.0f);
  }
  for (size_t i = 0; i < n; ++i) _fractionsBuffer[i] = std::max(0.0f, entries[i].weight) / sum;
  float placed = 0;
  // Discs are stacked from the last outcome to the first, each filled clockwise from the top and
  // covering part of the one below. With shares 0.5, 0.3 and 0.2 the fills are 1.0 for the third,
  // 0.8 for the second and 0.5 for the first, which leaves wedges of 0.5, 0.3 and 0.2 in view.
  for (size_t j = 0; j < n; ++j) {
    ShapeImage* slice = oddsPieSlices[j + 1].get();
    if (!slice) continue;
    const size_t entry = n - 1 - j;
    // The picture depends on this stacking order: a later sibling is drawn over an earlier one, so
    // the smaller fills have to come after the larger. Index 0 stays with the rim.
    slice->gameObject()->SetSiblingIndex(static_cast<int>(j + 1));
    slice->fillOrigin = 2;  // top
    slice->fillClockwise = true;
    slice->setColor(entries[entry].color);
    // The bottom disc is full whatever its share, so rounding in the sum cannot leave a gap. An
    // outcome with no weight gets the same fill as the next disc, which then hides it completely.
    const float fill = j == 0 ? 1.0f : std::clamp(1.0f - placed, 0.0f, 1.0f);
    slice->setFillAmount(fill);
    slice->setEnabled(fill > 0);
    placed += _fractionsBuffer[entry];
  }
  // Turns off discs left from a longer list. When the groups drop out and 6 entries remain, slices
  // 7 to 13 go dark.
  disableFrom(n + 1);
}

std::string CauldronWindowUI::Percent(float share) {
  // A share of 0.125 becomes "12.50%". Shares outside 0 to 1 are held to the ends.
  return NumberFormat::Format("{0:F2}%", std::clamp(share, 0.0f, 1.0f) * 100.0f);
}

void CauldronWindowUI::RefreshWeightsText() {
  if (!firstPercentText && !spriteColText && !nextPercentText && !nameColText) return;
  CauldronManager* m = Manager();
  if (!config || !m) return;
  // The table compares the odds at Eva's level with those one level higher, so the level is kept
  // at 1 or above.
  const int level = std::max(1, m->EvaLevel());
  const auto now = m->GetEffectiveWeightsAtLevel(level);
  const float b = now.Total();
  // No outcome can be drawn, so there are no shares to show; all four columns are emptied together
  // to leave no half-filled table.
  if (!(b > 0)) {
    for (auto* t : {&firstPercentText, &spriteColText, &nextPercentText, &nameColText}) SetText(*t, "");
    return;
  }
  const auto next = m->GetEffectiveWeightsAtLevel(level + 1);
  float c = next.Total();
  // With nothing to draw at the next level the weights are 0 as well, and dividing by 1 prints
  // 0.00% in the second column.
  if (!(c > 0)) c = 1;
  // The same flag goes into both lists, so that row i means the same outcome in each and the
  // columns can be joined by index. Deciding it per level could give lists of 6 and 12 rows.
  const bool groups = now.AlterWispSum() > 0;
  const std::vector<Entry> rowsNow = Entries(*config, now, groups);
  const std::vector<Entry> rowsNext = Entries(*config, next, groups);
  const std::string swatch = "<sprite=" + std::to_string(kSwatchSprite);
  // The columns start with one header line apiece, the names column with an empty one, so that the
  // first outcome is on the second line in all four.
  std::string first = "<b>Current</b>\n", sprites = swatch + ">\n", second = "<b>Next</b>\n", names = "\n";
  for (size_t i = 0; i < rowsNow.size(); ++i) {
    // The last row gets no line break, so no column ends in an empty line. A weight of 12 in a
    // total of 80 prints as 15.00%.
    const char* sep = i + 1 < rowsNow.size() ? "\n" : "";
    first += "<b>" + Percent(rowsNow[i].weight / b) + "</b>" + sep;
    sprites += swatch + " color=#" + Hex(rowsNow[i].color) + ">" + sep;
    second += Percent(rowsNext[i].weight / c) + sep;
    names += std::string("• ") + rowsNow[i].name + sep;
  }
  SetText(firstPercentText, first);
  SetText(spriteColText, sprites);
  SetText(nextPercentText, second);
  SetText(nameColText, names);
}

void CauldronWindowUI::ShowWeightsTooltip() {
  // The text is brought up to date before the table appears, so what the player reads belongs to
  // the current level.
  RefreshWeightsText();
  if (engine::GameObject* tip = weightsHoverObject.get()) {
    tip->SetActive(true);
    // The table lies over the ingredients, which are siblings in the same window, so it has to be
    // drawn last.
    tip->SetAsLastSibling();
  }
}

void CauldronWindowUI::HideWeightsTooltip() {
  if (engine::GameObject* tip = weightsHoverObject.get()) tip->SetActive(false);
}

}  // namespace Dunmarrow::UI
