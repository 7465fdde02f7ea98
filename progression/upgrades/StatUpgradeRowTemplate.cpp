/*
 * Builds the object trees for a stat row and a cost cell and registers each under its name when it
 * is first asked for. The builders place frames, labels and the button by fixed offsets and store
 * the parts in a references component, through which other code fills them in. Most labels start
 * out empty. Offsets are measured from the anchored corner with y pointing up, so positions below
 * the top edge are negative.
 */
#include "progression/upgrades/StatUpgradeRowTemplate.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/RepeatButtonClick.h"
#include "foundation/ui/references/CostResourceUIReferences.h"
#include "foundation/ui/references/StatUIReferences.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Upgrades {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using UI::WindowSkin;

namespace {
constexpr float kIcon = 80, kPad = 16, kButtonW = 170, kCostsW = 210, kTopBand = 96;

// Asks the current runtime on each call instead of keeping a static, so a new runtime gets its own
// registration and a repeated call returns the existing prefab.
const engine::Prefab& Register(const char* name, engine::GameObject* (*build)()) {
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(name)) return *existing;
  return rt.RegisterPrefab(name, [build] { return build(); });
}
}  // namespace

const engine::Prefab& StatUpgradeRowTemplate::Row() { return Register(RowName, &BuildRow); }
const engine::Prefab& StatUpgradeRowTemplate::CostCell() { return Register(CellName, &BuildCell); }

engine::GameObject* StatUpgradeRowTemplate::BuildRow() {
  engine::GameObject* go = WindowSkin::RowFrame(RowName, {Width, Height});
  auto* refs = go->AddComponent<References::UI::StatUIReferences>();

  engine::ui::Image* well = WindowSkin::Frame(go, "panel_inner", {kIcon, kIcon}, "Icon Well");
  well->rectTransform()->AnchorAt({0, 1}, {kIcon, kIcon}, {kPad, -kPad + 4}, {0, 1});
  well->raycastTarget = false;
  refs->iconImage = WindowSkin::CentredIcon(well->gameObject(), 12 * WindowSkin::kPixel);

  const float textX = kPad + kIcon + kPad;
  // The text column gets what the costs, the button and three gaps leave: 960 - 112 - 210 - 170 -
  // 48 = 420. It ends at 532, 16 before the costs begin at 548.
  const float textW = Width - textX - kCostsW - kButtonW - 3 * kPad;
  // Takes y as a distance down from the row's top and flips its sign when anchoring.
  auto label = [&](const char* name, float size, engine::Color colour, float y, float h, bool bold) {
    engine::ui::Text* t = WindowSkin::Label(go, "", size, colour, TextAnchor::MiddleLeft, name);
    t->setBold(bold);
    t->setWrap(false);
    t->rectTransform()->AnchorAt({0, 1}, {textW, h}, {textX, -y}, {0, 1});
    return t;
  };
  refs->nameText = label("Name", WindowSkin::kBodySize, WindowSkin::kTitle, 12, 32, true);
  refs->countText = label("Level", WindowSkin::kSmallSize, WindowSkin::kMuted, 12, 32, false);
  // Name and level share the same box, so the level is aligned to the right end to keep clear of
  // the name.
  refs->countText->setAlignment(TextAnchor::MiddleRight);
  refs->statDisplayText = label("Value", WindowSkin::kBodySize, WindowSkin::kGold, 46, 32, true);
  // The description runs under the whole row, two lines at most.
  refs->descriptionText = label("Description", WindowSkin::kSmallSize, WindowSkin::kText, kTopBand + 8, 54, false);
  refs->descriptionText->setWrap(true);
  refs->descriptionText->setAlignment(TextAnchor::UpperLeft);
  // Replaces the 420 wide box that label gave it with one 920 wide, since the description has the
  // full row to itself below the top band. It runs from 104 to 158 of the row's 164 height.
  refs->descriptionText->rectTransform()->setSizeDelta({Width - 2 * kPad - 8, 54});
  refs->descriptionText->rectTransform()->setAnchoredPosition({kPad + 8, -(kTopBand + 8)});

  RectTransform* costs = RectTransform::Create("Costs", go);
  // The right edge lies 202 in from the row's right side, one gap before the button. The box is 88
  // high and ends at 98, above the description.
  costs->AnchorAt({1, 1}, {kCostsW, CellSide + 28}, {-(kButtonW + 2 * kPad), -10}, {1, 1});
  auto* row = costs->gameObject()->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->setSpacing(12);
  row->setChildAlignment(TextAnchor::MiddleRight);
  // With control and expansion off the group just positions the cells, which keep their own size.
  // Three cells of 60 with two gaps of 12 take 204 of the 210 available.
  row->setChildControlWidth(false);
  row->setChildControlHeight(false);
  row->setChildForceExpandWidth(false);
  row->setChildForceExpandHeight(false);
  refs->costGridLayoutParent = costs->gameObject();

  engine::ui::Button* buy = WindowSkin::Button(go, "Upgrade", {kButtonW, 60}, "Upgrade");
  // The vertical offset is -(96 - 60) / 2 - 8 = -26, so the button spans 26 to 86 below the top.
  buy->gameObject()->GetComponent<RectTransform>()->AnchorAt({1, 1}, {kButtonW, 60}, {-kPad, -(kTopBand - 60) / 2 - 8}, {1, 1});
  buy->gameObject()->AddComponent<Harrowick::Utilities::RepeatButtonClick>()->button = buy;
  refs->upgradeButton = buy;
  // Relies on the button having a child named "Text", because the lookup result is dereferenced at
  // once.
  refs->upgradeButtonText = buy->gameObject()->FindChild("Text")->GetComponent<engine::ui::Text>();

  refs->selectionImage = WindowSkin::SelectionOutline(go, {Width, Height});
  return go;
}

engine::GameObject* StatUpgradeRowTemplate::BuildCell() {
  RectTransform* root = RectTransform::Create(CellName);
  // The extra 28 holds the 26 high amount under the square frame, leaving a gap of 2.
  root->setSizeDelta({CellSide, CellSide + 28});
  engine::GameObject* go = root->gameObject();
  engine::ui::Image* back = WindowSkin::Frame(go, "panel_inner", {CellSide, CellSide}, "Back");
  back->rectTransform()->AnchorAt({0.5f, 1}, {CellSide, CellSide}, {0, 0}, {0.5f, 1});
  auto* refs = go->AddComponent<References::UI::CostResourceUIReferences>();
  refs->iconImage = WindowSkin::CentredIcon(back->gameObject(), CellSide - 5 * WindowSkin::kPixel);
  engine::ui::Text* count = WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleCenter, "Count");
  count->setWrap(false);
  count->setBold(true);
  // The box is 40 wider than the cell, so a long amount stays centred on one line and may reach 20
  // past either side.
  count->rectTransform()->AnchorAt({0.5f, 0}, {CellSide + 40, 26}, {0, 0}, {0.5f, 0});
  refs->countText = count;
  refs->selectionImage = WindowSkin::SelectionOutline(back->gameObject(), {CellSide, CellSide});
  return go;
}

}  // namespace Dunmarrow::Upgrades
