/*
 * Builds the shared window widgets as trees of engine UI objects and dresses them with sprites
 * from the "ui:" set. Apply is the one place where a sprite is looked up and scaled; Frame wraps
 * it for new images, and the larger builders add anchors, layout and input settings on top. No
 * state is kept between calls: each builder returns a pointer to a piece of what it made, and the
 * caller positions or fills it further. Sizes are in canvas units, with kPixel converting from art
 * pixels.
 */
#include "world/ui/WindowSkin.h"

#include "engine/draw/Sprite.h"
#include "engine/draw/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "world/ui/ButtonFaceSwap.h"

namespace Dunmarrow::UI {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

void WindowSkin::Apply(Image* image, std::string_view uiSprite) {
  if (!image) return;
  std::string id = "ui:";
  id += uiSprite;
  const engine::Sprite* s = engine::Sprites::Get(id);
  image->setSprite(s);
  // An unknown sprite name leaves the image with a null sprite and its earlier type and scale,
  // since both are worked out from the sprite.
  if (!s) return;
  image->setType(s->hasBorder() ? Image::Type::Sliced : Image::Type::Simple);
  // One art pixel becomes kPixel canvas units whatever the sheet's pixels per unit.
  const float reference = 100.0f;
  // A sheet at 16 pixels per unit gives 100 / (16 * 4) = 1.5625, one at 100 gives 0.25. The result
  // follows kPixel, so changing that constant rescales the borders of every skinned image.
  image->setPixelsPerUnitMultiplier(reference / (s->pixelsPerUnit * kPixel));
}

Image* WindowSkin::Frame(GameObject* parent, std::string_view uiSprite, Vec2 size, const std::string& name) {
  Image* img = engine::ui::UiFactory::CreateImage(parent, size, Color::White(), name);
  Apply(img, uiSprite);
  return img;
}

Image* WindowSkin::Window(GameObject* parent, Vec2 size, const std::string& title, const std::string& name) {
  Image* panel = Frame(parent, "panel", size, name);
  if (title.empty()) return panel;

  // The ribbon sits across the top edge and grows with its caption.
  RectTransform* ribbon = RectTransform::Create("Title", panel->gameObject());
  ribbon->setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  ribbon->setPivot({0.5f, 0.5f});
  // The pivot is the ribbon's middle, so its centre lies 4 units above the panel's top edge: at 60
  // high it reaches 34 above the edge and 26 below.
  ribbon->setAnchoredPosition({0, 4});
  ribbon->setSizeDelta({240, 60});
  // A window may lay out its own children; the ribbon stays on the edge.
  ribbon->gameObject()->AddComponent<engine::ui::LayoutElement>()->setIgnoreLayout(true);
  auto* ribbonImage = ribbon->gameObject()->AddComponent<Image>();
  Apply(ribbonImage, "title_ribbon");
  ribbonImage->raycastTarget = false;
  auto* row = ribbon->gameObject()->AddComponent<engine::ui::HorizontalLayoutGroup>();
  row->setPadding({56, 56, 10, 14});
  row->setChildAlignment(TextAnchor::MiddleCenter);
  row->setChildForceExpandWidth(false);
  row->setChildForceExpandHeight(true);
  auto* fit = ribbon->gameObject()->AddComponent<engine::ui::ContentSizeFitter>();
  // The fitter replaces the starting width of 240 with the row's preferred width: the caption plus
  // 56 of padding on each side, so a caption 200 wide gives 312. The height stays at 60 because
  // only the horizontal fit is set.
  fit->setHorizontalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);

  engine::ui::Text* caption = Label(ribbon->gameObject(), title, kTitleSize, kTitle, TextAnchor::MiddleCenter, "Text");
  // Wrapping is off so that a long title widens the ribbon instead of breaking into a second line.
  caption->setWrap(false);
  caption->setBold(true);
  return panel;
}

engine::ui::Text* WindowSkin::Label(GameObject* parent, const std::string& text, float fontSize, Color color,
                                    TextAnchor alignment, const std::string& name) {
  engine::ui::Text* t = engine::ui::UiFactory::CreateText(parent, text, fontSize, name);
  t->setColor(color);
  t->setAlignment(alignment);
  t->raycastTarget = false;
  return t;
}

engine::ui::Button* WindowSkin::Button(GameObject* parent, const std::string& caption, Vec2 size,
                                       const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* face = rt->gameObject()->AddComponent<Image>();
  Apply(face, "button_normal");
  auto* button = rt->gameObject()->AddComponent<engine::ui::Button>();
  button->setTargetGraphic(face);
  // The built-in transition is off because ButtonFaceSwap changes the face; both would otherwise
  // act on the same image.
  button->setTransition(engine::ui::Selectable::Transition::None);
  auto* swap = rt->gameObject()->AddComponent<ButtonFaceSwap>();
  swap->control = button;
  swap->face = face;
  engine::ui::Text* t = Label(rt->gameObject(), caption, kBodySize, kCaption, TextAnchor::MiddleCenter, "Text");
  // The art's lower lip is 6 pixels deep; keep the caption on the face above it.
  t->rectTransform()->StretchToParent(16, 16, 4, 12);
  t->setWrap(false);
  t->setBold(true);
  return button;
}

