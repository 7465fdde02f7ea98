/*
 * Builds the widget tree of one buff slot in code and returns the references through which its
 * state is shown later. The root carries the button and the references; the frame, icon, two
 * rings, time text and marker are its children. Sizes are worked out from the slot's side and the
 * skin's pixel scale, so the parts keep their margins at other sizes.
 */
#include "world/ui/BuffSlotTemplate.h"

#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "foundation/ui/references/BuffSlotUIReferences.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

using engine::Color;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

namespace {

// A picture of the "buffs" sheet at the skin's pixel scale.
Image* BuffPicture(engine::GameObject* parent, const char* sprite, engine::Vec2 size, const std::string& name) {
  Image* img = engine::ui::UiFactory::CreateImage(parent, size, Color::White(), name);
  const engine::Sprite* s = engine::Sprites::Get(std::string("buffs:") + sprite);
  img->setSprite(s);
  // An unknown sprite leaves the image type and scale at their defaults.
  if (s) {
    img->setType(s->hasBorder() ? Image::Type::Sliced : Image::Type::Simple);
    // The scale undoes the sprite's own pixels per unit: a sprite at 100 gets 1 / kPixel, and one
    // at 25 gets 4 / kPixel.
    img->setPixelsPerUnitMultiplier(100.0f / (s->pixelsPerUnit * WindowSkin::kPixel));
  }
  // Pictures ignore the pointer unless the caller turns this back on, as the frame does.
  img->raycastTarget = false;
  return img;
}

}  // namespace

References::UI::BuffSlotUIReferences* BuffSlotTemplate::Create(engine::GameObject* parent, float side,
                                                               const std::string& name, const std::string& hotkey) {
  const float k = WindowSkin::kPixel;
  RectTransform* root = RectTransform::Create(name, parent);
  root->setSizeDelta({side, side});
  engine::GameObject* go = root->gameObject();

  Image* frame = BuffPicture(go, "slot_frame", {side, side}, "Frame");
  frame->rectTransform()->StretchToParent();
  // The frame is the button's graphic and must receive the pointer for the slot to be clickable.
  frame->raycastTarget = true;
  auto* button = go->AddComponent<engine::ui::Button>();
  button->setTargetGraphic(frame);

  auto* refs = go->AddComponent<References::UI::BuffSlotUIReferences>();
  refs->activateButton = button;

  // Leaves 4 skin pixels on each side, against 2 for the rings below. If kPixel were 3, a slot of
  // 96 would get an icon of 72 and rings of 84.
  const float inner = side - 8 * k;
  Image* icon = WindowSkin::CentredIcon(go, inner);
  refs->iconImage = icon;

  // Running: a pale ring inside the frame that empties with the time or distance left.
  // Resting: a gold ring that closes as the buff recharges.
  const float ringSide = side - 4 * k;
  // Both rings share one size and centre, so they lie on top of each other and differ in colour
  // and name.
  auto ringOf = [&](Color c, const char* ringName) {
    engine::ui::ShapeImage* ring = engine::ui::UiFactory::CreateShape(go, {ringSide, ringSide}, c, ringName);
    ring->rectTransform()->AnchorAt({0.5f, 0.5f}, {ringSide, ringSide});
    ring->raycastTarget = false;
    // Starts empty, so a new slot shows neither ring until its fill is set.
    ring->setFillAmount(0);
    return ring;
  };
  refs->radialFillImage = ringOf({0.62f, 0.89f, 0.94f, 0.95f}, "Running");
  refs->cooldownRadialFillImage = ringOf({0.96f, 0.83f, 0.37f, 0.95f}, "Cooldown");
  refs->radialFillImage->strokeWidth = 1.5f * k;
  refs->cooldownRadialFillImage->strokeWidth = 1.5f * k;

  engine::ui::Text* time = WindowSkin::Label(go, "", WindowSkin::kSmallSize, WindowSkin::kNumber, TextAnchor::MiddleCenter, "Time");
  time->setBold(true);
  time->setWrap(false);
  // Hung by its top edge from the slot's bottom edge, 6 units lower. It is 24 units wider than the
  // slot and does not wrap, which leaves room for longer text.
  time->rectTransform()->AnchorAt({0.5f, 0}, {side + 24, 28}, {0, -6}, {0.5f, 1});
  refs->durationText = time;

  Image* autoCast = BuffPicture(go, "autocast", {9 * k, 9 * k}, "Auto Cast");
  // Anchor and pivot are both the top right corner, and the offset pulls the marker one skin pixel
  // inwards.
  autoCast->rectTransform()->AnchorAt({1, 1}, {9 * k, 9 * k}, {-k, -k}, {1, 1});
  // Hidden until the user of the references enables it.
  autoCast->setEnabled(false);
  refs->autoCastImage = autoCast;

  // Without a hotkey no label is created at all.
  if (!hotkey.empty()) {
    engine::ui::Text* key = WindowSkin::Label(go, hotkey, WindowSkin::kSmallSize, WindowSkin::kGold, TextAnchor::UpperLeft, "Hotkey");
    key->setBold(true);
    key->setWrap(false);
    key->rectTransform()->AnchorAt({0, 1}, {24, 24}, {3 * k, -2 * k}, {0, 1});
  }
  return refs;
}

}  // namespace Dunmarrow::UI
