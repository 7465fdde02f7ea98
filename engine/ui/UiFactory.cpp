/*
 * Assembles ready-to-use controls from game objects, components and child objects. Most methods
 * create a RectTransform object, size it, add the visuals, then hand the parts to the controlling
 * component and return that component. Composite controls build their children with CreateText,
 * CreateImage and CreatePanel, then override the defaults that do not suit them. Child proportions
 * are computed once from the size passed in, so resizing a control later does not recompute its
 * font sizes or fixed margins.
 */
#include "engine/ui/UiFactory.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/ShapeImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

Canvas* UiFactory::CreateCanvas(const std::string& name, int sortingOrder, Vec2 reference, float match) {
  RectTransform* rt = RectTransform::Create(name);
  // The scaler gets its settings before SyncToScreen, the last step, so that the first sync
  // already runs with them in place.
  auto* scaler = rt->gameObject()->AddComponent<CanvasScaler>();
  scaler->referenceResolution = reference;
  scaler->matchWidthOrHeight = match;
  auto* canvas = rt->gameObject()->AddComponent<Canvas>();
  canvas->setSortingOrder(sortingOrder);
  canvas->SyncToScreen();
  return canvas;
}

RectTransform* UiFactory::CreateObject(const std::string& name, GameObject* parent) {
  return RectTransform::Create(name, parent);
}

Image* UiFactory::CreatePanel(GameObject* parent, Color color, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->StretchToParent();
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->setColor(color);
  return img;
}

Image* UiFactory::CreateImage(GameObject* parent, Vec2 size, Color color, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->setColor(color);
  return img;
}

ShapeImage* UiFactory::CreateShape(GameObject* parent, Vec2 size, Color color, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* s = rt->gameObject()->AddComponent<ShapeImage>();
  s->setColor(color);
  return s;
}

Text* UiFactory::CreateText(GameObject* parent, const std::string& text, float fontSize, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  // The height leaves room for one line: size 24 gives a box of 200 by 36. Callers that stretch
  // the label replace this size.
  rt->setSizeDelta({200, fontSize * 1.5f});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->setText(text);
  t->setFontSize(fontSize);
  t->setColor(kLabel);
  // Labels let the pointer through, so a click on a button's caption reaches the background image
  // behind it.
  t->raycastTarget = false;
  return t;
}

Button* UiFactory::CreateButton(GameObject* parent, const std::string& label, Vec2 size, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* bg = rt->gameObject()->AddComponent<Image>();
  bg->setColor(kControl);
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->setTargetGraphic(bg);
  // The font follows the height: 48 units give 21.6. The stretch then leaves margins of 8 at the
  // sides and 4 above and below, so a 200 by 48 button has a text area of 184 by 40.
  Text* t = CreateText(rt->gameObject(), label, size.y * 0.45f, "Text");
  t->rectTransform()->StretchToParent(8, 8, 4, 4);
  t->setAlignment(TextAnchor::MiddleCenter);
  t->setColor(Color::White());
  return button;
}

Toggle* UiFactory::CreateToggle(GameObject* parent, const std::string& label, bool isOn, Vec2 size,
                                const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* toggle = rt->gameObject()->AddComponent<Toggle>();
  // The box is a square as high as the control. At 240 by 32 it measures 32, the check mark and
  // the label font are both 19.2, and the label starts at 40, which is the box plus a gap of 8.
  float box = size.y;
  Image* bg = CreateImage(rt->gameObject(), {box, box}, kControl, "Background");
  // Pinned to the middle of the left edge, so the box stays beside the label when the control gets
  // wider.
  bg->rectTransform()->AnchorAt({0, 0.5f}, {box, box}, {0, 0}, {0, 0.5f});
  Image* check = CreateImage(bg->gameObject(), {box * 0.6f, box * 0.6f}, kAccent, "Checkmark");
  check->raycastTarget = false;
  Text* t = CreateText(rt->gameObject(), label, size.y * 0.6f, "Label");
  t->rectTransform()->StretchToParent(box + 8, 0, 0, 0);
  t->raycastTarget = true;  // the label is clickable too
  t->setAlignment(TextAnchor::MiddleLeft);
  toggle->setTargetGraphic(bg);
  toggle->setGraphic(check);
  // setGraphic has already hidden the check mark, because a new toggle is off. This call shows it
  // when isOn is true, without raising onValueChanged, and returns early when isOn is false.
  toggle->SetIsOnWithoutNotify(isOn);
  check->setEnabled(isOn);
  return toggle;
}