// Gives a square of 14 * 4 = 56 units and leaves its position to the caller, as CornerCloseButton
// does. It is kept out of layout so a window that arranges its own children doesn't move it.
engine::ui::Button* WindowSkin::CloseButton(GameObject* parent, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta({14 * kPixel, 14 * kPixel});
  rt->gameObject()->AddComponent<engine::ui::LayoutElement>()->setIgnoreLayout(true);
  auto* face = rt->gameObject()->AddComponent<Image>();
  Apply(face, "close_button");
  auto* button = rt->gameObject()->AddComponent<engine::ui::Button>();
  button->setTargetGraphic(face);
  button->setTransition(engine::ui::Selectable::Transition::None);
  auto* swap = rt->gameObject()->AddComponent<ButtonFaceSwap>();
  swap->control = button;
  swap->face = face;
  // The swap needs its own set of names here, as Button leaves them at the component's defaults.
  // The disabled face reuses the normal one.
  swap->normalSprite = "close_button";
  swap->hoverSprite = "close_button_hover";
  swap->pressedSprite = "close_button_pressed";
  swap->disabledSprite = "close_button";
  return button;
}

engine::ui::Button* WindowSkin::CornerCloseButton(GameObject* window) {
  engine::ui::Button* close = CloseButton(window);
  RectTransform* cr = RectTransform::Of(close);
  cr->setAnchors({1, 1}, {1, 1});
  cr->setPivot({1, 1});
  // With anchor and pivot both in the top-right corner, negative offsets move inwards: the button
  // covers the span from 10 to 66 units in from the right and top edges.
  cr->setAnchoredPosition({-10, -10});
  return close;
}

engine::ui::Button* WindowSkin::HidingCloseButton(GameObject* window) {
  engine::ui::Button* close = CornerCloseButton(window);
  // The handler holds a Ref rather than the raw pointer and checks it on each click, so a window
  // that is gone is skipped. The window is deactivated, not destroyed, and can be shown again.
  close->onClick.Subscribe([w = engine::Ref<GameObject>(window)] {
    if (GameObject* g = w.get()) g->SetActive(false);
  });
  return close;
}

GameObject* WindowSkin::RowFrame(const std::string& name, Vec2 size) {
  // The row is created without a parent, so the caller has to attach it to its list.
  RectTransform* root = RectTransform::Create(name);
  root->setSizeDelta(size);
  GameObject* go = root->gameObject();
  Image* frame = go->AddComponent<Image>();
  Apply(frame, "slot");
  frame->raycastTarget = false;
  auto* layout = go->AddComponent<engine::ui::LayoutElement>();
  // ScrollList controls its rows' heights, so the layout element carries the height there; the
  // size set on the transform alone would not hold.
  layout->setMinHeight(size.y);
  layout->setPreferredHeight(size.y);
  return go;
}

Image* WindowSkin::CentredIcon(GameObject* parent, float side) {
  Image* icon = engine::ui::UiFactory::CreateImage(parent, {side, side}, Color::White(), "Icon");
  icon->rectTransform()->AnchorAt({0.5f, 0.5f}, {side, side});
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  return icon;
}

Image* WindowSkin::SelectionOutline(GameObject* parent, Vec2 size, const std::string& name) {
  Image* selected = Frame(parent, "slot_selected", size, name);
  selected->rectTransform()->StretchToParent();
  // Only the border is drawn, so the row's contents stay visible through the outline.
  selected->fillCenter = false;
  selected->raycastTarget = false;
  // This disables the image component, not its object, so showing the outline takes
  // setEnabled(true) rather than SetActive.
  selected->setEnabled(false);
  return selected;
}

engine::ui::Slider* WindowSkin::ProgressBar(GameObject* parent, Vec2 size, std::string_view fillSprite,
                                            const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* slider = rt->gameObject()->AddComponent<engine::ui::Slider>();
  Image* bg = Frame(rt->gameObject(), "progress_bg", size, "Background");
  bg->rectTransform()->StretchToParent();
  bg->raycastTarget = false;
  // The fill lies inside the frame's 3-pixel rim.
  RectTransform* area = RectTransform::Create("Fill Area", rt->gameObject());
  const float rim = 3 * kPixel;
  // The rim is 3 * 4 = 12 units on every side, so a bar of 200 by 40 leaves 176 by 16 for the
  // fill. The slider sizes the fill within this area, which keeps it off the rim at any value.
  area->StretchToParent(rim, rim, rim, rim);
  Image* fill = Frame(area->gameObject(), fillSprite, size, "Fill");
  fill->rectTransform()->StretchToParent();
  fill->raycastTarget = false;
  slider->setFillRect(fill->rectTransform());
  slider->setTargetGraphic(bg);
  slider->setTransition(engine::ui::Selectable::Transition::None);
  slider->setInteractable(false);
  slider->setMinValue(0);
  slider->setMaxValue(1);
  // The range is set first so that 0 is a valid value, and the starting value is set without
  // notifying listeners.
  slider->SetValueWithoutNotify(0);
  return slider;
}

