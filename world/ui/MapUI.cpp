/*
 * Builds the distance line and refreshes it from the distance passed in. Each update derives the
 * reap distance from the base maximum and the current buffs, then drives the text and the bar
 * separately. Each of the two is compared with its own remembered values, so the bar can creep
 * forward while the text stays untouched. Either reference may be empty, and the other is still
 * updated.
 */
#include "world/ui/MapUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/NumberFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/core/Oracle.h"
#include "world/services/IBuffManager.h"
#include "world/stats/GameplayStatTracker.h"
#include "world/ui/WindowSkin.h"

namespace Dunmarrow::UI {

namespace {

// Held to the int range, because a plain cast of a float beyond that range is undefined behaviour.
int FloorToIntSaturated(float v) { return engine::Mathf::SaturateToInt(std::floor(static_cast<double>(v))); }

}  // namespace

float MapUI::BaseDistance() {
  // The tracker holds the live maximum (the reaper raises it mid-run); the save copy lags until
  // the next save, so it is only the fallback.
  if (auto* tracker = Stats::GameplayStatTracker::Instance()) return tracker->MaxRunDistance();
  if (Harrowick::Oracle* o = Harrowick::Oracle::oracle)
    if (o->saveData.General) return o->saveData.General->MaxRunDistance;
  return 1.0f;
}

void MapUI::UpdateDistance(float distance) {
  const float base = BaseDistance();
  const Services::IBuffManager& buffs = Services::IBuffManager::Get();
  // The flat bonus is added after the multiplication and is not scaled by it: a base of 1000, a
  // multiplier of 1.2 and a bonus of 50 give 1250.
  const float reap = base * buffs.MaxDistanceMultiplier() + buffs.MaxDistanceFlatBonus();

  if (engine::ui::Text* text = distanceText.get()) {
    const int d = FloorToIntSaturated(distance);
    const int r = FloorToIntSaturated(reap);
    const int b = FloorToIntSaturated(base);
    // Compares the unrounded values, so the base can appear in brackets even when both round down
    // to the same number.
    const bool showBase = !engine::Mathf::Approximately(base, reap);
    // The base counts only while it is shown, since otherwise a change to it leaves the text the
    // same.
    const bool same = d == _lastDistanceInt && r == _lastReapInt && showBase == _lastShowBase &&
                      (!showBase || b == _lastBaseInt);
    if (!same) {
      text->setText(showBase ? engine::NumberFormat::Format("{0:N0} / {1:N0} ({2:N0})", d, r, b)
                             : engine::NumberFormat::Format("{0:N0} / {1:N0}", d, r));
      _lastDistanceInt = d;
      _lastReapInt = r;
      _lastBaseInt = b;
      _lastShowBase = showBase;
    }
  }

  if (engine::ui::Slider* slider = distanceSlider.get()) {
    // A reap distance of zero or less gives an empty bar instead of a division by zero.
    float value = reap > 0 ? distance / reap : 0.0f;
    // A distance that is not a number must not poison the bar.
    if (std::isnan(value)) value = 0.0f;
    // Past the reap distance the bar stays full: 1500 of 1250 is 1.2, clamped to 1. The check for
    // NaN has to come first, because clamp would let it through.
    value = std::clamp(value, 0.0f, 1.0f);
    // The remembered value starts at -1, outside the clamped range, so the first update reaches
    // the slider even when the value is 0.
    if (!engine::Mathf::Approximately(value, _lastSliderValue)) {
      slider->setValue(value);
      _lastSliderValue = value;
    }
  }
}

MapUI* MapUI::Create(engine::GameObject* parent) {
  using engine::ui::TextAnchor;
  constexpr float k = WindowSkin::kPixel;
  engine::ui::Image* frame = WindowSkin::Frame(parent, "panel_inner", {460, 100}, "MapUI");
  engine::ui::RectTransform* root = frame->rectTransform();
  root->setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  root->setPivot({0.5f, 1.0f});
  root->setAnchoredPosition({0, -16});
  frame->raycastTarget = false;

  engine::ui::Image* pin = WindowSkin::Frame(frame->gameObject(), "map_pin", {11 * k, 16 * k}, "Pin");
  WindowSkin::PlaceTopLeft(pin->gameObject(), 20, 18, {11 * k, 16 * k});
  pin->raycastTarget = false;

  engine::ui::Text* text =
      WindowSkin::Label(frame->gameObject(), "0 / 0", WindowSkin::kTitleSize, WindowSkin::kTitle, TextAnchor::MiddleLeft,
                        "Distance");
  text->setWrap(false);
  text->setBold(true);
  WindowSkin::PlaceTopLeft(text->gameObject(), 84, 12, {356, 40});

  engine::ui::Slider* bar = WindowSkin::ProgressBar(frame->gameObject(), {356, 10 * k}, "progress_fill_red", "Bar");
  WindowSkin::PlaceTopLeft(bar->gameObject(), 84, 54, {356, 10 * k});

  auto* ui = frame->gameObject()->AddComponent<MapUI>();
  ui->distanceText = text;
  ui->distanceSlider = bar;
  return ui;
}

}  // namespace Dunmarrow::UI
