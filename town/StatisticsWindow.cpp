#include "town/StatisticsWindow.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "town/ButtonClickSfx.h"
#include "town/ButtonToggleGroup.h"
#include "town/GeneralStatsPanelUI.h"
#include "town/RunBarUI.h"
#include "town/RunStatUIReferences.h"
#include "town/RunStatsPanelUI.h"
#include "town/StatSortButton.h"
#include "town/StatSortingManager.h"
#include "town/TabPanelController.h"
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

constexpr float kWidth = 1280, kHeight = 780;
constexpr float kSide = 40;
constexpr float kTabY = 36, kTabH = 56, kTabW = 180;
constexpr float kSortY = 104, kSortH = 44;
constexpr float kBodyY = 164;
constexpr float kBodyH = kHeight - kBodyY - 32;
constexpr int kBars = 50;

// A picture of the window's own sheet at the skin's pixel scale.
void Art(Image* image, const std::string& id) {
  const engine::Sprite* sprite = engine::Sprites::Get(id);
  image->setSprite(sprite);
  if (!sprite) return;
  image->setType(sprite->hasBorder() ? Image::Type::Sliced : Image::Type::Simple);
  image->setPixelsPerUnitMultiplier(100.0f / (sprite->pixelsPerUnit * WindowSkin::kPixel));
}

Image* ArtImage(GameObject* parent, const std::string& id, Vec2 size, const std::string& name) {
  Image* img = engine::ui::UiFactory::CreateImage(parent, size, engine::Color::White(), name);
  Art(img, id);
  return img;
}

Text* Label(GameObject* parent, const std::string& text, float x, float y, Vec2 size, float fontSize,
            engine::Color color, TextAnchor anchor = TextAnchor::MiddleLeft, const std::string& name = "") {
  Text* t = WindowSkin::Label(parent, text, fontSize, color, anchor, name.empty() ? (text.empty() ? "Text" : text) : name);
  WindowSkin::PlaceTopLeft(t->gameObject(), x, y, size);
  t->setWrap(false);
  return t;
}

Image* Inset(GameObject* parent, float x, float y, Vec2 size, const std::string& name) {
  Image* frame = WindowSkin::Frame(parent, "panel_inner", size, name);
  WindowSkin::PlaceTopLeft(frame->gameObject(), x, y, size);
  frame->raycastTarget = false;
  return frame;
}

Button* Tab(GameObject* parent, const std::string& caption, float x) {
  Button* b = WindowSkin::Button(parent, caption, {kTabW, kTabH}, caption + " Tab");
  WindowSkin::PlaceTopLeft(b->gameObject(), x, kTabY, {kTabW, kTabH});
  b->gameObject()->AddComponent<ButtonClickSfx>();
  return b;
}

// A sort button: a wooden button while it can be chosen, a gold caption on the pressed face for
// the mode in force.
StatSortButton* SortButton(GameObject* parent) {
  Button* b = WindowSkin::Button(parent, "", {150, kSortH}, "Sort Button");
  b->gameObject()->AddComponent<ButtonClickSfx>();
  auto* layout = b->gameObject()->AddComponent<engine::ui::LayoutElement>();
  layout->setPreferredWidth(150);
  layout->setMinWidth(150);
  auto* sort = b->gameObject()->AddComponent<StatSortButton>();
  Text* enabled = b->gameObject()->FindChild("Text") ? b->gameObject()->FindChild("Text")->GetComponent<Text>() : nullptr;
  if (enabled) enabled->setFontSize(WindowSkin::kSmallSize);
  Text* disabled = WindowSkin::Label(b->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kGold,
                                     TextAnchor::MiddleCenter, "Chosen Text");
  disabled->rectTransform()->StretchToParent();
  disabled->setBold(true);
  disabled->setWrap(false);
  sort->enabledText = enabled;
  sort->disabledText = disabled;
  return sort;
}

