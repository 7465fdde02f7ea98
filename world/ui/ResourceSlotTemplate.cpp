/*
 * Builds the resource cells as UI object trees and registers them as prefabs in the current
 * runtime, keyed by name. The public getters go through Registered, which runs a builder only when
 * the runtime has no prefab under that name yet. The builders put a ResourceUIReferences on the
 * root and store the icon, count and optional selection parts in it, so code that instantiates a
 * cell fills it through that holder instead of searching its children.
 */
#include "world/ui/ResourceSlotTemplate.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/references/ResourceUIReferences.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using References::UI::ResourceUIReferences;

namespace {

// Looks the name up first and registers `build` only on a miss, so repeated calls in one runtime
// share a prefab. The builder is a plain function pointer, so the lambdas passed in must not
// capture anything.
const engine::Prefab& Registered(const char* name, engine::GameObject* (*build)()) {
  engine::Runtime& rt = engine::Runtime::Current();
  if (const engine::Prefab* existing = rt.GetPrefab(name)) return *existing;
  return rt.RegisterPrefab(name, build);
}

// A slot frame of `slot` units with the icon centred at its natural 4x size.
Image* SlotWithIcon(engine::GameObject* parent, float slot, Image*& icon) {
  constexpr float k = WindowSkin::kPixel;
  Image* frame = WindowSkin::Frame(parent, "slot", {slot, slot}, "Slot");
  // The frame is decoration and must not take pointer hits meant for the cell or whatever lies
  // around it.
  frame->raycastTarget = false;
  icon = WindowSkin::CentredIcon(frame->gameObject(), 16 * k);
  return frame;
}

}  // namespace

const engine::Prefab& ResourceSlotTemplate::Inventory() {
  return Registered(InventoryName, [] { return BuildColumn(InventoryName, 96, InventoryHeight, true); });
}

const engine::Prefab& ResourceSlotTemplate::Strip() {
  return Registered(StripName, [] { return BuildColumn(StripName, 80, StripHeight, false); });
}

const engine::Prefab& ResourceSlotTemplate::Row() { return Registered(RowName, [] { return BuildRow(); }); }

engine::GameObject* ResourceSlotTemplate::BuildColumn(const char* name, float slot, float height, bool selectable) {
  RectTransform* root = RectTransform::Create(name);
  root->setSizeDelta({slot, height});
  engine::GameObject* go = root->gameObject();
  auto* refs = go->AddComponent<ResourceUIReferences>();

  Image* icon = nullptr;
  Image* frame = SlotWithIcon(go, slot, icon);
  WindowSkin::PlaceTopLeft(frame->gameObject(), 0, 0, {slot, slot});
  refs->iconImage = icon;

  engine::ui::Text* count =
      WindowSkin::Label(go, "0", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleCenter, "Count");
  // The count box overhangs the slot by 8 units on both sides, giving long numbers more room. For
  // the 96 by 128 cell it starts at y 98 and is 112 wide and 30 high.
  WindowSkin::PlaceTopLeft(count->gameObject(), -8, slot + 2, {slot + 16, height - slot - 2});
  count->setWrap(false);
  refs->countText = count;

  if (selectable) {
    Image* selection = WindowSkin::Frame(go, "slot_selected", {slot, slot}, "Selection");
    WindowSkin::PlaceTopLeft(selection->gameObject(), 0, 0, {slot, slot});
    selection->raycastTarget = false;
    selection->fillCenter = false;  // a gold rim around the icon, not over it
    // Starts off, so a new cell looks unselected until its owner enables the image.
    selection->setEnabled(false);
    refs->selectionImage = selection;

    // The whole cell answers a click; the invisible hit area sits on top.
    Image* hit = engine::ui::UiFactory::CreateImage(go, {slot, height}, engine::Color::Clear(), "Highlight");
    hit->rectTransform()->StretchToParent();
    auto* button = hit->gameObject()->AddComponent<engine::ui::Button>();
    // The hit image is fully transparent, so the button uses the visible slot frame as its target
    // graphic.
    button->setTargetGraphic(frame);
    refs->highlightButton = button;
  }
  return go;
}

engine::GameObject* ResourceSlotTemplate::BuildRow() {
  constexpr float slot = RowHeight;
  RectTransform* root = RectTransform::Create(RowName);
  root->setSizeDelta({RowWidth, RowHeight});
  engine::GameObject* go = root->gameObject();
  auto* refs = go->AddComponent<ResourceUIReferences>();

  Image* icon = nullptr;
  Image* frame = SlotWithIcon(go, slot, icon);
  WindowSkin::PlaceTopLeft(frame->gameObject(), 0, 0, {slot, slot});
  refs->iconImage = icon;

  engine::ui::Text* count =
      WindowSkin::Label(go, "0", WindowSkin::kBodySize, WindowSkin::kNumber, TextAnchor::MiddleLeft, "Count");
  // The count takes what the slot and one gap leave of the row: 220 - 80 = 140 units, less the
  // gap.
  WindowSkin::PlaceTopLeft(count->gameObject(), slot + WindowSkin::kGap, 0, {RowWidth - slot - WindowSkin::kGap, slot});
  count->setWrap(false);
  refs->countText = count;
  return go;
}

}  // namespace Dunmarrow::UI
