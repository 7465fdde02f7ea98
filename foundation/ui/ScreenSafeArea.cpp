/*
 * Fits a stretched panel to the usable part of the screen by writing its edge offsets. Enabling, a
 * load event, the ratio slider and a change of screen size or safe area all lead to ApplySafeArea,
 * which does the arithmetic. The load and screen paths wait one frame in a routine first, while a
 * slider change applies at once. The ratio is stored through StaticReferences and read back from
 * there on each initialisation.
 */
#include "foundation/ui/ScreenSafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "foundation/core/EventHandler.h"
#include "foundation/core/StaticReferences.h"

namespace Harrowick::Utilities {

ScreenSafeArea* ScreenSafeArea::Create(engine::GameObject* canvas) {
  engine::ui::RectTransform* panel = engine::ui::RectTransform::Create("Safe Area", canvas);
  panel->StretchToParent();
  return panel->gameObject()->AddComponent<ScreenSafeArea>();
}

using engine::Rect;
using engine::Vec2;
using engine::ui::EventTrigger;
using engine::ui::EventTriggerType;
using engine::ui::PointerEventData;
using engine::ui::Screen;

void ScreenSafeArea::SetRatioPreference(float value) {
  // NaN has to be replaced first, because clamp compares and would let it through.
  ratioValue = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
  SaveData::StaticReferences::SetSafeAreaRatio(ratioValue);
  ApplySafeArea();
}

void ScreenSafeArea::ApplySafeArea() {
  engine::ui::RectTransform* panel = _rectTransform.get();
  if (!panel || !panel->gameObject()) return;
  engine::ui::RectTransform* root = engine::ui::RectTransform::Of(panel->gameObject()->root());
  if (!root) return;
  Vec2 canvas = root->size();
  float W = canvas.x, H = canvas.y;
  float screenW = static_cast<float>(Screen::width()), screenH = static_cast<float>(Screen::height());
  // Nothing to fit on a screen or canvas without area (minimised, not yet laid out).
  if (!(screenW > 0 && screenH > 0 && W > 0 && H > 0)) return;
  // Safe area values are in screen pixels and offsets in canvas units: a canvas 1920 wide on a
  // 2400 pixel screen gives 0.8, so a 100 pixel inset becomes 80 units.
  float sx = W / screenW, sy = H / screenH;

  Rect safe = Screen::safeArea();
  // The device inset and the minimum padding are not added together; the larger one wins.
  float left = std::max(safe.x * sx, minPaddingLeft);
  float right = std::max((screenW - (safe.x + safe.w)) * sx, minPaddingRight);
  float top = std::max((screenH - (safe.y + safe.h)) * sy, minPaddingTop);
  float bottom = std::max(safe.y * sy, minPaddingBottom);
  if (!limitAspect) return;

  float A = W - left - right;
  float B = H - top - bottom;
  // The aspect limits need a panel with some height; margins that eat the whole height keep
  // their values instead of turning into infinite or undefined offsets.
  if (A > 0 && B > 0) {
    // Too tall for 16:9: the surplus height is split between top and bottom. With A = 1188 and B =
    // 988, the height allowed is 668.25, so each side gains 159.875.
    if (A / B < minAspect) {
      float excess = B - A / minAspect;
      if (excess > 0) {
        top += excess * 0.5f;
        bottom += excess * 0.5f;
      }
      B = H - top - bottom;
    }
    // The ratio moves the width limit linearly from 16:9 to 32:9; 0.5 gives about 2.667.
    float limit = ratioValue < 0 ? minAspect : minAspect + std::min(ratioValue, 1.0f) * (maxAspect - minAspect);
    // Equal paddings make the inner area of a 16:9 screen slightly wider than 16:9 (1908 by 1068
    // is about 1.787), which would otherwise add needless side bars at ratio 0.
    bool screenIs16by9 = std::fabs(screenW / screenH - minAspect) < 0.0005f;
    if (B > 0 && A / B > limit && !screenIs16by9) {
      // With A = 2388, B = 1068 and ratio 0, the width allowed is about 1898.7, so each side gains
      // about 244.7. At ratio 1 the same panel keeps its full width.
      float excess = A - B * limit;
      left += excess * 0.5f;
      right += excess * 0.5f;
    }
  }

  Vec2 amin = panel->anchorMin(), amax = panel->anchorMax();
  if (amin.SqrMagnitude() >= 1e-10f || (amax - Vec2{1, 1}).SqrMagnitude() >= 1e-10f)
    engine::Log::Warning("[ScreenSafeArea] The target RectTransform is not stretch-stretch. Offsets will not behave as intended.");
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) return;
  // Offsets run from the anchored corners, so moving inwards is positive at the lower left and
  // negative at the upper right.
  panel->setOffsetMin({left, bottom});
  panel->setOffsetMax({-right, -top});
  engine::ui::Canvas::ForceUpdateCanvases();
}

