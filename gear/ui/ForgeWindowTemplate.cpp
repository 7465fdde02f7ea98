/*
 * Builds the forge window and the statistics report beside it, then returns both, switched off,
 * with the info button. Positions are computed from the top left corner of each parent, using the
 * margins and cell sizes at the top. Create stores the widgets it makes in the reference fields of
 * ForgeWindowUI, its slots and its sections, and it sets no click handlers on the slot, craft or
 * info buttons itself. Several lists are paired by index, so the order in which cells and sprites
 * are appended matters.
 */
#include "gear/ui/ForgeWindowTemplate.h"

#include <cctype>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "gear/CoreSO.h"
#include "gear/GearContent.h"
#include "gear/ui/CoreSlotUIReferences.h"
#include "gear/ui/CraftSection2x1UIReferences.h"
#include "gear/ui/ForgeStatsUIController.h"
#include "gear/ui/ForgeWindowUI.h"
#include "gear/ui/GearSlotUIReferences.h"
#include "world/resources/ResourceManager.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Gear::UI {

using engine::GameObject;
using engine::Vec2;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;
using Dunmarrow::UI::WindowSkin;

namespace {

constexpr float kWidth = 920, kHeight = 800;
constexpr float kSide = 32, kTop = 60;
// Four cells and three gaps make 4 * 68 + 3 * 8 = 296, the width of the slot statistics panel
// below them.
constexpr float kCell = 68, kCellH = 88, kCellGap = 8;
// Used to form sprite ids. The order must match GearContent::CoresByTier, because one index picks
// both the picture and the core.
const char* kTiers[] = {"eznorb", "nori", "dlog", "erif", "lirium", "copium", "idle", "vastium"};
// Runs parallel to kSlots: the same index gives the sprite word and the slot name.
const char* kSlotSprites[] = {"weapon", "helmet", "chest", "boots"};
const char* kSlots[] = {"Weapon", "Helmet", "Chest", "Boots"};

const engine::Sprite* Sprite(const std::string& id) { return engine::Sprites::Get(id); }

Text* Label(GameObject* parent, const std::string& text, float size, engine::Color color, TextAnchor anchor, float x,
            float y, Vec2 box, const std::string& name) {
  Text* t = WindowSkin::Label(parent, text, size, color, anchor, name);
  WindowSkin::PlaceTopLeft(t->gameObject(), x, y, box);
  return t;
}

engine::ui::Image* Picture(GameObject* parent, float x, float y, Vec2 size, const std::string& name) {
  auto* img = engine::ui::UiFactory::CreateImage(parent, size, engine::Color::White(), name);
  WindowSkin::PlaceTopLeft(img->gameObject(), x, y, size);
  img->preserveAspect = true;
  // Pictures take no pointer hits, so a click on one inside a slot reaches the slot's button.
  img->raycastTarget = false;
  return img;
}

// A slot frame with a selection frame over it and a button over both.
engine::ui::Button* SlotButton(GameObject* parent, float x, float y, Vec2 size, const std::string& name,
                               engine::ui::Image*& selection) {
  // The button sits on the frame itself, which is also the graphic it tints and the parent of the
  // cell's pictures and labels.
  engine::ui::Image* frame = WindowSkin::Frame(parent, "slot", size, name);
  WindowSkin::PlaceTopLeft(frame->gameObject(), x, y, size);
  auto* button = frame->gameObject()->AddComponent<engine::ui::Button>();
  button->setTargetGraphic(frame);
  // Handed back through the reference parameter so that the caller can store it in the cell's
  // component.
  selection = WindowSkin::Frame(frame->gameObject(), "slot_selected", size, "Selected");
  selection->rectTransform()->StretchToParent();
  // The selection frame covers the whole cell, so it would take the clicks if it accepted pointer
  // hits.
  selection->raycastTarget = false;
  selection->gameObject()->SetActive(false);
  return button;
}

// Without controls the function returns before the maximum label, amount field and button exist,
// and those fields stay empty. The caller then has to supply what it needs.
CraftSection2x1UIReferences* Section(GameObject* parent, float x, float y, Vec2 size, const std::string& title,
                                     bool withControls) {
  engine::ui::Image* back = WindowSkin::Frame(parent, "panel_inner", size, title + " Section");
  WindowSkin::PlaceTopLeft(back->gameObject(), x, y, size);
  back->raycastTarget = false;
  GameObject* go = back->gameObject();
  auto* s = go->AddComponent<CraftSection2x1UIReferences>();
  const float w = size.x;
  Label(go, title, WindowSkin::kSmallSize, WindowSkin::kGold, TextAnchor::MiddleCenter, 8, 8, {w - 16, 26}, "Title")
      ->setBold(true);
  // Two costs, the arrow, the product.
  const float icon = 40, row = 40;
  // The costs and arrow are placed from the left and the product from the right edge. In a
  // conversion section 205 wide the arrow ends at 142 and the product starts at 147, so a narrower
  // section would make them overlap.
  s->cost1Image = Picture(go, 10, row, {icon, icon}, "Cost1");
  s->cost1Text = Label(go, "", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleCenter, 6, row + icon, {48, 24},
                       "Cost1Text");
  s->cost2Image = Picture(go, 58, row, {icon, icon}, "Cost2");
  s->cost2Text = Label(go, "", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleCenter, 54, row + icon, {48, 24},
                       "Cost2Text");
  s->craftArrow = Picture(go, 106, row + 6, {36, 36}, "Arrow");
  // Both sprites are stored so that the arrow can be switched later. It starts as invalid because
  // no craft has been worked out yet.
  s->validArrow = Sprite("gear:arrow_valid");
  s->invalidArrow = Sprite("gear:arrow_invalid");
  s->craftArrow->setSprite(s->invalidArrow);
  s->resultImage = Picture(go, w - 58, row, {icon + 8, icon + 8}, "Result");
  s->resultText = Label(go, "", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleCenter, w - 66, row + icon + 4,
                        {64, 24}, "ResultText");
  if (!withControls) return s;
  s->maxCraftsText = Label(go, "", WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleLeft, 10, 112, {70, 28},
                           "Max");
  auto* field = engine::ui::UiFactory::CreateInputField(go, "1", {72, 34}, "Amount");
  WindowSkin::PlaceTopLeft(field->gameObject(), w - 82, 110, {72, 34});
  field->setCharacterLimit(10);
  s->amountInput = field;
  auto* button = WindowSkin::Button(go, "Make", {w - 20, 44}, "Make");
  // Placed from the bottom edge: at a height of 210 the button runs from 156 to 200, below the
  // amount field that ends at 144.
  WindowSkin::PlaceTopLeft(button->gameObject(), 10, size.y - 54, {w - 20, 44});
  s->craftButton = button;
  // The button's label is made by WindowSkin, so it is looked up among the children, inactive ones
  // included.
  s->craftButtonText = button->gameObject()->GetComponentInChildren<Text>(true);
  return s;
}

}  // namespace

