/*
 * Builds the object that each recipe row is copied from, and works out how tall a row must be for
 * its text. Build runs when Row finds no prefab of that name in the current runtime; after that
 * Row returns the registered one. The template sets layout and references but leaves the name and
 * description blank, since the recipe list fills those in on each copy and sets its height with
 * HeightFor.
 */
#include "progression/buffs/BuffRecipeRowTemplate.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/references/BuffRecipeUIReferences.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::Buffs {

using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using UI::WindowSkin;

namespace {
constexpr float kIcon = 88, kPad = 16, kButtonW = 170, kLine = 28, kNameH = 34;
}

// The icon and its padding set a floor of 88 + 32 = 120. The text needs 72 + 28 per line, so one
// line gives 120, two give 128 and three give 156. A count below one is taken as one line.
float BuffRecipeRowTemplate::HeightFor(int lines) {
  return std::max(kIcon + 2 * kPad, kPad + kNameH + 6 + kLine * static_cast<float>(std::max(lines, 1)) + kPad);
}

const engine::Prefab& BuffRecipeRowTemplate::Row() {
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(Name)) return *existing;
  return rt.RegisterPrefab(Name, [] { return Build(); });
}

engine::GameObject* BuffRecipeRowTemplate::Build() {
  const float height = HeightFor(1);
  engine::GameObject* go = WindowSkin::RowFrame(Name, {Width, height});
  auto* refs = go->AddComponent<References::UI::BuffRecipeUIReferences>();

  engine::ui::Image* well = WindowSkin::Frame(go, "panel_inner", {kIcon, kIcon}, "Icon Well");
  well->rectTransform()->AnchorAt({0, 1}, {kIcon, kIcon}, {kPad, -kPad}, {0, 1});
  well->raycastTarget = false;
  const float iconSide = kIcon - 6 * WindowSkin::kPixel;
  refs->iconImage = WindowSkin::CentredIcon(well->gameObject(), iconSide);

  const float textX = kPad + kIcon + kPad;
  const float textW = Width - textX - kButtonW - 2 * kPad;
  engine::ui::Text* name = WindowSkin::Label(go, "", WindowSkin::kBodySize, WindowSkin::kTitle, TextAnchor::MiddleLeft, "Name");
  name->setBold(true);
  name->setWrap(false);
  name->rectTransform()->AnchorAt({0, 1}, {textW, kNameH}, {textX, -kPad}, {0, 1});
  refs->nameText = name;

  engine::ui::Text* description =
      WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kText, TextAnchor::UpperLeft, "Description");
  description->setWrap(false);
  description->setLineSpacing(1.1f);
  RectTransform* dr = description->rectTransform();
  // Anchored to the row's full height and then shortened by 72, so the box grows with the row: a
  // row 128 high leaves 56, room for two lines.
  dr->setAnchors({0, 0}, {0, 1});
  dr->setPivot({0, 1});
  dr->setSizeDelta({textW, -(kPad + kNameH + 6 + kPad)});
  dr->setAnchoredPosition({textX, -(kPad + kNameH + 6)});
  refs->descriptionText = description;

  engine::ui::Button* choose = WindowSkin::Button(go, "Choose", {kButtonW, 60}, "Choose");
  choose->gameObject()->GetComponent<RectTransform>()->AnchorAt({1, 0.5f}, {kButtonW, 60}, {-kPad, 0}, {1, 0.5f});
  refs->purchaseButton = choose;

  WindowSkin::SelectionOutline(go, {Width, height});
  return go;
}

}  // namespace Dunmarrow::Buffs