void ScreenSafeArea::OnEnable() {
  _rectTransform = GetComponent<engine::ui::RectTransform>();
  loadToken_ = EventHandler::OnLoadData.Subscribe([this] { StartInitRatio(); }, this);
  lastScreenSize = {Screen::width(), Screen::height()};
  lastSafeArea = Screen::safeArea();
  if (Screen::isMobile()) {
    if (engine::GameObject* g = hideOnMobile.get()) g->SetActive(false);
    // Stored before StartInitRatio, whose routine reads the preference back a frame later.
    SetRatioPreference(1.0f);
  }
  if (engine::ui::Image* img = previewImage.get()) img->setEnabled(false);
  StartInitRatio();
}

void ScreenSafeArea::StartInitRatio() {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  // Stopping the earlier routine leaves a single initialisation pending when enabling and a load
  // event come close together.
  StopRoutine(initRoutine_);
  initRoutine_ = StartRoutine(InitRatio());
}

engine::Routine ScreenSafeArea::InitRatio() {
  co_await engine::WaitForNextFrame{};
  ratioValue = SaveData::StaticReferences::SafeAreaRatio();  // clamped to 0..1 on reading
  if (engine::ui::Slider* slider = ratioSlider.get()) {
    // The slider is wired once per enabled period; later load events only refresh its value.
    if (!sliderSetup) {
      sliderToken_ = slider->onValueChanged.Subscribe([this](float v) { SetRatioPreference(v); }, this);
      wiredSlider_ = slider;
      AddDragTriggers();
      sliderSetup = true;
    }
    slider->setValue(ratioValue);
  }
  ApplySafeArea();
}

void ScreenSafeArea::AddDragTriggers() {
  engine::ui::Slider* slider = ratioSlider.get();
  if (!slider) return;
  auto* trigger = slider->gameObject()->GetOrAddComponent<EventTrigger>();
  // The trigger entries are not removed on disable and may outlive this component, so the
  // callbacks hold a checked reference instead of a bare pointer.
  engine::Ref<ScreenSafeArea> self(this);
  AddEvent(trigger, EventTriggerType::BeginDrag, [self](PointerEventData&) {
    if (self)
      if (engine::ui::Image* img = self->previewImage.get()) img->setEnabled(true);
  });
  AddEvent(trigger, EventTriggerType::EndDrag, [self](PointerEventData&) {
    if (self)
      if (engine::ui::Image* img = self->previewImage.get()) img->setEnabled(false);
  });
}

void ScreenSafeArea::AddEvent(EventTrigger* trigger, EventTriggerType type,
                              std::function<void(PointerEventData&)> callback) {
  // Drag entries survive a disable, so this check stops the next enable from adding them twice.
  if (!trigger || trigger->Find(type)) return;
  trigger->Add(type).callback.Subscribe(std::move(callback));
}

void ScreenSafeArea::Update() {
  engine::Vec2i size{Screen::width(), Screen::height()};
  Rect safe = Screen::safeArea();
  // Comparing with the last seen values keeps the fitting work out of frames where nothing
  // changed.
  if (size == lastScreenSize && safe == lastSafeArea) return;
  lastScreenSize = size;
  lastSafeArea = safe;
  // Several changes in a row fit once, a frame after the last of them.
  StopRoutine(applySafeAreaRoutine);
  applySafeAreaRoutine = StartRoutine(ApplyNextFrame());
}

engine::Routine ScreenSafeArea::ApplyNextFrame() {
  co_await engine::WaitForNextFrame{};
  ApplySafeArea();
}

void ScreenSafeArea::OnDisable() {
  EventHandler::OnLoadData.Unsubscribe(loadToken_);
  loadToken_ = 0;
  if (sliderSetup) {
    // Unsubscribes from the slider that was actually wired, even if ratioSlider has since been set
    // to another.
    if (engine::ui::Slider* s = wiredSlider_.get()) s->onValueChanged.Unsubscribe(sliderToken_);
    sliderToken_ = 0;
    sliderSetup = false;
  }
  if (engine::ui::Image* img = previewImage.get()) img->setEnabled(false);
}

}  // namespace Harrowick::Utilities
