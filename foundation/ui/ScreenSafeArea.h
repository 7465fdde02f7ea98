#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventTrigger.h"

namespace engine::ui {
class Image;
class RectTransform;
class Slider;
}  // namespace engine::ui

namespace Harrowick::Utilities {

// Keeps the main UI panel (its own rectangle, stretched over the canvas) inside the device's
// safe area with a margin of at least minPadding* canvas units on each side, and between 16:9
// (bars above and below) and a width limit from 16:9 to 32:9 that the player picks with a
// slider (the device preference "SafeAreaRatio", 0..1; phones and tablets always use 1).
class ScreenSafeArea : public engine::Component {
 public:
  static constexpr float minAspect = 16.0f / 9.0f;
  static constexpr float maxAspect = 32.0f / 9.0f;

  // The main UI panel "Safe Area", stretched over the canvas root `canvas`; everything the
  // screens show goes under it.
  static ScreenSafeArea* Create(engine::GameObject* canvas);

  engine::Ref<engine::ui::Slider> ratioSlider;  // value 0..1
  engine::Ref<engine::ui::Image> previewImage;  // shown only while the slider is dragged
  engine::Ref<engine::GameObject> hideOnMobile;
  bool limitAspect = true;
  float minPaddingTop = 6, minPaddingBottom = 6, minPaddingLeft = 6, minPaddingRight = 6;

  float RatioPreference() const { return ratioValue; }
  // Clamped to 0..1, kept, stored in the device preferences and applied at once.
  void SetRatioPreference(float value);
  // Computes and writes the panel's edge offsets.
  void ApplySafeArea();

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Routine InitRatio();
  engine::Routine ApplyNextFrame();
  void StartInitRatio();
  void AddDragTriggers();
  // Adds an entry of this kind with the callback, unless the slider already has one of that kind.
  void AddEvent(engine::ui::EventTrigger* trigger, engine::ui::EventTriggerType type,
                std::function<void(engine::ui::PointerEventData&)> callback);

  engine::Ref<engine::ui::RectTransform> _rectTransform;
  engine::RoutineHandle applySafeAreaRoutine;
  engine::RoutineHandle initRoutine_;
  float ratioValue = 0;
  bool sliderSetup = false;
  engine::Vec2i lastScreenSize{};
  engine::Rect lastSafeArea{};
  engine::EventToken loadToken_ = 0;
  engine::EventToken sliderToken_ = 0;
  engine::Ref<engine::ui::Slider> wiredSlider_;
};

}  // namespace Harrowick::Utilities
