/*
 * Passes colours and fill ratios on to a bar's two images, doing nothing when an image is missing.
 */
#include "town/RunBarUI.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"

namespace Dunmarrow::UI {

namespace {
// NaN, for example from 0 / 0, is caught first because clamping doesn't remove it; 1.4 becomes 1
// and -0.2 becomes 0.
float Ratio(float r) { return std::isnan(r) ? 0.0f : std::clamp(r, 0.0f, 1.0f); }
}  // namespace

engine::Color RunBarUI::FillColor() const { return fillImage ? fillImage->color() : engine::Color::White(); }
void RunBarUI::SetFillColor(engine::Color c) {
  if (auto* i = fillImage.get()) i->setColor(c);
}
engine::Color RunBarUI::OverlayColor() const { return overlayImage ? overlayImage->color() : engine::Color::White(); }
void RunBarUI::SetOverlayColor(engine::Color c) {
  if (auto* i = overlayImage.get()) i->setColor(c);
}
void RunBarUI::SetFill(float ratio) {
  if (auto* i = fillImage.get()) i->setFillAmount(Ratio(ratio));
}
void RunBarUI::SetOverlayFill(float ratio) {
  if (auto* i = overlayImage.get()) i->setFillAmount(Ratio(ratio));
}

}  // namespace Dunmarrow::UI