// The lifetime totals: a block for travel and gathering, one for fighting.
GameObject* BuildGeneral(GameObject* window) {
  RectTransform* page = RectTransform::Create("General", window);
  WindowSkin::PlaceTopLeft(page->gameObject(), kSide, kBodyY, {kWidth - 2 * kSide, kBodyH});
  const float w = (kWidth - 2 * kSide - 24) / 2, h = 340;
  Image* left = Inset(page->gameObject(), 0, 0, {w, h}, "Journeys");
  Image* right = Inset(page->gameObject(), w + 24, 0, {w, h}, "Battles");
  Label(left->gameObject(), "Journeys", 28, 20, {w - 56, 36}, WindowSkin::kBodySize, WindowSkin::kGold)->setBold(true);
  Label(right->gameObject(), "Battles", 28, 20, {w - 56, 36}, WindowSkin::kBodySize, WindowSkin::kGold)->setBold(true);
  auto* refs = References::UI::GeneralStatsUIReferences::Create(page->gameObject());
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
    r->setAnchors({0, 0}, {0, 1});
    r->setPivot({0, 0});
    r->setAnchoredPosition({i * (barW + gap), 0});
    r->setSizeDelta({barW, 0});
    slot->setColor({1, 1, 1, 0.35f});
    auto* bar = slot->gameObject()->AddComponent<RunBarUI>();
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
    panel->runBars.emplace_back(bar);
  }
  // The average: a gold line across the chart at its height.
  {
    RectTransform* area = RectTransform::Create("Average", chart->gameObject());
    area->StretchToParent(12, 12, 20, 20);
    auto* slider = area->gameObject()->AddComponent<engine::ui::Slider>();
    RectTransform* slide = RectTransform::Create("Handle Slide Area", area->gameObject());
    slide->StretchToParent();
    Image* line = engine::ui::UiFactory::CreateImage(slide->gameObject(), {chartW, 8}, engine::Color::White(), "Line");
    Art(line, "stats:average_line");
    line->setType(Image::Type::Sliced);
    line->raycastTarget = false;
    line->rectTransform()->setSizeDelta({0, 8});
    slider->setHandleRect(line->rectTransform());
    slider->setDirection(engine::ui::Slider::Direction::BottomToTop);
    slider->setTransition(engine::ui::Selectable::Transition::None);
    slider->setInteractable(false);
    slider->setMinValue(0);
    slider->setMaxValue(1);
    panel->averageRunSlider = slider;
  }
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
  panel->retreatBarColor = panel->resourcesRetreatBarColor = panel->killsRetreatBarColor = retreat;
  panel->deathBarColor = panel->resourcesDeathBarColor = panel->killsDeathBarColor = died;
  panel->reapedBarColor = panel->resourcesReapedBarColor = panel->killsReapedBarColor = reaped;
  panel->abandonedBarColor = panel->resourcesAbandonedBarColor = panel->killsAbandonedBarColor = abandoned;
  panel->resourcesBonusBarColor = bonus;
  const std::pair<const char*, engine::Color> legend[] = {
      {"Retreated", retreat}, {"Died", died}, {"Reaped", reaped}, {"Abandoned", abandoned}, {"Bonus", bonus}};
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
    cardImage->raycastTarget = false;
    RectTransform* r = cardImage->rectTransform();
    r->setAnchors({0, 1}, {0, 1});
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
    engine::ActivationBatch batch;
    Image* panel = WindowSkin::Window(canvas, {kWidth, kHeight}, "Statistics", "Statistics");
    window = panel->gameObject();
    Button* close = WindowSkin::CloseButton(window);
    RectTransform* cr = RectTransform::Of(close);
    cr->setAnchors({1, 1}, {1, 1});
    cr->setPivot({1, 1});
    cr->setAnchoredPosition({-10, -10});
    if (windows)
      close->onClick.Subscribe([windows] { windows->CloseAllWindows(); }, windows);
    else
      close->onClick.Subscribe([w = engine::Ref<GameObject>(window)] {
        if (GameObject* g = w.get()) g->SetActive(false);
      });

    Button* general = Tab(window, "General", kSide);
    Button* graphs = Tab(window, "Graphs", kSide + (kTabW + 12));

    RectTransform* sortRow = RectTransform::Create("Sort Buttons", window);
    WindowSkin::PlaceTopLeft(sortRow->gameObject(), kSide, kSortY, {kWidth - 2 * kSide, kSortH});
    auto* row = sortRow->gameObject()->AddComponent<engine::ui::HorizontalLayoutGroup>();
    row->setSpacing(10);
    row->setChildAlignment(TextAnchor::MiddleLeft);
    row->setChildControlWidth(true);
    row->setChildControlHeight(true);
    row->setChildForceExpandWidth(false);
    row->setChildForceExpandHeight(true);

    GameObject* generalPage = BuildGeneral(window);
    RunStatsPanelUI* runPanel = nullptr;
    GameObject* graphsPage = BuildGraphs(window, runPanel);

    auto* tabs = window->AddComponent<TabPanelController>();
    tabs->generalButton = general;
    tabs->graphsButton = graphs;
    tabs->generalObjects = {generalPage};
    tabs->graphsObjects = {graphsPage};
    tabs->Bind();
    tabs->ShowGeneral();

    auto* sorting = window->AddComponent<StatSortingManager>();
    sorting->buttonParent = sortRow->gameObject();
    sorting->buttonTemplate = &SortButton;
    sorting->generalButton = general;
    sorting->graphsButton = graphs;
    sorting->runStatsPanel = runPanel;
    sorting->Bind();
    // The chosen tab's button is the disabled one.
    auto* tabGroup = window->AddComponent<ButtonToggleGroup>();
    tabGroup->buttons = {general, graphs};
    general->setInteractable(false);
  }
  if (windows) windows->SetWindow(windows->stats, window);
  return window;
}

}  // namespace Dunmarrow::UI