RectTransform* WindowSkin::PlaceTopLeft(GameObject* go, float x, float y, Vec2 size) {
  RectTransform* r = RectTransform::Of(go);
  if (!r) return nullptr;
  r->setAnchors({0, 1}, {0, 1});
  r->setPivot({0, 1});
  r->setSizeDelta(size);
  // Anchored positions grow upwards, so y is negated to let callers count downwards: (20, 30)
  // becomes (20, -30). As both anchors are the same point, the size delta is the actual size.
  r->setAnchoredPosition({x, -y});
  return r;
}

engine::ui::Slider* WindowSkin::SliderControl(GameObject* parent, const std::string& name, float x, float y,
                                              float width) {
  const float h = 40;
  RectTransform* rt = RectTransform::Create(name, parent);
  PlaceTopLeft(rt->gameObject(), x, y, {width, h});
  auto* slider = rt->gameObject()->AddComponent<engine::ui::Slider>();
  Image* track = Frame(rt->gameObject(), "slider_track", {width, 24}, "Background");
  // Insets of 8 above and below leave 24 of the 40 units of height for the track; the fill area's
  // 12 and 12 leave 16.
  track->rectTransform()->StretchToParent(0, 0, 8, 8);
  RectTransform* fillArea = RectTransform::Create("Fill Area", rt->gameObject());
  fillArea->StretchToParent(4, 20, 12, 12);
  Image* fill = Frame(fillArea->gameObject(), "slider_fill", {width, 16}, "Fill");
  fill->rectTransform()->StretchToParent();
  fill->raycastTarget = false;
  RectTransform* slide = RectTransform::Create("Handle Slide Area", rt->gameObject());
  // The side insets are half the knob's width of 40, so the knob stays within the control at both
  // ends. At a width of 300 its centre travels from 20 to 280.
  slide->StretchToParent(20, 20, 0, 0);
  RectTransform* handle = RectTransform::Create("Handle", slide->gameObject());
  handle->setSizeDelta({40, 0});
  auto* knob = handle->gameObject()->AddComponent<Image>();
  Apply(knob, "slider_handle");
  slider->setFillRect(fill->rectTransform());
  slider->setHandleRect(handle);
  slider->setTargetGraphic(knob);
  slider->setTransition(engine::ui::Selectable::Transition::None);
  return slider;
}

engine::ui::ScrollRect* WindowSkin::ScrollView(GameObject* frame, float inset, float scrollSensitivity,
                                              const std::string& contentName) {
  auto* scroll = frame->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->scrollSensitivity = scrollSensitivity;
  RectTransform* viewport = RectTransform::Create("Viewport", frame);
  viewport->StretchToParent(inset, inset, inset, inset);
  viewport->gameObject()->AddComponent<engine::ui::RectMask2D>();
  RectTransform* content = RectTransform::Create(contentName, viewport->gameObject());
  // The content spans the viewport's width and hangs from its top edge, so added height extends
  // downwards. It starts with zero height, and the caller must size it before there is anything to
  // scroll.
  content->setAnchors({0, 1}, {1, 1});
  content->setPivot({0.5f, 1});
  content->setSizeDelta({0, 0});
  content->setAnchoredPosition({0, 0});
  scroll->setViewport(viewport);
  scroll->setContent(content);
  return scroll;
}

RectTransform* WindowSkin::ScrollList(GameObject* frame, float inset, float spacing, float scrollSensitivity) {
  RectTransform* content = ScrollView(frame, inset, scrollSensitivity)->content();
  auto* rows = content->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
  rows->setSpacing(spacing);
  rows->setPadding({4, 4, 4, 4});
  rows->setChildControlWidth(true);
  rows->setChildControlHeight(true);
  rows->setChildForceExpandWidth(true);
  // Rows keep their own preferred heights instead of sharing out spare space.
  rows->setChildForceExpandHeight(false);
  // The fitter gives the content the height that scrolling needs: three rows of 60 with spacing 12
  // make 180 + 24 + 8 of padding = 212.
  content->gameObject()->AddComponent<engine::ui::ContentSizeFitter>()->setVerticalFit(
      engine::ui::ContentSizeFitter::FitMode::PreferredSize);
  return content;
}

}  // namespace Dunmarrow::UI