ForgeWindowTemplate::Built ForgeWindowTemplate::Create(GameObject* parent) {
  Built built;
  using Upgrades::ResourceManager;
  // Declared outside the block because the window is still needed after the batch has ended.
  ForgeWindowUI* ui = nullptr;
  {
    engine::ActivationBatch batch;
    engine::ui::Image* panel = WindowSkin::Window(parent, {kWidth, kHeight}, "Forge", "Forge");
    GameObject* window = panel->gameObject();
    // The report is moved the same distance to the right. The centres are then 940 apart while the
    // half widths add up to 460 + 390 = 850, so the two panels can be open side by side.
    RectTransform::Of(panel)->setAnchoredPosition({-470, 0});
    ui = window->AddComponent<ForgeWindowUI>();

    WindowSkin::HidingCloseButton(window);

    // Cores: two rows of four.
    Label(window, "Cores", WindowSkin::kBodySize, WindowSkin::kTitle, TextAnchor::MiddleLeft, kSide, kTop, {200, 30}, "CoresTitle");
    auto cores = GearContent::CoresByTier();
    for (int i = 0; i < 8; ++i) {
      // The remainder gives the column and the quotient the row. Index 5 is column 1, row 1, at x
      // = 32 + 76 = 108 and y = 94 + 96 = 190.
      const float x = kSide + (i % 4) * (kCell + kCellGap), y = kTop + 34 + (i / 4) * (kCellH + kCellGap);
      engine::ui::Image* selection = nullptr;
      engine::ui::Button* b = SlotButton(window, x, y, {kCell, kCellH}, std::string("Core ") + kTiers[i], selection);
      GameObject* cell = b->gameObject();
      auto* w = cell->AddComponent<CoreSlotUIReferences>();
      w->selectSlotButton = b;
      w->selectionImage = selection;
      engine::ui::Image* img = Picture(cell, 10, 6, {48, 48}, "Core");
      img->setSprite(Sprite(std::string("gear:core_") + kTiers[i]));
      w->coreImage = img;
      w->coreCountText = Label(cell, "0", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleLeft, 8, 56, {30, 26},
                               "Cores");
      w->craftCountText = Label(cell, "0", WindowSkin::kSmallSize, WindowSkin::kGold, TextAnchor::MiddleRight, 30, 56, {30, 26},
                                "Crafts");
      // With fewer than eight cores the leftover cells keep their pictures but have no core or
      // resources. They still join coreSlots, while coreResourcesInTierOrder gets no entry for
      // them.
      if (i < static_cast<int>(cores.size())) {
        w->core = cores[static_cast<size_t>(i)];
        // The resource is found by name, so a core named "Nori" needs a resource called "Nori
        // Core".
        w->coreResource = ResourceManager::Find(cores[static_cast<size_t>(i)]->name + " Core");
        w->ingotResource = cores[static_cast<size_t>(i)]->requiredIngot.get();
        ui->coreResourcesInTierOrder.push_back(w->coreResource);
      }
      ui->coreSlots.emplace_back(w);
    }
    Label(window, "left: cores held   right: crafts", WindowSkin::kSmallSize - 4, WindowSkin::kMuted, TextAnchor::MiddleLeft,
          kSide, kTop + 34 + 2 * (kCellH + kCellGap), {300, 22}, "CoresHint");

    // Gear slots.
    const float gearTop = kTop + 34 + 2 * (kCellH + kCellGap) + 30;
    Label(window, "Equipped", WindowSkin::kBodySize, WindowSkin::kTitle, TextAnchor::MiddleLeft, kSide, gearTop, {200, 30},
          "GearTitle");
    for (int i = 0; i < 4; ++i) {
      const float x = kSide + i * (kCell + kCellGap), y = gearTop + 34;
      engine::ui::Image* selection = nullptr;
      engine::ui::Button* b = SlotButton(window, x, y, {kCell, kCellH}, kSlots[i], selection);
      GameObject* cell = b->gameObject();
      auto* w = cell->AddComponent<GearSlotUIReferences>();
      w->slotName = kSlots[i];
      w->selectSlotButton = b;
      w->selectionImage = selection;
      w->gearImage = Picture(cell, 10, 6, {48, 48}, "Gear");
      w->gearTierText = Label(cell, "", WindowSkin::kSmallSize - 2, WindowSkin::kText, TextAnchor::MiddleCenter, 2, 58,
                              {kCell - 4, 24}, "Tier");
      // One sprite per tier in the order of kTiers, with ids such as "gear:boots_nori".
      for (const char* t : kTiers) w->spritesByRarity.push_back(Sprite(std::string("gear:") + kSlotSprites[i] + "_" + t));
      ui->gearSlots.emplace_back(w);
      // Each pass adds one entry here and one to gearSlots, so the same index serves both lists.
      ui->unknownGearSprites.push_back(Sprite(std::string("gear:") + kSlotSprites[i] + "_unknown"));
    }
    engine::ui::Image* statsBack = WindowSkin::Frame(window, "panel_inner", {296, 150}, "SlotStats");
    WindowSkin::PlaceTopLeft(statsBack->gameObject(), kSide, gearTop + 34 + kCellH + 10, {296, 150});
    statsBack->raycastTarget = false;
    ui->selectedSlotStatsText = Label(statsBack->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kText,
                                      TextAnchor::UpperLeft, 14, 10, {268, 130}, "Stats");

    // The craft: costs, arrow, result, the comparison and the buttons.
    const float rx = 360, rw = kWidth - rx - kSide;
    // Built without controls: the craft buttons lie further down in the window and there is no
    // amount field. The maximum label is added to the section's component just below.
    CraftSection2x1UIReferences* craft = Section(window, rx, kTop, {300, 110}, "Craft", false);
    ui->craftSection = craft;
    craft->maxCraftsText = Label(window, "Max: 0", WindowSkin::kSmallSize, WindowSkin::kMuted, TextAnchor::MiddleLeft, rx,
                                 kTop + 114, {160, 26}, "Max");
    ui->resultTierText = Label(craft->gameObject(), "", WindowSkin::kSmallSize - 2, WindowSkin::kGold,
                               TextAnchor::MiddleCenter, 220, 2, {80, 24}, "ResultTier");
    engine::ui::Image* resultBack = WindowSkin::Frame(window, "panel_inner", {300, 170}, "Result");
    WindowSkin::PlaceTopLeft(resultBack->gameObject(), rx, kTop + 144, {300, 170});
    resultBack->raycastTarget = false;
    ui->resultText = Label(resultBack->gameObject(), "", WindowSkin::kBodySize, WindowSkin::kText, TextAnchor::UpperLeft, 14,
                           10, {272, 150}, "ResultText");
    ui->craftButton = WindowSkin::Button(window, "Craft", {146, 48}, "Craft");
    WindowSkin::PlaceTopLeft(ui->craftButton->gameObject(), rx, kTop + 324, {146, 48});
    ui->replaceButton = WindowSkin::Button(window, "Replace", {146, 48}, "Replace");
    WindowSkin::PlaceTopLeft(ui->replaceButton->gameObject(), rx + 154, kTop + 324, {146, 48});
    ui->craftUntilUpgradeButton = WindowSkin::Button(window, "Craft Until Upgrade", {300, 48}, "CraftUntilUpgrade");
    WindowSkin::PlaceTopLeft(ui->craftUntilUpgradeButton->gameObject(), rx, kTop + 380, {300, 48});
    // Stored apart from the button so that its wording can be changed.
    ui->craftUntilUpgradeButtonText = ui->craftUntilUpgradeButton->gameObject()->GetComponentInChildren<Text>(true);

    // The odds pie with its rim, the tooltip and the smith.
    const float px = rx + 320, pw = rw - 320;
    Label(window, "Rarity Odds", WindowSkin::kBodySize, WindowSkin::kTitle, TextAnchor::MiddleCenter, px, kTop, {pw, 30},
          "OddsTitle");
    // Centred in the odds column: (208 - 168) / 2 = 20, which puts the pie at x = 700.
    const float pie = 168, pieX = px + (pw - pie) / 2, pieY = kTop + 40;
    RectTransform* pieRoot = RectTransform::Create("Odds Pie", window);
    WindowSkin::PlaceTopLeft(pieRoot->gameObject(), pieX, pieY, {pie, pie});
    // Nine full circles lie on the same spot, the first one dark and the others white. Their order
    // in oddsPieSlices is their order of creation, which also decides which one is drawn on top.
    for (int i = 0; i < 9; ++i) {
      auto* slice = engine::ui::UiFactory::CreateShape(pieRoot->gameObject(), {pie - 16, pie - 16},
                                                       i == 0 ? engine::Color{0.16f, 0.12f, 0.11f, 1} : engine::Color::White(),
                                                       "Slice " + std::to_string(i));
      slice->shape = engine::ui::ShapeImage::Shape::Circle;
      slice->raycastTarget = false;
      // The inset of 8 on each side leaves a circle of 152 inside the rim of 168.
      RectTransform::Of(slice)->StretchToParent(8, 8, 8, 8);
      ui->oddsPieSlices.emplace_back(slice);
    }
    engine::ui::Image* rim = Picture(pieRoot->gameObject(), 0, 0, {pie, pie}, "Rim");
    rim->setSprite(Sprite("gear:pie_rim"));
    // Picture switches pointer hits off, and the slices take none either. The rim is the hover
    // target for the whole pie, so hits are switched on again here.
    rim->raycastTarget = true;
    rim->alphaHitTestMinimumThreshold = 0;
    ui->coreWeightHoverImage = rim;
    engine::ui::Image* tip = WindowSkin::Frame(window, "tooltip", {250, 250}, "Odds Tooltip");
    WindowSkin::PlaceTopLeft(tip->gameObject(), px - 30, pieY + pie + 4, {250, 250});
    // The tooltip must not take pointer hits, or it could pull the hover away from what lies
    // beneath it.
    tip->raycastTarget = false;
    ui->coreWeightHoverText = Label(tip->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::UpperLeft,
                                    14, 12, {222, 226}, "Text");
    ui->coreWeightHoverObject = tip->gameObject();

    ui->ivanLevelText = Label(window, "Ivan | Level 0", WindowSkin::kBodySize, WindowSkin::kGold, TextAnchor::MiddleCenter, px,
                              kTop + 230, {pw, 30}, "IvanLevel");
    engine::ui::Image* barBack = WindowSkin::Frame(window, "progress_bg", {pw - 20, 28}, "IvanXpBar");
    WindowSkin::PlaceTopLeft(barBack->gameObject(), px + 10, kTop + 266, {pw - 20, 28});
    engine::ui::Image* fill = WindowSkin::Frame(barBack->gameObject(), "progress_fill_gold", {pw - 44, 16}, "Fill");
    // The insets turn the bar of 188 by 28 into a fill area of 164 by 16, the same size the fill
    // was created with.
    fill->rectTransform()->StretchToParent(12, 12, 6, 6);
    // The fill shows progress by its fill amount and not by its width, so its rectangle stays
    // fixed. It starts empty.
    fill->setType(engine::ui::Image::Type::Filled);
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->setFillAmount(0);
    fill->raycastTarget = false;
    ui->ivanXpBar = fill;
    ui->ivanXpText = Label(window, "0/10", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleCenter, px,
                           kTop + 298, {pw, 26}, "IvanXp");

    // The forge's own marker, shown when the craft-until-upgrade loop stops unseen.
    engine::ui::Image* marker = WindowSkin::Frame(window, "map_pin", {28, 28}, "Attention");
    WindowSkin::PlaceTopLeft(marker->gameObject(), 12, 12, {28, 28});
    marker->raycastTarget = false;
    // Hidden from the start. The window keeps a reference so that it can be shown later.
    marker->gameObject()->SetActive(false);
    ui->forgeAttentionObject = marker->gameObject();

    // The statistics panel button.
    engine::ui::Button* info = WindowSkin::Button(window, "Info", {146, 48}, "InfoButton");
    WindowSkin::PlaceTopLeft(info->gameObject(), px + (pw - 146) / 2, kTop + 338, {146, 48});
    // Returned to the caller instead of being stored in the window, because the report it belongs
    // with is a separate panel.
    built.infoButton = info;
    built.infoButtonText = info->gameObject()->GetComponentInChildren<Text>(true);

    // The four conversions.
    const float cy = kHeight - 40 - 210, cw = (kWidth - 2 * kSide - 3 * 12) / 4;
    ui->ingotConversionSection = Section(window, kSide, cy, {cw, 210}, "Ingots", true);
    ui->crystalConversionSection = Section(window, kSide + (cw + 12), cy, {cw, 210}, "Crystals", true);
    ui->chunkConversionSection = Section(window, kSide + 2 * (cw + 12), cy, {cw, 210}, "Chunks", true);
    ui->coreConversionSection = Section(window, kSide + 3 * (cw + 12), cy, {cw, 210}, "Next Core", true);
    ui->slimeResource = ResourceManager::Find("Slime");
    ui->stoneResource = ResourceManager::Find("Stone");
  }
  // Switched off only after the batch has closed, when all the references above are filled.
  ui->gameObject()->SetActive(false);
  built.window = ui;

  // The statistics report beside the forge, where the inventory would sit.
  {
    engine::ActivationBatch batch;
    engine::ui::Image* panel = WindowSkin::Window(parent, {kWidth - 140, kHeight}, "Forge Stats", "Forge Stats");
    GameObject* go = panel->gameObject();
    RectTransform::Of(panel)->setAnchoredPosition({470, 0});
    // A panel 780 wide less two margins of 32 gives 716, and the height of 700 from y = 60 leaves
    // 40 below.
    engine::ui::Image* back = WindowSkin::Frame(go, "panel_inner", {kWidth - 140 - 64, kHeight - 100}, "Scroll View");
    WindowSkin::PlaceTopLeft(back->gameObject(), 32, 60, {kWidth - 140 - 64, kHeight - 100});
    auto* scroll = back->gameObject()->AddComponent<engine::ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->scrollSensitivity = 60;
    RectTransform* viewport = RectTransform::Create("Viewport", back->gameObject());
    viewport->StretchToParent(12, 12, 10, 10);
    // Clips the report to the viewport. Without it the long text would be drawn past the frame.
    viewport->gameObject()->AddComponent<engine::ui::RectMask2D>();
    Text* text = WindowSkin::Label(viewport->gameObject(), "", WindowSkin::kSmallSize, WindowSkin::kText,
                                   TextAnchor::UpperLeft, "Report");
    RectTransform* content = text->rectTransform();
    // Anchored to the full width of the viewport's top edge with the pivot at the top, so the text
    // grows downwards and its first line stays in place when the report gets longer.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 0});
    content->setAnchoredPosition({0, 0});
    // Sets the label's height to that of its text, which gives the scroll view its range. The
    // width keeps following the viewport.
    content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(
        engine::ui::ContentSizeFitter::FitMode::PreferredSize);
    scroll->setViewport(viewport);
    scroll->setContent(content);
    auto* stats = go->AddComponent<ForgeStatsUIController>();
    // Assigned directly, since the controller's Awake searches its children for a label only when
    // this is empty.
    stats->statsText = text;
    built.info = stats;
  }
  // Keeps the report idle until it is shown. Switching it on runs OnEnable, which marks the text
  // dirty and starts the refresh routine.
  built.info->gameObject()->SetActive(false);
  return built;
}

}  // namespace Dunmarrow::Gear::UI