Slider* UiFactory::CreateSlider(GameObject* parent, Vec2 size, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* slider = rt->gameObject()->AddComponent<Slider>();
  // The handle is as wide as the control is high, and the insets below derive from it. At 240 by
  // 24, the track loses 7.2 above and below and is 9.6 high, while the slide area is inset by 12
  // at both ends, from 12 to 228.
  float handle = size.y;
  Image* bg = CreatePanel(rt->gameObject(), kControl, "Background");
  bg->rectTransform()->StretchToParent(0, 0, size.y * 0.3f, size.y * 0.3f);
  RectTransform* fillArea = RectTransform::Create("Fill Area", rt->gameObject());
  // The right inset of half a handle makes the fill area end where the slide area ends, at 228 in
  // the example, so a full bar stops under the middle of the handle and not beyond it.
  fillArea->StretchToParent(0, handle * 0.5f, size.y * 0.3f, size.y * 0.3f);
  Image* fill = CreatePanel(fillArea->gameObject(), kAccent, "Fill");
  fill->raycastTarget = false;
  RectTransform* slideArea = RectTransform::Create("Handle Slide Area", rt->gameObject());
  slideArea->StretchToParent(handle * 0.5f, handle * 0.5f, 0, 0);
  RectTransform* hr = RectTransform::Create("Handle", slideArea->gameObject());
  hr->setSizeDelta({handle, 0});
  auto* knob = hr->gameObject()->AddComponent<Image>();
  knob->setColor(Color::White());
  slider->setFillRect(fill->rectTransform());
  slider->setHandleRect(hr);
  slider->setTargetGraphic(knob);
  return slider;
}

ScrollRect* UiFactory::CreateScrollView(GameObject* parent, Vec2 size, const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* bg = rt->gameObject()->AddComponent<Image>();
  bg->setColor({0.07f, 0.08f, 0.1f, 0.9f});
  auto* scroll = rt->gameObject()->AddComponent<ScrollRect>();
  RectTransform* viewport = RectTransform::Create("Viewport", rt->gameObject());
  viewport->StretchToParent();
  // The mask sits on the viewport and not on the root, so it clips the content while the
  // background stays outside it.
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = RectTransform::Create("Content", viewport->gameObject());
  // Content spans the viewport's width and hangs from its top edge. With the pivot at the top as
  // well, added rows make it grow downwards and the first row stays in place.
  content->setAnchors({0, 1}, {1, 1});
  content->setPivot({0.5f, 1});
  content->setSizeDelta({0, 0});
  content->setAnchoredPosition({0, 0});
  auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  // Rows keep their own heights instead of sharing out spare space. The fitter below then sets the
  // content height from them: three rows of 30 give 90, plus two gaps of 4 and padding of 12, so
  // 110.
  layout->setChildForceExpandHeight(false);
  layout->setSpacing(4);
  layout->setPadding({6, 6, 6, 6});
  content->gameObject()->AddComponent<ContentSizeFitter>()->setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  scroll->setViewport(viewport);
  scroll->setContent(content);
  return scroll;
}

InputField* UiFactory::CreateInputField(GameObject* parent, const std::string& placeholder, Vec2 size,
                                        const std::string& name) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->setSizeDelta(size);
  auto* bg = rt->gameObject()->AddComponent<Image>();
  bg->setColor(kControl);
  auto* field = rt->gameObject()->AddComponent<InputField>();
  field->setTargetGraphic(bg);
  float fs = size.y * 0.5f;
  Text* ph = CreateText(rt->gameObject(), placeholder, fs, "Placeholder");
  // Placeholder and typed text use the same margins, font size and alignment, so the text appears
  // exactly where the hint stood. Change both together. Wrapping is off in both to keep them on
  // one line.
  ph->rectTransform()->StretchToParent(10, 10, 4, 4);
  ph->setAlignment(TextAnchor::MiddleLeft);
  ph->setWrap(false);
  ph->setItalic(true);
  ph->setColor({0.55f, 0.55f, 0.55f, 1});
  Text* t = CreateText(rt->gameObject(), "", fs, "Text");
  t->rectTransform()->StretchToParent(10, 10, 4, 4);
  t->setAlignment(TextAnchor::MiddleLeft);
  t->setWrap(false);
  t->setColor(Color::White());
  field->setTextComponent(t);
  field->setPlaceholder(ph);
  return field;
}

}  // namespace engine::ui
